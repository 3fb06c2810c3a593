#include "AnalyzerLink.h"

#include "AnalyzerIds.h"
#include "SnapshotFileList.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/SafeArray.h"
#include "kvcom/Variant.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kvanalyzer {
namespace {

// The transport's cancel and quit results.
bool isCancel(HRESULT hr) {
    if (HRESULT_FACILITY(hr) != FACILITY_ITF)
        return false;
    const unsigned code = HRESULT_CODE(hr);
    return code == ErrProtocolCancel || code == ErrProtocolQuit || code == ErrAppMsgCancel ||
           code == ErrAppMsgQuit;
}

} // namespace

std::wstring AnalyzerHostText(std::uint32_t a) {
    wchar_t host[32];
    swprintf(host, 32, L"%3.3d.%3.3d.%3.3d.%3.3d", static_cast<int>(a >> 24),
             static_cast<int>((a >> 16) & 255), static_cast<int>((a >> 8) & 255),
             static_cast<int>(a & 255));
    return host;
}

CAnalyzerLink::CAnalyzerLink(AnalyzerLinkTargets& targets, HWND ioWindow)
    : m_targets(targets), m_io(ioWindow) {}

CAnalyzerLink::~CAnalyzerLink() {
    Shutdown();
}

void CAnalyzerLink::toControl(UINT msg, WPARAM w, LPARAM l) const {
    if (m_targets.control)
        PostMessageW(m_targets.control, msg, w, l);
}

void CAnalyzerLink::toUpload(UINT msg, WPARAM w, LPARAM l) const {
    if (HWND dialog = m_targets.uploadDialog.load())
        PostMessageW(dialog, msg, w, l);
}

bool CAnalyzerLink::usable() const {
    return m_state == State::Open && m_appMsg && m_handler && !m_failed;
}

HRESULT CAnalyzerLink::createLink() {
    kvcom::com_ptr<IAppMsg> appMsg;
    HRESULT hr = appMsg.create_instance(CLSID_appMsg);
    if (FAILED(hr))
        return hr;
    kvcom::Bstr progId(L"DnvComm.SocketTransport");
    hr = appMsg->SetProtocolProgID(progId.get());
    if (FAILED(hr))
        return hr;
    auto handler = std::make_unique<CAnalyzerReplyHandler>(m_targets, m_io, m_awaited);
    DWORD cookie = 0;
    hr = kvcom::advise(appMsg.get(), IID_IAppMsgEvents, handler.get(), &cookie);
    if (FAILED(hr))
        return hr;
    m_appMsg = std::move(appMsg);
    m_handler = std::move(handler);
    m_cookie = cookie;
    kvcom::com_ptr<IUnknown> protocol;
    hr = m_appMsg->GetProtocolInterface(protocol.put());
    if (SUCCEEDED(hr))
        hr = protocol ? protocol.query(m_config) : E_NOINTERFACE;
    if (SUCCEEDED(hr))
        hr = m_config->put_ServerMode(0);
    if (SUCCEEDED(hr))
        hr = m_config->put_IPProtocol(kTcp);
    if (SUCCEEDED(hr))
        hr = m_config->put_PortNumber(kAnalyzerPort);
    // The transport refuses messages above its packet size (1024 bytes by
    // default) and drops the connection; whole screens are far larger.
    if (SUCCEEDED(hr)) {
        kvcom::com_ptr<IDnvProtocol> transport;
        hr = protocol.query(transport);
        if (SUCCEEDED(hr))
            hr = transport->put_MaxPacketSize(kMaxReplyBytes);
    }
    if (FAILED(hr))
        closeDown();
    return hr;
}

void CAnalyzerLink::closeDown() {
    if (m_appMsg) {
        m_appMsg->Close();
        if (m_cookie)
            kvcom::unadvise(m_appMsg.get(), IID_IAppMsgEvents, &m_cookie);
    }
    m_cookie = 0;
    m_config.reset();
    m_appMsg.reset();
    m_handler.reset();
    m_state = State::Closed;
}

