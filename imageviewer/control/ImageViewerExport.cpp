// The picture with its marks burnt in, for an image file and for the
// host's bitmap export. The marks are merged into a copy: the shown picture
// keeps them as marks, and the kit's save type and zoom are kept.
#include "ImageViewerCtrl.h"
#include "MergedMarks.h"

#include "kvcom/SafeArray.h"

namespace kvviewer {

namespace {

constexpr long kExportBitmap = 1;

} // namespace

// A file the kit cannot write fails and leaves the shown picture as it was;
// without a window there is no picture and nothing to write.
STDMETHODIMP CImageViewerCtrl::SaveImageFile(BSTR fileName) {
    if (!m_viewer)
        return S_OK;
    if (!fileName || !*fileName)
        return E_INVALIDARG;
    kvkits::IImagingKit* kit = m_viewer->get();
    EndAnnotationEdit();
    MergedMarks merged(kit, ShownMarks(), m_zoom);
    HRESULT hr = kit->put_SaveToBuffer(0);
    if (SUCCEEDED(hr))
        hr = kit->put_SaveFileName(fileName);
    if (SUCCEEDED(hr))
        hr = kit->SaveImage();
    long error = 0;
    if (SUCCEEDED(hr))
        hr = kit->get_ImagError(&error);
    if (FAILED(hr))
        return hr;
    if (error != 0)
        return E_FAIL;
    SetDirty(false);
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::GetExportFormats(VARIANT* formats) {
    if (!formats)
        return E_POINTER;
    ::VariantInit(formats);
    SAFEARRAY* list = ::SafeArrayCreateVector(VT_I4, 0, 1);
    if (!list)
        return E_OUTOFMEMORY;
    LONG index = 0;
    // Without the imaging kit there is nothing to export: the list names 0.
    LONG format = m_viewer ? kExportBitmap : 0;
    HRESULT hr = ::SafeArrayPutElement(list, &index, &format);
    if (FAILED(hr)) {
        ::SafeArrayDestroy(list);
        return hr;
    }
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = list;
    return S_OK;
}

// Format 1: a new packed 24-bit DIB of the picture with its marks, handed to
// the host as its memory handle, which the host frees (as the program does).
STDMETHODIMP CImageViewerCtrl::Export(long format, VARIANT* data) {
    if (!data)
        return E_POINTER;
    ::VariantInit(data);
    if (format != kExportBitmap)
        return E_INVALIDARG;
    if (!m_viewer)
        return E_FAIL;
    kvkits::IImagingKit* kit = m_viewer->get();
    EndAnnotationEdit();
    kvcom::unique_hglobal dib;
    {
        MergedMarks merged(kit, ShownMarks(), m_zoom);
        HRESULT hr = kit->CopyDIB(dib.put());
        if (FAILED(hr))
            return hr;
    }
    if (!dib)
        return E_FAIL;
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(dib.release()));
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::BeginExport() {
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::EndExport() {
    return S_OK;
}

} // namespace kvviewer
