// Pacing, the file list, tester information, files, taps and keys, the
// reply time-outs, and what a close or a failure tells the waiting parties.
#include "LinkFixture.h"

#include "AnalyzerLink.h"
#include "ScreenFixtures.h"

using namespace analyzertest;
using namespace kvanalyzer;
using testersim::AnalyzerFile;

namespace {

AnalyzerFile file(const char* name, std::uint8_t month = 3, const char* vehicle = "Truck",
                  std::uint8_t kind = 1) {
    AnalyzerFile f;
    f.kind = kind;
    f.name = name;
    f.date[0] = month;
    f.vehicle = vehicle;
    f.notes = "Idle";
    return f;
}

Bytes testerInfoData() {
    return Cat({Bytes{0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xFF}, Text("E8"), Text("4.12"),
                Bytes{6, 30, 0x07, 0xD5, 8, 15, 0}, Text("1.02"), Bytes{1, 2, 0x07, 0xD3, 0, 0, 0},
                Text("Boot"), Text("2.0"), Bytes{1, 2, 0x07, 0xD3, 0, 0, 0}});
}

TEST_F(LinkTest, AFileListAskedDuringAScreenFetchRunsAfterItsReplyThenTheScreenResumes) {
    analyzer.setFiles(1, {file("A.BMP"), file("DIR", 3, "", 2), file("B.BMP")});
    analyzer.setFiles(2, {file("C.BMP")});
    analyzer.setSilent(63, true);
    startAnalyzer();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitForRequests(1));
    post(LM_FILE_LIST);
    kvtest::PumpFor(200);
    EXPECT_EQ(std::vector<std::uint16_t>{63}, ids()); // waits for the screen's reply
    analyzer.setSilent(63, false);
    ASSERT_TRUE(peer->push(analyzer.screenReply()));
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(kListComplete, control.of(CM_FILE_LIST)[0].l);
    ASSERT_TRUE(waitForRequests(7));
    const auto requests = analyzer.requests();
    const auto seen = ids();
    EXPECT_EQ((std::vector<std::uint16_t>{63, 70, 69, 70, 69, 63, 64}),
              std::vector<std::uint16_t>(seen.begin(), seen.begin() + 7));
    EXPECT_EQ((Bytes{0, 70, 1}), requests[1]);
    EXPECT_EQ((Bytes{0, 70, 2}), requests[3]);
    std::vector<SnapshotEntry> got;
    ASSERT_TRUE(fileList.GetList(got));
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(L"A.BMP", got[0].fileName);
    EXPECT_EQ(L"B.BMP", got[1].fileName);
    EXPECT_EQ(L"C.BMP", got[2].fileName);
    EXPECT_EQ(2, got[2].source);
}

TEST_F(LinkTest, WithoutACardTheInternalListIsComplete) {
    analyzer.setFiles(1, {file("A.BMP")});
    analyzer.setCard(false);
    startAnalyzer();
    connect();
    post(LM_FILE_LIST);
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(0u, control.of(CM_FILE_LIST)[0].w);
    EXPECT_EQ(kListComplete, control.of(CM_FILE_LIST)[0].l);
    EXPECT_EQ((std::vector<std::uint16_t>{70, 69, 70}), ids());
    std::vector<SnapshotEntry> got;
    ASSERT_TRUE(fileList.GetList(got));
    EXPECT_EQ(1u, got.size());
}

TEST_F(LinkTest, AnalyzerStatusesEndTheFileList) {
    const struct {
        std::uint16_t id, status;
        WPARAM w;
        LPARAM l;
    } cases[] = {
        {70, 255, 0, kListFailed},
        {70, 1, 1, kListAnalyzerError},
        {69, 5, 5, kListAnalyzerError},
    };
    startAnalyzer();
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        control.clear();
        analyzer.setStatus(c.id, c.status);
        post(LM_FILE_LIST);
        ASSERT_TRUE(waitFor(CM_FILE_LIST));
        EXPECT_EQ(c.w, control.of(CM_FILE_LIST)[0].w);
        EXPECT_EQ(c.l, control.of(CM_FILE_LIST)[0].l);
        analyzer.setStatus(c.id, 0);
    }
}

