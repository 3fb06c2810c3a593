#include "ContractControl.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/StreamIo.h"

#include <oleauto.h>

#include <cstring>
#include <string>

namespace kvcontractsim {
namespace {

constexpr wchar_t kProgId[] = L"KelvarinTest.ContractControl";
constexpr DWORD kStateVersion = 1;
// The same state followed by the record's modes.
constexpr DWORD kStateWithModesVersion = 2;
// Version 2 followed by the export codes the host does not know.
constexpr DWORD kStateWithUnknownFormatsVersion = 3;
constexpr ULONG kMaxText = 1u << 20;
constexpr ULONG kMaxData = 1u << 26;
constexpr LONG kLastRecordDataType = 9;
constexpr LONG kBitmapFormat = 1;
constexpr LONG kFirstTextFormat = 2;
constexpr LONG kLastTextFormat = 6;
constexpr LONG kMaxBitmapSide = 4096;

HRESULT copyOut(const kvcom::Bstr& text, BSTR* out) {
    return text.copy_to(out);
}

bool validToolbarState(LONG state) {
    return state >= 0 && state <= 2;
}

} // namespace

HRESULT ContractControl::FinalConstruct() {
    creationThread_ = GetCurrentThreadId();
    resetState();
    return S_OK;
}

void ContractControl::FinalRelease() {
    requests_.reset();
    viewerRequests_.reset();
    display_.reset();
    adviseHolder_.reset();
}

void ContractControl::playDevice(Device device) {
    device_ = device;
    progId_ = kvcom::Bstr(ownProgId());
    // A note control inside another program cannot be scripted: it logs to
    // the file the environment names, so that a test sees what it was told.
    wchar_t log[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KV_CONTRACT_NOTEPANE_LOG", log, MAX_PATH);
    if (device == Device::Notepane && length > 0 && length < MAX_PATH) {
        calls_.setLogFile(log);
        startNoteRequests();
    }
    // A new note or picture is of the kind the real control gives it.
    recordDataType_ = defaultRecordDataType();
    // So does an image viewer in camera mode; its events come on request.
    const DWORD viewerLength =
        GetEnvironmentVariableW(L"KV_CONTRACT_IMAGEVIEWER_LOG", log, MAX_PATH);
    if (device == Device::ImageViewer)
        display_ = std::make_unique<ImageViewerDisplay>(static_cast<IContractScript*>(this),
                                                        [this] { annotated(); });
    if (device == Device::ImageViewer && viewerLength > 0 && viewerLength < MAX_PATH) {
        calls_.setLogFile(log);
        viewerRequests_ = std::make_unique<ViewerRequests>([this](LONG dispid, bool value) {
            if (dispid == ViewerRequests::kAnnotate) {
                AddRef();
                display_->AnnotateCentre();
                Release();
                return;
            }
            VARIANT argument;
            argument.vt = VT_BOOL;
            argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
            AddRef(); // an event handler may release the host
            FireDeviceEvent(dispid, argument);
            Release();
        });
    }
}

const wchar_t* ContractControl::ownProgId() const noexcept {
    switch (device_) {
    case Device::LinkController:
        return L"KvLinkController.KelvarinLinkController";
    case Device::ScreenControl:
        return L"DnvWBits.DnvWBitsCtrl";
    case Device::ImageViewer:
        return L"KvImageViewer.ImageViewerCtrl";
    case Device::Notepane:
        return L"Darnovel.NotepaneCtrl";
    default:
        return kProgId;
    }
}

LONG ContractControl::defaultRecordDataType() const noexcept {
    constexpr LONG kNoteRecord = 3, kImageRecord = 8;
    switch (device_) {
    case Device::Notepane:
        return kNoteRecord;
    case Device::ImageViewer:
        return kImageRecord;
    default:
        return -1;
    }
}

void ContractControl::resetState() {
    progId_ = kvcom::Bstr(ownProgId());
    timeStamp_ = 0;
    recordType_.reset();
    equipmentId_.reset();
    equipmentMfg_.reset();
    auxiliaryInfo_.reset();
    note_.reset();
    data_.reset();
    recordDataType_ = defaultRecordDataType();
    pageCount_ = 1;
}

HRESULT ContractControl::setText(kvcom::Bstr& field, BSTR value) {
    kvcom::Bstr copy(std::wstring_view(value ? value : L"", SysStringLen(value)));
    if (SysStringLen(value) && !copy.get())
        return E_OUTOFMEMORY;
    field = std::move(copy);
    dirty_ = true;
    return S_OK;
}

// ---- IContractScript ----

STDMETHODIMP ContractControl::get_HeaderProgID(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(progId_, value);
}
STDMETHODIMP ContractControl::put_HeaderProgID(BSTR value) {
    return setText(progId_, value);
}
STDMETHODIMP ContractControl::get_TimeStamp(DATE* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = timeStamp_;
    return S_OK;
}
STDMETHODIMP ContractControl::put_TimeStamp(DATE value) {
    timeStamp_ = value;
    dirty_ = true;
    return S_OK;
}
STDMETHODIMP ContractControl::get_RecordType(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(recordType_, value);
}
STDMETHODIMP ContractControl::put_RecordType(BSTR value) {
    return setText(recordType_, value);
}
STDMETHODIMP ContractControl::get_EquipmentID(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(equipmentId_, value);
}
STDMETHODIMP ContractControl::put_EquipmentID(BSTR value) {
    return setText(equipmentId_, value);
}
STDMETHODIMP ContractControl::get_EquipmentMfg(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(equipmentMfg_, value);
}
STDMETHODIMP ContractControl::put_EquipmentMfg(BSTR value) {
    return setText(equipmentMfg_, value);
}
STDMETHODIMP ContractControl::get_AuxiliaryInfo(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(auxiliaryInfo_, value);
}
STDMETHODIMP ContractControl::put_AuxiliaryInfo(BSTR value) {
    return setText(auxiliaryInfo_, value);
}
STDMETHODIMP ContractControl::get_Data(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(data_, value);
}
STDMETHODIMP ContractControl::put_Data(BSTR value) {
    if (SysStringLen(value) > kMaxData)
        return kvcom::setErrorDescription(E_INVALIDARG, L"The record data is too long.");
    return setText(data_, value);
}
STDMETHODIMP ContractControl::get_PageCount(LONG* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = pageCount_;
    return S_OK;
}
STDMETHODIMP ContractControl::put_PageCount(LONG value) {
    if (value < 1)
        return kvcom::setErrorDescription(E_INVALIDARG, L"A record has at least one page.");
    pageCount_ = value;
    dirty_ = true;
    return S_OK;
}
STDMETHODIMP ContractControl::get_Dirty(VARIANT_BOOL* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = dirty_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
STDMETHODIMP ContractControl::put_Dirty(VARIANT_BOOL value) {
    dirty_ = value != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP ContractControl::SetExportText(LONG format, BSTR text) {
    if (format < kFirstTextFormat || format > kLastTextFormat)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such text export format.");
    try {
        exportTexts_[format] = std::wstring(text ? text : L"", SysStringLen(text));
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::SetExportBitmap(LONG width, LONG height, LONG rgb) {
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such bitmap size.");
    bitmap_ = Bitmap{width, height, static_cast<COLORREF>(rgb)};
    hasBitmap_ = true;
    return S_OK;
}

STDMETHODIMP ContractControl::ClearExports() {
    exportTexts_.clear();
    hasBitmap_ = false;
    unknownFormats_.clear();
    return S_OK;
}

STDMETHODIMP ContractControl::OfferUnknownFormat(LONG code) {
    try {
        unknownFormats_.push_back(code);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::FailCall(BSTR name, LONG hr) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        calls_.setFailure(std::wstring(name, SysStringLen(name)), static_cast<HRESULT>(hr));
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::FailSavedCall(BSTR name, LONG hr, BSTR text) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        calls_.setSavedFailure(std::wstring(name, SysStringLen(name)), static_cast<HRESULT>(hr),
                               std::wstring(text ? text : L"", SysStringLen(text)));
        dirty_ = true;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::HangCall(BSTR name, BSTR releaseEvent) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        calls_.setHang(std::wstring(name, SysStringLen(name)),
                       std::wstring(releaseEvent ? releaseEvent : L"", SysStringLen(releaseEvent)));
        dirty_ = true;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::EndThreadIn(BSTR name) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        calls_.setThreadEnd(std::wstring(name, SysStringLen(name)));
        dirty_ = true;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::get_LogFile(BSTR* path) {
    RETURN_HR_IF_NULL(E_POINTER, path);
    *path = nullptr;
    try {
        return kvcom::Bstr(std::wstring_view(calls_.logFile())).copy_to(path);
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::put_LogFile(BSTR path) {
    try {
        calls_.setLogFile(std::wstring(path ? path : L"", SysStringLen(path)));
        dirty_ = true;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::UserSetsToolbar(LONG state) {
    if (!validToolbarState(state))
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such tool bar state.");
    toolbarState_ = state;
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = state;
    return point(0).fire(1, &arg, 1);
}

STDMETHODIMP ContractControl::RaiseDataChange() {
    if (!adviseHolder_)
        return S_OK;
    return adviseHolder_->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
}

STDMETHODIMP ContractControl::get_LogCount(LONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    *count = static_cast<LONG>(calls_.count());
    return S_OK;
}

STDMETHODIMP ContractControl::get_LogName(LONG index, BSTR* name) {
    RETURN_HR_IF_NULL(E_POINTER, name);
    *name = nullptr;
    try {
        CallScript::Call call;
        if (index < 0 || !calls_.at(static_cast<size_t>(index), call))
            return kvcom::setErrorDescription(E_INVALIDARG, L"No such call.");
        return kvcom::Bstr(std::wstring_view(call.name)).copy_to(name);
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::get_LogThread(LONG index, LONG* threadId) {
    RETURN_HR_IF_NULL(E_POINTER, threadId);
    try {
        CallScript::Call call;
        if (index < 0 || !calls_.at(static_cast<size_t>(index), call))
            return kvcom::setErrorDescription(E_INVALIDARG, L"No such call.");
        *threadId = static_cast<LONG>(call.thread);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::ClearLog() {
    calls_.clear();
    return S_OK;
}

STDMETHODIMP ContractControl::get_CreationThread(LONG* threadId) {
    RETURN_HR_IF_NULL(E_POINTER, threadId);
    *threadId = static_cast<LONG>(creationThread_);
    return S_OK;
}

// ---- IDiagnosticResult ----

STDMETHODIMP ContractControl::GetProgID(BSTR* progId) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetProgID");
    RETURN_HR_IF_NULL(E_POINTER, progId);
    *progId = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(progId_, progId);
}

STDMETHODIMP ContractControl::GetDescription(BSTR* description) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetDescription");
    RETURN_HR_IF_NULL(E_POINTER, description);
    *description = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(note_, description); // the description is the note
}

STDMETHODIMP ContractControl::GetTimeStamp(DATE* timeStamp) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetTimeStamp");
    RETURN_HR_IF_NULL(E_POINTER, timeStamp);
    RETURN_IF_FAILED(failure);
    if (timeStamp_ != 0) {
        *timeStamp = timeStamp_;
        return S_OK;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!SystemTimeToVariantTime(&now, timeStamp))
        return E_FAIL;
    return S_OK;
}

STDMETHODIMP ContractControl::GetRecordType(BSTR* recordType) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetRecordType");
    RETURN_HR_IF_NULL(E_POINTER, recordType);
    *recordType = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(recordType_, recordType);
}

STDMETHODIMP ContractControl::GetEquipmentID(BSTR* equipmentId) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetEquipmentID");
    RETURN_HR_IF_NULL(E_POINTER, equipmentId);
    *equipmentId = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(equipmentId_, equipmentId);
}

STDMETHODIMP ContractControl::GetEquipmentMfg(BSTR* equipmentMfg) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetEquipmentMfg");
    RETURN_HR_IF_NULL(E_POINTER, equipmentMfg);
    *equipmentMfg = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(equipmentMfg_, equipmentMfg);
}

STDMETHODIMP ContractControl::GetReserved(BSTR* reserved) {
    calls_.enter(L"IDiagnosticResult::GetReserved");
    RETURN_HR_IF_NULL(E_POINTER, reserved);
    *reserved = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::GetAuxiliaryInfo(BSTR* auxiliaryInfo) {
    const HRESULT failure = calls_.enter(L"IDiagnosticResult::GetAuxiliaryInfo");
    RETURN_HR_IF_NULL(E_POINTER, auxiliaryInfo);
    *auxiliaryInfo = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(auxiliaryInfo_, auxiliaryInfo);
}

// ---- IDiagnosticInfo ----

STDMETHODIMP ContractControl::GedAdaze(BSTR* note) {
    const HRESULT failure = calls_.enter(L"IDiagnosticInfo::GedAdaze");
    RETURN_HR_IF_NULL(E_POINTER, note);
    *note = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(note_, note);
}

STDMETHODIMP ContractControl::SedAdaze(BSTR note) {
    RETURN_IF_FAILED(calls_.enter(L"IDiagnosticInfo::SedAdaze"));
    if (SysStringLen(note) > kMaxText)
        return kvcom::setErrorDescription(E_INVALIDARG, L"The note is too long.");
    return setText(note_, note);
}

STDMETHODIMP ContractControl::GetRecordDataType(LONG* recordDataType) {
    const HRESULT failure = calls_.enter(L"IDiagnosticInfo::GetRecordDataType");
    RETURN_HR_IF_NULL(E_POINTER, recordDataType);
    RETURN_IF_FAILED(failure);
    *recordDataType = recordDataType_;
    return S_OK;
}

STDMETHODIMP ContractControl::SetRecordDataType(LONG recordDataType) {
    RETURN_IF_FAILED(calls_.enter(L"IDiagnosticInfo::SetRecordDataType"));
    if (recordDataType < 0 || recordDataType > kLastRecordDataType)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such record data type.");
    recordDataType_ = recordDataType;
    dirty_ = true;
    return S_OK;
}

// ---- IDiagnosticPrint ----

STDMETHODIMP ContractControl::PrintPage(UINT hDC, LONG page, LONG, LONG left, LONG top, LONG right,
                                        LONG bottom, SHORT* morePages, LONG* bottomReached) {
    const HRESULT failure = calls_.enter(L"IDiagnosticPrint::PrintPage");
    RETURN_HR_IF_NULL(E_POINTER, morePages);
    RETURN_HR_IF_NULL(E_POINTER, bottomReached);
    *morePages = 0;
    *bottomReached = top;
    RETURN_IF_FAILED(failure);
    HDC dc = reinterpret_cast<HDC>(static_cast<UINT_PTR>(hDC));
    if (!dc)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No device context.");
    if (page < 1 || page > pageCount_)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such page.");
    // The image viewer prints its picture into the space it is given.
    if (display_ && display_->HasPicture()) {
        *bottomReached = display_->Print(dc, left, top, right, bottom);
        return S_OK;
    }
    try {
        const std::wstring line = L"Page " + std::to_wstring(page) + L" of " +
                                  std::to_wstring(pageCount_) + L" " +
                                  std::wstring(recordType_.c_str(), recordType_.length());
        TEXTMETRICW metrics{};
        if (!GetTextMetricsW(dc, &metrics))
            RETURN_LAST_ERROR_IF(true);
        const int oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const BOOL drawn = TextOutW(dc, left, top, line.c_str(), static_cast<int>(line.size()));
        SetTextAlign(dc, oldAlign);
        if (!drawn)
            RETURN_LAST_ERROR_IF(true);
        // Down the page is toward bottom, whichever way the mapping mode counts.
        const LONG height = metrics.tmHeight + metrics.tmExternalLeading;
        *bottomReached = top > bottom ? top - height : top + height;
        *morePages = page < pageCount_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::BeginPrint() {
    return calls_.enter(L"IDiagnosticPrint::BeginPrint");
}

STDMETHODIMP ContractControl::EndPrint() {
    return calls_.enter(L"IDiagnosticPrint::EndPrint");
}

// ---- IDiagnosticExport ----

STDMETHODIMP ContractControl::GetExportFormats(VARIANT* formats) {
    const HRESULT failure = calls_.enter(L"IDiagnosticExport::GetExportFormats");
    RETURN_HR_IF_NULL(E_POINTER, formats);
    VariantInit(formats);
    RETURN_IF_FAILED(failure);
    try {
        std::vector<LONG> codes;
        if (hasBitmap_ || (display_ && display_->HasPicture()))
            codes.push_back(kBitmapFormat);
        for (const auto& [code, text] : exportTexts_)
            codes.push_back(code);
        codes.insert(codes.end(), unknownFormats_.begin(), unknownFormats_.end());
        if (codes.empty())
            codes.push_back(0); // nothing to export
        kvcom::SafeArray array = kvcom::SafeArray::vector(VT_I4, static_cast<ULONG>(codes.size()));
        RETURN_IF_NULL_ALLOC(array.get());
        {
            kvcom::SafeArrayData<LONG> data(array.get());
            RETURN_IF_FAILED(data.status());
            for (size_t i = 0; i < codes.size(); ++i)
                data[i] = codes[i];
        }
        formats->vt = VT_ARRAY | VT_I4;
        formats->parray = array.release();
        return S_OK;
    }
    CATCH_RETURN()
}

HRESULT ContractControl::exportBitmap(VARIANT* data) const {
    // A packed 24-bit bottom-up DIB in movable global memory; the caller frees it.
    const LONG stride = (bitmap_.width * 3 + 3) & ~3L;
    const SIZE_T bytes = sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(stride) * bitmap_.height;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    RETURN_IF_NULL_ALLOC(memory);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    if (!header) {
        GlobalFree(memory);
        return E_OUTOFMEMORY;
    }
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = bitmap_.width;
    header->biHeight = bitmap_.height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(stride) * bitmap_.height;
    BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (LONG y = 0; y < bitmap_.height; ++y) {
        BYTE* row = pixels + static_cast<SIZE_T>(y) * stride;
        for (LONG x = 0; x < bitmap_.width; ++x) {
            row[x * 3] = GetBValue(bitmap_.rgb);
            row[x * 3 + 1] = GetGValue(bitmap_.rgb);
            row[x * 3 + 2] = GetRValue(bitmap_.rgb);
        }
    }
    GlobalUnlock(memory);
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(memory));
    return S_OK;
}

STDMETHODIMP ContractControl::Export(LONG format, VARIANT* data) {
    const HRESULT failure = calls_.enter(L"IDiagnosticExport::Export");
    RETURN_HR_IF_NULL(E_POINTER, data);
    VariantInit(data);
    RETURN_IF_FAILED(failure);
    if (format == kBitmapFormat && hasBitmap_)
        return exportBitmap(data);
    if (format == kBitmapFormat && display_ && display_->HasPicture()) {
        HGLOBAL dib = display_->PackedDib();
        RETURN_IF_NULL_ALLOC(dib);
        data->vt = VT_I4;
        data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(dib));
        return S_OK;
    }
    const auto found = exportTexts_.find(format);
    if (found == exportTexts_.end())
        return kvcom::setErrorDescription(E_INVALIDARG, L"The record does not offer this format.");
    data->bstrVal =
        SysAllocStringLen(found->second.data(), static_cast<UINT>(found->second.size()));
    RETURN_IF_NULL_ALLOC(data->bstrVal);
    data->vt = VT_BSTR;
    return S_OK;
}

STDMETHODIMP ContractControl::BeginExport() {
    return calls_.enter(L"IDiagnosticExport::BeginExport");
}

STDMETHODIMP ContractControl::EndExport() {
    return calls_.enter(L"IDiagnosticExport::EndExport");
}

// ---- IVerticalToolbar ----

STDMETHODIMP ContractControl::GetState(LONG* state) {
    const HRESULT failure = calls_.enter(L"IVerticalToolbar::GetState");
    RETURN_HR_IF_NULL(E_POINTER, state);
    RETURN_IF_FAILED(failure);
    *state = toolbarState_;
    return S_OK;
}

STDMETHODIMP ContractControl::SetState(LONG state) {
    RETURN_IF_FAILED(calls_.enter(L"IVerticalToolbar::SetState"));
    if (!validToolbarState(state))
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such tool bar state.");
    toolbarState_ = state; // the host mirrors a state: no event
    return S_OK;
}

// ---- IPersistStreamInit ----

STDMETHODIMP ContractControl::GetClassID(CLSID* id) {
    const HRESULT failure = calls_.enter(L"IPersistStreamInit::GetClassID");
    RETURN_HR_IF_NULL(E_POINTER, id);
    RETURN_IF_FAILED(failure);
    *id = CLSID_ContractControl;
    return S_OK;
}

STDMETHODIMP ContractControl::IsDirty() {
    RETURN_IF_FAILED(calls_.enter(L"IPersistStreamInit::IsDirty"));
    return dirty_ ? S_OK : S_FALSE;
}

STDMETHODIMP ContractControl::Load(IStream* stream) {
    RETURN_IF_FAILED(calls_.enter(L"IPersistStreamInit::Load"));
    RETURN_HR_IF_NULL(E_POINTER, stream);
    // Read everything first so that a short or damaged stream changes nothing.
    DWORD version = 0;
    RETURN_IF_FAILED(kvcom::readValue(stream, version));
    if (version != kStateVersion && version != kStateWithModesVersion &&
        version != kStateWithUnknownFormatsVersion)
        return kvcom::setErrorDescription(STG_E_OLDFORMAT, L"Unknown record version.");
    try {
        std::wstring texts[7];
        for (int i = 0; i < 6; ++i)
            RETURN_IF_FAILED(kvcom::readString(stream, texts[i], kMaxText));
        RETURN_IF_FAILED(kvcom::readString(stream, texts[6], kMaxData));
        DATE timeStamp = 0;
        LONG recordDataType = 0, pageCount = 0;
        RETURN_IF_FAILED(kvcom::readValue(stream, timeStamp));
        RETURN_IF_FAILED(kvcom::readValue(stream, recordDataType));
        RETURN_IF_FAILED(kvcom::readValue(stream, pageCount));
        if (pageCount < 1 || recordDataType < -1 || recordDataType > kLastRecordDataType)
            return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged record.");
        const bool withModes = version != kStateVersion;
        if (withModes && (FAILED(calls_.loadModes(stream)) || FAILED(loadExports(stream))))
            return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged record modes.");
        std::vector<LONG> unknown;
        if (version == kStateWithUnknownFormatsVersion) {
            ULONG count = 0;
            RETURN_IF_FAILED(kvcom::readValue(stream, count));
            if (count > 16)
                return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged record modes.");
            unknown.resize(count);
            for (LONG& code : unknown)
                RETURN_IF_FAILED(kvcom::readValue(stream, code));
        }
        kvcom::Bstr* fields[7] = {&progId_,        &recordType_, &equipmentId_, &equipmentMfg_,
                                  &auxiliaryInfo_, &note_,       &data_};
        kvcom::Bstr loaded[7];
        for (int i = 0; i < 7; ++i) {
            loaded[i] = kvcom::Bstr(std::wstring_view(texts[i]));
            if (!texts[i].empty() && !loaded[i].get())
                return E_OUTOFMEMORY;
        }
        for (int i = 0; i < 7; ++i)
            *fields[i] = std::move(loaded[i]);
        timeStamp_ = timeStamp;
        recordDataType_ = recordDataType;
        pageCount_ = pageCount;
        if (version == kStateWithUnknownFormatsVersion)
            unknownFormats_ = std::move(unknown);
        dirty_ = false;
        fireToolbarAfterLoad();
        // The modes just read act on this load too.
        return withModes ? calls_.replay(L"IPersistStreamInit::Load") : S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::Save(IStream* stream, BOOL clearDirty) {
    RETURN_IF_FAILED(calls_.enter(L"IPersistStreamInit::Save"));
    RETURN_HR_IF_NULL(E_POINTER, stream);
    const bool unknown = !unknownFormats_.empty();
    const bool modes = unknown || calls_.hasModes() || !exportTexts_.empty() || hasBitmap_;
    RETURN_IF_FAILED(kvcom::writeValue(stream, unknown ? kStateWithUnknownFormatsVersion
                                               : modes ? kStateWithModesVersion
                                                       : kStateVersion));
    const kvcom::Bstr* fields[7] = {&progId_,        &recordType_, &equipmentId_, &equipmentMfg_,
                                    &auxiliaryInfo_, &note_,       &data_};
    for (const kvcom::Bstr* field : fields)
        RETURN_IF_FAILED(kvcom::writeString(stream, field->c_str(), field->length()));
    RETURN_IF_FAILED(kvcom::writeValue(stream, timeStamp_));
    RETURN_IF_FAILED(kvcom::writeValue(stream, recordDataType_));
    RETURN_IF_FAILED(kvcom::writeValue(stream, pageCount_));
    if (modes) {
        RETURN_IF_FAILED(calls_.saveModes(stream));
        RETURN_IF_FAILED(saveExports(stream));
    }
    if (unknown) {
        RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(unknownFormats_.size())));
        for (LONG code : unknownFormats_)
            RETURN_IF_FAILED(kvcom::writeValue(stream, code));
    }
    if (clearDirty)
        dirty_ = false;
    return S_OK;
}

STDMETHODIMP ContractControl::GetSizeMax(ULARGE_INTEGER*) {
    calls_.enter(L"IPersistStreamInit::GetSizeMax");
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::InitNew() {
    RETURN_IF_FAILED(calls_.enter(L"IPersistStreamInit::InitNew"));
    resetState();
    dirty_ = false;
    return S_OK;
}

// What the record offers to export goes with the modes, so that a control
// that loads the record offers the same.
HRESULT ContractControl::saveExports(IStream* stream) const {
    RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(exportTexts_.size())));
    for (const auto& [format, text] : exportTexts_) {
        RETURN_IF_FAILED(kvcom::writeValue(stream, format));
        RETURN_IF_FAILED(kvcom::writeString(stream, text.c_str(), static_cast<ULONG>(text.size())));
    }
    const LONG bitmap[4] = {hasBitmap_ ? 1 : 0, bitmap_.width, bitmap_.height,
                            static_cast<LONG>(bitmap_.rgb)};
    for (LONG value : bitmap)
        RETURN_IF_FAILED(kvcom::writeValue(stream, value));
    return S_OK;
}

HRESULT ContractControl::loadExports(IStream* stream) {
    try {
        ULONG count = 0;
        RETURN_IF_FAILED(kvcom::readValue(stream, count));
        if (count > static_cast<ULONG>(kLastTextFormat))
            return STG_E_INVALIDHEADER;
        std::map<LONG, std::wstring> texts;
        for (ULONG i = 0; i < count; ++i) {
            LONG format = 0;
            std::wstring text;
            RETURN_IF_FAILED(kvcom::readValue(stream, format));
            RETURN_IF_FAILED(kvcom::readString(stream, text, kMaxText));
            texts[format] = text;
        }
        LONG bitmap[4] = {};
        for (LONG& value : bitmap)
            RETURN_IF_FAILED(kvcom::readValue(stream, value));
        if (bitmap[0] && (bitmap[1] < 1 || bitmap[2] < 1 || bitmap[1] > kMaxBitmapSide ||
                          bitmap[2] > kMaxBitmapSide))
            return STG_E_INVALIDHEADER;
        exportTexts_ = std::move(texts);
        hasBitmap_ = bitmap[0] != 0;
        bitmap_ = Bitmap{bitmap[1], bitmap[2], static_cast<COLORREF>(bitmap[3])};
        return S_OK;
    }
    CATCH_RETURN()
}

// ---- IDataObject ----

STDMETHODIMP ContractControl::GetData(FORMATETC*, STGMEDIUM* medium) {
    calls_.enter(L"IDataObject::GetData");
    RETURN_HR_IF_NULL(E_POINTER, medium);
    return DV_E_FORMATETC;
}

STDMETHODIMP ContractControl::GetDataHere(FORMATETC*, STGMEDIUM*) {
    calls_.enter(L"IDataObject::GetDataHere");
    return DV_E_FORMATETC;
}

STDMETHODIMP ContractControl::QueryGetData(FORMATETC*) {
    calls_.enter(L"IDataObject::QueryGetData");
    return DV_E_FORMATETC;
}

STDMETHODIMP ContractControl::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    calls_.enter(L"IDataObject::GetCanonicalFormatEtc");
    RETURN_HR_IF_NULL(E_POINTER, out);
    out->ptd = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    calls_.enter(L"IDataObject::SetData");
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::EnumFormatEtc(DWORD, IEnumFORMATETC** formats) {
    calls_.enter(L"IDataObject::EnumFormatEtc");
    RETURN_HR_IF_NULL(E_POINTER, formats);
    *formats = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* connection) {
    const HRESULT failure = calls_.enter(L"IDataObject::DAdvise");
    RETURN_HR_IF_NULL(E_POINTER, connection);
    *connection = 0;
    RETURN_IF_FAILED(failure);
    RETURN_HR_IF_NULL(E_INVALIDARG, sink);
    RETURN_HR_IF_NULL(E_INVALIDARG, format);
    if (!adviseHolder_)
        RETURN_IF_FAILED(CreateDataAdviseHolder(adviseHolder_.put()));
    return adviseHolder_->Advise(static_cast<IDataObject*>(this), format, flags, sink, connection);
}

STDMETHODIMP ContractControl::DUnadvise(DWORD connection) {
    RETURN_IF_FAILED(calls_.enter(L"IDataObject::DUnadvise"));
    if (!adviseHolder_)
        return OLE_E_NOCONNECTION;
    return adviseHolder_->Unadvise(connection);
}

STDMETHODIMP ContractControl::EnumDAdvise(IEnumSTATDATA** advises) {
    RETURN_IF_FAILED(calls_.enter(L"IDataObject::EnumDAdvise"));
    RETURN_HR_IF_NULL(E_POINTER, advises);
    *advises = nullptr;
    if (!adviseHolder_)
        return S_OK;
    return adviseHolder_->EnumAdvise(advises);
}

} // namespace kvcontractsim
