/*
 * Turns property values into GDI colours and records a control's painting in an enhanced metafile,
 * which goes to the caller as a picture object.
 */
#include "KitControl.h"

#include "EmfPicture.h"

#include <olectl.h>

namespace kvkit {

COLORREF ToColor(const VARIANT* v, COLORREF fallback) {
    if (!v)
        return fallback;
    VARIANT l;
    ::VariantInit(&l);
    // The fixed locale 0x409 makes a colour given as text convert alike under any user setting.
    if (FAILED(::VariantChangeTypeEx(&l, const_cast<VARIANT*>(v), 0x409, 0, VT_I4)))
        return fallback;
    COLORREF c = fallback;
    if (FAILED(::OleTranslateColor(static_cast<OLE_COLOR>(l.lVal), nullptr, &c)))
        return fallback;
    return c;
}

HRESULT MakePicture(CKitPainter& painter, SIZE size, VARIANT* result) {
    if (!result)
        return E_POINTER;
    ::VariantInit(result);
    HDC screen = ::GetDC(nullptr);
    // The frame is in 0.01 mm: the picture's size at the screen's resolution.
    const int mmX = ::GetDeviceCaps(screen, HORZSIZE), pxX = ::GetDeviceCaps(screen, HORZRES);
    const int mmY = ::GetDeviceCaps(screen, VERTSIZE), pxY = ::GetDeviceCaps(screen, VERTRES);
    // 200 pixels on a screen 1920 pixels and 508 mm wide give 200 * 50800 / 1920 = 5292, or 52.92
    // mm.
    RECT frame{0, 0, MulDiv(size.cx, mmX * 100, pxX), MulDiv(size.cy, mmY * 100, pxY)};
    HDC dc = ::CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    ::ReleaseDC(nullptr, screen);
    if (!dc)
        return HRESULT_FROM_WIN32(::GetLastError());
    painter.Paint(dc, RECT{0, 0, size.cx, size.cy});
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    if (!emf)
        return E_FAIL;
    kvcom::com_ptr<CEmfPicture> picture;
    HRESULT hr = CEmfPicture::Make(emf, picture);
    // The metafile still belongs to this function when Make fails.
    if (FAILED(hr)) {
        ::DeleteEnhMetaFile(emf);
        return hr;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = static_cast<IDispatch*>(picture.get());
    // The caller's own reference, taken before the local pointer drops its one at return.
    result->pdispVal->AddRef();
    return S_OK;
}

} // namespace kvkit