TEST_F(LinkTest, AListThatCannotBeReadIsReportedAndTheNextRequestSucceeds) {
    Bytes over{0, 69, 0, 0};
    Put16(over, 1055);
    Bytes past{0, 69, 0, 0};
    Put16(past, 2);
    past = Cat(
        {past, Bytes{1}, Text("A"), Bytes{3, 5, 7, 0xE8, 0, 0, 0}, Text(""), Text(""), Text("")});
    const Bytes noNul = Cat({Bytes{0, 69, 0, 0, 0, 1, 1, 'A'}});
    analyzer.setFiles(1, {file("A.BMP")});
    analyzer.setCard(false);
    startAnalyzer();
    connect();
    for (const Bytes& bad : {over, past, noNul, Bytes{0, 69, 0}}) {
        control.clear();
        analyzer.replaceNext(69, bad);
        post(LM_FILE_LIST);
        ASSERT_TRUE(waitFor(CM_FILE_LIST));
        EXPECT_EQ(kListNotReadable, control.of(CM_FILE_LIST)[0].l);
        std::vector<SnapshotEntry> got;
        EXPECT_FALSE(fileList.GetList(got));
    }
    control.clear();
    post(LM_FILE_LIST);
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(kListComplete, control.of(CM_FILE_LIST)[0].l);
}

TEST_F(LinkTest, TesterInformationIsReadOrReportedAsTheReplySays) {
    startAnalyzer();
    connect();
    const Bytes whole = testerInfoData();
    const struct {
        const char* name;
        Bytes data;
        std::uint16_t status;
        WPARAM w;
        LPARAM l;
    } cases[] = {
        {"whole", whole, 0, 0, kInfoDone},
        {"cut short", Bytes(whole.begin(), whole.end() - 3), 0, 0, kInfoNotReadable},
        {"a text without its NUL", Bytes(whole.begin(), whole.begin() + 9), 0, 0, kInfoNotReadable},
        {"an analyzer error", whole, 9, 9, kInfoAnalyzerError},
    };
    // The analyzer's error replies carry two more bytes: shorter replies
    // are not looked at and run into their time-out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control.clear();
        analyzer.setTesterInfo(c.data);
        if (c.status)
            analyzer.replaceNext(67, Bytes{0, 67, 0, static_cast<std::uint8_t>(c.status), 0, 0});
        post(LM_TESTER_INFO);
        ASSERT_TRUE(waitFor(CM_TESTER_INFO));
        EXPECT_EQ(c.w, control.of(CM_TESTER_INFO)[0].w);
        EXPECT_EQ(c.l, control.of(CM_TESTER_INFO)[0].l);
    }
    TesterInfoRecord t;
    EXPECT_FALSE(testerInfo.Get(t)); // the last read failed
    analyzer.setTesterInfo(whole);
    control.clear();
    post(LM_TESTER_INFO);
    ASSERT_TRUE(waitFor(CM_TESTER_INFO));
    ASSERT_TRUE(testerInfo.Get(t));
    EXPECT_EQ(L"001A2BC3D4FF", FormatTesterId(t.testerId));
    EXPECT_EQ(L"4.12", t.applicationVersion);
}

TEST_F(LinkTest, NoReplyToTesterInformationStopsEveryRequestUntilTheNextConnect) {
    analyzer.setSilent(67, true);
    startAnalyzer();
    connect();
    post(LM_TESTER_INFO);
    post(LM_FILE_LIST); // deferred behind it
    ASSERT_TRUE(waitFor(CM_TESTER_INFO, 1, 8000));
    EXPECT_EQ(0u, control.of(CM_TESTER_INFO)[0].w);
    EXPECT_EQ(kInfoNoReply, control.of(CM_TESTER_INFO)[0].l);
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(kListNoReply, control.of(CM_FILE_LIST)[0].l);
    control.clear();
    post(LM_FILE_LIST);
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(kListFailed, control.of(CM_FILE_LIST)[0].l);
    EXPECT_EQ(std::vector<std::uint16_t>{67}, ids());
    // The next connect clears it.
    post(LM_CLOSE);
    ASSERT_TRUE(waitFor(CM_CLOSED));
    analyzer.setSilent(67, false);
    analyzer.setTesterInfo(testerInfoData());
    control.clear();
    connect();
    post(LM_TESTER_INFO);
    ASSERT_TRUE(waitFor(CM_TESTER_INFO));
    EXPECT_EQ(kInfoDone, control.of(CM_TESTER_INFO)[0].l);
}

