// The control's rules that need no window: the analyzer's address, the text
// of a connect result, the toolbar's strip, the saved record's bytes and the
// fit of the picture on a printed page.
#include "AnalyzerMessages.h"
#include "core/AnalyzerRecordStream.h"
#include "core/CommCtrlState.h"
#include "core/CommCtrlLayout.h"
#include "core/PrintFit.h"
#include "core/TesterAddress.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kvanalyzer;

namespace {

// Puts the code into the low 16 bits of a failure result in the Win32 facility: 10061 is 0x274D,
// so Win32(10061) is 0x8007274D.
constexpr std::uint32_t Win32(unsigned code) {
    return 0x80070000u | code;
}
constexpr std::uint32_t Itf(unsigned code) {
    return 0x80040000u | code;
}

TEST(TesterAddress, OnlyFourGroupsOfThreeDigitsUpTo255AreAccepted) {
    const struct {
        const wchar_t* text;
        bool ok;
        std::uint32_t value;
    } cases[] = {
        {L"127.000.000.009", true, 0x7F000009u},
        {L"192.168.001.010", true, 0xC0A8010Au},
        {L"255.255.255.255", true, 0xFFFFFFFFu},
        {L"000.000.000.000", true, 0},
        {L"192.168.1.10", false, 0},
        {L"256.000.000.001", false, 0},
        {L"127.000.000.0090", false, 0},
        {L"127.000.000.00", false, 0},
        {L"127,000.000.009", false, 0},
        {L"127.000.000.00a", false, 0},
        {L" 27.000.000.009", false, 0},
        {L"", false, 0},
        {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : L"(null)");
        // A refused text must leave the caller's variable as it was. The marker differs from every
        // accepted value in the table, so a parser that wrote zero before failing would be caught.
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(c.ok, ParseTesterAddress(c.text, value));
        EXPECT_EQ(c.ok ? c.value : 0xDEADBEEF, value);
    }
}

// The second argument of ConnectResultTextId matters for two rows only, Itf(805) and Win32(10060):
// they give 107 while connecting and 108 once connected. Both columns are listed for the other
// rows to hold them equal.
TEST(ConnectResult, EachResultGetsItsText) {
    const struct {
        std::uint32_t result;
        int whileConnecting, whileConnected;
    } cases[] = {
        {Itf(778), 107, 107},
        {Itf(779), 107, 107},
        {Itf(805), 107, 108},
        {Itf(777), 110, 110},
        {Win32(10060), 107, 108},
        {Win32(10061), 112, 112},
        {Win32(10051), 114, 114},
        {Win32(10065), 114, 114},
        {Win32(11001), 114, 114},
        {Win32(10053), 111, 111},
        {Win32(10054), 113, 113},
        {Win32(10056), 115, 115},
        {Win32(8), 116, 116},
        {Win32(10024), 116, 116},
        {Win32(10055), 116, 116},
        {Win32(10067), 116, 116},
        {Win32(10050), 117, 117},
        {Win32(10092), 118, 118},
        {Win32(11004), 119, 119},
        {Win32(11002), 120, 120},
        {Win32(10038), 121, 121},
        {Win32(10047), 188, 188},
        {Win32(5), 110, 110},
        {0x80004005u, 110, 110},          // E_FAIL
        {0x8004000Au | 10061u, 110, 110}, // a Winsock code outside the Win32 facility
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.result);
        EXPECT_EQ(c.whileConnecting, ConnectResultTextId(c.result, false));
        EXPECT_EQ(c.whileConnected, ConnectResultTextId(c.result, true));
    }
}

