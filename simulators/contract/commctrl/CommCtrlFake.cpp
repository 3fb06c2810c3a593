/*
 * Plays an analyzer behind a COM control without hardware. Connection changes come from two sides,
 * interface calls by the host and messages to the hidden window, and meet in setConnectionState. A
 * script run walks a text file: begin clears the cancel flag, bitmap replaces the current image
 * and announces it, end reports the result. Handlers may call back in between, so members are
 * updated before the events that concern them. Save and Load carry the note, image name and time
 * stamp in one fixed order.
 */
#include "CommCtrlFake.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/StreamIo.h"
#include "kvcom/UniqueHandle.h"

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kvcommctrlfake {
namespace {

constexpr wchar_t kProgId[] = L"LinkController.CommCtrl";
constexpr wchar_t kRequestClass[] = L"KvCommCtrlFakeRequests";
constexpr DISPID kOnConnected = 1, kOnDisconnected = 2, kOnBitmapUploadComplete = 3,
                 kOnAllUploadsComplete = 4, kOnBitmapUploadBegin = 5;
constexpr LONG kConnected = 2;
constexpr DWORD kStateVersion = 1;
constexpr int kImageWidth = 64, kImageHeight = 32;
// The series ends with this result when the host cancelled it.
constexpr LONG kCancelledResult = 1;

// Returns an empty string for an unset, empty or overlong variable. For a short buffer the call
// gives the needed size instead of the length, so n must be below 520: 519 characters still fit,
// 520 give 521 and are dropped.
std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2] = {};
    DWORD n = ::GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    return n > 0 && n < std::size(value) ? std::wstring(value, n) : std::wstring();
}

HRESULT refused(const wchar_t* text) {
    return kvcom::setErrorDescription(E_FAIL, text);
}

HRESULT copyOut(const kvcom::Bstr& text, BSTR* out) {
    RETURN_HR_IF_NULL(E_POINTER, out);
    return text.copy_to(out);
}

HRESULT emptyOut(BSTR* out) {
    return copyOut(kvcom::Bstr(L""), out);
}

} // namespace

// The log path is read once, while runScript reads the script path anew for each run. Creating the
// window may throw, and an exception must not cross a COM boundary, so it becomes a failure code.
HRESULT CommCtrlFake::FinalConstruct() {
    m_logFile = environment(L"KV_COMMCTRL_LOG");
    m_address = kvcom::Bstr(L"");
    m_note = kvcom::Bstr(L"");
    m_imageName = kvcom::Bstr(L"");
    try {
        // The callback holds a plain this: a counted reference would keep the control alive
        // through its own window. FinalRelease therefore destroys the window before the members
        // the callback uses.
        m_requests = std::make_unique<kvcontractsim::RequestWindow>(
            kRequestClass, [this](UINT msg, WPARAM wParam) { return answerRequest(msg, wParam); });
    }
    CATCH_RETURN()
    return S_OK;
}

void CommCtrlFake::FinalRelease() {
    m_requests.reset();
    dropImage();
}

bool CommCtrlFake::answerRequest(UINT msg, WPARAM wParam) {
    if (msg != kSetStateRequest && msg != kRunScriptRequest)
        return false;
    AddRef(); // an event handler may release the host
    if (msg == kSetStateRequest)
        setConnectionState(static_cast<LONG>(wParam));
    else
        runScript();
    Release();
    return true;
}

// Opens and closes the file for each line, so a test can read it between calls. Without a path, or
// when the file cannot be opened, the line is dropped and the call goes on.
void CommCtrlFake::log(const std::wstring& line) const {
    if (m_logFile.empty())
        return;
    FILE* file = _wfopen(m_logFile.c_str(), L"ab");
    if (!file)
        return;
    std::string narrow(line.begin(), line.end());
    narrow += "\r\n";
    fwrite(narrow.data(), 1, narrow.size(), file);
    fclose(file);
}

// Fires only on crossing into or out of state 2: 0 to 1 is silent, 1 to 2 fires OnConnected, 2 to
// 0 OnDisconnected. The member is set first, so a handler that asks get_ConnectionState sees the
// new state.
void CommCtrlFake::setConnectionState(LONG state) {
    const LONG old = m_state;
    m_state = state;
    log(L"state " + std::to_wstring(state));
    if (state == kConnected && old != kConnected)
        point(0).fire(kOnConnected);
    else if (state != kConnected && old == kConnected)
        point(0).fire(kOnDisconnected);
}

