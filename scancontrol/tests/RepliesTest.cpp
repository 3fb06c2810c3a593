// The VCI's replies through the reply reader: what reaches the stores and
// which messages the control is told of, malformed replies dropped with the
// activity they still count as.
#include "scancontrol/ScanMessages.h"
#include "scancontrol/ScanReplies.h"
#include "scancontrol/VciRequests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using scan::Bytes;

struct Posted {
    unsigned message;
    std::uintptr_t w;
    std::intptr_t l;
    bool operator==(const Posted&) const = default;
};

class Recorder : public scan::ReplyTarget {
public:
    void post(unsigned m, std::uintptr_t w, std::intptr_t l) override {
        posted.push_back({m, w, l});
    }
    void sendCell(std::uint32_t packed) override {
        // The store is free while the view takes the cell.
        EXPECT_TRUE(storeFree());
        cells.push_back(packed);
    }
    void touchActivity() override { ++activity; }
    int lastApplication() const override { return last; }

    std::function<bool()> storeFree = [] { return true; };
    std::vector<Posted> posted;
    std::vector<std::uint32_t> cells;
    int activity = 0;
    int last = 3;
};

Bytes withText(Bytes head, const std::vector<std::string>& strings) {
    for (const std::string& s : strings) {
        head.insert(head.end(), s.begin(), s.end());
        head.push_back(0);
    }
    return head;
}

class Replies : public ::testing::Test {
protected:
    bool feed(const Bytes& reply) { return scan::handleReply(reply, screen, info, target); }
    scan::CVciScreenStore screen;
    scan::CVciTesterInfo info;
    Recorder target;
};

TEST_F(Replies, CellsDrawAndTellTheViewAndOnlyTheFirstTellsOfANewScreen) {
    target.storeFree = [&] {
        std::thread other([&] {
            screen.lock();
            screen.unlock();
        });
        other.join();
        return true;
    };
    screen.lock();
    screen.clear();
    screen.unlock();
    EXPECT_TRUE(feed({0, 0, 0, 0x80}));
    EXPECT_TRUE(feed({0, 159, 19, 0x01}));
    EXPECT_TRUE(feed({0, 160, 0, 0xFF}));
    EXPECT_TRUE(feed({0, 0, 20, 0xFF}));
    EXPECT_EQ((std::vector<Posted>{{scan::kMsgNewScreen, 0, 0}}), target.posted);
    EXPECT_EQ((std::vector<std::uint32_t>{0x000080, 0x9F1301}), target.cells);
    EXPECT_EQ(4, target.activity);
    const auto b = screen.bytes();
    EXPECT_EQ(0, b[1078 + 159 * 160]);
    EXPECT_EQ(0, b[1078 + 159]);
}

TEST_F(Replies, EachTypeTellsTheControlWhatCame) {
    const struct {
        const char* what;
        Bytes reply;
        std::vector<Posted> posted;
    } cases[] = {
        {"lamps", {4, 0x05}, {{scan::kMsgLamps, 0, 0}}},
        {"sub-application", {9, 0x34, 0x12}, {{scan::kMsgSubApplication, 0x1234, 0}}},
        {"VCI information",
         withText({10, 0, 0, 0, 0, 0, 0, 0, 0}, {"E", "B", "U", "T"}),
         {{scan::kMsgVciInformation, 0, 0}}},
        {"applications complete", {14}, {{scan::kMsgApplicationsComplete, 0, 0}}},
        {"applications complete too", {19}, {{scan::kMsgApplicationsComplete, 0, 0}}},
        {"application started", {17}, {{scan::kMsgApplicationStarted, 0, 0}}},
        {"VCI busy", {21}, {{scan::kMsgVciBusy, 0, 3}}},
        {"error report", withText({7, 0, 0, 0, 5}, {"A", "B"}), {{scan::kMsgVciError, 0, 0}}},
        {"keep-alive", {6}, {}},
        {"keep-alive too", {13}, {}},
        {"unknown", {99, 1, 2}, {}},
        {"application information", withText({11}, {"VCIASIAN", "1", "Asian", "2"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target.posted.clear();
        EXPECT_TRUE(feed(c.reply));
        EXPECT_EQ(c.posted, target.posted);
    }
    EXPECT_EQ("5 ($5)\nA\nB\n", screen.errorText());
    screen.lock();
    EXPECT_EQ(0x05, screen.lamps());
    screen.unlock();
    info.lock();
    EXPECT_TRUE(info.informationValid());
    EXPECT_EQ("U", info.unitId());
    EXPECT_EQ(4, info.numberByDescription("Asian"));
    info.unlock();
}

TEST_F(Replies, TwoBeepsBeforeTheWindowRunsTellOnce) {
    EXPECT_TRUE(feed({5, 0x01, 0x00}));
    EXPECT_TRUE(feed({5, 0x02, 0x00}));
    EXPECT_TRUE(feed({5, 0x00, 0x00}));
    EXPECT_EQ((std::vector<Posted>{{scan::kMsgBeep, 0, 0}}), target.posted);
    EXPECT_EQ(0x0200, screen.beep());
}

TEST_F(Replies, AnUnknownApplicationClearsTheVciInformation) {
    EXPECT_TRUE(feed(withText({10, 0, 0, 0, 1, 0, 0, 0, 2}, {"E", "B", "U", "T"})));
    // Three strings only: nothing is stored, nothing cleared.
    EXPECT_TRUE(feed(withText({11}, {"VCIUNKNOWN", "1", "x"})));
    info.lock();
    EXPECT_TRUE(info.informationValid());
    info.unlock();
    EXPECT_TRUE(feed(withText({11}, {"VCIUNKNOWN", "1", "x", "2"})));
    info.lock();
    EXPECT_FALSE(info.informationValid());
    info.unlock();
}

TEST_F(Replies, EachTypeOneByteShortIsDroppedYetCountsAsActivity) {
    const struct {
        Bytes reply;
        bool activity;
    } cases[] = {
        {{0, 1, 2}, true},
        {{4}, true},
        {{5, 1}, true},
        {{7, 0, 0, 5}, true},
        {{9, 0x34}, true},
        {Bytes{10, 0, 0, 0, 0, 0, 0, 0, 0, 'E', 0}, false},
        {{11, 'A', 0, 'B'}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reply[0]));
        const int before = target.activity;
        EXPECT_TRUE(feed(c.reply));
        EXPECT_EQ(c.activity ? before + 1 : before, target.activity);
    }
    EXPECT_TRUE(target.posted.empty());
    EXPECT_TRUE(target.cells.empty());
    EXPECT_EQ("", screen.errorText());
    // Strings without their NUL inside the reply are not read.
    EXPECT_TRUE(feed({7, 0, 0, 0, 9, 'A', 0, 'B'}));
    EXPECT_EQ("9 ($9)\nA\n", screen.errorText());
    EXPECT_FALSE(feed({}));
}

} // namespace
