/*
 * Offers the host one format number and hands out the picture by address. The variant holds a
 * plain number, while m_dib goes on owning the memory behind it.
 */
#include "ScreenExport.h"

#include "obdgdi/GdiHelpers.h"

#include <oleauto.h>

namespace kvanalyzer {

HRESULT CScreenExport::Formats(bool connected, VARIANT* formats) {
    if (!formats)
        return E_POINTER;
    ::VariantInit(formats);
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 1);
    if (!array)
        return E_OUTOFMEMORY;
    LONG index = 0;
    LONG format = connected ? kExportPackedDib : 0;
    const HRESULT hr = ::SafeArrayPutElement(array, &index, &format);
    // The variant does not hold the array yet, so it is destroyed here.
    if (FAILED(hr)) {
        ::SafeArrayDestroy(array);
        return hr;
    }
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = array;
    return S_OK;
}

HRESULT CScreenExport::Export(long format, HBITMAP screen, VARIANT* data) {
    if (!data)
        return E_POINTER;
    if (format != kExportPackedDib)
        return E_INVALIDARG;
    if (!screen)
        return E_FAIL;
    // From here the previous DIB is gone, even if the conversion fails; the checks above return
    // with it still held.
    Free();
    BYTE* dib = nullptr;
    DWORD size = 0;
    obdcontrol::BitmapToDib(screen, BI_RGB, nullptr, &dib, &size);
    if (!dib)
        return E_FAIL;
    m_dib.reset(dib);
    ::VariantClear(data);
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(dib));
    return S_OK;
}

} // namespace kvanalyzer