// Script lines: "state N", "begin", "bitmap NAME", "end RESULT". After a
// cancel the rest of the series' bitmaps are not sent and it ends cancelled.
void CommCtrlFake::runScript() {
    const std::wstring path = environment(L"KV_COMMCTRL_SCRIPT");
    std::ifstream in(std::string(path.begin(), path.end()));
    std::string line;
    int ordinal = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Splits at the first blank only, so "bitmap Idle speed" yields the name "Idle speed".
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest =
            blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "state") {
            setConnectionState(std::atol(rest.c_str()));
        } else if (word == "begin") {
            // Cleared before the event, so that a CancelUpload from the begin handler counts for
            // this series.
            m_cancelled = false;
            ordinal = 0;
            log(L"event OnBitmapUploadBegin");
            point(0).fire(kOnBitmapUploadBegin);
        } else if (word == "bitmap") {
            // The flag is tested first, so a cancelled bitmap neither raises the ordinal nor
            // touches the image. continue, not break, keeps the end line reachable.
            if (m_cancelled || !makeImage(++ordinal))
                continue;
            std::wstring name(rest.begin(), rest.end());
            // Set before the event, so a handler that calls GetDescription or Save gets this
            // image's name.
            m_imageName = kvcom::Bstr(std::wstring_view(name));
            log(L"event OnBitmapUploadComplete " + name);
            VARIANT arg;
            ::VariantInit(&arg);
            arg.vt = VT_BSTR;
            arg.bstrVal = ::SysAllocString(name.c_str());
            point(0).fire(kOnBitmapUploadComplete, &arg, 1);
            ::VariantClear(&arg);
        } else if (word == "end") {
            VARIANT arg;
            arg.vt = VT_I4;
            // After a cancel, "end 0" sends 1; without one it sends 0.
            arg.lVal = m_cancelled ? kCancelledResult : std::atol(rest.c_str());
            log(L"event OnAllUploadsComplete " + std::to_wstring(arg.lVal));
            point(0).fire(kOnAllUploadsComplete, &arg, 1);
        }
    }
}

// Drops the old image first, so a failure leaves none, and runScript then fires no event for that
// line.
bool CommCtrlFake::makeImage(int ordinal) {
    dropImage();
    kvcom::unique_hdc memory;
    {
        const kvcom::unique_screen_dc screen(::GetDC(nullptr));
        if (!screen)
            return false;
        memory.reset(::CreateCompatibleDC(screen.get()));
        // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with that would lose the colour.
        m_image.reset(::CreateCompatibleBitmap(screen.get(), kImageWidth, kImageHeight));
    }
    if (!memory || !m_image) {
        dropImage();
        return false;
    }
    // The former bitmap is selected back below: while m_image is selected here, the host could not
    // select it into a DC of its own.
    HGDIOBJ old = ::SelectObject(memory.get(), m_image.get());
    RECT all{0, 0, kImageWidth, kImageHeight};
    // % binds before the minus, so blue stays within 0 to 255. Ordinal 1 gives RGB(40, 200, 225),
    // 2 gives (80, 200, 195), and at 7 red wraps from 280 to 24.
    const kvcom::unique_hbrush brush(
        ::CreateSolidBrush(RGB(40 * ordinal % 256, 200, 255 - 30 * ordinal % 256)));
    ::FillRect(memory.get(), &all, brush.get());
    ::SelectObject(memory.get(), old);
    // Reset first, so the former image's time cannot stay if the conversion fails; 0 makes
    // GetTimeStamp take the current time.
    m_timeStamp = 0;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    ::SystemTimeToVariantTime(&now, &m_timeStamp);
    m_dirty = true;
    return true;
}

void CommCtrlFake::dropImage() {
    m_image.reset();
}

// ---- ICommunicationControl ----

STDMETHODIMP CommCtrlFake::get_ConnectionState(LONG* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_state;
    return S_OK;
}

// Needs both an image and state 2. A disconnect keeps the image, so it becomes valid again on
// reconnecting.
STDMETHODIMP CommCtrlFake::get_ValidImage(BOOL* valid) {
    RETURN_HR_IF_NULL(E_POINTER, valid);
    *valid = m_image && m_state == kConnected;
    return S_OK;
}

// Lends the bitmap handle, 0 without an image. The control still owns it and deletes it at the
// next image, so the host must copy what it wants to keep. Windows handles fit 32 bits, so a LONG
// can carry one.
STDMETHODIMP CommCtrlFake::get_DIB(LONG* bitmap) {
    RETURN_HR_IF_NULL(E_POINTER, bitmap);
    log(L"ICommunicationControl::get_DIB");
    *bitmap = static_cast<LONG>(reinterpret_cast<INT_PTR>(m_image.get()));
    return S_OK;
}

STDMETHODIMP CommCtrlFake::get_LiveMode(BOOL* live) {
    RETURN_HR_IF_NULL(E_POINTER, live);
    *live = m_liveMode;
    return S_OK;
}

