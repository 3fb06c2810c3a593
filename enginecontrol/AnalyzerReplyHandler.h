// The analyzer's replies as the transport raises them: checks each, fills
// the stores and tells the I/O window what came. It may run on the
// transport's thread, so it only touches the stores (each under its mutex)
// and posts messages. Owned by the link: its reference count does not count.
#pragma once

#include "AnalyzerLinkTargets.h"

#include <windows.h>

#include "DnvComm.h"

#include <atomic>
#include <cstdint>

namespace kvanalyzer {

class CAnalyzerReplyHandler : public IAppMsgEvents {
public:
    // awaited: the id of the request whose reply the link waits for (0: none).
    CAnalyzerReplyHandler(AnalyzerLinkTargets& targets, HWND ioWindow,
                          const std::atomic<unsigned>& awaited);

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnAppMsg(VARIANT message) override;
    STDMETHODIMP OnError(long) override { return S_OK; }
    STDMETHODIMP OnConnectedChange(long) override { return S_OK; }

    // The bytes of one reply, as OnAppMsg hands them on.
    void OnReply(const std::uint8_t* bytes, std::size_t length);

private:
    void onScreen(unsigned id, const std::uint8_t* bytes, std::size_t length);
    void toIo(UINT msg, WPARAM w, LPARAM l) const;
    void toControl(UINT msg, WPARAM w, LPARAM l) const;

    AnalyzerLinkTargets& m_targets;
    HWND m_io;
    const std::atomic<unsigned>& m_awaited;
    bool m_fullScreenSeen = false;
};

} // namespace kvanalyzer
