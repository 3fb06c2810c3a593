#include "CommCtrlState.h"

#include "TesterAddress.h"

namespace kvanalyzer {

CallResult CCommCtrlState::PutTesterAddress(const wchar_t* text) {
    if (m_state != kNotConnected)
        return CallResult::Fail;
    std::uint32_t address = 0;
    if (!ParseTesterAddress(text, address)) {
        m_addressDefined = false;
        return CallResult::InvalidArg;
    }
    m_addressText = text;
    m_hasAddressText = true;
    m_address = address;
    m_addressDefined = true;
    return CallResult::Ok;
}

CallResult CCommCtrlState::PutLiveMode(bool live) {
    if (m_activated)
        return CallResult::Fail;
    m_liveMode = live;
    return CallResult::Ok;
}

CallResult CCommCtrlState::Activate() {
    if (!m_activated) {
        m_activated = true;
        m_liveMode = true;
    } else if (!m_liveMode) {
        return CallResult::Fail;
    }
    return m_addressDefined ? CallResult::Ok : CallResult::Fail;
}

CallResult CCommCtrlState::Suspend(double now) {
    if (!Connected())
        return CallResult::Fail;
    m_captureTime = now;
    return CallResult::Ok;
}

CallResult CCommCtrlState::Resume() {
    if (!Connected())
        return CallResult::Fail;
    m_captureTime = 0;
    return CallResult::Ok;
}

} // namespace kvanalyzer
