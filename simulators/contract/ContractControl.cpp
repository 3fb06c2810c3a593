/*
 * Implements a COM control that plays one of several devices: it holds a single record and lets a
 * host read, print, export, save and load it. The script methods fill in that record and say how
 * later calls behave. The host's methods first go through m_calls.enter, which logs the call, may
 * block it or end its thread, and gives back a scripted failure if there is one. Save and Load
 * share a stream layout of three versions and must be changed together. m_device decides the prog
 * ID, the default record data type and whether there is a picture display, while m_dirty ties the
 * setters to IsDirty, Save, Load and InitNew.
 */
#include "ContractControl.h"
#include "capture/CaptureRecordReader.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/StreamIo.h"

#include <oleauto.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kvcontractsim {
namespace {

constexpr wchar_t kProgId[] = L"KelvarinTest.ContractControl";
// The shortest layout: seven strings, the time stamp, the record data type and the page count.
// Save uses it when there are no modes or exports to carry.
constexpr DWORD kStateVersion = 1;
// The same state followed by the record's modes.
constexpr DWORD kStateWithModesVersion = 2;
// Version 2 followed by the export codes the host does not know.
constexpr DWORD kStateWithUnknownFormatsVersion = 3;
constexpr ULONG kMaxText = 1u << 20;
// SedAdaze allows a note of 1048576 characters and put_Data allows 67108864. loadCaptureRecord
// uses the larger limit too, but there it counts bytes.
constexpr ULONG kMaxData = 1u << 26;
// SetRecordDataType takes 0 to 9. Load also takes -1, the value a device without a type of its own
// starts with.
constexpr LONG kLastRecordDataType = 9;
constexpr LONG kBitmapFormat = 1;
constexpr LONG kFirstTextFormat = 2;
constexpr LONG kLastTextFormat = 6;
// Keeps the size arithmetic of exportBitmap in range: 4096 by 4096 pixels at 12288 bytes a row are
// 50331648 bytes, which fits a LONG.
constexpr LONG kMaxBitmapSide = 4096;

HRESULT copyOut(const kvcom::Bstr& text, BSTR* out) {
    return text.copy_to(out);
}

bool validToolbarState(LONG state) {
    return state >= 0 && state <= 2;
}

} // namespace

// ATL calls this once while the object is being created, so the thread noted here is the one that
// get_CreationThread reports.
HRESULT ContractControl::FinalConstruct() {
    m_creationThread = GetCurrentThreadId();
    resetState();
    return S_OK;
}

// ATL calls this after the last reference is gone. The viewer requests go before the display
// because their callback uses m_display.
void ContractControl::FinalRelease() {
    m_requests.reset();
    m_viewerRequests.reset();
    m_display.reset();
    m_adviseHolder.reset();
}

// m_device has to be set first, since ownProgId and defaultRecordDataType both read it.
void ContractControl::playDevice(Device device) {
    m_device = device;
    m_progId = kvcom::Bstr(ownProgId());
    // A note control inside another program cannot be scripted: it logs to
    // the file the environment names, so that a test sees what it was told.
    wchar_t log[MAX_PATH] = {};
    // The function returns the length without the terminator when the path fits, the size needed
    // when it does not, and 0 when the variable is not set or is empty. A length between 1 and
    // MAX_PATH - 1 therefore means that log holds the whole path.
    const DWORD length = GetEnvironmentVariableW(L"KV_CONTRACT_NOTEPANE_LOG", log, MAX_PATH);
    if (device == Device::Notepane && length > 0 && length < MAX_PATH) {
        m_calls.setLogFile(log);
        startNoteRequests();
    }
    // A new note or picture is of the kind the real control gives it.
    m_recordDataType = defaultRecordDataType();
    // So does an image viewer in camera mode; its events come on request.
    const DWORD viewerLength =
        GetEnvironmentVariableW(L"KV_CONTRACT_IMAGEVIEWER_LOG", log, MAX_PATH);
    // The display exists for each image viewer, with or without a log file. Elsewhere m_display
    // may be null, which is why its users test it first.
    if (device == Device::ImageViewer)
        m_display = std::make_unique<ImageViewerDisplay>(static_cast<IContractScript*>(this),
                                                         [this] { annotated(); });
    if (device == Device::ImageViewer && viewerLength > 0 && viewerLength < MAX_PATH) {
        m_calls.setLogFile(log);
        m_viewerRequests = std::make_unique<ViewerRequests>([this](LONG dispid, bool value) {
            if (dispid == ViewerRequests::kAnnotate) {
                // Holds a reference so that the control, and m_display with it, lives until
                // AnnotateCentre has returned.
                AddRef();
                m_display->AnnotateCentre();
                Release();
                return;
            }
            VARIANT argument;
            argument.vt = VT_BOOL;
            // VARIANT_TRUE is -1, so the bool is translated and not just cast.
            argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
            AddRef(); // an event handler may release the host
            FireDeviceEvent(dispid, argument);
            Release();
        });
    }
}

