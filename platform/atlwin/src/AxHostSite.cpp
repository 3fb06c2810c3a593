// The host object's site interfaces, ambient properties and window messages.
#include "AxHostImpl.h"

#include "kvatlwin/MessageMap.h"

#include <olectl.h>

namespace kvatl {

STDMETHODIMP CAxFrame::GetWindow(HWND* hwnd) {
    if (!hwnd)
        return E_POINTER;
    *hwnd = frame;
    return S_OK;
}

STDMETHODIMP CAxFrame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
    active = kvcom::com_ptr<IOleInPlaceActiveObject>(object);
    return S_OK;
}

STDMETHODIMP CAxHost::GetContainer(IOleContainer** c) {
    if (!c)
        return E_POINTER;
    *c = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CAxHost::GetWindow(HWND* hwnd) {
    if (!hwnd)
        return E_POINTER;
    *hwnd = m_hWnd;
    return m_hWnd ? S_OK : E_FAIL;
}

STDMETHODIMP CAxHost::OnInPlaceActivate() {
    if (m_control)
        m_control->QueryInterface(IID_IOleInPlaceObject, m_inPlace.put_void());
    return S_OK;
}

STDMETHODIMP CAxHost::OnInPlaceDeactivate() {
    m_inPlace.reset();
    return S_OK;
}

STDMETHODIMP CAxHost::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                       LPRECT pos, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    if (!frame || !doc || !pos || !clip || !info)
        return E_POINTER;
    *frame = nullptr;
    *doc = nullptr;
    if (!m_frame && FAILED(CAxFrame::Create(m_frame)))
        return E_OUTOFMEMORY;
    m_frame->frame = CWindow(m_hWnd).GetTopLevelParent();
    m_frame->AddRef();
    *frame = m_frame.get();
    ::GetClientRect(m_hWnd, pos);
    *clip = *pos;
    info->fMDIApp = FALSE;
    info->hwndFrame = m_frame->frame;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP CAxHost::OnPosRectChange(LPCRECT pos) {
    if (!pos)
        return E_POINTER;
    if (m_inPlace)
        m_inPlace->SetObjectRects(pos, pos);
    return S_OK;
}

STDMETHODIMP CAxHost::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
    if (!himetric || !container)
        return E_POINTER;
    HDC dc = ::GetDC(m_hWnd);
    int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, dc);
    if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
        container->x = static_cast<float>(himetric->x) * dpiX / 2540.0f;
        container->y = static_cast<float>(himetric->y) * dpiY / 2540.0f;
    } else {
        himetric->x = static_cast<LONG>(container->x * 2540.0f / dpiX);
        himetric->y = static_cast<LONG>(container->y * 2540.0f / dpiY);
    }
    return S_OK;
}

STDMETHODIMP CAxHost::GetTypeInfoCount(UINT* n) {
    if (!n)
        return E_POINTER;
    *n = 0;
    return S_OK;
}

