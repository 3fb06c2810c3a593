/*
 * Checks the application log's line format, capacity, enabling and restart without real time
 * passing. The fixture gives the log a tick source and a local-time source that read two globals,
 * so a test sets g_tick or g_now and then compares exact text. SetUp puts the tick at 1000 before
 * restarting the clock, which makes 1000 the zero point of the elapsed times.
 */
#include "ApplicationLog.h"
#include "ElapsedTimer.h"
#include "StringIds.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

using qm8800::ApplicationLog;

std::uint32_t g_tick = 0;
std::uint32_t FakeTicks() {
    return g_tick;
}

SYSTEMTIME g_now{};
void FakeLocalTime(SYSTEMTIME* now) {
    *now = g_now;
}

class ApplicationLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_tick = 1000;
        m_clock.Restart();
        m_log.Initialize();
        m_log.SetEnabled(true);
    }
    // The text after the prefix, time and offset fields.
    static std::wstring TextOf(const std::wstring& line) {
        // The prefix, ten digits and two spaces fill columns 0 to 12, so searching from 13 skips
        // the first gap and finds the one after the offset: "|0000123493  +037  -" gives "-". The
        // line must have that second gap.
        return line.substr(line.find(L"  ", 13) + 2);
    }

    // Members are initialised in declaration order and m_log is built from m_clock, so the clock
    // has to stay first.
    qm8800::CElapsedTimer m_clock{&FakeTicks};
    ApplicationLog m_log{m_clock, &FakeLocalTime};
};

TEST_F(ApplicationLogTest, EmptyLogGivesOneLine) {
    const auto lines = m_log.GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 1), L"|");
    // The placeholder has 14 characters, so this difference shows that it ends the line.
    EXPECT_EQ(lines[0].size() - lines[0].rfind(L"<Log is empty>"), 14u);
}

TEST_F(ApplicationLogTest, KeepsTheNewestThousandLines) {
    for (int i = 0; i < 1001; ++i)
        m_log.LogText(L"line " + std::to_wstring(i));
    const auto lines = m_log.GetLines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(TextOf(lines.front()), L"line 1");
    EXPECT_EQ(TextOf(lines.back()), L"line 1000");
}

TEST_F(ApplicationLogTest, LineFieldsAndPrefixes) {
    g_tick = 1000 + 123456;
    m_log.MarkRequest();
    g_tick += 37;
    m_log.LogText(L"");
    // The offset counts from MarkRequest, not from the previous line: the total becomes 123456 +
    // 2500 = 125956 and the field +2500, where a line-to-line offset would be 2463.
    g_tick += 2500 - 37;
    m_log.LogId(IDS_CONNECTED);
    PASSTHRU_MSG message{};
    m_log.LogSent(message);
    m_log.LogReceived(message);
    m_log.LogId(9999); // not in the table
    const auto lines = m_log.GetLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], L"|0000123493  +037  -");
    EXPECT_EQ(lines[1], L"|0000125956  +2500  Connected");
    EXPECT_EQ(lines[2].substr(0, 1), L">");
    EXPECT_EQ(lines[3].substr(0, 1), L"<");
    // An unknown id is still logged, with the same dash that stands for empty text.
    EXPECT_EQ(TextOf(lines[4]), L"-");
}

TEST_F(ApplicationLogTest, FormatsIdsWithArguments) {
    m_log.LogIdText(IDS_LOADED_DLL, L"Z:\\x\\sim.dll");
    m_log.LogIdNumber(IDS_ECUS_RESPONDING, 3);
    const auto lines = m_log.GetLines();
    EXPECT_EQ(TextOf(lines[0]), L"Loaded J2534 DLL: Z:\\x\\sim.dll");
    EXPECT_EQ(TextOf(lines[1]), L"Number of ECUs responding: 3");
}

TEST_F(ApplicationLogTest, DumpsEveryDataByte) {
    PASSTHRU_MSG message{};
    message.ProtocolID = 6;
    message.RxStatus = 0x11;
    message.TxFlags = 0x40;
    message.Timestamp = 4242;
    message.DataSize = 12;
    const unsigned char data[12] = {0x00, 0x00, 0x07, 0xE8, 0x06, 0x41,
                                    0x00, 0xBE, 0x1F, 0xA8, 0x13, 0x0A};
    std::memcpy(message.Data, data, sizeof data);
    EXPECT_EQ(ApplicationLog::FormatMessageDump(message),
              L"RxStatus:00000011  TxFlags:00000040  Time:4242  Size:12  Extra:0  "
              L"Data:00 00 07 E8 06 41 00 BE 1F A8 13 0A");
    // The twelve bytes stay in the buffer, so this shows that DataSize alone limits the dump, and
    // that no space follows "Data:" when it is zero.
    message.DataSize = 0;
    EXPECT_EQ(ApplicationLog::FormatMessageDump(message),
              L"RxStatus:00000011  TxFlags:00000040  Time:4242  Size:0  Extra:0  Data:");
}

TEST_F(ApplicationLogTest, DisabledLogWritesNothingAndKeepsEntries) {
    m_log.LogText(L"kept");
    m_log.SetEnabled(false);
    m_log.LogText(L"dropped");
    // The start line is suppressed as well while logging is off.
    m_log.LogStart();
    const auto lines = m_log.GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TextOf(lines[0]), L"kept");
}

TEST_F(ApplicationLogTest, RestartLeavesOnlyTheStartLine) {
    m_log.LogText(L"old");
    // SYSTEMTIME puts the day of the week before the day, so 6 is Saturday and 19 the date.
    g_now = SYSTEMTIME{2026, 12, 6, 19, 9, 5, 7, 0};
    m_log.Restart();
    const auto lines = m_log.GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TextOf(lines[0]), L"Starting log on 12-19-2026 09:05:07 AM");
}

struct HourCase {
    WORD hour;
    const wchar_t* expected;
};

TEST(ApplicationLogStartLine, UsesATwelveHourClock) {
    // The edges are hours 0 and 12, which both print as 12 but differ in AM and PM; 13 wraps to
    // 01. Month and day are not padded, while the hour is.
    const HourCase cases[] = {
        {0, L"Starting log on 3-7-2026 12:30:00 AM"},
        {1, L"Starting log on 3-7-2026 01:30:00 AM"},
        {11, L"Starting log on 3-7-2026 11:30:00 AM"},
        {12, L"Starting log on 3-7-2026 12:30:00 PM"},
        {13, L"Starting log on 3-7-2026 01:30:00 PM"},
        {23, L"Starting log on 3-7-2026 11:30:00 PM"},
    };
    for (const auto& c : cases) {
        SYSTEMTIME now{2026, 3, 6, 7, c.hour, 30, 0, 0};
        EXPECT_EQ(ApplicationLog::FormatStartLine(now), c.expected) << "hour " << c.hour;
    }
}

} // namespace