// The result points to a constant string, so the caller neither frees it nor has to copy it in a
// hurry. Besides naming a new record, it stands in when a capture record brings no prog ID.
const wchar_t* ContractControl::ownProgId() const noexcept {
    switch (m_device) {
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

// Gives 3 for the note control, 8 for the image viewer and -1 for the others. SetRecordDataType
// refuses -1, so a host cannot go back to it that way.
LONG ContractControl::defaultRecordDataType() const noexcept {
    constexpr LONG kNoteRecord = 3, kImageRecord = 8;
    switch (m_device) {
    case Device::Notepane:
        return kNoteRecord;
    case Device::ImageViewer:
        return kImageRecord;
    default:
        return -1;
    }
}

// Puts the record's own fields back to those of a new record for the current device. The exports,
// the tool bar state, the call log and the scripted modes are not touched, and m_dirty is left to
// the caller.
void ContractControl::resetState() {
    m_progId = kvcom::Bstr(ownProgId());
    m_timeStamp = 0;
    m_recordType.reset();
    m_equipmentId.reset();
    m_equipmentMfg.reset();
    m_auxiliaryInfo.reset();
    m_note.reset();
    m_data.reset();
    m_recordDataType = defaultRecordDataType();
    m_pageCount = 1;
}

// Makes the copy first and moves it in afterwards, so that running out of memory leaves both the
// field and m_dirty as they were.
HRESULT ContractControl::setText(kvcom::Bstr& field, BSTR value) {
    // SysStringLen gives 0 for a null BSTR, so null is stored as an empty text. The length comes
    // from the BSTR and not from a terminator, so embedded null characters are counted in.
    kvcom::Bstr copy(std::wstring_view(value ? value : L"", SysStringLen(value)));
    // Only a text with characters in it must have given a buffer; an empty one may be held as
    // null.
    if (SysStringLen(value) && !copy.get())
        return E_OUTOFMEMORY;
    field = std::move(copy);
    m_dirty = true;
    return S_OK;
}

// ---- IContractScript ----

STDMETHODIMP ContractControl::get_HeaderProgID(BSTR* value) {
    // The script interface does not go through m_calls.enter, so a test's own reads and writes
    // neither appear in the log nor meet the failures it has scripted.
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(m_progId, value);
}
STDMETHODIMP ContractControl::put_HeaderProgID(BSTR value) {
    return setText(m_progId, value);
}
STDMETHODIMP ContractControl::get_TimeStamp(DATE* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_timeStamp;
    return S_OK;
}
// A value of 0 stands for no time stamp: GetTimeStamp then answers with the current local time.
STDMETHODIMP ContractControl::put_TimeStamp(DATE value) {
    m_timeStamp = value;
    m_dirty = true;
    return S_OK;
}
STDMETHODIMP ContractControl::get_RecordType(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(m_recordType, value);
}
STDMETHODIMP ContractControl::put_RecordType(BSTR value) {
    return setText(m_recordType, value);
}
STDMETHODIMP ContractControl::get_EquipmentID(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(m_equipmentId, value);
}
STDMETHODIMP ContractControl::put_EquipmentID(BSTR value) {
    return setText(m_equipmentId, value);
}
STDMETHODIMP ContractControl::get_EquipmentMfg(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(m_equipmentMfg, value);
}
STDMETHODIMP ContractControl::put_EquipmentMfg(BSTR value) {
    return setText(m_equipmentMfg, value);
}
STDMETHODIMP ContractControl::get_AuxiliaryInfo(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(m_auxiliaryInfo, value);
}
STDMETHODIMP ContractControl::put_AuxiliaryInfo(BSTR value) {
    return setText(m_auxiliaryInfo, value);
}
STDMETHODIMP ContractControl::get_Data(BSTR* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    return copyOut(m_data, value);
}
STDMETHODIMP ContractControl::put_Data(BSTR value) {
    // The length is checked before setText, so that a text over the limit is never copied.
    if (SysStringLen(value) > kMaxData)
        return kvcom::setErrorDescription(E_INVALIDARG, L"The record data is too long.");
    return setText(m_data, value);
}
STDMETHODIMP ContractControl::get_PageCount(LONG* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_pageCount;
    return S_OK;
}
STDMETHODIMP ContractControl::put_PageCount(LONG value) {
    // PrintPage numbers its pages from 1 to m_pageCount, and Load refuses a smaller count for the
    // same reason.
    if (value < 1)
        return kvcom::setErrorDescription(E_INVALIDARG, L"A record has at least one page.");
    m_pageCount = value;
    m_dirty = true;
    return S_OK;
}
STDMETHODIMP ContractControl::get_Dirty(VARIANT_BOOL* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_dirty ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
STDMETHODIMP ContractControl::put_Dirty(VARIANT_BOOL value) {
    m_dirty = value != VARIANT_FALSE;
    return S_OK;
}

// A second text for the same format replaces the first. An empty text still counts as offered,
// because GetExportFormats goes by the keys of the map.
STDMETHODIMP ContractControl::SetExportText(LONG format, BSTR text) {
    if (format < kFirstTextFormat || format > kLastTextFormat)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such text export format.");
    try {
        m_exportTexts[format] = std::wstring(text ? text : L"", SysStringLen(text));
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::SetExportBitmap(LONG width, LONG height, LONG rgb) {
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such bitmap size.");
    // rgb is read as a COLORREF, whose lowest byte is red: 255 gives a red bitmap and 65280 a
    // green one.
    m_bitmap = Bitmap{width, height, static_cast<COLORREF>(rgb)};
    m_hasBitmap = true;
    return S_OK;
}

STDMETHODIMP ContractControl::ClearExports() {
    m_exportTexts.clear();
    // Only the flag is cleared; m_bitmap keeps its old size and colour, which mean nothing while
    // the flag is false.
    m_hasBitmap = false;
    m_unknownFormats.clear();
    return S_OK;
}

// Takes any code, repeated ones included. Listing a code does not provide content for it, so
// Export refuses it unless the same code also has a text or a bitmap.
STDMETHODIMP ContractControl::OfferUnknownFormat(LONG code) {
    try {
        m_unknownFormats.push_back(code);
        return S_OK;
    }
    CATCH_RETURN()
}

// Takes effect in this control at once and is not saved with the record, which is why m_dirty
// stays as it is. A success code takes the failure back.
STDMETHODIMP ContractControl::FailCall(BSTR name, LONG hr) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        m_calls.setFailure(std::wstring(name, SysStringLen(name)), static_cast<HRESULT>(hr));
        return S_OK;
    }
    CATCH_RETURN()
}

// Unlike FailCall, this becomes part of the record: Save writes it, and it acts in a control that
// has loaded modes. That is why the record counts as changed.
STDMETHODIMP ContractControl::FailSavedCall(BSTR name, LONG hr, BSTR text) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        m_calls.setSavedFailure(std::wstring(name, SysStringLen(name)), static_cast<HRESULT>(hr),
                                std::wstring(text ? text : L"", SysStringLen(text)));
        m_dirty = true;
        return S_OK;
    }
    CATCH_RETURN()
}

// A null or empty releaseEvent takes the hang for this name back. Like a saved failure, the hang
// belongs to the record and acts once modes have been loaded.
STDMETHODIMP ContractControl::HangCall(BSTR name, BSTR releaseEvent) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        m_calls.setHang(
            std::wstring(name, SysStringLen(name)),
            std::wstring(releaseEvent ? releaseEvent : L"", SysStringLen(releaseEvent)));
        m_dirty = true;
        return S_OK;
    }
    CATCH_RETURN()
}

