// The connect and the emission ECU scan without the control: the calls each
// step makes of a stand-in data server, where each report leads, and what
// the connect dialog is told.
#include "ControlTexts.h"
#include "FakeDataServer.h"
#include "ObdControlIds.h"
#include "ObdResultFetcher.h"
#include "ObdTexts.h"
#include "OperationSequencer.h"
#include "ServiceResults.h"
#include "VehicleScan.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/FrameQueue.h"
#include "obdcore/ReadinessTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace obdcontrol;
using namespace obdtest;

namespace {

// Counts the requests that the scan makes and answers them at once. Nothing is reported back by
// itself, so each test plays the server's report by calling OnConnected or OnSequenceEnded.
class ScanServer : public FakeDataServer {
public:
    HRESULT connectAnswer = S_OK;
    int connects = 0, infoTypeRequests = 0, infoValueRequests = 0;
    STDMETHODIMP ConnectToVehicle() override {
        ++connects;
        return connectAnswer;
    }
    STDMETHODIMP RequestVehicleInfoTypes() override {
        ++infoTypeRequests;
        return S_OK;
    }
    STDMETHODIMP RequestVehicleInfoValues(SAFEARRAY*) override {
        ++infoValueRequests;
        return S_OK;
    }
};

// Every call goes into one list with its method as prefix, so a single comparison checks which
// methods were called, with which text and in what order.
class RecordingProgress : public IConnectProgress {
public:
    // Stands for the user having the dialog open; tests set it to false to let a report or a
    // cancel arrive after the dialog was closed.
    bool open = true;
    std::vector<std::wstring> calls;
    bool IsOpen() const override { return open; }
    void AddStatusLine(const wchar_t* text) override {
        calls.push_back(L"line:" + std::wstring(text));
    }
    void ShowResult(const wchar_t* text) override {
        calls.push_back(L"result:" + std::wstring(text));
    }
    void Complete(const wchar_t* text) override {
        calls.push_back(L"complete:" + std::wstring(text));
    }
    void Close() override { calls.push_back(L"close"); }
};

class Host : public IVehicleScanHost,
             public ISequencerHost,
             public IResultFetcherOwner,
             public IServiceResultsSource {
public:
    // The owner is set in the body, when the members including the fetcher are built. The
    // sequencer and the results take the host by reference in their initializers instead.
    Host() : queue(10) { fetcher.SetOwner(this); }
    IJ1979Data* DataServer() const override { return server; }
    HWND Window() const override { return nullptr; }
    COperationSequencer& Sequencer() override { return sequencer; }
    CObdResultFetcher& Fetcher() override { return fetcher; }
    CServiceResults& Results() override { return results; }
    CEcuList& EcuList() override { return ecus; }
    CEcuList& SavedEcuList() override { return saved; }
    CObdDataSet* ActiveDataSet() const override { return nullptr; }
    CFrameQueue& FrameQueue() override { return queue; }
    // Posted messages are dropped, so whatever the control would do on receiving them does not
    // happen in these tests.
    void PostPrivate(UINT, WPARAM, LPARAM) override {}
    std::int32_t Protocol() const override { return protocol; }
    void ReadProtocolInfo() override { ++protocolReads; }
    void ReportError(HRESULT hr) override { errors.push_back(hr); }

    // Not owned: the fixture or the test holds the reference and must clear or replace this
    // pointer before releasing the server. Null stands for a control without a data server.
    IJ1979Data* server = nullptr;
    // With 6 the scan asks for information types, with 2 it does not.
    std::int32_t protocol = 6;
    int protocolReads = 0;
    std::vector<HRESULT> errors;
    CEcuList ecus, saved;
    CFrameQueue queue;
    COperationSequencer sequencer{*this};
    CObdResultFetcher fetcher;
    CServiceResults results{*this};
};

class VehicleScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected dialog texts come from the same string resources, so without them the
        // comparisons would mean nothing.
        ASSERT_TRUE(texts.Loaded());
        fake = new ScanServer;
        host.server = fake;
    }
    void TearDown() override {
        // The host outlives TearDown, so its pointer is cleared before the last reference of the
        // fixture goes.
        host.server = nullptr;
        fake->Release();
    }
    const COperationState& Op() const { return host.sequencer.State(); }
    static std::wstring Text(UINT id) { return CWString(id).c_str(); }

    // The order of the members matters: the texts are loaded before anything that may need them,
    // and the scan comes last because it is built with the host and the dialog. Destruction runs
    // the other way round.
    ControlTexts texts{KV_OBDCONTROL_DLL};
    ScanServer* fake = nullptr;
    Host host;
    RecordingProgress dialog;
    CVehicleScan scan{host, dialog};
};