TEST(ErrorMessage, TheCodeIsAppendedInHexAndChoosesTheIcon) {
    EXPECT_EQ(L"Refused (8007274D)", WithResultCode(L"Refused", Win32(10061)));
    // The code is padded with spaces, not zeros, to eight places: 42 is 2A behind six spaces. A
    // code of zero adds nothing, not even the brackets.
    EXPECT_EQ(L"Code (      2A)", WithResultCode(L"Code", 42));
    EXPECT_EQ(L"Plain", WithResultCode(L"Plain", 0));
    const struct {
        int caption;
        std::uint32_t code;
        MessageIcon icon;
    } cases[] = {
        {102, 0, MessageIcon::Error},       {154, 0, MessageIcon::Error},
        {180, 0, MessageIcon::Error},       {159, 0, MessageIcon::Warning},
        {160, 0, MessageIcon::Information}, {160, 7, MessageIcon::Error},
        {101, 0, MessageIcon::None},        {101, 1, MessageIcon::Error},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.icon, MessageIconFor(c.caption, c.code)) << c.caption << " " << c.code;
}

// The view begins where the bar ends, so one expected width serves both checks: maximized, the bar
// takes 150 of the 800 units and the view runs from 150 to 800. A hidden bar has no width but
// still reaches the client's bottom.
TEST(ControlLayout, TheToolbarStripAndTheViewShareTheClient) {
    const LayoutRect client{0, 0, 800, 600};
    const struct {
        long state;
        int width;
    } cases[] = {{kToolbarHidden, 0}, {kToolbarMinimized, 68}, {kToolbarMaximized, 150}};
    for (const auto& c : cases) {
        const LayoutRect bar = ToolbarRect(client, c.state);
        const LayoutRect view = ViewRect(client, c.state);
        EXPECT_EQ(c.width, bar.right - bar.left) << c.state;
        EXPECT_EQ(c.width, view.left) << c.state;
        EXPECT_EQ(800, view.right);
        EXPECT_EQ(600, bar.bottom);
    }
    EXPECT_FALSE(IsToolbarState(3));
    EXPECT_FALSE(IsToolbarState(-1));
}

// Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, because a
// promoted int would take 0x80 or more into its sign bit. There is no bounds check, so at + 3 must
// lie inside the vector.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads one counted text and moves at past it, so successive calls walk through the record. The
// count is in bytes and includes the NUL: "Maker" gives 12, the loop takes the 10 bytes before the
// NUL, and at advances by 16. A count of 0 yields an empty text and advances by 4.
std::wstring Text(const std::vector<std::uint8_t>& b, std::size_t& at) {
    const std::uint32_t n = U32(b, at);
    at += 4;
    std::wstring t;
    for (std::uint32_t i = 0; i + 2 < n; i += 2)
        t.push_back(static_cast<wchar_t>(b[at + i] | b[at + i + 1] << 8));
    if (n)
        EXPECT_EQ(0, b[at + n - 2] | b[at + n - 1]);
    at += n;
    return t;
}

// The offset is carried from field to field, so one wrong length upsets the checks that follow it.
// The fixed part before the first text is 4 bytes plus 2, hence the start at 6.
TEST(RecordStream, FieldsFollowInOrderWithTextsCountedInBytes) {
    AnalyzerRecordHeader h;
    h.notes = L"Truck Idle";
    h.captureTime = 46000.5;
    h.recordType = L"Live Screen Capture";
    h.equipmentMaker = L"Maker";
    h.equipmentId = L"Karst E8 Engine Analyzer";
    const std::vector<std::uint8_t> head = RecordHead(h);
    std::size_t at = 0;
    EXPECT_EQ(1u, U32(head, 0));
    EXPECT_EQ(1033, head[4] | head[5] << 8);
    at = 6;
    EXPECT_EQ(60u, U32(head, at)); // 29 characters and the NUL
    EXPECT_EQ(L"KvImageViewer.ImageViewerCtrl", Text(head, at));
    EXPECT_EQ(h.notes, Text(head, at));
    double when = 0;
    // The double sits wherever the texts before it end, so its bytes are copied out instead of
    // being read through a cast pointer.
    std::memcpy(&when, &head[at], 8);
    at += 8;
    EXPECT_EQ(46000.5, when);
    EXPECT_EQ(h.recordType, Text(head, at));
    EXPECT_EQ(h.equipmentMaker, Text(head, at));
    EXPECT_EQ(h.equipmentId, Text(head, at));
    EXPECT_EQ(0u, U32(head, at)); // auxiliary text: a count of 0 and no bytes
    at += 4;
    EXPECT_EQ(0x3F800000u, U32(head, at)); // 1.0f
    EXPECT_EQ(1u, U32(head, at + 4));
    EXPECT_EQ(at + 8, head.size());

    // The odd length shows that no padding is added: 4 bytes of count, 3 of image and 4 of closing
    // zero make 11, with the zero at offset 7.
    const std::uint8_t image[] = {'B', 'M', 9};
    const std::vector<std::uint8_t> tail = RecordTail(image, 3);
    ASSERT_EQ(11u, tail.size());
    EXPECT_EQ(3u, U32(tail, 0));
    EXPECT_EQ(0, std::memcmp(image, &tail[4], 3));
    EXPECT_EQ(0u, U32(tail, 7));
}

