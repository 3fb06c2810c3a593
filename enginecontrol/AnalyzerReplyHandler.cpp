#include "AnalyzerReplyHandler.h"

#include "AnalyzerBitmapStore.h"
#include "AnalyzerIds.h"
#include "AnalyzerTesterInfo.h"
#include "SnapshotFileList.h"

#include "kvcom/SafeArrayData.h"

namespace kvanalyzer {
namespace {
unsigned be16(const std::uint8_t* p) {
    return static_cast<unsigned>((p[0] << 8) | p[1]);
}
} // namespace

CAnalyzerReplyHandler::CAnalyzerReplyHandler(AnalyzerLinkTargets& targets, HWND ioWindow,
                                             const std::atomic<unsigned>& awaited)
    : m_targets(targets), m_io(ioWindow), m_awaited(awaited) {}

STDMETHODIMP CAnalyzerReplyHandler::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAppMsgEvents)) {
        *out = static_cast<IAppMsgEvents*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CAnalyzerReplyHandler::OnAppMsg(VARIANT message) {
    if (V_VT(&message) != (VT_ARRAY | VT_UI1) || !V_ARRAY(&message))
        return E_UNEXPECTED;
    kvcom::SafeArrayData<std::uint8_t> data(V_ARRAY(&message));
    if (FAILED(data.status()) || data.size() < 2)
        return E_UNEXPECTED;
    try {
        OnReply(data.data(), data.size());
    } catch (const std::exception&) {
        // A reply that cannot be handled is dropped; its request times out.
    }
    return S_OK;
}

void CAnalyzerReplyHandler::toIo(UINT msg, WPARAM w, LPARAM l) const {
    PostMessageW(m_io, msg, w, l);
}

void CAnalyzerReplyHandler::toControl(UINT msg, WPARAM w, LPARAM l) const {
    if (m_targets.control)
        PostMessageW(m_targets.control, msg, w, l);
}

void CAnalyzerReplyHandler::OnReply(const std::uint8_t* p, std::size_t n) {
    if (n < 2)
        return;
    const unsigned id = be16(p);
    // A reply nobody waits for any more (it came after its time-out, or
    // answers another request) leaves the stores alone.
    const unsigned awaited = m_awaited.load();
    const bool screen = id == AM_FULL_SCREEN || id == AM_SCREEN_UPDATE;
    const bool screenAwaited = awaited == AM_FULL_SCREEN || awaited == AM_SCREEN_UPDATE;
    if (id != awaited && !(screen && screenAwaited))
        return;
    const unsigned status = n >= 4 ? be16(p + 2) : 0;
    switch (id) {
    case AM_FULL_SCREEN:
    case AM_SCREEN_UPDATE:
        onScreen(id, p, n);
        break;
    case AM_TESTER_INFO:
        if (n < 6)
            break; // runs into its time-out
        if (status != 0)
            toIo(LM_TESTER_INFO_REPLY, status, kInfoAnalyzerError);
        else
            toIo(LM_TESTER_INFO_REPLY, 0,
                 m_targets.testerInfo->Parse(p + 4, n - 4) ? kInfoDone : kInfoNotReadable);
        break;
    case AM_FILE:
        if (n < 4)
            toIo(LM_FILE_REPLY, 0, kFileNotDecodable);
        else if (status != 0)
            toIo(LM_FILE_REPLY, status, kFileAnalyzerError);
        else
            toIo(LM_FILE_REPLY, 0,
                 n > 4 && m_targets.bitmap->LoadFullScreen(p + 4, n - 4) ? kFileDecoded
                                                                         : kFileNotDecodable);
        break;
    case AM_FILE_LIST:
        if (n < 4)
            toIo(LM_FILE_LIST_REPLY, 0, kListNotReadable);
        else if (status != 0)
            toIo(LM_FILE_LIST_REPLY, status, kListAnalyzerError);
        else
            toIo(LM_FILE_LIST_REPLY, 0,
                 m_targets.fileList->ParseFileList(p, n) ? kListComplete : kListNotReadable);
        break;
    case AM_SELECT_SOURCE:
        toIo(LM_SOURCE_REPLY, n < 4 ? kShortSourceReply : status, 0);
        break;
    default:
        break;
    }
}

void CAnalyzerReplyHandler::onScreen(unsigned id, const std::uint8_t* p, std::size_t n) {
    CAnalyzerBitmapStore& store = *m_targets.bitmap;
    if (n < 4) {
        store.Reset();
        toControl(CM_SCREEN, 0, kScreenShort);
        toIo(LM_SCREEN_FAILED, 0, 0);
        return;
    }
    const unsigned status = be16(p + 2);
    bool ok = false;
    if (id == AM_FULL_SCREEN) {
        if (status == 0 && n > 12) {
            const std::uint32_t depth = (static_cast<std::uint32_t>(p[8]) << 24) |
                                        (static_cast<std::uint32_t>(p[9]) << 16) |
                                        (static_cast<std::uint32_t>(p[10]) << 8) | p[11];
            ok = store.LoadFullScreen(p + 12, n - 12);
            // The line updates that follow come at the screen's depth.
            if (ok)
                store.SetDepth(depth == 4 ? 4 : 2);
        }
    } else {
        ok = store.ApplyLineUpdate(p + 4, n - 4);
    }
    if (ok) {
        if (id == AM_FULL_SCREEN)
            m_fullScreenSeen = true;
        if (m_fullScreenSeen) {
            toControl(CM_SCREEN, id == AM_FULL_SCREEN ? 1 : 0, kScreenImage);
            toIo(LM_SCREEN_OK, 0, AM_SCREEN_UPDATE);
        } else {
            toIo(LM_SCREEN_OK, 0, AM_FULL_SCREEN);
        }
        return;
    }
    store.Reset();
    if (status != 0)
        toControl(CM_SCREEN, status, kScreenAnalyzerError);
    else
        toControl(CM_SCREEN, 0, kScreenBad);
    m_fullScreenSeen = false;
    toIo(LM_SCREEN_FAILED, 0, 0);
}

} // namespace kvanalyzer