// There is no call that takes a single thread end back; loading a record with modes replaces the
// whole set.
STDMETHODIMP ContractControl::EndThreadIn(BSTR name) {
    if (!SysStringLen(name))
        return kvcom::setErrorDescription(E_INVALIDARG, L"A call is named.");
    try {
        m_calls.setThreadEnd(std::wstring(name, SysStringLen(name)));
        m_dirty = true;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::get_LogFile(BSTR* path) {
    RETURN_HR_IF_NULL(E_POINTER, path);
    *path = nullptr;
    try {
        // logFile returns a temporary string. The view into it is good only until the end of this
        // statement, so the copy has to be made within it.
        return kvcom::Bstr(std::wstring_view(m_calls.logFile())).copy_to(path);
    }
    CATCH_RETURN()
}

// A null or empty path turns the log file off. The path acts in this control straight away and is
// saved with the modes too.
STDMETHODIMP ContractControl::put_LogFile(BSTR path) {
    try {
        m_calls.setLogFile(std::wstring(path ? path : L"", SysStringLen(path)));
        m_dirty = true;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::UserSetsToolbar(LONG state) {
    if (!validToolbarState(state))
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such tool bar state.");
    // Stored before the event is fired, so that a handler that asks for the state gets the new
    // one. SetState is the silent counterpart for the host.
    m_toolbarState = state;
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = state;
    return point(0).fire(1, &arg, 1);
}

STDMETHODIMP ContractControl::RaiseDataChange() {
    // The holder is created by the first DAdvise, so without one nobody is listening and there is
    // nothing to send.
    if (!m_adviseHolder)
        return S_OK;
    return m_adviseHolder->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
}

STDMETHODIMP ContractControl::get_LogCount(LONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    *count = static_cast<LONG>(m_calls.count());
    return S_OK;
}

STDMETHODIMP ContractControl::get_LogName(LONG index, BSTR* name) {
    RETURN_HR_IF_NULL(E_POINTER, name);
    *name = nullptr;
    try {
        CallScript::Call call;
        // Entries count from 0 in the order the calls came. The name includes the detail when the
        // call was logged with one.
        if (index < 0 || !m_calls.at(static_cast<size_t>(index), call))
            return kvcom::setErrorDescription(E_INVALIDARG, L"No such call.");
        return kvcom::Bstr(std::wstring_view(call.name)).copy_to(name);
    }
    CATCH_RETURN()
}

// The number can be compared with get_CreationThread, to see whether a call came on the thread
// that created the control.
STDMETHODIMP ContractControl::get_LogThread(LONG index, LONG* threadId) {
    RETURN_HR_IF_NULL(E_POINTER, threadId);
    try {
        CallScript::Call call;
        if (index < 0 || !m_calls.at(static_cast<size_t>(index), call))
            return kvcom::setErrorDescription(E_INVALIDARG, L"No such call.");
        *threadId = static_cast<LONG>(call.thread);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::ClearLog() {
    m_calls.clear();
    return S_OK;
}

STDMETHODIMP ContractControl::get_CreationThread(LONG* threadId) {
    RETURN_HR_IF_NULL(E_POINTER, threadId);
    *threadId = static_cast<LONG>(m_creationThread);
    return S_OK;
}

// ---- IDiagnosticResult ----

STDMETHODIMP ContractControl::GetProgID(BSTR* progId) {
    // The call is logged and its mode acted out before the arguments are looked at, so that even a
    // call with a null pointer appears in the log. The failure is returned only after the out
    // value has been set to null, because a COM caller may look at or free it after an error. The
    // other getters that return a string follow the same order.
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetProgID");
    RETURN_HR_IF_NULL(E_POINTER, progId);
    *progId = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_progId, progId);
}

STDMETHODIMP ContractControl::GetDescription(BSTR* description) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetDescription");
    RETURN_HR_IF_NULL(E_POINTER, description);
    *description = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_note, description); // the description is the note
}

STDMETHODIMP ContractControl::GetTimeStamp(DATE* timeStamp) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetTimeStamp");
    RETURN_HR_IF_NULL(E_POINTER, timeStamp);
    RETURN_IF_FAILED(failure);
    // 0 means not set, so midnight of 30 December 1899, which is that DATE value, cannot be
    // reported as a time stamp.
    if (m_timeStamp != 0) {
        *timeStamp = m_timeStamp;
        return S_OK;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!SystemTimeToVariantTime(&now, timeStamp))
        return E_FAIL;
    return S_OK;
}

STDMETHODIMP ContractControl::GetRecordType(BSTR* recordType) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetRecordType");
    RETURN_HR_IF_NULL(E_POINTER, recordType);
    *recordType = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_recordType, recordType);
}