TEST_F(LinkTest, AListReplyAfterItsTimeOutIsIgnored) {
    analyzer.setFiles(1, {file("A.BMP")});
    analyzer.setSilent(69, true);
    startAnalyzer();
    connect();
    post(LM_FILE_LIST);
    ASSERT_TRUE(waitFor(CM_FILE_LIST, 1, 10000));
    EXPECT_EQ(kListNoReply, control.of(CM_FILE_LIST)[0].l);
    analyzer.setSilent(69, false);
    ASSERT_TRUE(peer->push(Cat({Bytes{0, 69, 0, 0, 0, 1, 1}, Text("LATE"),
                                Bytes{3, 5, 7, 0xE8, 0, 0, 0}, Text(""), Text(""), Text("")})));
    kvtest::PumpFor(500);
    EXPECT_EQ(1u, control.of(CM_FILE_LIST).size());
    std::vector<SnapshotEntry> got;
    EXPECT_FALSE(fileList.GetList(got));
}

TEST_F(LinkTest, TapsAndKeysGoOutWithoutAwaitingAReply) {
    startAnalyzer();
    connect();
    post(LM_TAP, 0, MAKELPARAM(10, 470));
    post(LM_KEY, 0, 8);
    post(LM_TESTER_INFO);
    ASSERT_TRUE(waitForRequests(3));
    const auto r = analyzer.requests();
    EXPECT_EQ((Bytes{0, 65, 0, 0, 0, 10, 0, 0, 0x01, 0xD6}), r[0]);
    EXPECT_EQ((Bytes{0, 66, 0, 0, 0, 8}), r[1]);
    EXPECT_EQ((Bytes{0, 67}), r[2]);
}

TEST_F(LinkTest, ASecondDeferredRequestReplacesTheFirst) {
    analyzer.setSilent(63, true);
    analyzer.setTesterInfo(testerInfoData());
    startAnalyzer();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitForRequests(1));
    post(LM_FILE_LIST);
    post(LM_TESTER_INFO); // replaces the file list, which is told it did not go out
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(kListFailed, control.of(CM_FILE_LIST)[0].l);
    analyzer.setSilent(63, false);
    post(LM_LIVE_OFF);
    ASSERT_TRUE(peer->push(analyzer.screenReply()));
    ASSERT_TRUE(waitFor(CM_TESTER_INFO));
    EXPECT_EQ(kInfoDone, control.of(CM_TESTER_INFO)[0].l);
    EXPECT_EQ((std::vector<std::uint16_t>{63, 67}), ids());
}