TEST(RecordStream, MissingTextsAndAnUnsetTimeAreZeros) {
    const std::vector<std::uint8_t> head = RecordHead(AnalyzerRecordHeader{});
    std::size_t at = 6;
    // Called for its effect on at: it steps over the text that precedes the notes.
    Text(head, at);
    EXPECT_EQ(0u, U32(head, at)); // notes
    at += 4;
    EXPECT_EQ(0u, U32(head, at) | U32(head, at + 4)); // DATE 0
}

TEST(PrintFit, ThePictureFitsTheRectangleOrAsksForAnotherPage) {
    // 640 x 500 pixels at 96 dpi: 9600 x 7500 twips.
    auto in = [](int top, int bottom, bool full, bool atTop, int right = 12000) {
        return PrintFitInput{0, top, right, bottom, 640, 500, 96, 96, full, atTop};
    };
    // In "too low", 15000 + 7500 passes 20000, so another page is asked for and reached stays at
    // the top. With the full flag the same rectangle is filled instead: 5000 of 7500 is two
    // thirds, giving 6400 x 5000. In "upward" the bottom is below the top in value, so the height
    // is negative and reached is 8000 - 7500 = 500.
    const struct {
        const char* name;
        PrintFitInput in;
        PrintFitResult result;
        int width, height, reached;
    } cases[] = {
        {"fits", in(1000, 20000, false, false), PrintFitResult::Draw, 9600, 7500, 8500},
        {"narrow", in(0, 20000, false, false, 4800), PrintFitResult::Draw, 4800, 3750, 3750},
        {"too low", in(15000, 20000, false, false), PrintFitResult::MorePages, 0, 0, 15000},
        {"full page", in(15000, 20000, true, false), PrintFitResult::Draw, 6400, 5000, 20000},
        // Taller than a whole page: shrunk on a fresh page instead of asking again.
        {"whole page", in(0, 3000, false, true), PrintFitResult::Draw, 3840, 3000, 3000},
        {"upward", in(8000, 0, false, false), PrintFitResult::Draw, 9600, -7500, 500},
        {"no width", in(0, 20000, false, false, 0), PrintFitResult::Failed, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintFit fit = FitPrintPicture(c.in);
        EXPECT_EQ(c.result, fit.result);
        EXPECT_EQ(c.width, fit.width);
        EXPECT_EQ(c.height, fit.height);
        EXPECT_EQ(c.reached, fit.reached);
    }
    PrintFitInput tiny = in(0, 20000, false, false);
    tiny.bitmapHeight = 1;
    EXPECT_EQ(PrintFitResult::Failed, FitPrintPicture(tiny).result);
    // Twips are pixels * 1440 / dpi, so a resolution of 0 leaves no size to work out and must end
    // as Failed.
    PrintFitInput noDpi = in(0, 20000, false, false);
    noDpi.dpiY = 0;
    EXPECT_EQ(PrintFitResult::Failed, FitPrintPicture(noDpi).result);
}

// The connection state is checked before the text: while connecting or connected even a malformed
// address returns Fail, not InvalidArg, and the stored address survives. CanOpen follows
// AddressDefined, not the text, which keeps the last good address.
TEST(CommCtrlState, TheAddressIsRefusedWhileConnectingOrConnectedAndAMalformedOneUndefinesIt) {
    CCommCtrlState s;
    EXPECT_EQ(CallResult::Fail, s.CanOpen());
    EXPECT_FALSE(s.HasAddressText());
    EXPECT_EQ(CallResult::Ok, s.PutTesterAddress(L"127.000.000.009"));
    EXPECT_EQ(0x7F000009u, s.Address());
    EXPECT_EQ(CallResult::Ok, s.CanOpen());
    for (long state : {kConnecting, kConnected}) {
        s.SetState(state);
        EXPECT_EQ(CallResult::Fail, s.PutTesterAddress(L"010.000.000.001")) << state;
        EXPECT_EQ(CallResult::Fail, s.PutTesterAddress(L"bad")) << state;
        EXPECT_EQ(L"127.000.000.009", s.AddressText());
        EXPECT_TRUE(s.AddressDefined());
    }
    s.SetState(kNotConnected);
    EXPECT_EQ(CallResult::InvalidArg, s.PutTesterAddress(L"192.168.1.10"));
    EXPECT_FALSE(s.AddressDefined());
    EXPECT_EQ(CallResult::Fail, s.CanOpen());
    EXPECT_EQ(L"127.000.000.009", s.AddressText()); // the text last accepted
    EXPECT_EQ(CallResult::Ok, s.PutTesterAddress(L"192.168.001.010"));
    EXPECT_EQ(CallResult::Ok, s.CanOpen());
}

// A failed Activate still has lasting effects: the object counts as activated, LiveMode reads true
// although false had been accepted, and a later change is refused. A second Activate succeeds once
// an address is set.
TEST(CommCtrlState, LiveModeIsFixedOnceActivatedAndActivationNeedsAnAddress) {
    CCommCtrlState s;
    EXPECT_EQ(CallResult::Ok, s.PutLiveMode(false));
    EXPECT_EQ(CallResult::Fail, s.Activate()); // no address yet
    EXPECT_TRUE(s.Activated());
    EXPECT_TRUE(s.LiveMode());
    EXPECT_EQ(CallResult::Fail, s.PutLiveMode(false));
    EXPECT_TRUE(s.LiveMode());
    ASSERT_EQ(CallResult::Ok, s.PutTesterAddress(L"127.000.000.009"));
    EXPECT_EQ(CallResult::Ok, s.Activate());
}

// Suspend freezes the time, so the host gets 46000.25 back whatever current time it passes in;
// before that its own 46001.0 is returned unchanged. Resume clears the stored time to 0.
TEST(CommCtrlState, CaptureTimeFollowsSuspendAndResumeOnlyWhileConnected) {
    CCommCtrlState s;
    EXPECT_EQ(CallResult::Fail, s.Suspend(46000.25));
    EXPECT_EQ(CallResult::Fail, s.Resume());
    EXPECT_FALSE(s.ValidImage(true));
    s.SetState(kConnected);
    EXPECT_FALSE(s.ValidImage(false));
    EXPECT_TRUE(s.ValidImage(true));
    EXPECT_EQ(46001.0, s.TimeStampForHost(46001.0));
    EXPECT_EQ(0.0, s.CaptureTime()); // asking the time sets nothing the record carries
    EXPECT_EQ(CallResult::Ok, s.Suspend(46000.25));
    EXPECT_EQ(46000.25, s.TimeStampForHost(46001.0));
    EXPECT_EQ(CallResult::Ok, s.Resume());
    EXPECT_EQ(0.0, s.CaptureTime());
    EXPECT_EQ(CallResult::Ok, CCommCtrlState::SetRecordDataType(8));
    EXPECT_EQ(CallResult::InvalidArg, CCommCtrlState::SetRecordDataType(3));
}

} // namespace