void CAnalyzerLink::Shutdown() {
    KillTimer(m_io, kReplyTimer);
    m_timerRunning = false;
    m_outstanding = false;
    m_awaited = 0;
    closeDown();
}

// --- requests ---------------------------------------------------------------

void CAnalyzerLink::request(std::initializer_list<std::uint8_t> head) {
    m_requestLength = 0;
    for (std::uint8_t b : head)
        m_request[m_requestLength++] = b;
}

void CAnalyzerLink::putLong(long v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 3; i >= 0; --i)
        m_request[m_requestLength++] = static_cast<std::uint8_t>(u >> (8 * i));
}

HRESULT CAnalyzerLink::send() {
    if (!m_appMsg)
        return kLinkNotUsable;
    kvcom::SafeArray bytes = kvcom::SafeArray::vector(VT_UI1, static_cast<ULONG>(m_requestLength));
    if (!bytes)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(bytes.get(), &data)))
        return E_OUTOFMEMORY;
    std::memcpy(data, m_request, m_requestLength);
    SafeArrayUnaccessData(bytes.get());
    kvcom::Variant message;
    message->vt = VT_ARRAY | VT_UI1;
    message->parray = bytes.release();
    kvcom::Variant response;
    // Time-out 0: queued with acknowledgement, returns at once.
    return m_appMsg->SendAppMsg(*message.get(), 0, response.get());
}

void CAnalyzerLink::expect(Kind kind, int step, UINT ms, unsigned id) {
    m_outstanding = true;
    m_kind = kind;
    m_step = step;
    m_timeoutMs = ms;
    m_awaited = id;
}

void CAnalyzerLink::complete() {
    KillTimer(m_io, kReplyTimer);
    m_timerRunning = false;
    m_outstanding = false;
    m_kind = kNone;
    m_step = 0;
    m_awaited = 0;
}

void CAnalyzerLink::report(Kind kind, WPARAM code, bool timedOut) {
    switch (kind) {
    case kScreen:
        if (timedOut)
            toControl(CM_SCREEN, 0, kScreenNoReply);
        break;
    case kFileList:
        toControl(CM_FILE_LIST, timedOut ? 0 : code, timedOut ? kListNoReply : kListFailed);
        break;
    case kFile:
        toUpload(CM_FILE_DONE, timedOut ? 0 : code, timedOut ? kFileNoReply : kFileFailed);
        break;
    case kTesterInfo:
        toControl(CM_TESTER_INFO, timedOut ? 0 : code, timedOut ? kInfoNoReply : kInfoNotSent);
        break;
    default:
        break;
    }
}

void CAnalyzerLink::runDeferred() {
    complete();
    const Kind next = m_deferred;
    m_deferred = kNone;
    if (m_state != State::Open || m_failed) {
        // Nobody is left waiting for a request that will never go out.
        report(next, static_cast<WPARAM>(kLinkNotUsable), false);
        return;
    }
    switch (next) {
    case kFileList:
        startFileList();
        break;
    case kFile:
        m_entry = m_deferredEntry;
        startFile();
        break;
    case kTesterInfo:
        startTesterInfo();
        break;
    default:
        if (m_live)
            requestScreen(AM_FULL_SCREEN);
        break;
    }
}

void CAnalyzerLink::defer(Kind kind) {
    // One deferred request: a different one it replaces is told it was not sent.
    if (m_deferred != kNone && m_deferred != kind)
        report(m_deferred, static_cast<WPARAM>(kLinkNotUsable), false);
    m_deferred = kind;
}

void CAnalyzerLink::requestScreen(unsigned id) {
    if (!usable())
        return;
    request({0, static_cast<std::uint8_t>(id)});
    expect(kScreen, 0, kScreenReplyMs, id);
    send();
    // Whatever the send gave: a screen that did not go out ends in its time-out.
    SetTimer(m_io, kReplyTimer, kScreenReplyMs, nullptr);
    m_timerRunning = true;
}

