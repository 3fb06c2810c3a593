/*
 * Receives the link's events on the I/O thread and passes each reply's bytes to handleReply,
 * together with the shared stores and itself as the target. handleReply calls back through post,
 * sendCell and touchActivity, which are the ways out to the control. The sink's callbacks hold
 * this object's address, so it must be unadvised before it is destroyed.
 */
#include "ScanReplyHandler.h"

#include "Vcilink.h"
#include "scancontrol/ScanMessages.h"

#include <oleauto.h>

namespace scan {

CScanReplyHandler::CScanReplyHandler(const ScanLinkSetup& setup,
                                     std::function<int()> lastApplication)
    : m_setup(setup), m_lastApplication(std::move(lastApplication)),
      m_sink(1, IID_IVcilinkEvents, LIBID_VCILINKLib, 1, 0) {
    m_sink.On(VCILINKEV_OnIncomingMessage, [this](VARIANT* v) { return OnIncomingMessage(v); });
    // A broken link is noticed by the control's response time-out.
    m_sink.On(VCILINKEV_OnError, [](long) { return S_OK; });
}

HRESULT CScanReplyHandler::OnIncomingMessage(VARIANT* message) {
    if (!message)
        return S_OK;
    // An empty variant carries no reply but still shows that the link is alive.
    if (V_VT(message) == VT_EMPTY) {
        touchActivity();
        return S_OK;
    }
    if (V_VT(message) != (VT_ARRAY | VT_UI1) || !V_ARRAY(message))
        return S_OK;
    SAFEARRAY* array = V_ARRAY(message);
    // Both bounds are inclusive, so 0 and 4 mean 5 bytes. An empty array has hi below lo and is
    // refused.
    LONG lo = 0, hi = -1;
    if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lo)) ||
        FAILED(SafeArrayGetUBound(array, 1, &hi)) || hi < lo)
        return E_UNEXPECTED;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return E_UNEXPECTED;
    // Catching here keeps exceptions out of the COM caller and makes sure the array is unlocked
    // below.
    try {
        handleReply(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                                  static_cast<std::size_t>(hi - lo + 1)),
                    m_setup.shared->screen, m_setup.shared->info, *this);
    } catch (...) {
        // A reply that cannot be handled ends its own handling only.
    }
    SafeArrayUnaccessData(array);
    return S_OK;
}

void CScanReplyHandler::post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    PostMessageW(m_setup.control, message, static_cast<WPARAM>(wParam),
                 static_cast<LPARAM>(lParam));
}

// Blocks until the view's thread has handled the cell, so that thread must keep serving messages,
// also while it stops this one.
void CScanReplyHandler::sendCell(std::uint32_t packed) {
    // Sent, not posted: the view has the cell before the next one is read.
    if (m_setup.screenView)
        SendMessageW(m_setup.screenView, kMsgScreenCell, packed, 0);
}

void CScanReplyHandler::touchActivity() {
    m_setup.shared->lastActivity.store(GetTickCount());
}

} // namespace scan