STDMETHODIMP ContractControl::GetEquipmentID(BSTR* equipmentId) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetEquipmentID");
    RETURN_HR_IF_NULL(E_POINTER, equipmentId);
    *equipmentId = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_equipmentId, equipmentId);
}

STDMETHODIMP ContractControl::GetEquipmentMfg(BSTR* equipmentMfg) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetEquipmentMfg");
    RETURN_HR_IF_NULL(E_POINTER, equipmentMfg);
    *equipmentMfg = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_equipmentMfg, equipmentMfg);
}

STDMETHODIMP ContractControl::GetReserved(BSTR* reserved) {
    // The scripted failure is ignored, as the answer is E_NOTIMPL in any case, but the call is
    // still logged and a hang or thread end still acts. GetSizeMax works the same way.
    m_calls.enter(L"IDiagnosticResult::GetReserved");
    RETURN_HR_IF_NULL(E_POINTER, reserved);
    *reserved = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::GetAuxiliaryInfo(BSTR* auxiliaryInfo) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticResult::GetAuxiliaryInfo");
    RETURN_HR_IF_NULL(E_POINTER, auxiliaryInfo);
    *auxiliaryInfo = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_auxiliaryInfo, auxiliaryInfo);
}

// ---- IDiagnosticInfo ----

STDMETHODIMP ContractControl::GedAdaze(BSTR* note) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticInfo::GedAdaze");
    RETURN_HR_IF_NULL(E_POINTER, note);
    *note = nullptr;
    RETURN_IF_FAILED(failure);
    return copyOut(m_note, note);
}

STDMETHODIMP ContractControl::SedAdaze(BSTR note) {
    // There is no out value to clear here, so a scripted failure returns at once and the note
    // stays unchanged.
    RETURN_IF_FAILED(m_calls.enter(L"IDiagnosticInfo::SedAdaze"));
    if (SysStringLen(note) > kMaxText)
        return kvcom::setErrorDescription(E_INVALIDARG, L"The note is too long.");
    return setText(m_note, note);
}

STDMETHODIMP ContractControl::GetRecordDataType(LONG* recordDataType) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticInfo::GetRecordDataType");
    RETURN_HR_IF_NULL(E_POINTER, recordDataType);
    RETURN_IF_FAILED(failure);
    *recordDataType = m_recordDataType;
    return S_OK;
}

STDMETHODIMP ContractControl::SetRecordDataType(LONG recordDataType) {
    RETURN_IF_FAILED(m_calls.enter(L"IDiagnosticInfo::SetRecordDataType"));
    // The lower bound is 0, although m_recordDataType may hold -1 until a type has been set.
    if (recordDataType < 0 || recordDataType > kLastRecordDataType)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such record data type.");
    m_recordDataType = recordDataType;
    m_dirty = true;
    return S_OK;
}

// ---- IDiagnosticPrint ----

STDMETHODIMP ContractControl::PrintPage(UINT hDC, LONG page, LONG, LONG left, LONG top, LONG right,
                                        LONG bottom, SHORT* morePages, LONG* bottomReached) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticPrint::PrintPage");
    // Both out values are required. They are set to "no more pages" and "nothing printed" before
    // anything can fail, so after a later error bottomReached still equals top.
    RETURN_HR_IF_NULL(E_POINTER, morePages);
    RETURN_HR_IF_NULL(E_POINTER, bottomReached);
    *morePages = 0;
    *bottomReached = top;
    RETURN_IF_FAILED(failure);
    HDC dc = reinterpret_cast<HDC>(static_cast<UINT_PTR>(hDC));
    if (!dc)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No device context.");
    // Pages count from 1: with a page count of 3, pages 0 and 4 are refused.
    if (page < 1 || page > m_pageCount)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such page.");
    // The image viewer prints its picture into the space it is given.
    if (m_display && m_display->HasPicture()) {
        *bottomReached = m_display->Print(dc, left, top, right, bottom);
        // morePages keeps its 0, so a picture takes one page whatever m_pageCount says.
        return S_OK;
    }
    try {
        // For the second of three pages of a record of type ABC the line reads "Page 2 of 3 ABC".
        const std::wstring line = L"Page " + std::to_wstring(page) + L" of " +
                                  std::to_wstring(m_pageCount) + L" " +
                                  std::wstring(m_recordType.c_str(), m_recordType.length());
        // The font in the caller's device context decides how far the page is used. From top 100,
        // with a height of 16 and a leading of 1, bottomReached is 117 when bottom lies above 100
        // and 83 when it lies below.
        TEXTMETRICW metrics{};
        if (!GetTextMetricsW(dc, &metrics))
            RETURN_LAST_ERROR_IF(true);
        // TA_NOUPDATECP makes TextOutW use left and top and not the current position, whatever
        // alignment the caller had selected.
        const int oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const BOOL drawn = TextOutW(dc, left, top, line.c_str(), static_cast<int>(line.size()));
        // The device context belongs to the caller, so its alignment is put back before the result
        // is checked, after a failed draw as well.
        SetTextAlign(dc, oldAlign);
        if (!drawn)
            RETURN_LAST_ERROR_IF(true);
        // Down the page is toward bottom, whichever way the mapping mode counts.
        const LONG height = metrics.tmHeight + metrics.tmExternalLeading;
        *bottomReached = top > bottom ? top - height : top + height;
        *morePages = page < m_pageCount ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    CATCH_RETURN()
}