// Nothing clears m_activated, so after the first successful ActivateLiveMode a change is refused
// for the rest of the object's life.
STDMETHODIMP CommCtrlFake::put_LiveMode(BOOL live) {
    log(L"ICommunicationControl::put_LiveMode " + std::to_wstring(live));
    if (m_activated)
        return refused(L"Live mode has been activated already.");
    m_liveMode = live;
    return S_OK;
}

STDMETHODIMP CommCtrlFake::ActivateLiveMode(BOOL connect) {
    log(L"ICommunicationControl::ActivateLiveMode " + std::to_wstring(connect));
    if (!m_liveMode)
        return refused(L"Live mode is off.");
    m_activated = true;
    if (connect)
        setConnectionState(1);
    return S_OK;
}

STDMETHODIMP CommCtrlFake::get_TesterIPAddress(BSTR* address) {
    return copyOut(m_address, address);
}

STDMETHODIMP CommCtrlFake::put_TesterIPAddress(BSTR address) {
    std::wstring text(address ? address : L"", ::SysStringLen(address));
    log(L"ICommunicationControl::put_TesterIPAddress " + text);
    if (m_state != 0)
        return refused(L"The address cannot change while connecting or connected.");
    m_address = kvcom::Bstr(std::wstring_view(text));
    return S_OK;
}

STDMETHODIMP CommCtrlFake::get_ShowToolbar(BOOL* show) {
    RETURN_HR_IF_NULL(E_POINTER, show);
    *show = FALSE;
    return E_NOTIMPL;
}