void CAnalyzerLink::startTesterInfo() {
    if (!usable()) {
        toControl(CM_TESTER_INFO, static_cast<WPARAM>(kLinkNotUsable), kInfoNotSent);
        return;
    }
    request({0, AM_TESTER_INFO});
    expect(kTesterInfo, 0, kTesterInfoReplyMs, AM_TESTER_INFO);
    const HRESULT hr = send();
    if (FAILED(hr)) {
        complete();
        toControl(CM_TESTER_INFO, static_cast<WPARAM>(hr), kInfoNotSent);
        runDeferred();
        return;
    }
    SetTimer(m_io, kReplyTimer, kTesterInfoReplyMs, nullptr);
    m_timerRunning = true;
}

void CAnalyzerLink::startFileList() {
    if (!usable()) {
        toControl(CM_FILE_LIST, 0, kListFailed);
        return;
    }
    m_targets.fileList->SetCurrentSource(static_cast<std::int32_t>(SnapshotSource::Internal));
    request({0, AM_SELECT_SOURCE, 1});
    expect(kFileList, 1, kSourceReplyMs, AM_SELECT_SOURCE);
    const HRESULT hr = send();
    if (FAILED(hr)) {
        complete();
        toControl(CM_FILE_LIST, static_cast<WPARAM>(hr), kListFailed);
        runDeferred();
        return;
    }
    SetTimer(m_io, kReplyTimer, kSourceReplyMs, nullptr);
    m_timerRunning = true;
}

void CAnalyzerLink::startFile() {
    if (!usable()) {
        toUpload(CM_FILE_DONE, 0, kFileFailed);
        return;
    }
    const bool card = m_entry.source != static_cast<std::int32_t>(SnapshotSource::Internal);
    request({0, AM_SELECT_SOURCE, static_cast<std::uint8_t>(m_entry.source)});
    expect(kFile, card ? 2 : 1, kSourceReplyMs, AM_SELECT_SOURCE);
    const HRESULT hr = send();
    if (FAILED(hr)) {
        complete();
        toUpload(CM_FILE_DONE, static_cast<WPARAM>(hr), kFileFailed);
        runDeferred();
        return;
    }
    SetTimer(m_io, kReplyTimer, kSourceReplyMs, nullptr);
    m_timerRunning = true;
}

// --- replies ----------------------------------------------------------------

void CAnalyzerLink::onSourceReply(WPARAM status) {
    if (!m_outstanding || (m_step != 1 && m_step != 2) || (m_kind != kFileList && m_kind != kFile))
        return;
    const Kind kind = m_kind;
    const int step = m_step;
    complete();
    if (kind == kFileList) {
        if (status == kStatusRefused) {
            toControl(CM_FILE_LIST, 0, kListFailed);
        } else if (status == kStatusNoCard && step == 2) {
            toControl(CM_FILE_LIST, 0, kListComplete); // no card: the list so far is all
        } else if (status != 0) {
            toControl(CM_FILE_LIST, status, kListAnalyzerError);
        } else {
            request({0, AM_FILE_LIST});
            expect(kFileList, step == 1 ? 3 : 4, kFileListReplyMs, AM_FILE_LIST);
            const HRESULT hr = send();
            if (SUCCEEDED(hr)) {
                SetTimer(m_io, kReplyTimer, kFileListReplyMs, nullptr);
                m_timerRunning = true;
                return;
            }
            complete();
            toControl(CM_FILE_LIST, static_cast<WPARAM>(hr), kListFailed);
        }
        runDeferred();
        return;
    }
    if (status != 0) {
        toUpload(CM_FILE_DONE, status, kFileAnalyzerError);
        runDeferred();
        return;
    }
    // The name in the ANSI code page, checked against the request's room.
    char name[kMaxRequestBytes] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, m_entry.fileName.c_str(),
                                      static_cast<int>(m_entry.fileName.size()), name,
                                      static_cast<int>(kMaxRequestFileName), nullptr, nullptr);
    if (n <= 0) {
        toUpload(CM_FILE_DONE, static_cast<WPARAM>(kFileNameTooLong), kFileFailed);
        runDeferred();
        return;
    }
    request({0, AM_FILE});
    std::memcpy(m_request + m_requestLength, name, static_cast<std::size_t>(n));
    m_requestLength += static_cast<std::size_t>(n);
    m_request[m_requestLength++] = 0;
    expect(kFile, step + 2, kFileReplyMs, AM_FILE);
    const HRESULT hr = send();
    if (FAILED(hr)) {
        complete();
        toUpload(CM_FILE_DONE, static_cast<WPARAM>(hr), kFileFailed);
        runDeferred();
        return;
    }
    SetTimer(m_io, kReplyTimer, kFileReplyMs, nullptr);
    m_timerRunning = true;
}