// Only logs and acts out the script. No printing state is kept, so PrintPage does not depend on
// this call or on EndPrint.
STDMETHODIMP ContractControl::BeginPrint() {
    return m_calls.enter(L"IDiagnosticPrint::BeginPrint");
}

STDMETHODIMP ContractControl::EndPrint() {
    return m_calls.enter(L"IDiagnosticPrint::EndPrint");
}

// ---- IDiagnosticExport ----

STDMETHODIMP ContractControl::GetExportFormats(VARIANT* formats) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticExport::GetExportFormats");
    RETURN_HR_IF_NULL(E_POINTER, formats);
    VariantInit(formats);
    RETURN_IF_FAILED(failure);
    try {
        // The order is the bitmap, then the text formats in ascending order as the map keeps them,
        // then the unknown codes as they were offered. A bitmap, texts 5 and 2 and the unknown
        // code 99 give 1, 2, 5, 99.
        std::vector<LONG> codes;
        if (m_hasBitmap || (m_display && m_display->HasPicture()))
            codes.push_back(kBitmapFormat);
        for (const auto& [code, text] : m_exportTexts)
            codes.push_back(code);
        codes.insert(codes.end(), m_unknownFormats.begin(), m_unknownFormats.end());
        // The host gets an array with at least one element; a single 0 says that nothing is
        // offered.
        if (codes.empty())
            codes.push_back(0); // nothing to export
        kvcom::SafeArray array = kvcom::SafeArray::vector(VT_I4, static_cast<ULONG>(codes.size()));
        RETURN_IF_NULL_ALLOC(array.get());
        {
            // The inner block ends the life of data, and with it the access to the elements,
            // before the array is handed over below.
            kvcom::SafeArrayData<LONG> data(array.get());
            RETURN_IF_FAILED(data.status());
            for (size_t i = 0; i < codes.size(); ++i)
                data[i] = codes[i];
        }
        // Filled in only once nothing can fail any more. On each earlier error formats stays the
        // empty variant that VariantInit made.
        formats->vt = VT_ARRAY | VT_I4;
        formats->parray = array.release();
        return S_OK;
    }
    CATCH_RETURN()
}

HRESULT ContractControl::exportBitmap(VARIANT* data) const {
    // A packed 24-bit bottom-up DIB in movable global memory; the caller frees it.
    const LONG stride = (m_bitmap.width * 3 + 3) & ~3L;
    // The stride rounds each row up to a multiple of 4 bytes, as a DIB needs. A width of 5 takes
    // 15 bytes and so a stride of 16; with a height of 2 the whole block is 40 + 32 = 72 bytes.
    const SIZE_T bytes = sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(stride) * m_bitmap.height;
    // Zeroed memory also leaves the padding at the row ends and the unused header fields at 0.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    RETURN_IF_NULL_ALLOC(memory);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    if (!header) {
        GlobalFree(memory);
        return E_OUTOFMEMORY;
    }
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = m_bitmap.width;
    // A positive height means bottom-up rows. Since all pixels have the same colour, the loop can
    // fill the rows in any order.
    header->biHeight = m_bitmap.height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(stride) * m_bitmap.height;
    BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (LONG y = 0; y < m_bitmap.height; ++y) {
        BYTE* row = pixels + static_cast<SIZE_T>(y) * stride;
        for (LONG x = 0; x < m_bitmap.width; ++x) {
            // A 24-bit DIB stores blue, green, red, the reverse of the byte order in a COLORREF.
            row[x * 3] = GetBValue(m_bitmap.rgb);
            row[x * 3 + 1] = GetGValue(m_bitmap.rgb);
            row[x * 3 + 2] = GetRValue(m_bitmap.rgb);
        }
    }
    GlobalUnlock(memory);
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(memory));
    return S_OK;
}

