/*
 * Turns one VCI reply into store updates and messages. handleReply notes activity, drops replies
 * too short for their type, then hands the rest to a case or helper that fills a store and, for
 * most types, posts a message. The fixed-offset reads in the helpers rely on that length check, so
 * they must not run before it. Where a reply has data to store, the store is written before the
 * post, so the receiver finds it there.
 */
#include "scancontrol/ScanReplies.h"

#include "scancontrol/ScanMessages.h"

#include <array>
#include <string>

namespace scan {
namespace {

// Up to `count` NUL-ended strings from `at` on; reading stops at the first
// whose NUL is not inside the reply.
template <std::size_t N>
std::size_t readStrings(std::span<const std::uint8_t> reply, std::size_t at,
                        std::array<std::string, N>& out) {
    // Counts the complete strings; an empty one counts too. The bytes "A", NUL, NUL, "B" give two
    // strings, "A" and "", and the unended "B" is dropped.
    std::size_t n = 0;
    while (n < N && at < reply.size()) {
        std::size_t end = at;
        while (end < reply.size() && reply[end] != 0)
            ++end;
        if (end == reply.size())
            break;
        out[n++].assign(reinterpret_cast<const char*>(reply.data() + at), end - at);
        at = end + 1;
    }
    return n;
}

// Big-endian, with no bounds check: the caller must know that four bytes exist at this offset.
std::uint32_t be32(std::span<const std::uint8_t> r, std::size_t at) {
    return (std::uint32_t{r[at]} << 24) | (std::uint32_t{r[at + 1]} << 16) |
           (std::uint32_t{r[at + 2]} << 8) | r[at + 3];
}

bool countsAsActivity(std::uint8_t type) {
    // Unit and application information, launch results and unknown types do not hold off the
    // time-out.
    switch (type) {
    case kReplyScreenCell:
    case kReplyLamps:
    case kReplyBeep:
    case kReplyKeepAlive:
    case kReplyError:
    case kReplySubApplication:
    case kReplyKeepAlive2:
        return true;
    default:
        return false;
    }
}

// The shortest reply of each type, type byte included.
std::size_t minimumLength(std::uint8_t type) {
    switch (type) {
    case kReplyScreenCell:
        return 4;
    case kReplyLamps:
        return 2;
    case kReplyBeep:
    case kReplySubApplication:
        return 3;
    case kReplyError:
    // The type byte and a 32-bit code; the strings after it may be missing.
    case kReplyApplicationInformation:
        return 5;
    case kReplyVciInformation:
        return 12;
    default:
        return 1;
    }
}

void screenCell(std::span<const std::uint8_t> r, CVciScreenStore& screen, ReplyTarget& target) {
    const int line = r[1], column = r[2];
    const std::uint8_t pixels = r[3];
    // Checked here as well as in writeCell, so that a cell outside the screen is not sent to the
    // view either.
    if (line >= CVciScreenStore::kHeight || column >= CVciScreenStore::kColumns)
        return;
    screen.lock();
    const bool newScreen = screen.writeCell(line, column, pixels);
    // The view's thread takes the store's lock itself: never wait for it
    // while holding it.
    screen.unlock();
    if (newScreen)
        target.post(kMsgNewScreen, 0, 0);
    target.sendCell(static_cast<std::uint32_t>(line) << 16 |
                    static_cast<std::uint32_t>(column) << 8 | pixels);
}

void errorReport(std::span<const std::uint8_t> r, CVciScreenStore& screen, ReplyTarget& target) {
    std::array<std::string, 3> s;
    const std::size_t n = readStrings(r, 5, s);
    // A missing string goes as nullptr, which the store tells apart from an empty one.
    screen.setErrorText(static_cast<std::int32_t>(be32(r, 1)), n > 0 ? s[0].c_str() : nullptr,
                        n > 1 ? s[1].c_str() : nullptr, n > 2 ? s[2].c_str() : nullptr);
    target.post(kMsgVciError, 0, 0);
}

void vciInformation(std::span<const std::uint8_t> r, CVciTesterInfo& info, ReplyTarget& target) {
    std::array<std::string, 4> s;
    const std::size_t n = readStrings(r, 9, s);
    info.setVciInformation(be32(r, 1), be32(r, 5), n > 0 ? s[0].c_str() : nullptr,
                           n > 1 ? s[1].c_str() : nullptr, n > 2 ? s[2].c_str() : nullptr,
                           n > 3 ? s[3].c_str() : nullptr);
    target.post(kMsgVciInformation, 0, 0);
}

void applicationInformation(std::span<const std::uint8_t> r, CVciTesterInfo& info) {
    std::array<std::string, 4> s;
    // All or nothing: with fewer than four complete strings the entry stays as it was. No message
    // is posted for a single entry.
    if (readStrings(r, 1, s) == 4)
        info.setApplicationInformation(s[0].c_str(), s[1].c_str(), s[2].c_str(), s[3].c_str());
}

} // namespace

bool handleReply(std::span<const std::uint8_t> r, CVciScreenStore& screen, CVciTesterInfo& info,
                 ReplyTarget& target) {
    if (r.empty())
        return false;
    const std::uint8_t type = r[0];
    // Comes before the length check, so even a truncated reply of these types counts as activity.
    if (countsAsActivity(type))
        target.touchActivity();
    if (r.size() < minimumLength(type))
        return true;
    switch (type) {
    case kReplyScreenCell:
        screenCell(r, screen, target);
        break;
    case kReplyLamps:
        screen.setLamps(r[1]);
        target.post(kMsgLamps, 0, 0);
        break;
    case kReplyBeep:
        // Posts only when no beep was pending; a further nonzero value replaces the stored one
        // without a second message.
        if (screen.setBeep(static_cast<std::uint16_t>(r[1] << 8 | r[2])))
            target.post(kMsgBeep, 0, 0);
        break;
    case kReplyError:
        errorReport(r, screen, target);
        break;
    case kReplySubApplication:
        // Low byte first, unlike the beep value: bytes 0x34, 0x12 give 0x1234.
        target.post(kMsgSubApplication, static_cast<std::uintptr_t>(r[1] | r[2] << 8), 0);
        break;
    case kReplyVciInformation:
        vciInformation(r, info, target);
        break;
    case kReplyApplicationInformation:
        applicationInformation(r, info);
        break;
    case kReplyApplicationsComplete:
    case kReplyApplicationsComplete2:
        target.post(kMsgApplicationsComplete, 0, 0);
        break;
    case kReplyApplicationStarted:
        target.post(kMsgApplicationStarted, 0, 0);
        break;
    case kReplyVciBusy:
        // The reply's own bytes are not read for a number; the last launch request supplies it.
        target.post(kMsgVciBusy, 0, target.lastApplication());
        break;
    // Keep-alives end here, their work done by touchActivity, and unknown types are ignored.
    default:
        break;
    }
    return true;
}

} // namespace scan