TEST_F(LinkTest, ACloseTellsEveryWaitingPartyItsRequestWasNotSent) {
    analyzer.setSilent(67, true);
    startAnalyzer();
    connect();
    post(LM_TESTER_INFO);
    ASSERT_TRUE(waitForRequests(1));
    SnapshotEntry e;
    e.fileName = L"A.BMP";
    post(LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
    post(LM_CLOSE);
    ASSERT_TRUE(waitFor(CM_CLOSED));
    ASSERT_EQ(1u, control.of(CM_TESTER_INFO).size());
    EXPECT_EQ(static_cast<WPARAM>(kLinkNotUsable), control.of(CM_TESTER_INFO)[0].w);
    EXPECT_EQ(kInfoNotSent, control.of(CM_TESTER_INFO)[0].l);
    ASSERT_EQ(1u, control.of(CM_FILE_DONE).size());
    EXPECT_EQ(kFileFailed, control.of(CM_FILE_DONE)[0].l);
}

TEST_F(LinkTest, ARequestDeferredBehindABadScreenIsToldItWasNotSent) {
    analyzer.setSilent(63, true);
    startAnalyzer();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitForRequests(1));
    post(LM_TESTER_INFO);
    kvtest::PumpFor(100);
    ASSERT_TRUE(peer->push(Bytes{0, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 'B', 'M'}));
    ASSERT_TRUE(waitFor(CM_TESTER_INFO));
    EXPECT_EQ(kScreenBad, control.of(CM_SCREEN).at(0).l);
    EXPECT_EQ(kInfoNotSent, control.of(CM_TESTER_INFO)[0].l);
    EXPECT_EQ(std::vector<std::uint16_t>{63}, ids());
}

TEST_F(LinkTest, FilesAreFetchedFromTheirSourceAndDecodedIntoTheScreen) {
    analyzer.setFileData("A.BMP", testersim::AnalyzerPersonality::screenFile(
                                      std::vector<std::uint8_t>(1024, 0), Pattern(4, 2)));
    startAnalyzer();
    connect();
    SnapshotEntry e;
    e.fileName = L"A.BMP";
    e.source = 2;
    post(LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
    ASSERT_TRUE(waitFor(CM_FILE_DONE));
    EXPECT_EQ(kFileDecoded, control.of(CM_FILE_DONE)[0].l);
    EXPECT_TRUE(storedPicture() == Pattern(4, 2));
    const auto r = analyzer.requests();
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ((Bytes{0, 70, 2}), r[0]);
    EXPECT_EQ(Cat({Bytes{0, 68}, Text("A.BMP")}), r[1]);

    const struct {
        const char* name;
        std::uint16_t id, status;
        WPARAM w;
        LPARAM l;
    } cases[] = {
        {"no longer there", 68, 3, 3, kFileAnalyzerError},
        {"not in upload mode", 68, 5, 5, kFileAnalyzerError},
        {"not enough memory", 68, 1, 1, kFileAnalyzerError},
        {"no source", 70, 2, 2, kFileAnalyzerError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control.clear();
        analyzer.setStatus(c.id, c.status);
        post(LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
        ASSERT_TRUE(waitFor(CM_FILE_DONE));
        EXPECT_EQ(c.w, control.of(CM_FILE_DONE)[0].w);
        EXPECT_EQ(c.l, control.of(CM_FILE_DONE)[0].l);
        analyzer.setStatus(c.id, 0);
    }
    control.clear();
    analyzer.replaceNext(68, Bytes{0, 68, 0, 0, 'B', 'M'});
    post(LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
    ASSERT_TRUE(waitFor(CM_FILE_DONE));
    EXPECT_EQ(kFileNotDecodable, control.of(CM_FILE_DONE)[0].l);
    EXPECT_TRUE(storedPicture().empty()); // not shown
}

TEST_F(LinkTest, AFileNameTooLongForTheRequestIsRefusedBeforeAnythingGoesOut) {
    startAnalyzer();
    connect();
    SnapshotEntry e;
    e.fileName = std::wstring(254, L'N');
    post(LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
    ASSERT_TRUE(waitFor(CM_FILE_DONE));
    EXPECT_EQ(static_cast<WPARAM>(kFileNameTooLong), control.of(CM_FILE_DONE)[0].w);
    EXPECT_EQ(kFileFailed, control.of(CM_FILE_DONE)[0].l);
    EXPECT_TRUE(ids().empty());
    // 253 bytes fit: the analyzer does not have it.
    e.fileName = std::wstring(253, L'N');
    post(LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
    ASSERT_TRUE(waitFor(CM_FILE_DONE, 2));
    EXPECT_EQ(3u, control.of(CM_FILE_DONE)[1].w);
    ASSERT_EQ(2u, analyzer.requests().size());
    EXPECT_EQ(256u, analyzer.requests()[1].size());
}

} // namespace