STDMETHODIMP ContractControl::Export(LONG format, VARIANT* data) {
    const HRESULT failure = m_calls.enter(L"IDiagnosticExport::Export");
    RETURN_HR_IF_NULL(E_POINTER, data);
    VariantInit(data);
    RETURN_IF_FAILED(failure);
    // A bitmap set through SetExportBitmap goes before the picture of the image viewer when there
    // are both.
    if (format == kBitmapFormat && m_hasBitmap)
        return exportBitmap(data);
    if (format == kBitmapFormat && m_display && m_display->HasPicture()) {
        HGLOBAL dib = m_display->PackedDib();
        RETURN_IF_NULL_ALLOC(dib);
        data->vt = VT_I4;
        data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(dib));
        return S_OK;
    }
    // Reached for each other code, and for the bitmap code when there is no bitmap or picture.
    // Codes from OfferUnknownFormat are not in this map, so listing them alone does not make them
    // exportable.
    const auto found = m_exportTexts.find(format);
    if (found == m_exportTexts.end())
        return kvcom::setErrorDescription(E_INVALIDARG, L"The record does not offer this format.");
    data->bstrVal =
        SysAllocStringLen(found->second.data(), static_cast<UINT>(found->second.size()));
    RETURN_IF_NULL_ALLOC(data->bstrVal);
    // The type is set after the allocation has succeeded; until then data stays empty and the
    // caller has nothing to free.
    data->vt = VT_BSTR;
    return S_OK;
}

STDMETHODIMP ContractControl::BeginExport() {
    return m_calls.enter(L"IDiagnosticExport::BeginExport");
}

STDMETHODIMP ContractControl::EndExport() {
    return m_calls.enter(L"IDiagnosticExport::EndExport");
}

// ---- IVerticalToolbar ----

STDMETHODIMP ContractControl::GetState(LONG* state) {
    const HRESULT failure = m_calls.enter(L"IVerticalToolbar::GetState");
    RETURN_HR_IF_NULL(E_POINTER, state);
    RETURN_IF_FAILED(failure);
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP ContractControl::SetState(LONG state) {
    RETURN_IF_FAILED(m_calls.enter(L"IVerticalToolbar::SetState"));
    if (!validToolbarState(state))
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such tool bar state.");
    m_toolbarState = state; // the host mirrors a state: no event
    return S_OK;
}

// ---- IPersistStreamInit ----

STDMETHODIMP ContractControl::GetClassID(CLSID* id) {
    const HRESULT failure = m_calls.enter(L"IPersistStreamInit::GetClassID");
    RETURN_HR_IF_NULL(E_POINTER, id);
    RETURN_IF_FAILED(failure);
    *id = CLSID_ContractControl;
    return S_OK;
}

STDMETHODIMP ContractControl::IsDirty() {
    RETURN_IF_FAILED(m_calls.enter(L"IPersistStreamInit::IsDirty"));
    // S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED would be true for
    // a clean record too.
    return m_dirty ? S_OK : S_FALSE;
}

// Reads in the order in which Save writes: version, seven strings, three values, then modes with
// exports, then unknown codes. Failures scripted with FailCall act in enter at the start, while
// modes that come with the record can act only in the replay at the end.
STDMETHODIMP ContractControl::Load(IStream* stream) {
    RETURN_IF_FAILED(m_calls.enter(L"IPersistStreamInit::Load"));
    RETURN_HR_IF_NULL(E_POINTER, stream);
    // Only the image viewer tries a capture record first. If the stream holds something else, it
    // is back at its starting position and the normal reading goes on from there.
    if (m_device == Device::ImageViewer) {
        bool capture = false;
        RETURN_IF_FAILED(loadCaptureRecord(stream, capture));
        if (capture)
            return S_OK;
    }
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
        // The data comes last of the seven because it alone has the larger limit. The order has to
        // match the field lists here and in Save.
        RETURN_IF_FAILED(kvcom::readString(stream, texts[6], kMaxData));
        DATE timeStamp = 0;
        LONG recordDataType = 0, pageCount = 0;
        RETURN_IF_FAILED(kvcom::readValue(stream, timeStamp));
        RETURN_IF_FAILED(kvcom::readValue(stream, recordDataType));
        RETURN_IF_FAILED(kvcom::readValue(stream, pageCount));
        if (pageCount < 1 || recordDataType < -1 || recordDataType > kLastRecordDataType)
            return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged record.");
        const bool withModes = version != kStateVersion;
        // Versions 2 and 3 both have the modes followed by the exports, and neither part can be
        // skipped, since the stream does not say how long they are.
        if (withModes && (FAILED(m_calls.loadModes(stream)) || FAILED(loadExports(stream))))
            return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged record modes.");
        std::vector<LONG> unknown;
        if (version == kStateWithUnknownFormatsVersion) {
            ULONG count = 0;
            RETURN_IF_FAILED(kvcom::readValue(stream, count));
            // Checked before the vector is resized, so that a damaged count cannot ask for a huge
            // block: 16 codes pass, 17 do not.
            if (count > 16)
                return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged record modes.");
            unknown.resize(count);
            for (LONG& code : unknown)
                RETURN_IF_FAILED(kvcom::readValue(stream, code));
        }
        kvcom::Bstr* fields[7] = {&m_progId,        &m_recordType, &m_equipmentId, &m_equipmentMfg,
                                  &m_auxiliaryInfo, &m_note,       &m_data};
        // All seven copies are made before the first field is replaced. If memory runs out at the
        // fifth, none of the fields has changed.
        kvcom::Bstr loaded[7];
        for (int i = 0; i < 7; ++i) {
            loaded[i] = kvcom::Bstr(std::wstring_view(texts[i]));
            if (!texts[i].empty() && !loaded[i].get())
                return E_OUTOFMEMORY;
        }
        for (int i = 0; i < 7; ++i)
            *fields[i] = std::move(loaded[i]);
        m_timeStamp = timeStamp;
        m_recordDataType = recordDataType;
        m_pageCount = pageCount;
        if (version == kStateWithUnknownFormatsVersion)
            m_unknownFormats = std::move(unknown);
        // The fields now match the stream, so there is nothing to save until the next change.
        m_dirty = false;
        fireToolbarAfterLoad();
        // The modes just read act on this load too.
        return withModes ? m_calls.replay(L"IPersistStreamInit::Load") : S_OK;
    }
    CATCH_RETURN()
}

