// The steps of a vehicle health or snaplist retrieval without the control:
// the requests each step makes of a stand-in data server, recorded in order
// and compared with the expected list, and the step that follows each.
#include "BusyCursor.h"
#include "ControlTexts.h"
#include "FakeDataServer.h"
#include "ObdControlIds.h"
#include "ObdResultFetcher.h"
#include "OperationSequencer.h"
#include "RetrievalSteps.h"
#include "ServiceResults.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/FrameQueue.h"
#include "obdcore/ObdDataSet.h"
#include "obdcore/ReadinessTables.h"
#include "obdcore/SnaplistConfigBase.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace obdcontrol;
using namespace obdtest;

namespace {

using Calls = std::vector<std::string>;

// Logs each request and sequence call in order.
class LoggingServer : public FakeDataServer {
public:
    // Requests and sequence calls share this one list, so a test compares a whole step, order
    // included, with one expected value. Nothing in the server empties it; a test that runs
    // several cases clears it between them.
    Calls log;
    // What StartDataSequence answers. With a failure code here the requests before it still
    // succeed, so a step fails at its very end, when the sequence is to start.
    HRESULT refuseSequence = S_OK;
    STDMETHODIMP RequestCurrentDDPs() override { return Log("CurrentDDPs"); }
    STDMETHODIMP RequestCurrentDDPValues(SAFEARRAY*) override { return Log("CurrentDDPValues"); }
    STDMETHODIMP RequestFreezeFrameDDPs(unsigned char) override { return Log("FreezeFrameDDPs"); }
    STDMETHODIMP RequestFreezeFrameDDPValues(unsigned char, SAFEARRAY*) override {
        return Log("FreezeFrameDDPValues");
    }
    STDMETHODIMP RequestStoredDTCs() override { return Log("StoredDTCs"); }
    STDMETHODIMP RequestPendingDTCs() override { return Log("PendingDTCs"); }
    STDMETHODIMP RequestO2SensorTIDs(unsigned char) override { return Log("O2SensorTIDs"); }
    STDMETHODIMP RequestO2SensorTestResults(unsigned char) override {
        return Log("O2SensorTestResults");
    }
    STDMETHODIMP RequestOBDMonitoringTIDs() override { return Log("MonitoringTIDs"); }
    STDMETHODIMP RequestOBDMonitoringTIDResults(SAFEARRAY*) override {
        return Log("MonitoringTIDResults");
    }
    STDMETHODIMP RequestVehicleInfoTypes() override { return Log("VehicleInfoTypes"); }
    STDMETHODIMP RequestVehicleInfoValues(SAFEARRAY*) override { return Log("VehicleInfoValues"); }
    STDMETHODIMP InitializeDataSequence() override { return Log("Initialize"); }
    // The entry is written before the refusal is returned, so a refused sequence still shows
    // "Start" in the expected list.
    STDMETHODIMP StartDataSequence() override {
        Log("Start");
        return refuseSequence;
    }

private:
    // Answers S_OK for whatever it records, which lets a step go on to its next request. The
    // arguments are not kept: a test sees that DDP values were asked, not which ones.
    HRESULT Log(const char* call) {
        log.push_back(call);
        return S_OK;
    }
};

// Turns the three progress calls into strings in one list, so their order and content are compared
// together. A status line is kept by its resource id, a result by its text.
class RecordingProgress : public IRetrievalProgress {
public:
    std::vector<std::wstring> calls;
    void AddStatusLineId(UINT id) override { calls.push_back(L"line:" + std::to_wstring(id)); }
    void ShowResult(const wchar_t* text) override {
        calls.push_back(L"result:" + std::wstring(text));
    }
    void Finish() override { calls.push_back(L"finish"); }
};

// The tests fill the fields by hand and no configuration is read from or written to a stream, so
// Serialize has nothing to do.
class TestConfig : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// One object plays all four roles, so the steps, the sequencer, the fetcher and the results reader
// work on the same ECU lists, server and operation state. Calls that leave the steps, such as the
// start of the data or an error, become entries in events.
class Host : public IRetrievalHost,
             public ISequencerHost,
             public IResultFetcherOwner,
             public IServiceResultsSource {
public:
    // The fetcher gets its owner here, in the body, when all members exist. The sequencer and the
    // results are given the host in their initializers instead.
    Host() : queue(10) { fetcher.SetOwner(this); }
    IJ1979Data* DataServer() const override { return server; }
    HWND Window() const override { return nullptr; }
    COperationSequencer& Sequencer() override { return sequencer; }
    CObdResultFetcher& Fetcher() override { return fetcher; }
    CServiceResults& Results() override { return results; }
    CEcuList& EcuList() override { return ecus; }
    CEcuList& SavedEcuList() override { return saved; }
    CBusyCursor& Cursor() override { return cursor; }
    CObdDataSet* ActiveDataSet() const override { return set; }
    // Dereferences config, so it must be set before a step asks for the active configuration.
    // SetUp points it at the fixture's own.
    const CSnaplistConfigBase& ActiveConfig() const override { return *config; }
    bool IsCanProtocol() override { return can; }
    CFrameQueue& FrameQueue() override { return queue; }
    // Posted messages are dropped, as there is no window. Nothing moves on to the next step by
    // itself: a test calls OnStepDone to report that a step is done.
    void PostPrivate(UINT, WPARAM, LPARAM) override {}
    // Derived from the same flag as IsCanProtocol, so the two answers cannot disagree within a
    // test.
    std::int32_t Protocol() const override { return can ? 6 : 3; }
    void StartFrameQueue() override { events.push_back("frame queue"); }
    void BeginHealthData() override { events.push_back("health data"); }
    void BeginSnaplistData() override { events.push_back("snaplist data"); }
    void SnaplistStepFailed(HRESULT) override { events.push_back("snaplist step failed"); }
    void ReportError(HRESULT) override { events.push_back("error"); }
    void NothingToRetrieve() override { events.push_back("nothing"); }

    // A plain pointer without a reference of its own; the fixture releases the server.
    IJ1979Data* server = nullptr;
    CObdDataSet* set = nullptr;
    const CSnaplistConfigBase* config = nullptr;
    bool can = false;
    // Kept apart from the server's log: this list tells where control went after the steps, the
    // log what was asked on the way.
    Calls events;
    CEcuList ecus, saved;
    CFrameQueue queue;
    CBusyCursor cursor;
    // Declared after the lists, the queue and the cursor, so these are built before the sequencer,
    // the fetcher and the results, and destroyed after them.
    COperationSequencer sequencer{*this};
    CObdResultFetcher fetcher;
    CServiceResults results{*this};
};

class RetrievalStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(texts.Loaded());
        fake = new LoggingServer;
        host.server = fake;
        host.set = &set;
        host.config = &config;
        // One ECU is enough to steer the choice of steps. Ecu() looks it up by this id, so the two
        // must stay the same.
        host.ecus.Add(0x7E8, 2, 1, CWString(L"ECU"));
    }
    // The host is a member and is destroyed after this call, so its pointer is cleared before the
    // release. Its members then find no server on their way out instead of a released one.
    void TearDown() override {
        host.server = nullptr;
        fake->Release();
    }
    CEcuRecord& Ecu() { return *host.ecus.Find(0x7E8); }
    // Writes the operation state directly, so a test can begin in the middle of a retrieval. No
    // request is made for it and the log stays as it was.
    void Running(OperationPurpose purpose, OperationStep step) {
        host.sequencer.State().mode = OperationMode::Retrieval;
        host.sequencer.State().step = step;
        host.sequencer.State().purpose = purpose;
    }
    const COperationState& Op() const { return host.sequencer.State(); }

    ControlTexts texts{KV_OBDCONTROL_DLL};
    LoggingServer* fake = nullptr;
    Host host;
    CObdDataSet set;
    TestConfig config;
    RecordingProgress dialog;
    // Declared after host and dialog, which it is built from, so both outlive it.
    CRetrievalSteps steps{host, dialog};
};

