// The in-place active control: its window in the host, deactivation,
// keyboard and focus through the site, ambient properties.
#include "kvatlwin/ControlBase.h"

#include "kvatlwin/Units.h"

#include "kvcom/Variant.h"

namespace kvatl {

STDMETHODIMP CComControlBase::GetWindow(HWND* hwnd) {
    if (!hwnd)
        return E_POINTER;
    *hwnd = ControlWindow();
    return *hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP CComControlBase::InPlaceDeactivate() {
    if (!m_inPlaceActive)
        return S_OK;
    OnBeforeInPlaceDeactivate();
    if (m_uiActive)
        UIDeactivate();
    m_inPlaceActive = false;
    DestroyControlWindow();
    if (m_inPlaceSite) {
        m_inPlaceSite->OnInPlaceDeactivate();
        m_inPlaceSite.reset();
    }
    return S_OK;
}

STDMETHODIMP CComControlBase::UIDeactivate() {
    if (!m_uiActive)
        return S_OK;
    m_uiActive = false;
    if (m_inPlaceSite) {
        kvcom::com_ptr<IOleInPlaceFrame> frame;
        kvcom::com_ptr<IOleInPlaceUIWindow> doc;
        RECT pos{};
        RECT clip{};
        OLEINPLACEFRAMEINFO info{sizeof(info)};
        if (SUCCEEDED(
                m_inPlaceSite->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info))) {
            if (doc)
                doc->SetActiveObject(nullptr, nullptr);
            if (frame)
                frame->SetActiveObject(nullptr, nullptr);
        }
        m_inPlaceSite->OnUIDeactivate(FALSE);
    }
    return S_OK;
}

STDMETHODIMP CComControlBase::SetObjectRects(LPCRECT pos, LPCRECT) {
    if (!pos)
        return E_POINTER;
    bool resized = (pos->right - pos->left) != (m_rcPos.right - m_rcPos.left) ||
                   (pos->bottom - pos->top) != (m_rcPos.bottom - m_rcPos.top);
    m_rcPos = *pos;
    if (HWND hwnd = ControlWindow())
        ::SetWindowPos(hwnd, nullptr, pos->left, pos->top, pos->right - pos->left,
                       pos->bottom - pos->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The host's rectangle is the size that counts.
    if (resized && pos->right > pos->left && pos->bottom > pos->top)
        m_extent = PixelsToHimetric(SIZE{pos->right - pos->left, pos->bottom - pos->top});
    return S_OK;
}

STDMETHODIMP CComControlBase::TranslateAccelerator(LPMSG msg) {
    if (!msg)
        return E_POINTER;
    return OnTranslateAccelerator(msg);
}

STDMETHODIMP CComControlBase::GetControlInfo(CONTROLINFO* info) {
    if (!info)
        return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = ControlInfoFlags();
    return S_OK;
}

STDMETHODIMP CComControlBase::OnAmbientPropertyChange(DISPID id) {
    OnAmbientChanged(id);
    return S_OK;
}

STDMETHODIMP CComControlBase::FreezeEvents(BOOL freeze) {
    if (freeze)
        ++m_freezeCount;
    else if (m_freezeCount > 0)
        --m_freezeCount;
    return S_OK;
}

void CComControlBase::OnControlSetFocus(bool gained) {
    if (!m_clientSite)
        return;
    kvcom::com_ptr<IOleControlSite> site;
    if (SUCCEEDED(m_clientSite->QueryInterface(IID_IOleControlSite, site.put_void())))
        site->OnFocus(gained ? TRUE : FALSE);
}

void CComControlBase::OnControlMouseActivate() {
    if (!m_uiActive)
        InPlaceActivate(OLEIVERB_UIACTIVATE);
}

bool CComControlBase::GetAmbientProperty(DISPID id, VARIANT* value) const {
    ::VariantInit(value);
    if (!m_clientSite)
        return false;
    kvcom::com_ptr<IDispatch> ambient;
    if (FAILED(m_clientSite->QueryInterface(IID_IDispatch, ambient.put_void())))
        return false;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return SUCCEEDED(ambient->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                     value, nullptr, nullptr)) &&
           value->vt != VT_EMPTY;
}

namespace {

OLE_COLOR AmbientColor(const CComControlBase& control, DISPID id, OLE_COLOR fallback) {
    kvcom::unique_variant v;
    if (!control.GetAmbientProperty(id, v.get()))
        return fallback;
    if (FAILED(::VariantChangeType(v.get(), v.get(), 0, VT_I4)))
        return fallback;
    return static_cast<OLE_COLOR>(v->lVal);
}

} // namespace

OLE_COLOR CComControlBase::AmbientBackColor() const {
    return AmbientColor(*this, DISPID_AMBIENT_BACKCOLOR, 0x80000000 | COLOR_BTNFACE);
}

OLE_COLOR CComControlBase::AmbientForeColor() const {
    return AmbientColor(*this, DISPID_AMBIENT_FORECOLOR, 0x80000000 | COLOR_WINDOWTEXT);
}

} // namespace kvatl