// A screen capture of the tester screen or engine analyzer control, which
// the host reopens with the image viewer: its header fields and its picture.
// capture stays false (and the stream where it was) for any other record.
HRESULT ContractControl::loadCaptureRecord(IStream* stream, bool& capture) {
    capture = false;
    BYTE head[6] = {};
    ULONG got = 0;
    RETURN_IF_FAILED(stream->Read(head, sizeof head, &got));
    // A stream shorter than six bytes is possible, so the test gets the number of bytes really
    // read.
    if (!LooksLikeCaptureRecord(head, got)) {
        LARGE_INTEGER back{};
        // Steps back by what was read and not by six: after a read of 4 bytes the offset is -4.
        back.QuadPart = -static_cast<LONGLONG>(got);
        return stream->Seek(back, STREAM_SEEK_CUR, nullptr);
    }
    capture = true;
    try {
        // The bytes already taken for the test are part of the record, so they start the buffer.
        std::vector<BYTE> bytes(head, head + got);
        BYTE chunk[16384];
        for (;;) {
            got = 0;
            const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
            RETURN_IF_FAILED(hr);
            bytes.insert(bytes.end(), chunk, chunk + got);
            // A read that does not fill the chunk is taken as the end: a rest of 40000 bytes comes
            // as 16384, 16384 and 7232. The size test also stops the loop soon after kMaxData has
            // been passed.
            if (got < sizeof chunk || bytes.size() > kMaxData)
                break;
        }
        const std::optional<CaptureRecord> record = ReadCaptureRecord(bytes.data(), bytes.size());
        if (!record)
            return kvcom::setErrorDescription(STG_E_INVALIDHEADER, L"Damaged capture record.");
        // A record without a picture is accepted. One with a picture needs a display, whose
        // LoadBytes returns 0 when it succeeds. This comes before the header fields are assigned,
        // so an unreadable picture leaves them unchanged.
        if (!record->image.empty() &&
            (!m_display || m_display->LoadBytes(record->image.data(),
                                                static_cast<DWORD>(record->image.size())) != 0))
            return kvcom::setErrorDescription(E_FAIL, L"The capture's picture cannot be read.");
        // The stored text is read as UTF-16 with a length in characters, not bytes. A text the
        // record does not have becomes an empty string.
        const auto text = [](const CaptureRecord::Text& t) {
            return t ? kvcom::Bstr(std::wstring_view(reinterpret_cast<const wchar_t*>(t->data()),
                                                     t->size()))
                     : kvcom::Bstr();
        };
        m_progId = record->progId ? text(record->progId) : kvcom::Bstr(ownProgId());
        m_note = text(record->notes);
        m_timeStamp = record->captureTime;
        m_recordType = text(record->recordType);
        m_equipmentMfg = text(record->maker);
        m_equipmentId = text(record->equipment);
        m_auxiliaryInfo = text(record->auxiliary);
        // The type is not taken from the capture. Load comes here for the image viewer only, so
        // this gives 8.
        m_recordDataType = defaultRecordDataType();
        m_dirty = false;
        fireToolbarAfterLoad();
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::Save(IStream* stream, BOOL clearDirty) {
    RETURN_IF_FAILED(m_calls.enter(L"IPersistStreamInit::Save"));
    RETURN_HR_IF_NULL(E_POINTER, stream);
    const bool unknown = !m_unknownFormats.empty();
    // Unknown codes imply modes, because version 3 is version 2 with the codes added at the end. A
    // text export alone gives version 2, while a failure set with FailCall is not saved and leaves
    // version 1.
    const bool modes = unknown || m_calls.hasModes() || !m_exportTexts.empty() || m_hasBitmap;
    RETURN_IF_FAILED(kvcom::writeValue(stream, unknown ? kStateWithUnknownFormatsVersion
                                               : modes ? kStateWithModesVersion
                                                       : kStateVersion));
    // The same order as the field list in Load. The strings have no names in the stream, so a swap
    // on one side only would mix up the fields.
    const kvcom::Bstr* fields[7] = {&m_progId,       &m_recordType,    &m_equipmentId,
                                    &m_equipmentMfg, &m_auxiliaryInfo, &m_note,
                                    &m_data};
    for (const kvcom::Bstr* field : fields)
        RETURN_IF_FAILED(kvcom::writeString(stream, field->c_str(), field->length()));
    RETURN_IF_FAILED(kvcom::writeValue(stream, m_timeStamp));
    RETURN_IF_FAILED(kvcom::writeValue(stream, m_recordDataType));
    RETURN_IF_FAILED(kvcom::writeValue(stream, m_pageCount));
    if (modes) {
        RETURN_IF_FAILED(m_calls.saveModes(stream));
        RETURN_IF_FAILED(saveExports(stream));
    }
    if (unknown) {
        RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(m_unknownFormats.size())));
        for (LONG code : m_unknownFormats)
            RETURN_IF_FAILED(kvcom::writeValue(stream, code));
    }
    // Reached only when every write has succeeded, so a failed save leaves the record marked as
    // changed.
    if (clearDirty)
        m_dirty = false;
    return S_OK;
}