// The lists fix the order too: Initialize, the requests, then Start. In health mode the freeze
// frame DDPs and monitoring TIDs are asked even without any DDPs; in snaplist mode neither is.
TEST_F(RetrievalStepsTest, TheHealthSupportStepAsksWhatTheHealthRequestWants) {
    const struct {
        const char* name;
        std::int32_t mode;
        // An empty list leaves out the CurrentDDPs request.
        std::vector<std::int32_t> ddps;
        // Sets the flag and, further down, one id with it. VehicleInfoTypes is expected in the row
        // where both are set.
        bool infoFlag;
        Calls calls;
    } cases[] = {
        {"health request with DDPs and information",
         kConfigModeHealth,
         {12},
         true,
         {"Initialize", "CurrentDDPs", "FreezeFrameDDPs", "MonitoringTIDs", "VehicleInfoTypes",
          "Start"}},
        {"health request without DDPs",
         kConfigModeHealth,
         {},
         false,
         {"Initialize", "FreezeFrameDDPs", "MonitoringTIDs", "Start"}},
        {"a snaplist's DDPs only",
         kConfigModeSnaplist,
         {12},
         false,
         {"Initialize", "CurrentDDPs", "Start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->log.clear();
        dialog.calls.clear();
        // No answer arrives in this test, so the support step of the row before is still running.
        // Without this the next row would start on top of it.
        host.sequencer.SetIdle();
        TestConfig health;
        health.mode = c.mode;
        health.requestDdps = c.ddps;
        health.auxiliaryFlag2 = c.infoFlag;
        if (c.infoFlag)
            health.auxiliaryIds2 = {3};
        steps.StartHealthSupport(health);
        EXPECT_EQ(fake->log, c.calls);
        // The status line must be the whole list. A result or a finish here would mean the dialog
        // ended while the sequence still runs.
        EXPECT_EQ(dialog.calls,
                  std::vector<std::wstring>{L"line:" + std::to_wstring(IDS_HEALTH_SUPPORTED)});
        EXPECT_EQ(Op().step, OperationStep::Support);
        // Holds for the snaplist row as well: the purpose comes from the entry point, not from the
        // configuration's mode.
        EXPECT_EQ(Op().purpose, OperationPurpose::VehicleHealth);
    }
}

// The sequence is initialized before the step finds that there is nothing to ask, so the log holds
// Initialize without a Start.
TEST_F(RetrievalStepsTest, AHealthRequestThatAsksNothingIsABadConfiguration) {
    TestConfig nothing;
    steps.StartHealthSupport(nothing);
    EXPECT_EQ(fake->log, Calls{"Initialize"});
    // Asserted, not just expected, because the next line reads the second entry. The result comes
    // after another call, so the dialog was already in use when the step gave up.
    ASSERT_EQ(dialog.calls.size(), 2u);
    EXPECT_EQ(dialog.calls[1], L"result:" + std::wstring(CWString(IDS_HEALTH_BAD_CONFIG).c_str()));
    EXPECT_TRUE(Op().IsIdle());
}

// Each row sets what the ECU and the data set offer and reports one step as done. Steps with
// nothing to ask are passed over, and when none is left the data begin.
TEST_F(RetrievalStepsTest, EachHealthStepLeadsToTheNextStepThatHasSomethingToAsk) {
    // Given to the ECU in rows without scalings. It leads to no request, because the
    // configuration's monitor list is empty.
    const std::int32_t misfire = GetMonitorSupportedDdp(0);
    const struct {
        const char* name;
        OperationStep done;
        bool freezeFrameDtc; // the ECU stores the freeze frame's code
        bool scalings;       // the ECU has scaling DDPs
        std::uint8_t o2;     // the data set's oxygen sensor selection
        bool can;
        Calls calls;
        OperationStep next; // None: the data begin
        Calls events;
    } cases[] = {
        {"support, freeze frame code",
         OperationStep::Support,
         true,
         false,
         0,
         false,
         {"Initialize", "FreezeFrameDDPValues", "Start"},
         OperationStep::FreezeFrameDtc,
         {}},
        {"support, support values",
         OperationStep::Support,
         false,
         true,
         0,
         false,
         {"Initialize", "CurrentDDPValues", "Start"},
         OperationStep::SupportValues,
         {}},
        {"support, nothing more",
         OperationStep::Support,
         false,
         false,
         0,
         false,
         {"Initialize"},
         OperationStep::None,
         {"health data"}},
        {"support values, oxygen sensor tests",
         OperationStep::SupportValues,
         false,
         false,
         0x03,
         false,
         {"Initialize", "O2SensorTIDs", "Start"},
         OperationStep::O2SensorTids,
         {}},
        {"support values, CAN has no oxygen sensor tests",
         OperationStep::SupportValues,
         false,
         false,
         0x03,
         true,
         {},
         OperationStep::None,
         {"health data"}},
        {"oxygen sensor tests done",
         OperationStep::O2SensorTids,
         false,
         false,
         0x03,
         false,
         {},
         OperationStep::None,
         {"health data"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->log.clear();
        host.events.clear();
        TestConfig health;
        health.mode = kConfigModeHealth;
        // Keeps the monitors out of the support values, so the ECU's scalings decide alone: with
        // 149 in its list CurrentDDPValues is asked, without it nothing is.
        health.monitors = {};
        host.config = &health;
        host.can = c.can;
        Ecu().freezeFrameDdps =
            c.freezeFrameDtc ? std::vector<std::int32_t>{24} : std::vector<std::int32_t>{};
        Ecu().supportedDdps =
            c.scalings ? std::vector<std::int32_t>{149} : std::vector<std::int32_t>{misfire};
        set.o2Selection = c.o2;
        // The state names the same step that is then reported as done, as it would after a step
        // that really ran.
        Running(OperationPurpose::VehicleHealth, c.done);
        steps.OnStepDone(c.done);
        // The third row logs Initialize alone: a sequence is opened before it turns out that the
        // support values have nothing to ask. The last two rows log nothing, so the oxygen sensor
        // check comes before any sequence is opened.
        EXPECT_EQ(fake->log, c.calls);
        EXPECT_EQ(host.events, c.events);
        // For None the events already show that the data began, so the step left in the state is
        // not compared.
        if (c.next != OperationStep::None) {
            EXPECT_EQ(Op().step, c.next);
        }
        // The local configuration ends with this pass, so the host must not go on pointing at it.
        host.config = &config;
    }
}

// One operation is walked through its steps without a reset. The Snaplist purpose set by Running
// sends the end of the support steps to BeginSnaplistData instead of BeginHealthData.
TEST_F(RetrievalStepsTest, ASnaplistGoesFromItsSupportStepsStraightToItsData) {
    TestConfig snaplist;
    snaplist.confirmedDtcs = 1;
    host.config = &snaplist;
    // Together with the confirmed codes flag this gives the support step a freeze frame code to
    // ask for, so the data do not begin yet.
    Ecu().freezeFrameDdps = {24};
    Running(OperationPurpose::Snaplist, OperationStep::Support);
    steps.OnStepDone(OperationStep::Support);
    EXPECT_EQ(Op().step, OperationStep::FreezeFrameDtc);
    EXPECT_EQ(Op().purpose, OperationPurpose::Snaplist);
    EXPECT_TRUE(host.events.empty());
    // No scalings and no monitors: nothing to ask of the support values.
    steps.OnStepDone(OperationStep::FreezeFrameDtc);
    EXPECT_EQ(host.events, Calls{"snaplist data"});
    host.events.clear();
    // A health retrieval may ask for oxygen sensor tests at this point; the snaplist goes on to
    // its data.
    steps.OnStepDone(OperationStep::SupportValues);
    EXPECT_EQ(host.events, Calls{"snaplist data"});
    // The values step of a snaplist runs on: nothing follows it.
    host.events.clear();
    steps.OnStepDone(OperationStep::Values);
    EXPECT_TRUE(host.events.empty());
    // Covers the whole walk: a snaplist's steps report through the host, and the dialog hears
    // nothing.
    EXPECT_TRUE(dialog.calls.empty());
}

// The same refusal is met twice, with the purpose as the main difference. In both halves the
// freeze frame request goes through and the start of the sequence fails.
TEST_F(RetrievalStepsTest, AFailingStepEndsASnaplistInItsViewAndAHealthRetrievalInTheDialog) {
    fake->refuseSequence = E_ACCESSDENIED;
    Ecu().freezeFrameDdps = {24};
    TestConfig snaplist;
    snaplist.confirmedDtcs = 1;
    host.config = &snaplist;
    Running(OperationPurpose::Snaplist, OperationStep::Support);
    steps.OnStepDone(OperationStep::Support);
    EXPECT_EQ(host.events, Calls{"snaplist step failed"});
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_TRUE(Op().IsIdle());

    host.events.clear();
    TestConfig health;
    health.mode = kConfigModeHealth;
    host.config = &health;
    // The first failure left the operation idle, so the running state has to be written again.
    Running(OperationPurpose::VehicleHealth, OperationStep::Support);
    steps.OnStepDone(OperationStep::Support);
    EXPECT_TRUE(host.events.empty());
    ASSERT_EQ(dialog.calls.size(), 1u);
    // A search from position 0 backwards can match at the front alone, so this is a prefix test.
    // The text after the prefix is not compared.
    EXPECT_EQ(dialog.calls[0].rfind(L"result:", 0), 0u);
    EXPECT_TRUE(Op().IsIdle());
}

// The requests draw on two sources: the stored and pending codes on the configuration, the DDP
// values and monitor results on the data set that the support steps would have filled.
TEST_F(RetrievalStepsTest, TheHealthValuesStepAsksEveryResultItsDataSetCanTakeThenRuns) {
    TestConfig health;
    health.mode = kConfigModeHealth;
    health.requestDdps = {12};
    health.confirmedDtcs = 1;
    health.pendingDtcs = 1;
    set.requestedDdps = {12};
    set.monitorTids = {1};
    steps.StartHealthValues(health);
    // The outer parentheses keep the commas of the braced list inside one macro argument.
    EXPECT_EQ(fake->log, (Calls{"Initialize", "CurrentDDPValues", "StoredDTCs", "PendingDTCs",
                                "MonitoringTIDResults", "Start"}));
    // The values step starts the frame queue; the support steps in the table above do not.
    EXPECT_EQ(host.events, Calls{"frame queue"});
    EXPECT_EQ(Op().step, OperationStep::Values);
    EXPECT_EQ(dialog.calls,
              std::vector<std::wstring>{L"line:" + std::to_wstring(IDS_HEALTH_RETRIEVING)});
}

// The same lack of requests ends in two places: a health retrieval writes a result in the dialog,
// a snaplist calls NothingToRetrieve. Neither starts the sequence it has initialized.
TEST_F(RetrievalStepsTest, AValuesStepWithNothingToAskEndsWithoutASequence) {
    TestConfig health;
    health.mode = kConfigModeHealth;
    steps.StartHealthValues(health);
    EXPECT_EQ(fake->log, Calls{"Initialize"});
    // The result stands alone: the retrieving line is not put up for a step that has nothing to
    // retrieve.
    EXPECT_EQ(dialog.calls,
              std::vector<std::wstring>{L"result:" +
                                        std::wstring(CWString(IDS_NOTHING_SUPPORTED).c_str())});
    EXPECT_TRUE(Op().IsIdle());

    TestConfig snaplist;
    host.config = &snaplist;
    fake->log.clear();
    steps.StartSnaplistValues();
    EXPECT_EQ(fake->log, Calls{"Initialize"});
    EXPECT_EQ(host.events, Calls{"nothing"});
    EXPECT_TRUE(Op().IsIdle());
}

// StartSnaplistValues takes no configuration and reads the host's active one, so host.config must
// be set before the call.
TEST_F(RetrievalStepsTest, ASnaplistsValuesRunContinuouslyWithItsCodes) {
    TestConfig snaplist;
    snaplist.requestDdps = {12, 13};
    snaplist.pendingDtcs = 1;
    host.config = &snaplist;
    // Both DDPs go out in a single CurrentDDPValues request.
    set.requestedDdps = {12, 13};
    steps.StartSnaplistValues();
    EXPECT_EQ(fake->log, (Calls{"Initialize", "CurrentDDPValues", "PendingDTCs", "Start"}));
    EXPECT_EQ(host.events, Calls{"frame queue"});
    EXPECT_EQ(Op().purpose, OperationPurpose::Snaplist);
    EXPECT_EQ(Op().step, OperationStep::Values);
}

// No answer follows the first sequence. The rows below write the supported types into the ECU's
// record themselves and go on from there.
TEST_F(RetrievalStepsTest, TheVehicleInformationAsksItsTypesThenTheCalibrationsTheEcusSupport) {
    steps.StartVehicleInfoSupport();
    EXPECT_EQ(fake->log, (Calls{"Initialize", "VehicleInfoTypes", "Start"}));
    EXPECT_EQ(Op().mode, OperationMode::VehicleInfo);
    EXPECT_EQ(Op().step, OperationStep::Support);
    EXPECT_EQ(dialog.calls,
              std::vector<std::wstring>{L"line:" + std::to_wstring(IDS_INFO_RETRIEVING)});

    const struct {
        const char* name;
        // Support flags read by position. A 1 at index 1 or index 2 is enough for the request; {1,
        // 0, 0, 1} has neither and asks nothing.
        std::array<std::int32_t, 4> types;
        bool refuse;
        Calls calls;
        // The return value. It is also true when there is nothing to ask, so it does not tell
        // whether a sequence runs; false stands for the refused one.
        bool valid;
        bool runs;
    } cases[] = {
        {"ids and numbers",
         {1, 1, 1, 0},
         false,
         {"Initialize", "VehicleInfoValues", "Start"},
         true,
         true},
        {"numbers only",
         {0, 0, 1, 0},
         false,
         {"Initialize", "VehicleInfoValues", "Start"},
         true,
         true},
        {"neither", {1, 0, 0, 1}, false, {}, true, false},
        {"sequence refused",
         {0, 1, 0, 0},
         true,
         {"Initialize", "VehicleInfoValues", "Start"},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->log.clear();
        dialog.calls.clear();
        fake->refuseSequence = c.refuse ? E_ACCESSDENIED : S_OK;
        Ecu().vehicleInfoSupported = c.types;
        // A row that ends leaves the operation idle, so the mode is put back for the next one.
        host.sequencer.State().mode = OperationMode::VehicleInfo;
        EXPECT_EQ(steps.RequestCalibrationInfo(), c.valid);
        // With neither type supported the log stays empty: the types are looked at before a
        // sequence is initialized, unlike in the values steps.
        EXPECT_EQ(fake->log, c.calls);
        if (c.runs) {
            EXPECT_EQ(Op().step, OperationStep::Values);
            EXPECT_TRUE(dialog.calls.empty());
        } else {
            EXPECT_TRUE(Op().IsIdle());
            ASSERT_EQ(dialog.calls.size(), 1u);
            EXPECT_EQ(dialog.calls[0].rfind(L"result:", 0), 0u);
        }
    }
}

} // namespace
