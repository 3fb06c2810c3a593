// The VCI's replies read into the two stores, with what each asks of the
// control: plain C++ over the frame's payload (type byte first). The VCI is
// an unchecked peer: every line, column and string bound is kept, and its
// strings are only ever text.
#pragma once

#include "scancontrol/VciScreenStore.h"
#include "scancontrol/VciTesterInfo.h"

#include <cstdint>
#include <span>

namespace scan {

enum VciReplyType : std::uint8_t {
    kReplyScreenCell = 0,
    kReplyLamps = 4,
    kReplyBeep = 5,
    kReplyKeepAlive = 6,
    kReplyError = 7,
    kReplySubApplication = 9,
    kReplyVciInformation = 10,
    kReplyApplicationInformation = 11,
    kReplyKeepAlive2 = 13,
    kReplyApplicationsComplete = 14,
    kReplyApplicationStarted = 17,
    kReplyApplicationsComplete2 = 19,
    kReplyVciBusy = 21,
};

// What a reply asks of the control beyond the stores.
class ReplyTarget {
public:
    virtual ~ReplyTarget() = default;
    // Posted to the control's window.
    virtual void post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Sent to the live screen view, which has taken it when this returns.
    virtual void sendCell(std::uint32_t packed) = 0;
    // The reply counts as activity for the response time-out.
    virtual void touchActivity() = 0;
    // The application number of the last launch request.
    virtual int lastApplication() const = 0;
};

// One reply; false for an empty one (nothing to read a type from).
bool handleReply(std::span<const std::uint8_t> reply, CVciScreenStore& screen, CVciTesterInfo& info,
                 ReplyTarget& target);

} // namespace scan
