// Embedding and in-place activation of a control in its host.
#include "kvatlwin/ControlBase.h"

#include "kvatlwin/Units.h"

namespace kvatl {

void* CComControlBase::kvcomCast(CComControlBase* self, REFIID iid) {
    if (IsEqualIID(iid, IID_IOleObject))
        return static_cast<IOleObject*>(self);
    if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject) ||
        IsEqualIID(iid, IID_IOleInPlaceObjectWindowless))
        return static_cast<IOleInPlaceObjectWindowless*>(self);
    if (IsEqualIID(iid, IID_IOleInPlaceActiveObject))
        return static_cast<IOleInPlaceActiveObject*>(self);
    if (IsEqualIID(iid, IID_IOleControl))
        return static_cast<IOleControl*>(self);
    if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2) ||
        IsEqualIID(iid, IID_IViewObjectEx))
        return static_cast<IViewObjectEx*>(self);
    if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit))
        return static_cast<IPersistStreamInit*>(self);
    if (IsEqualIID(iid, IID_IPersistStorage))
        return static_cast<IPersistStorage*>(self);
    if (IsEqualIID(iid, IID_IDataObject))
        return static_cast<IDataObject*>(self);
    return nullptr;
}

CComControlBase::CComControlBase()
    : m_backColor(0x80000000 | COLOR_BTNFACE), m_foreColor(0x80000000 | COLOR_BTNTEXT) {}

CComControlBase::~CComControlBase() = default;

STDMETHODIMP CComControlBase::SetClientSite(IOleClientSite* site) {
    if (site)
        site->AddRef();
    m_clientSite.attach(site);
    if (!site) {
        m_inPlaceSite.reset();
        return S_OK;
    }
    // Ambient values may differ from one site to the next.
    OnAmbientChanged(DISPID_UNKNOWN);
    return S_OK;
}

STDMETHODIMP CComControlBase::GetClientSite(IOleClientSite** site) {
    if (!site)
        return E_POINTER;
    return m_clientSite.copy_to(site);
}

STDMETHODIMP CComControlBase::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return S_OK;
}

STDMETHODIMP CComControlBase::Close(DWORD saveOption) {
    OnBeforeClose();
    if (m_inPlaceActive)
        InPlaceDeactivate();
    if (m_clientSite && m_requiresSave &&
        (saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE)) {
        m_clientSite->SaveObject();
        m_requiresSave = false;
    }
    m_inPlaceSite.reset();
    m_viewSink.reset();
    if (m_oleAdvise)
        m_oleAdvise->SendOnClose();
    m_oleAdvise.reset();
    m_dataAdvise.reset();
    return S_OK;
}

