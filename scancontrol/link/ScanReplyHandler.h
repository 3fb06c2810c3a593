// CScanReplyHandler: the scan tool's sink on the link's IVcilinkEvents, typed
// by the link's type library. Each reply is read into the stores; what it
// asks of the control is posted to the control's window, and screen cells
// are sent to the live screen view.
#pragma once

#include "ScanShared.h"
#include "scancontrol/ScanReplies.h"

#include "kvatlwin/EventSink.h"

#include <functional>

namespace scan {

class CScanReplyHandler : public ReplyTarget {
public:
    CScanReplyHandler(const ScanLinkSetup& setup, std::function<int()> lastApplication);

    HRESULT Advise(IUnknown* link) { return m_sink.Advise(link); }
    HRESULT Unadvise(IUnknown* link) { return m_sink.Unadvise(link); }

    // The link's OnIncomingMessage.
    HRESULT OnIncomingMessage(VARIANT* message);

    // ReplyTarget
    void post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void sendCell(std::uint32_t packed) override;
    void touchActivity() override;
    int lastApplication() const override { return m_lastApplication(); }

private:
    ScanLinkSetup m_setup;
    std::function<int()> m_lastApplication;
    kvatl::DispEventSink m_sink;
};

} // namespace scan