STDMETHODIMP CAxHost::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                             EXCEPINFO*, UINT*) {
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (!result)
        return E_POINTER;
    ::VariantInit(result);
    auto boolean = [result](bool value) {
        result->vt = VT_BOOL;
        result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    };
    switch (id) {
    case DISPID_AMBIENT_BACKCOLOR:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(m_backColor);
        return S_OK;
    case DISPID_AMBIENT_FORECOLOR:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(m_foreColor);
        return S_OK;
    case DISPID_AMBIENT_LOCALEID:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(::GetUserDefaultLCID());
        return S_OK;
    case DISPID_AMBIENT_USERMODE:
    case DISPID_AMBIENT_AUTOCLIP:
        return boolean(true);
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
    case DISPID_AMBIENT_MESSAGEREFLECT:
        return boolean(false);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

STDMETHODIMP CAxHost::CreateControl(LPCOLESTR text, HWND hwnd, IStream* state) {
    return CreateControlEx(text, hwnd, state, nullptr, IID_NULL, nullptr);
}

STDMETHODIMP CAxHost::CreateControlEx(LPCOLESTR text, HWND hwnd, IStream* state, IUnknown** control,
                                      REFIID adviseIid, IUnknown* adviseSink) {
    if (!text)
        return E_POINTER;
    if (control)
        *control = nullptr;
    if (hwnd != m_hWnd)
        return E_INVALIDARG;
    HRESULT hr = CreateFromText(text, state);
    if (FAILED(hr))
        return hr;
    if (adviseSink && !IsEqualIID(adviseIid, IID_NULL)) {
        hr = AdviseControl(adviseIid, adviseSink);
        if (FAILED(hr))
            return hr;
    }
    return control ? m_control.copy_to(control) : S_OK;
}

STDMETHODIMP CAxHost::AttachControl(IUnknown* control, HWND hwnd) {
    if (!control)
        return E_POINTER;
    if (hwnd && hwnd != m_hWnd)
        return E_INVALIDARG;
    return Activate(control, nullptr);
}

STDMETHODIMP CAxHost::QueryControl(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_control)
        return E_NOINTERFACE;
    return m_control->QueryInterface(iid, out);
}

STDMETHODIMP CAxHost::SetExternalDispatch(IDispatch* external) {
    m_external = kvcom::com_ptr<IDispatch>(external);
    return S_OK;
}

void CAxHost::AmbientChanged(DISPID id) {
    kvcom::com_ptr<IOleControl> control;
    if (m_control && SUCCEEDED(m_control->QueryInterface(IID_IOleControl, control.put_void())))
        control->OnAmbientPropertyChange(id);
}

STDMETHODIMP CAxHost::SetAmbientBackColor(OLE_COLOR color) {
    m_backColor = color;
    AmbientChanged(DISPID_AMBIENT_BACKCOLOR);
    return S_OK;
}

STDMETHODIMP CAxHost::SetAmbientForeColor(OLE_COLOR color) {
    m_foreColor = color;
    AmbientChanged(DISPID_AMBIENT_FORECOLOR);
    return S_OK;
}

STDMETHODIMP CAxHost::AdviseControl(REFIID iid, IUnknown* sink) {
    if (!sink)
        return E_POINTER;
    if (!m_control)
        return E_UNEXPECTED;
    Unadvise();
    kvcom::com_ptr<IConnectionPointContainer> container;
    HRESULT hr = m_control->QueryInterface(IID_IConnectionPointContainer, container.put_void());
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(iid, point.put());
    if (FAILED(hr))
        return hr;
    hr = point->Advise(sink, &m_adviseCookie);
    if (FAILED(hr))
        return hr;
    m_advisedPoint = std::move(point);
    return S_OK;
}

// The control's own window. Other children the container placed over the
// control (its edit boxes) may be above it, so the first child is not it.
HWND CAxHost::ControlWindow(HWND hWnd) const {
    HWND own = nullptr;
    if (m_inPlace && SUCCEEDED(m_inPlace->GetWindow(&own)) && own && ::GetParent(own) == hWnd)
        return own;
    return ::GetWindow(hWnd, GW_CHILD);
}

BOOL CAxHost::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                   LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WmAtlGetHost()) {
        IUnknown* self = identity();
        self->AddRef();
        lResult = reinterpret_cast<LRESULT>(self);
        return TRUE;
    }
    if (msg == WmAtlGetControl()) {
        IUnknown* control = m_control.get();
        if (control)
            control->AddRef();
        lResult = reinterpret_cast<LRESULT>(control);
        return TRUE;
    }
    HWND child = ControlWindow(hWnd);
    switch (msg) {
    case WM_SIZE:
        if (m_inPlace) {
            RECT rc{0, 0, LOWORD(lParam), HIWORD(lParam)};
            m_inPlace->SetObjectRects(&rc, &rc);
        }
        return FALSE;
    case WM_SETFOCUS:
        if (child) {
            ::SetFocus(child);
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // A key handed to the host window (a container giving the control
        // the focus and a key at once) is the control's.
        if (child) {
            lResult = ::SendMessage(child, msg, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    case WM_ERASEBKGND:
        if (child && ::IsWindowVisible(child)) {
            lResult = 1; // the control paints all of it
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        ReleaseControl();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace kvatl