void CAnalyzerLink::onFileListReply(WPARAM status, LPARAM result) {
    if (!m_outstanding || m_kind != kFileList || (m_step != 3 && m_step != 4))
        return;
    const int step = m_step;
    complete();
    if (status != 0) {
        toControl(CM_FILE_LIST, status, kListAnalyzerError);
    } else if (result != kListComplete) {
        // A list that cannot be read ends the run: the card's list must not
        // make it look whole.
        toControl(CM_FILE_LIST, 0, kListNotReadable);
    } else if (step == 4) {
        toControl(CM_FILE_LIST, 0, kListComplete);
    } else {
        m_targets.fileList->SetCurrentSource(static_cast<std::int32_t>(SnapshotSource::Card));
        request({0, AM_SELECT_SOURCE, 2});
        expect(kFileList, 2, kSourceReplyMs, AM_SELECT_SOURCE);
        const HRESULT hr = send();
        if (SUCCEEDED(hr)) {
            SetTimer(m_io, kReplyTimer, kSourceReplyMs, nullptr);
            m_timerRunning = true;
            return;
        }
        complete();
        toControl(CM_FILE_LIST, static_cast<WPARAM>(hr), kListFailed);
    }
    runDeferred();
}

void CAnalyzerLink::onTimer() {
    if (!m_timerRunning)
        return;
    const Kind kind = m_outstanding ? m_kind : kNone;
    const Kind deferred = m_deferred;
    complete();
    m_deferred = kNone;
    m_failed = true;
    report(kind, 0, true);
    report(deferred, 0, true);
}

// --- connect and close ------------------------------------------------------

void CAnalyzerLink::onConnect(LPARAM lParam) {
    if (m_closing || m_state == State::Opening)
        return;
    if (m_state == State::Open) {
        toControl(CM_CONNECT_RESULT, 0, S_OK);
        return;
    }
    complete();
    m_failed = false;
    m_cancelRequested = false;
    HRESULT hr = S_OK;
    if (!m_appMsg)
        hr = createLink();
    if (SUCCEEDED(hr)) {
        kvcom::Bstr text(AnalyzerHostText(static_cast<std::uint32_t>(lParam)).c_str());
        hr = m_config->put_Host(text.get());
    }
    if (FAILED(hr)) {
        toControl(CM_CONNECT_RESULT, 0, hr);
        return;
    }
    m_state = State::Opening;
    // Returns when the connection stands or failed, pumping this thread's
    // messages meanwhile, so a close is handled inside it.
    hr = m_appMsg->Open();
    if (m_cancelRequested) {
        closeDown();
        m_cancelRequested = false;
        m_closing = false;
        toControl(CM_CONNECT_RESULT, 0, E_ABORT);
        toControl(CM_CLOSED, 0, 0);
        return;
    }
    m_state = SUCCEEDED(hr) ? State::Open : State::Closed;
    if (isCancel(hr))
        hr = E_ABORT;
    toControl(CM_CONNECT_RESULT, 0, hr);
    if (HWND dialog = m_targets.connectDialog.load())
        PostMessageW(dialog, CM_CONNECT_RESULT, 0, hr);
}

