// The host/control contract as the viewer answers it: the record header and
// the note, the data type, and the members whose work belongs to printing,
// the clipboard and camera mode, which this build does not do yet and says
// so (E_NOTIMPL).
#include "ImageViewerCtrl.h"

#include "kvcom/ErrorInfo.h"

namespace kvviewer {

namespace {

constexpr long kImageRecordDataType = 8;

HRESULT CopyText(const kvimagerecord::RecordText& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    const std::u16string value = text.value_or(std::u16string());
    *out = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(value.data()),
                               static_cast<UINT>(value.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

STDMETHODIMP CImageViewerCtrl::GetProgID(BSTR* value) {
    return CopyText(m_header.progId, value);
}

STDMETHODIMP CImageViewerCtrl::GetDescription(BSTR* value) {
    return CopyText(m_header.notes, value);
}

// The first read of a record without a time fixes it to now.
STDMETHODIMP CImageViewerCtrl::GetTimeStamp(DATE* value) {
    if (!value)
        return E_POINTER;
    if (m_header.timeStamp == 0) {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        DATE date = 0;
        if (!::SystemTimeToVariantTime(&now, &date))
            return E_FAIL;
        m_header.timeStamp = date;
    }
    *value = m_header.timeStamp;
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::GetRecordType(BSTR* value) {
    return CopyText(m_header.recordType, value);
}

STDMETHODIMP CImageViewerCtrl::GetEquipmentID(BSTR* value) {
    return CopyText(m_header.equipment, value);
}

STDMETHODIMP CImageViewerCtrl::GetEquipmentMfg(BSTR* value) {
    return CopyText(m_header.maker, value);
}

STDMETHODIMP CImageViewerCtrl::GetReserved(BSTR*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::GetAuxiliaryInfo(BSTR* value) {
    return CopyText(m_header.auxiliary, value);
}

STDMETHODIMP CImageViewerCtrl::GedAdaze(BSTR* note) {
    return CopyText(m_header.notes, note);
}

STDMETHODIMP CImageViewerCtrl::SedAdaze(BSTR note) {
    try {
        const UINT length = note ? ::SysStringLen(note) : 0;
        m_header.notes =
            std::u16string(reinterpret_cast<const char16_t*>(note ? note : L""), length);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CImageViewerCtrl::GetRecordDataType(long* type) {
    if (!type)
        return E_POINTER;
    *type = kImageRecordDataType;
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::SetRecordDataType(long type) {
    return type == kImageRecordDataType ? S_OK : E_INVALIDARG;
}

// ---- Not built yet: page printing, the clipboard, camera mode ----------------------

STDMETHODIMP CImageViewerCtrl::PrintPage(OLE_HANDLE, long, long, long, long, long, long,
                                         short* morePages, long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::BeginPrint() {
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::EndPrint() {
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::PrintImage() {
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::LoadImageFromClipboard() {
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::get_Mode(DNV_IMAGE_VIEWER_MODE* value) {
    if (!value)
        return E_POINTER;
    *value = m_mode;
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::put_Mode(DNV_IMAGE_VIEWER_MODE value) {
    if (value == m_mode)
        return S_OK;
    if (value != DNV_IMAGE_VIEWER_MODE_NORMAL && value != DNV_IMAGE_VIEWER_MODE_CAMERA)
        return E_INVALIDARG;
    return E_NOTIMPL; // camera mode comes with acquisition
}

STDMETHODIMP CImageViewerCtrl::get_ImageCaptureDevice(BSTR* value) {
    if (!value)
        return E_POINTER;
    *value = ::SysAllocString(m_captureDevice.get() ? m_captureDevice.get() : L"");
    return *value ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CImageViewerCtrl::put_ImageCaptureDevice(BSTR) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageViewerCtrl::FreezeDisplay(long) {
    return E_NOTIMPL;
}

} // namespace kvviewer