STDMETHODIMP ContractControl::GetSizeMax(ULARGE_INTEGER*) {
    m_calls.enter(L"IPersistStreamInit::GetSizeMax");
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::InitNew() {
    RETURN_IF_FAILED(m_calls.enter(L"IPersistStreamInit::InitNew"));
    // A scripted failure has returned by now, so the old record survives a failed InitNew.
    // Clearing m_dirty afterwards makes a new record count as unchanged.
    resetState();
    m_dirty = false;
    return S_OK;
}

// What the record offers to export goes with the modes, so that a control
// that loads the record offers the same.
HRESULT ContractControl::saveExports(IStream* stream) const {
    RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(m_exportTexts.size())));
    for (const auto& [format, text] : m_exportTexts) {
        RETURN_IF_FAILED(kvcom::writeValue(stream, format));
        RETURN_IF_FAILED(kvcom::writeString(stream, text.c_str(), static_cast<ULONG>(text.size())));
    }
    // The four values are written without a bitmap too, with 0 as the first, so that loadExports
    // can read a fixed number of them.
    const LONG bitmap[4] = {m_hasBitmap ? 1 : 0, m_bitmap.width, m_bitmap.height,
                            static_cast<LONG>(m_bitmap.rgb)};
    for (LONG value : bitmap)
        RETURN_IF_FAILED(kvcom::writeValue(stream, value));
    return S_OK;
}

HRESULT ContractControl::loadExports(IStream* stream) {
    try {
        ULONG count = 0;
        RETURN_IF_FAILED(kvcom::readValue(stream, count));
        // Checked before the loop starts, so a damaged count is refused without reading any text.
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
        // The size matters only when the first value says that there is a bitmap; without one, a
        // size of 0 by 0 is accepted.
        if (bitmap[0] && (bitmap[1] < 1 || bitmap[2] < 1 || bitmap[1] > kMaxBitmapSide ||
                          bitmap[2] > kMaxBitmapSide))
            return STG_E_INVALIDHEADER;
        // The members are replaced only after all values have been read and checked, so a failure
        // above leaves the exports as they were.
        m_exportTexts = std::move(texts);
        m_hasBitmap = bitmap[0] != 0;
        m_bitmap = Bitmap{bitmap[1], bitmap[2], static_cast<COLORREF>(bitmap[3])};
        return S_OK;
    }
    CATCH_RETURN()
}

// ---- IDataObject ----

STDMETHODIMP ContractControl::GetData(FORMATETC*, STGMEDIUM* medium) {
    // The control has no data to transfer. This and the other IDataObject data methods log the
    // call and answer with a fixed refusal, ignoring a scripted failure; only the advise methods
    // do real work.
    m_calls.enter(L"IDataObject::GetData");
    RETURN_HR_IF_NULL(E_POINTER, medium);
    return DV_E_FORMATETC;
}

STDMETHODIMP ContractControl::GetDataHere(FORMATETC*, STGMEDIUM*) {
    m_calls.enter(L"IDataObject::GetDataHere");
    return DV_E_FORMATETC;
}

STDMETHODIMP ContractControl::QueryGetData(FORMATETC*) {
    m_calls.enter(L"IDataObject::QueryGetData");
    return DV_E_FORMATETC;
}

STDMETHODIMP ContractControl::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    m_calls.enter(L"IDataObject::GetCanonicalFormatEtc");
    RETURN_HR_IF_NULL(E_POINTER, out);
    // COM asks for a null target device even when the call is refused, so that the caller does not
    // try to free a stray pointer.
    out->ptd = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    m_calls.enter(L"IDataObject::SetData");
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::EnumFormatEtc(DWORD, IEnumFORMATETC** formats) {
    m_calls.enter(L"IDataObject::EnumFormatEtc");
    RETURN_HR_IF_NULL(E_POINTER, formats);
    *formats = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP ContractControl::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* connection) {
    const HRESULT failure = m_calls.enter(L"IDataObject::DAdvise");
    RETURN_HR_IF_NULL(E_POINTER, connection);
    *connection = 0;
    RETURN_IF_FAILED(failure);
    RETURN_HR_IF_NULL(E_INVALIDARG, sink);
    RETURN_HR_IF_NULL(E_INVALIDARG, format);
    // The advise holder is made on the first connection and kept until FinalRelease. It does the
    // bookkeeping of the sinks, and RaiseDataChange sends through it.
    if (!m_adviseHolder)
        RETURN_IF_FAILED(CreateDataAdviseHolder(m_adviseHolder.put()));
    return m_adviseHolder->Advise(static_cast<IDataObject*>(this), format, flags, sink, connection);
}

STDMETHODIMP ContractControl::DUnadvise(DWORD connection) {
    RETURN_IF_FAILED(m_calls.enter(L"IDataObject::DUnadvise"));
    // Without a holder no connection number was ever given out, so none can be valid.
    if (!m_adviseHolder)
        return OLE_E_NOCONNECTION;
    return m_adviseHolder->Unadvise(connection);
}

STDMETHODIMP ContractControl::EnumDAdvise(IEnumSTATDATA** advises) {
    RETURN_IF_FAILED(m_calls.enter(L"IDataObject::EnumDAdvise"));
    RETURN_HR_IF_NULL(E_POINTER, advises);
    *advises = nullptr;
    // S_OK with a null enumerator is the usual answer when there are no connections.
    if (!m_adviseHolder)
        return S_OK;
    return m_adviseHolder->EnumAdvise(advises);
}

} // namespace kvcontractsim