void CAnalyzerLink::onClose() {
    if (m_closing)
        return;
    m_closing = true;
    if (m_state == State::Opening) {
        m_cancelRequested = true;
        if (m_appMsg)
            m_appMsg->Cancel();
        return; // the blocked Open returns and finishes the close
    }
    // Whoever waits for an outstanding or deferred request is told it ended.
    const Kind kind = m_outstanding ? m_kind : kNone;
    const Kind deferred = m_deferred;
    complete();
    m_deferred = kNone;
    m_live = false;
    report(kind, static_cast<WPARAM>(kLinkNotUsable), false);
    report(deferred, static_cast<WPARAM>(kLinkNotUsable), false);
    closeDown();
    if (m_cancelRequested)
        toControl(CM_CONNECT_RESULT, 0, E_ABORT);
    m_cancelRequested = false;
    toControl(CM_CLOSED, 0, 0);
    m_closing = false;
}

bool CAnalyzerLink::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LM_CONNECT:
        onConnect(lParam);
        return true;
    case LM_CLOSE:
        onClose();
        return true;
    case LM_LIVE_ON:
        if (usable()) {
            m_live = true;
            if (!m_outstanding)
                requestScreen(AM_FULL_SCREEN);
        }
        return true;
    case LM_LIVE_OFF:
        m_live = false;
        return true;
    case LM_TAP:
        if (usable()) {
            request({0, AM_TAP});
            putLong(LOWORD(lParam));
            putLong(HIWORD(lParam));
            send();
        }
        return true;
    case LM_KEY:
        if (usable()) {
            request({0, AM_KEY});
            putLong(static_cast<long>(lParam));
            send();
        }
        return true;
    case LM_TESTER_INFO:
        if (m_outstanding)
            defer(kTesterInfo);
        else
            startTesterInfo();
        return true;
    case LM_FILE_LIST:
        if (m_outstanding)
            defer(kFileList);
        else
            startFileList();
        return true;
    case LM_FILE: {
        const auto* entry = reinterpret_cast<const SnapshotEntry*>(lParam);
        if (!entry)
            return true;
        // The name must fit the request with its id and NUL.
        const int ansi = WideCharToMultiByte(CP_ACP, 0, entry->fileName.c_str(),
                                             static_cast<int>(entry->fileName.size()), nullptr, 0,
                                             nullptr, nullptr);
        if (ansi <= 0 || static_cast<std::size_t>(ansi) > kMaxRequestFileName) {
            toUpload(CM_FILE_DONE, static_cast<WPARAM>(kFileNameTooLong), kFileFailed);
            return true;
        }
        if (m_outstanding) {
            m_deferredEntry = *entry;
            defer(kFile);
        } else {
            m_entry = *entry;
            startFile();
        }
        return true;
    }
    case LM_SCREEN_OK:
        if (m_outstanding && m_kind == kScreen)
            complete();
        if (!m_outstanding && usable()) {
            if (m_deferred != kNone)
                runDeferred();
            else if (m_live)
                requestScreen(static_cast<unsigned>(lParam));
        }
        return true;
    case LM_SCREEN_FAILED:
        if (m_outstanding && m_kind == kScreen) {
            m_failed = true;
            runDeferred();
        }
        return true;
    case LM_SOURCE_REPLY:
        onSourceReply(wParam);
        return true;
    case LM_FILE_LIST_REPLY:
        onFileListReply(wParam, lParam);
        return true;
    case LM_FILE_REPLY:
        if (m_outstanding && m_kind == kFile && (m_step == 3 || m_step == 4)) {
            complete();
            toUpload(CM_FILE_DONE, wParam, lParam);
            runDeferred();
        }
        return true;
    case LM_TESTER_INFO_REPLY:
        if (m_outstanding && m_kind == kTesterInfo) {
            complete();
            toControl(CM_TESTER_INFO, wParam, lParam);
            runDeferred();
        }
        return true;
    case WM_TIMER:
        if (wParam != kReplyTimer)
            return false;
        onTimer();
        return true;
    default:
        return false;
    }
}

} // namespace kvanalyzer
