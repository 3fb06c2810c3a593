// The VCI's replies fed into the scan tool's two stores. Input: replies, each
// behind one length byte as the link delivers them. The image keeps its size
// and headers and holds only black and white, the error text keeps its bound,
// every cell told to the view is inside the screen, and only the known
// messages are posted.
#include "scancontrol/ScanMessages.h"
#include "scancontrol/ScanReplies.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

class Checker : public scan::ReplyTarget {
public:
    void post(unsigned m, std::uintptr_t, std::intptr_t) override {
        static const std::set<unsigned> known = {
            scan::kMsgNewScreen, scan::kMsgApplicationsComplete, scan::kMsgVciInformation,
            scan::kMsgVciError,  scan::kMsgSubApplication,       scan::kMsgLamps,
            scan::kMsgBeep,      scan::kMsgApplicationStarted,   scan::kMsgVciBusy};
        if (!known.count(m))
            std::abort();
    }
    void sendCell(std::uint32_t packed) override {
        if ((packed >> 16) >= 160 || ((packed >> 8) & 0xFF) >= 20)
            std::abort();
    }
    void touchActivity() override {}
    int lastApplication() const override { return 1; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scan::CVciScreenStore screen;
    scan::CVciTesterInfo info;
    Checker target;
    screen.lock();
    screen.clear();
    const std::vector<std::uint8_t> headers(
        screen.bytes().begin(), screen.bytes().begin() + scan::CVciScreenStore::kPixelOffset);
    screen.unlock();
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min<std::size_t>(data[at], size - at - 1);
        // Each reply in a block of its own, so a read past it is seen.
        const std::vector<std::uint8_t> reply(data + at + 1, data + at + 1 + n);
        at += 1 + n;
        if (scan::handleReply(reply, screen, info, target) == reply.empty())
            std::abort();
    }
    screen.lock();
    const auto image = screen.bytes();
    if (image.size() != scan::CVciScreenStore::kImageSize ||
        !std::equal(headers.begin(), headers.end(), image.begin()))
        std::abort();
    for (std::size_t i = scan::CVciScreenStore::kPixelOffset; i < image.size(); ++i)
        if (image[i] > 1)
            std::abort();
    screen.unlock();
    if (screen.errorText().size() > scan::CVciScreenStore::kMaxErrorText)
        std::abort();
    info.lock();
    if (info.count() != 4)
        std::abort();
    info.unlock();
    return 0;
}