STDMETHODIMP CommCtrlFake::put_ShowToolbar(BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP CommCtrlFake::get_ShowStatusBar(BOOL* show) {
    RETURN_HR_IF_NULL(E_POINTER, show);
    *show = FALSE;
    return E_NOTIMPL;
}

STDMETHODIMP CommCtrlFake::put_ShowStatusBar(BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP CommCtrlFake::CloseConnection() {
    log(L"ICommunicationControl::CloseConnection");
    setConnectionState(0);
    return S_OK;
}

STDMETHODIMP CommCtrlFake::OpenConnection() {
    log(L"ICommunicationControl::OpenConnection");
    if (m_address.length() == 0)
        return refused(L"No analyzer address.");
    if (m_state == 0)
        setConnectionState(1);
    return S_OK;
}

// The double has no analyzer to upload from; its upload series is run
// through the request window instead.
STDMETHODIMP CommCtrlFake::UploadBitmaps() {
    log(L"ICommunicationControl::UploadBitmaps");
    return m_state == kConnected ? E_NOTIMPL : refused(L"Not connected.");
}

STDMETHODIMP CommCtrlFake::ShowTesterInfo() {
    log(L"ICommunicationControl::ShowTesterInfo");
    return m_state == kConnected ? S_OK : refused(L"Not connected.");
}

// Takes effect at the next bitmap or end line. Since begin clears the flag, a cancel ahead of a
// series does not affect it.
STDMETHODIMP CommCtrlFake::CancelUpload() {
    log(L"ICommunicationControl::CancelUpload");
    m_cancelled = true;
    return S_OK;
}

STDMETHODIMP CommCtrlFake::SuspendLiveUpdates() {
    log(L"ICommunicationControl::SuspendLiveUpdates");
    if (m_state != kConnected)
        return refused(L"Not connected.");
    m_suspended = true;
    return S_OK;
}

STDMETHODIMP CommCtrlFake::ResumeLiveUpdates() {
    log(L"ICommunicationControl::ResumeLiveUpdates");
    if (m_state != kConnected)
        return refused(L"Not connected.");
    m_suspended = false;
    return S_OK;
}

// ---- IDiagnosticResult ----

STDMETHODIMP CommCtrlFake::GetProgID(BSTR* progId) {
    return copyOut(kvcom::Bstr(kProgId), progId);
}
STDMETHODIMP CommCtrlFake::GetDescription(BSTR* description) {
    return copyOut(m_imageName, description);
}
// Without a time the first query fixes one, so later queries and Save give the same value. The
// dirty flag is not raised for it.
STDMETHODIMP CommCtrlFake::GetTimeStamp(DATE* timeStamp) {
    RETURN_HR_IF_NULL(E_POINTER, timeStamp);
    if (m_timeStamp == 0) {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        ::SystemTimeToVariantTime(&now, &m_timeStamp);
    }
    *timeStamp = m_timeStamp;
    return S_OK;
}
STDMETHODIMP CommCtrlFake::GetRecordType(BSTR* recordType) {
    return copyOut(kvcom::Bstr(L"Engine Analyzer Screen"), recordType);
}
STDMETHODIMP CommCtrlFake::GetEquipmentID(BSTR* equipmentId) {
    return copyOut(kvcom::Bstr(L"E8"), equipmentId);
}
STDMETHODIMP CommCtrlFake::GetEquipmentMfg(BSTR* equipmentMfg) {
    return copyOut(kvcom::Bstr(L"Karst"), equipmentMfg);
}
STDMETHODIMP CommCtrlFake::GetReserved(BSTR* reserved) {
    return emptyOut(reserved);
}
STDMETHODIMP CommCtrlFake::GetAuxiliaryInfo(BSTR* auxiliaryInfo) {
    return emptyOut(auxiliaryInfo);
}

// ---- IDiagnosticInfo ----

STDMETHODIMP CommCtrlFake::GedAdaze(BSTR* note) {
    return copyOut(m_note, note);
}
STDMETHODIMP CommCtrlFake::SedAdaze(BSTR note) {
    m_note = kvcom::Bstr(std::wstring_view(note ? note : L"", ::SysStringLen(note)));
    m_dirty = true;
    return S_OK;
}
STDMETHODIMP CommCtrlFake::GetRecordDataType(LONG* recordDataType) {
    RETURN_HR_IF_NULL(E_POINTER, recordDataType);
    *recordDataType = m_recordDataType;
    return S_OK;
}
STDMETHODIMP CommCtrlFake::SetRecordDataType(LONG recordDataType) {
    m_recordDataType = recordDataType;
    return S_OK;
}

// ---- IVerticalToolbar ----

STDMETHODIMP CommCtrlFake::GetState(LONG* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_toolbarState;
    return S_OK;
}
STDMETHODIMP CommCtrlFake::SetState(LONG state) {
    log(L"IVerticalToolbar::SetState " + std::to_wstring(state));
    if (state < 0 || state > 2)
        return E_INVALIDARG;
    m_toolbarState = state;
    return S_OK;
}

// ---- IPersistStreamInit ----

STDMETHODIMP CommCtrlFake::GetClassID(CLSID* id) {
    RETURN_HR_IF_NULL(E_POINTER, id);
    *id = CLSID_CommCtrl;
    return S_OK;
}
// S_FALSE is a success code: callers must compare with S_OK, not use SUCCEEDED.
STDMETHODIMP CommCtrlFake::IsDirty() {
    return m_dirty ? S_OK : S_FALSE;
}
// Reads into locals and assigns after the last read, so a short stream leaves the record as it
// was. The picture is not in the stream, and m_image is not touched.
STDMETHODIMP CommCtrlFake::Load(IStream* stream) {
    RETURN_HR_IF_NULL(E_POINTER, stream);
    DWORD version = 0;
    RETURN_IF_FAILED(kvcom::readValue(stream, version));
    if (version != kStateVersion)
        return kvcom::setErrorDescription(STG_E_OLDFORMAT, L"Unknown record version.");
    try {
        std::wstring note, name;
        DATE stamp = 0;
        RETURN_IF_FAILED(kvcom::readString(stream, note));
        RETURN_IF_FAILED(kvcom::readString(stream, name));
        RETURN_IF_FAILED(kvcom::readValue(stream, stamp));
        m_note = kvcom::Bstr(std::wstring_view(note));
        m_imageName = kvcom::Bstr(std::wstring_view(name));
        m_timeStamp = stamp;
        m_dirty = false;
        return S_OK;
    }
    CATCH_RETURN()
}
STDMETHODIMP CommCtrlFake::Save(IStream* stream, BOOL clearDirty) {
    RETURN_HR_IF_NULL(E_POINTER, stream);
    log(L"IPersistStreamInit::Save " + std::wstring(m_imageName.c_str(), m_imageName.length()));
    RETURN_IF_FAILED(kvcom::writeValue(stream, kStateVersion));
    RETURN_IF_FAILED(kvcom::writeString(stream, m_note.c_str(), m_note.length()));
    RETURN_IF_FAILED(kvcom::writeString(stream, m_imageName.c_str(), m_imageName.length()));
    RETURN_IF_FAILED(kvcom::writeValue(stream, m_timeStamp));
    // Reached once the last write has succeeded; a failed save leaves the record dirty.
    if (clearDirty)
        m_dirty = false;
    return S_OK;
}
STDMETHODIMP CommCtrlFake::GetSizeMax(ULARGE_INTEGER* size) {
    RETURN_HR_IF_NULL(E_POINTER, size);
    // 4 for the version, 8 for the DATE, 2 per character and 8 spare characters for what
    // writeString adds. A note of 10 and a name of 6 give 4 + 8 + 2 * 24 = 60.
    size->QuadPart = 4 + 8 + 2 * (m_note.length() + m_imageName.length() + 8);
    return S_OK;
}
STDMETHODIMP CommCtrlFake::InitNew() {
    return S_OK;
}

} // namespace kvcommctrlfake
