// Drawing into a host's DC, view and data-change advice.
#include "kvatlwin/ControlBase.h"

namespace kvatl {

STDMETHODIMP CComControlBase::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDc,
                                   LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                   ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!drawDc)
        return E_INVALIDARG;
    RECT rc{};
    if (bounds)
        rc = RECT{bounds->left, bounds->top, bounds->right, bounds->bottom};
    else if (m_inPlaceActive)
        rc = m_rcPos;
    else
        return E_INVALIDARG;
    DrawInfo di{drawDc, rc, aspect, true, m_inPlaceActive};
    int saved = ::SaveDC(drawDc);
    HRESULT hr = OnDraw(di);
    ::RestoreDC(drawDc, saved);
    return hr;
}

HRESULT CComControlBase::OnDraw(const DrawInfo&) {
    return S_OK;
}

STDMETHODIMP CComControlBase::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    if (sink)
        sink->AddRef();
    m_viewSink.attach(sink);
    m_viewAspects = aspects;
    m_viewFlags = flags;
    return S_OK;
}

STDMETHODIMP CComControlBase::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    if (aspects)
        *aspects = m_viewAspects;
    if (flags)
        *flags = m_viewFlags;
    if (sink)
        return m_viewSink.copy_to(sink);
    return S_OK;
}

STDMETHODIMP CComControlBase::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return GetExtent(aspect, size);
}

STDMETHODIMP CComControlBase::GetRect(DWORD aspect, LPRECTL rect) {
    if (!rect)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *rect = RECTL{m_rcPos.left, m_rcPos.top, m_rcPos.right, m_rcPos.bottom};
    return S_OK;
}

STDMETHODIMP CComControlBase::GetViewStatus(DWORD* status) {
    if (!status)
        return E_POINTER;
    *status = VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE;
    return S_OK;
}

STDMETHODIMP CComControlBase::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT pt, LONG,
                                            DWORD* hit) {
    if (!bounds || !hit)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    *hit = ::PtInRect(bounds, pt) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

STDMETHODIMP CComControlBase::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT rc, LONG,
                                           DWORD* hit) {
    if (!bounds || !rc || !hit)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    RECT common{};
    *hit = ::IntersectRect(&common, bounds, rc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

STDMETHODIMP CComControlBase::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* cookie) {
    if (!cookie)
        return E_POINTER;
    if (!m_dataAdvise) {
        HRESULT hr = ::CreateDataAdviseHolder(m_dataAdvise.put());
        if (FAILED(hr))
            return hr;
    }
    return m_dataAdvise->Advise(static_cast<IDataObject*>(this), format, flags, sink, cookie);
}

STDMETHODIMP CComControlBase::DUnadvise(DWORD cookie) {
    if (!m_dataAdvise)
        return OLE_E_NOCONNECTION;
    return m_dataAdvise->Unadvise(cookie);
}

STDMETHODIMP CComControlBase::EnumDAdvise(IEnumSTATDATA** e) {
    if (!e)
        return E_POINTER;
    *e = nullptr;
    if (!m_dataAdvise)
        return E_FAIL;
    return m_dataAdvise->EnumAdvise(e);
}

void CComControlBase::SendOnDataChange() {
    if (m_dataAdvise)
        m_dataAdvise->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
}

void CComControlBase::SetModified() {
    m_requiresSave = true;
    SendOnDataChange();
}

void CComControlBase::FireViewChange() {
    if (m_inPlaceActive && ControlWindow()) {
        ::InvalidateRect(ControlWindow(), nullptr, TRUE);
    } else if (m_viewSink) {
        m_viewSink->OnViewChange(DVASPECT_CONTENT, -1);
    }
}

} // namespace kvatl