TEST_F(VehicleScanTest, AConnectTheDataServerRefusesShowsWhyInTheDialog) {
    const struct {
        const char* name;
        HRESULT answer;
        std::wstring shown;
    } cases[] = {
        {"accepted", S_OK, L""},
        {"no device", OBD_E_NO_DEVICE, L"result:" + Text(IDS_NO_DEVICE_SELECTED)},
        {"refused", E_ACCESSDENIED, L"result:" + std::wstring(ErrorText(E_ACCESSDENIED).c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.calls.clear();
        fake->connectAnswer = c.answer;
        scan.OnConnectRequest();
        EXPECT_EQ(dialog.calls, c.shown.empty() ? std::vector<std::wstring>{}
                                                : std::vector<std::wstring>{c.shown});
    }
    // One call for each row: a refusal is not tried again.
    EXPECT_EQ(fake->connects, 3);
    dialog.calls.clear();
    // Without a server there is nobody to refuse, yet the dialog still gets a result line, here
    // the text for a bad state.
    host.server = nullptr;
    scan.OnConnectRequest();
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"result:" + Text(IDS_ERR_BAD_STATE)});
}

TEST_F(VehicleScanTest, AConnectReportedStartsTheScanOfEcusDdpsAndInformationTypes) {
    scan.OnConnected(J1979_OK);
    EXPECT_EQ(host.protocolReads, 1);
    EXPECT_EQ(fake->Count("InitializeDataSequence"), 1);
    EXPECT_EQ(fake->Count("RequestECUs"), 1);
    EXPECT_EQ(fake->Count("RequestCurrentDDPs"), 1);
    EXPECT_EQ(fake->infoTypeRequests, 1);
    EXPECT_EQ(fake->Count("StartDataSequence"), 1);
    // The requests only start the sequence. The operation stays at the Support step until
    // OnSequenceEnded is called for it.
    EXPECT_EQ(Op().mode, OperationMode::Scan);
    EXPECT_EQ(Op().step, OperationStep::Support);
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"line:" + Text(IDS_SCANNING)});
}

TEST_F(VehicleScanTest, AJ1850PwmVehicleIsNotAskedForInformationTypes) {
    host.protocol = 2;
    ASSERT_EQ(scan.StartScan(), S_OK);
    EXPECT_EQ(fake->infoTypeRequests, 0);
    // The protocol leaves out one request, not the scan: the current DDPs are still asked for.
    EXPECT_EQ(fake->Count("RequestCurrentDDPs"), 1);
}

TEST_F(VehicleScanTest, AConnectReportThatIsNotASuccessEndsTheConnectInTheDialog) {
    const struct {
        const char* name;
        bool open;
        std::uint32_t code;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"cancelled", true, J1979_ABORTED, {L"close"}},
        {"failed",
         true,
         J1979_NO_RESPONSE,
         {L"result:" + std::wstring(FormatResultText(J1979_NO_RESPONSE).c_str())}},
        {"dialog closed", false, J1979_OK, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.calls.clear();
        dialog.open = c.open;
        scan.OnConnected(c.code);
        EXPECT_EQ(dialog.calls, c.calls);
        // The server is shared by the rows and its counts add up, so 0 after each row means that
        // no row so far has started a scan.
        EXPECT_EQ(fake->Count("RequestECUs"), 0);
        EXPECT_TRUE(Op().IsIdle());
    }
}

