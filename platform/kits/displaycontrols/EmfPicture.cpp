#include "EmfPicture.h"

namespace kvkit {

HRESULT CEmfPicture::Make(HENHMETAFILE emf, kvcom::com_ptr<CEmfPicture>& out) {
    ENHMETAHEADER header{};
    if (!emf || !::GetEnhMetaFileHeader(emf, sizeof header, &header))
        return E_INVALIDARG;
    HRESULT hr = Create(out);
    if (FAILED(hr))
        return hr;
    out->m_emf = emf;
    // The frame is in 0.01 mm, which is HIMETRIC.
    out->m_width = header.rclFrame.right - header.rclFrame.left;
    out->m_height = header.rclFrame.bottom - header.rclFrame.top;
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_Handle(OLE_HANDLE* handle) {
    if (!handle)
        return E_POINTER;
    *handle = static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(m_emf));
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_hPal(OLE_HANDLE* palette) {
    if (!palette)
        return E_POINTER;
    *palette = 0;
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_Type(SHORT* type) {
    if (!type)
        return E_POINTER;
    *type = PICTYPE_ENHMETAFILE;
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width)
        return E_POINTER;
    *width = m_width;
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height)
        return E_POINTER;
    *height = m_height;
    return S_OK;
}

STDMETHODIMP CEmfPicture::Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                 OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                                 OLE_YSIZE_HIMETRIC cySrc, LPCRECT) {
    if (!dc)
        return E_INVALIDARG;
    if (cxSrc == 0 || cySrc == 0 || cx == 0 || cy == 0)
        return CTL_E_INVALIDPROPERTYVALUE;
    // Picture coordinates run upward: a negative source height starts at
    // the top row ySrc and goes down.
    const LONG srcW = cxSrc < 0 ? -cxSrc : cxSrc, srcH = cySrc < 0 ? -cySrc : cySrc;
    const LONG srcLeft = cxSrc < 0 ? xSrc - srcW : xSrc;
    const LONG srcTop = cySrc < 0 ? m_height - 1 - ySrc : m_height - ySrc - srcH;
    RECT whole{x - MulDiv(srcLeft, cx, srcW), y - MulDiv(srcTop, cy, srcH), 0, 0};
    whole.right = whole.left + MulDiv(m_width, cx, srcW);
    whole.bottom = whole.top + MulDiv(m_height, cy, srcH);
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, x, y, x + cx, y + cy);
    const BOOL played = ::PlayEnhMetaFile(dc, m_emf, &whole);
    ::RestoreDC(dc, saved);
    return played ? S_OK : E_FAIL;
}

STDMETHODIMP CEmfPicture::get_CurDC(HDC* dc) {
    if (!dc)
        return E_POINTER;
    *dc = nullptr;
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_KeepOriginalFormat(BOOL* keep) {
    if (!keep)
        return E_POINTER;
    *keep = TRUE;
    return S_OK;
}

STDMETHODIMP CEmfPicture::get_Attributes(DWORD* attributes) {
    if (!attributes)
        return E_POINTER;
    *attributes = PICTURE_SCALABLE;
    return S_OK;
}

STDMETHODIMP CEmfPicture::GetTypeInfoCount(UINT* n) {
    if (!n)
        return E_POINTER;
    *n = 0;
    return S_OK;
}

STDMETHODIMP CEmfPicture::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

} // namespace kvkit