HRESULT CComControlBase::InPlaceActivate(LONG verb, const RECT* pos) {
    if (!m_clientSite)
        return E_UNEXPECTED;
    if (!m_inPlaceActive) {
        kvcom::com_ptr<IOleInPlaceSite> site;
        HRESULT hr = m_clientSite->QueryInterface(IID_IOleInPlaceSite, site.put_void());
        if (FAILED(hr))
            return hr;
        if (site->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        hr = site->OnInPlaceActivate();
        if (FAILED(hr))
            return hr;
        m_inPlaceSite = std::move(site);
        m_inPlaceActive = true;
    }

    kvcom::com_ptr<IOleInPlaceFrame> frame;
    kvcom::com_ptr<IOleInPlaceUIWindow> doc;
    RECT rcPos{};
    RECT rcClip{};
    OLEINPLACEFRAMEINFO frameInfo{sizeof(frameInfo)};
    HRESULT hr =
        m_inPlaceSite->GetWindowContext(frame.put(), doc.put(), &rcPos, &rcClip, &frameInfo);
    if (FAILED(hr))
        rcPos = m_rcPos;
    if (pos)
        rcPos = *pos;

    if (!ControlWindow() || !::IsWindow(ControlWindow())) {
        HWND parent = nullptr;
        if (FAILED(m_inPlaceSite->GetWindow(&parent)) || !parent) {
            m_inPlaceSite->OnInPlaceDeactivate();
            m_inPlaceSite.reset();
            m_inPlaceActive = false;
            return E_FAIL;
        }
        if (!CreateControlWindow(parent, rcPos)) {
            m_inPlaceSite->OnInPlaceDeactivate();
            m_inPlaceSite.reset();
            m_inPlaceActive = false;
            return E_FAIL;
        }
    }
    SetObjectRects(&rcPos, &rcClip);
    ::ShowWindow(ControlWindow(), SW_SHOWNA);

    bool uiActivate =
        verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_PRIMARY || verb == OLEIVERB_SHOW;
    if (uiActivate && !m_uiActive) {
        m_uiActive = true;
        m_inPlaceSite->OnUIActivate();
        HWND focus = ::GetFocus();
        if (!focus || !::IsChild(ControlWindow(), focus))
            ::SetFocus(ControlWindow());
        auto* active = static_cast<IOleInPlaceActiveObject*>(this);
        if (frame)
            frame->SetActiveObject(active, nullptr);
        if (doc)
            doc->SetActiveObject(active, nullptr);
        if (frame)
            frame->SetBorderSpace(nullptr);
        if (doc)
            doc->SetBorderSpace(nullptr);
    }
    m_clientSite->ShowObject();
    return S_OK;
}

STDMETHODIMP CComControlBase::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND,
                                     LPCRECT pos) {
    if (site && !m_clientSite)
        SetClientSite(site);
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        return InPlaceActivate(verb, pos);
    case OLEIVERB_HIDE:
        if (ControlWindow())
            ::ShowWindow(ControlWindow(), SW_HIDE);
        return UIDeactivate();
    case OLEIVERB_OPEN:
    case OLEIVERB_PROPERTIES:
        return OLEOBJ_S_CANNOT_DOVERB_NOW;
    case OLEIVERB_DISCARDUNDOSTATE:
        return S_OK;
    default:
        return verb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
}

STDMETHODIMP CComControlBase::EnumVerbs(IEnumOLEVERB** verbs) {
    if (!verbs)
        return E_POINTER;
    return ::OleRegEnumVerbs(ControlClsid(), verbs);
}

STDMETHODIMP CComControlBase::GetUserClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = ControlClsid();
    return S_OK;
}

STDMETHODIMP CComControlBase::GetUserType(DWORD form, LPOLESTR* type) {
    if (!type)
        return E_POINTER;
    return ::OleRegGetUserType(ControlClsid(), form, type);
}

STDMETHODIMP CComControlBase::SetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    if (size->cx != m_extent.cx || size->cy != m_extent.cy) {
        m_extent = *size; // not part of the saved state: no requires-save
        FireViewChange();
    }
    return S_OK;
}

STDMETHODIMP CComControlBase::GetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    if (!size)
        return E_POINTER;
    *size = m_extent;
    return S_OK;
}

STDMETHODIMP CComControlBase::Advise(IAdviseSink* sink, DWORD* cookie) {
    if (!cookie)
        return E_POINTER;
    if (!m_oleAdvise) {
        HRESULT hr = ::CreateOleAdviseHolder(m_oleAdvise.put());
        if (FAILED(hr))
            return hr;
    }
    return m_oleAdvise->Advise(sink, cookie);
}

STDMETHODIMP CComControlBase::Unadvise(DWORD cookie) {
    if (!m_oleAdvise)
        return OLE_E_NOCONNECTION;
    return m_oleAdvise->Unadvise(cookie);
}

STDMETHODIMP CComControlBase::EnumAdvise(IEnumSTATDATA** e) {
    if (!e)
        return E_POINTER;
    *e = nullptr;
    if (!m_oleAdvise)
        return E_FAIL;
    return m_oleAdvise->EnumAdvise(e);
}

STDMETHODIMP CComControlBase::GetMiscStatus(DWORD aspect, DWORD* status) {
    if (!status)
        return E_POINTER;
    return ::OleRegGetMiscStatus(ControlClsid(), aspect, status);
}

void CComControlBase::SetInitialExtentPixels(SIZE pixels) {
    m_extent = PixelsToHimetric(pixels);
}

} // namespace kvatl
