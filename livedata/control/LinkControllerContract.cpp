// The host/control contract as far as the control answers it from its
// record header and data type; printing and exporting the views come with
// the views.
#include "LinkController.h"

#include "kvcom/ErrorInfo.h"
#include "kvgdi/Gdi.h"

namespace kvlink {

namespace {

// The text views keep a page table that a print run starts and ends empty.
bool IsPagedView(long type) {
    return type == kViewAllParams || type == kViewDtcList || type == kViewObdMonitors;
}

} // namespace

namespace {

HRESULT CopyText(const Text& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    const std::wstring value = TextOr(text);
    *out = ::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

STDMETHODIMP CKelvarinLinkController::GetProgID(BSTR* value) {
    return CopyText(m_record.CreatorProgId, value);
}

STDMETHODIMP CKelvarinLinkController::GetDescription(BSTR* value) {
    if (m_screenHost)
        return m_screenHost->GetDescription(value);
    return CopyText(m_record.Notes, value);
}

STDMETHODIMP CKelvarinLinkController::GetTimeStamp(DATE* value) {
    if (m_screenHost)
        return m_screenHost->GetTimeStamp(value);
    if (!value)
        return E_POINTER;
    if (m_record.TimeStamp != 0) {
        *value = m_record.TimeStamp;
        return S_OK;
    }
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return ::SystemTimeToVariantTime(&now, value) ? S_OK : E_FAIL;
}

STDMETHODIMP CKelvarinLinkController::GetRecordType(BSTR* value) {
    if (m_screenHost)
        return m_screenHost->GetRecordType(value);
    if (!value)
        return E_POINTER;
    UINT id = 0;
    switch (m_record.GetDataType()) {
    case kDataLive:
        id = IDS_RECORD_LIVE_DATA;
        break;
    case kDataSnapshot: {
        CDataContent* content = nullptr;
        m_record.GetContent(&content, nullptr);
        const auto* snap = static_cast<CSnapshotContent*>(content);
        id = snap && !snap->Upload ? IDS_RECORD_LIVE_SNAPSHOT : IDS_RECORD_SNAPSHOT_UPLOAD;
        break;
    }
    case kDataFreezeFrame:
        id = IDS_RECORD_FREEZE_FRAME;
        break;
    case kDataObdMonitor:
        id = IDS_RECORD_OBD_MONITOR;
        break;
    case kDataDtc:
        id = IDS_RECORD_DTC;
        break;
    default:
        return Refuse(E_KVW_DATA_NOT_AVAILABLE, IDS_ERR_DATA_NOT_AVAILABLE);
    }
    m_record.RecordTypeText = RecordText(id);
    return CopyText(m_record.RecordTypeText, value);
}

STDMETHODIMP CKelvarinLinkController::GetEquipmentID(BSTR* value) {
    if (m_screenHost)
        return m_screenHost->GetEquipmentID(value);
    if (!value)
        return E_POINTER;
    if (TextOr(m_record.EquipmentId).empty()) {
        const long type = m_record.GetTesterType();
        if (type == TYPE_FENNICK || type == TYPE_PAX1)
            m_record.EquipmentId = RecordText(IDS_EQUIPMENT_S2);
        else if (type == TYPE_GASANALYSER)
            m_record.EquipmentId = RecordText(IDS_EQUIPMENT_G7);
        else
            return Refuse(E_KVW_DATA_NOT_AVAILABLE, IDS_ERR_DATA_NOT_AVAILABLE);
    }
    return CopyText(m_record.EquipmentId, value);
}

STDMETHODIMP CKelvarinLinkController::GetEquipmentMfg(BSTR* value) {
    if (m_screenHost)
        return m_screenHost->GetEquipmentMfg(value);
    return CopyText(m_record.EquipmentMfg, value);
}

STDMETHODIMP CKelvarinLinkController::GetReserved(BSTR*) {
    return E_NOTIMPL;
}

STDMETHODIMP CKelvarinLinkController::GetAuxiliaryInfo(BSTR* value) {
    if (m_screenHost)
        return m_screenHost->GetAuxiliaryInfo(value);
    return CopyText(m_record.AuxiliaryInfo, value);
}

STDMETHODIMP CKelvarinLinkController::GedAdaze(BSTR* note) {
    if (m_screenHost)
        return m_screenHost->GetDescription(note);
    return CopyText(m_record.Notes, note);
}

STDMETHODIMP CKelvarinLinkController::SedAdaze(BSTR note) {
    if (m_screenHost) {
        m_screenHost->SedAdaze(note);
        return S_OK;
    }
    m_record.Notes = std::wstring(note ? note : L"", note ? ::SysStringLen(note) : 0);
    m_modified = true;
    SetDirty(true); // the host's IsDirty asks for the note to be saved
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::GetRecordDataType(long* type) {
    if (!type)
        return E_POINTER;
    if (m_screenHost) {
        *type = m_screenHost->GetRecordDataType();
        return S_OK;
    }
    CDataContent* content = nullptr;
    long dataType = kDataNone;
    m_record.GetContent(&content, &dataType);
    if (!content)
        return Refuse(E_KVW_DATA_NOT_AVAILABLE, IDS_ERR_DATA_NOT_AVAILABLE);
    switch (dataType) {
    case kDataSnapshot:
        *type = static_cast<CSnapshotContent*>(content)->Upload ? 0 : 1;
        return S_OK;
    case kDataFreezeFrame:
        *type = 2;
        return S_OK;
    case kDataObdMonitor:
        *type = 5;
        return S_OK;
    case kDataDtc:
        *type = 4;
        return S_OK;
    default:
        return Refuse(E_KVW_DATA_NOT_AVAILABLE, IDS_ERR_DATA_NOT_AVAILABLE);
    }
}

STDMETHODIMP CKelvarinLinkController::SetRecordDataType(long type) {
    if (m_liveMode)
        return Refuse(E_KVW_LIVE_MODE, IDS_ERR_LIVE_MODE);
    if (m_recordDataTypeSet)
        return Refuse(E_KVW_INVALID_OPERATION, IDS_ERR_INVALID_OPERATION);
    if (type < 0 || type > 5 || type == 3)
        return E_INVALIDARG;
    m_recordDataType = type;
    m_recordDataTypeSet = true;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::PrintPage(OLE_HANDLE dc, long page, long fullPage, long left,
                                                long top, long right, long bottom, short* morePages,
                                                long* bottomReached) {
    if (m_screenHost)
        return m_screenHost->PrintPage(dc, page, fullPage, left, top, right, bottom, morePages,
                                       bottomReached);
    if (morePages)
        *morePages = 0;
    if (bottomReached)
        *bottomReached = top;
    if (m_record.GetCurrentView() == kViewTesterPicture)
        return Refuse(E_KVW_UNABLE_TO_PRINT, IDS_ERR_UNABLE_TO_PRINT);
    if (!m_view || !morePages || !bottomReached)
        return E_NOTIMPL; // no view draws the page
    const HRESULT hr = m_view->PrintPage(reinterpret_cast<HDC>(static_cast<INT_PTR>(dc)), page,
                                         (fullPage & 0xFFFF) != 0, RECT{left, top, right, bottom},
                                         morePages, bottomReached);
    // A stand-in that prints nothing says so; a real view's own result is not passed on.
    return hr == E_NOTIMPL ? E_NOTIMPL : S_OK;
}

// A print run keeps the display still, as an export run does.
STDMETHODIMP CKelvarinLinkController::BeginPrint() {
    if (m_screenHost)
        return m_screenHost->BeginPrint();
    if (FAILED(m_record.FreezeDisplay(true)))
        return Refuse(E_KVW_UNABLE_TO_PRINT, IDS_ERR_UNABLE_TO_PRINT);
    if (m_record.GetCurrentView() == kViewTesterPicture)
        return Refuse(E_KVW_UNABLE_TO_PRINT, IDS_ERR_UNABLE_TO_PRINT);
    if (m_view && IsPagedView(m_view->ViewType()))
        m_view->ResetPrintPages();
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::EndPrint() {
    if (m_screenHost)
        return m_screenHost->EndPrint();
    if (FAILED(m_record.FreezeDisplay(false)))
        return Refuse(E_KVW_UNABLE_TO_PRINT, IDS_ERR_UNABLE_TO_PRINT);
    if (m_record.GetCurrentView() == kViewTesterPicture)
        return E_FAIL;
    if (m_view && IsPagedView(m_view->ViewType()))
        m_view->ResetPrintPages();
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::GetExportFormats(VARIANT* formats) {
    if (m_screenHost)
        return m_screenHost->GetExportFormats(formats);
    if (!formats)
        return E_POINTER;
    ::VariantInit(formats);
    std::vector<LONG> list;
    const long view = m_record.GetCurrentView();
    if (m_record.HasData() && view >= kViewAllParams && view <= kViewObdMonitors) {
        const bool snapshot = m_record.IsSnapshot();
        // An image is offered only by a view that can draw one; no view of
        // this control draws export images yet.
        const bool image = CanExportViewImage(view);
        if (view == kViewAllParams || view == kViewDtcList || view == kViewObdMonitors || !image)
            list = {3, 5};
        else
            list = {1, 3, 5};
        if (snapshot && view != kViewDtcList && view != kViewObdMonitors) {
            list.push_back(4);
            list.push_back(6);
        }
    } else {
        list = {0};
    }
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(list.size()));
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i)
        ::SafeArrayPutElement(array, &i, &list[static_cast<size_t>(i)]);
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = array;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::Export(long format, VARIANT* data) {
    if (m_screenHost)
        return m_screenHost->Export(format, data);
    if (!data)
        return E_POINTER;
    ::VariantInit(data);
    m_exportImage.reset();
    if (format == 1)
        return ExportViewImage(data);
    if (format < 3 || format > 6)
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    std::wstring text;
    const long layout = (format == 4 || format == 6) ? 1 : 0;
    const long separator = format <= 4 ? 1 : 0;
    if (FAILED(m_record.ExportText(text, layout, separator)))
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    data->bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!data->bstrVal)
        return E_OUTOFMEMORY;
    data->vt = VT_BSTR;
    return S_OK;
}

// Whether the record's export formats offer an image; false when they
// cannot be read.
bool CKelvarinLinkController::ReadImageOffer(bool& image) {
    VARIANT formats;
    ::VariantInit(&formats);
    if (FAILED(GetExportFormats(&formats)) || formats.vt != (VT_ARRAY | VT_I4)) {
        ::VariantClear(&formats);
        return false;
    }
    image = false;
    LONG lo = 0, hi = -1;
    ::SafeArrayGetLBound(formats.parray, 1, &lo);
    ::SafeArrayGetUBound(formats.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        LONG code = 0;
        if (SUCCEEDED(::SafeArrayGetElement(formats.parray, &i, &code)) && code == 1)
            image = true;
    }
    ::VariantClear(&formats);
    return true;
}

// An export run keeps the display still: live data do not move while the
// host reads the record's texts or image.
HRESULT CKelvarinLinkController::ExportViewImage(VARIANT* data) {
    if (!m_record.HasData() || !CanExportViewImage(m_record.GetCurrentView()))
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    HBITMAP drawn = nullptr;
    if (FAILED(m_view->ExportImage(&drawn)) || !drawn)
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    kvcom::unique_hbitmap picture(drawn);
    BYTE* dib = nullptr;
    DWORD size = 0;
    kvgdi::BitmapToDib(picture.get(), BI_RGB, nullptr, &dib, &size);
    if (!dib)
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    m_exportImage.reset(dib);
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(dib));
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::BeginExport() {
    m_exportImage.reset();
    if (m_screenHost)
        return m_screenHost->BeginExport();
    if (FAILED(m_record.FreezeDisplay(true)))
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    bool image = false;
    const long view = m_record.GetCurrentView();
    if (!ReadImageOffer(image) || (image && (view < kViewCustomList || view > kViewCustomData))) {
        m_record.FreezeDisplay(false);
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    }
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::EndExport() {
    m_exportImage.reset();
    if (m_screenHost)
        return m_screenHost->EndExport();
    bool image = false;
    const long view = m_record.GetCurrentView();
    const bool readable = ReadImageOffer(image);
    const HRESULT unfrozen = m_record.FreezeDisplay(false);
    if (!readable || (image && (view < kViewCustomList || view > kViewCustomData)) ||
        FAILED(unfrozen))
        return Refuse(E_KVW_UNABLE_TO_EXPORT, IDS_ERR_UNABLE_TO_EXPORT);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::GetState(long* state) {
    if (m_screenHost)
        return m_screenHost->GetToolbarState(state);
    if (!state)
        return E_POINTER;
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::SetState(long state) {
    if (m_screenHost)
        return m_screenHost->SetToolbarState(state);
    if (state < 0 || state > 2)
        return E_INVALIDARG;
    SetToolbarState(state, false, false);
    return S_OK;
}

} // namespace kvlink
