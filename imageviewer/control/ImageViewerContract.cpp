// The host/control contract as the viewer answers it: the record header,
// the note and the data type.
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

} // namespace kvviewer