TEST_F(VehicleScanTest, AScanIsRefusedWithoutADataServerOrWhileSomethingRuns) {
    // The running operation is set by hand, and must be cleared before the second part; otherwise
    // the missing server would be hidden behind OBD_E_IN_PROGRESS.
    host.sequencer.State().mode = OperationMode::Retrieval;
    EXPECT_EQ(scan.StartScan(), OBD_E_IN_PROGRESS);
    host.sequencer.SetIdle();
    host.server = nullptr;
    EXPECT_EQ(scan.StartScan(), OBD_E_ABNORMAL_STATE);
    // A refusal is both returned to the caller and reported to the host, once each and in this
    // order.
    EXPECT_EQ(host.errors, (std::vector<HRESULT>{OBD_E_IN_PROGRESS, OBD_E_ABNORMAL_STATE}));
    host.server = fake;
    EXPECT_EQ(fake->Count("RequestECUs"), 0);
}

TEST_F(VehicleScanTest, TheScansSupportStepLeadsToTheVinAndReadinessWhenTheEcusHaveThem) {
    // An ECU that lists this DDP among its supported ones is what makes the scan ask for readiness
    // values.
    const std::int32_t supported = GetMonitorSupportedDdp(0);
    const struct {
        const char* name;
        bool vinType;
        std::vector<std::int32_t> ddps;
        int vinRequests, valueRequests;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"VIN and readiness", true, {supported}, 1, 1, {L"line:" + Text(IDS_RETRIEVING_VIN)}},
        {"VIN only", true, {}, 1, 0, {L"line:" + Text(IDS_RETRIEVING_VIN)}},
        {"readiness only", false, {supported}, 0, 1, {L"line:" + Text(IDS_RETRIEVING_VIN)}},
        {"neither: connected", false, {}, 0, 0, {L"complete:" + Text(IDS_CONNECTED)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own for each row lets the counts start at 0. The dialog calls, the
        // sequencer and the ECU list belong to the fixture and have to be reset by hand.
        ScanServer* server = new ScanServer;
        host.server = server;
        dialog.calls.clear();
        host.sequencer.SetIdle();
        host.ecus.Clear();
        host.ecus.Add(0x7E8, 2, 1, CWString(L"ECU"));
        // Find hands out the record inside the list, so the support flags are set where the scan
        // will read them.
        CEcuRecord& ecu = *host.ecus.Find(0x7E8);
        ecu.vehicleInfoSupported[0] = c.vinType ? 1 : 0;
        ecu.supportedDdps = c.ddps;
        scan.OnSequenceEnded(OperationStep::Support, J1979_OK);
        EXPECT_EQ(server->infoValueRequests, c.vinRequests);
        EXPECT_EQ(server->Count("RequestCurrentDDPValues"), c.valueRequests);
        EXPECT_EQ(dialog.calls, c.calls);
        // One request is enough to go on to the Values step. With neither there is nothing to wait
        // for, and the scan reports the connection complete at once.
        const bool runs = c.vinRequests || c.valueRequests;
        EXPECT_EQ(Op().step, runs ? OperationStep::Values : OperationStep::None);
        // The host goes back to the fixture's server before this one is released, or it would keep
        // a pointer to a deleted object.
        host.server = fake;
        server->Release();
    }
}

TEST_F(VehicleScanTest, TheValuesStepConnectsAndAFailedStepShowsItsResult) {
    scan.OnSequenceEnded(OperationStep::Values, J1979_OK);
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"complete:" + Text(IDS_CONNECTED)});
    dialog.calls.clear();
    // A failed Support step must not go on to the values: the result is shown and no new sequence
    // is set up.
    scan.OnSequenceEnded(OperationStep::Support, J1979_NO_RESPONSE);
    EXPECT_EQ(dialog.calls,
              std::vector<std::wstring>{L"result:" +
                                        std::wstring(FormatResultText(J1979_NO_RESPONSE).c_str())});
    EXPECT_EQ(fake->Count("InitializeDataSequence"), 0);
}

TEST_F(VehicleScanTest, ACancelInTheOpenDialogAsksTheDataServerAndMarksTheConnectGivenUp) {
    // The closed dialog comes first, so the count of 0 proves that a late cancel never reaches the
    // server. With the dialog open the same call sends one request.
    dialog.open = false;
    scan.OnCancel();
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 0);
    dialog.open = true;
    scan.OnCancel();
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 1);
    EXPECT_EQ(Op().mode, OperationMode::Cancelling);
}

} // namespace
