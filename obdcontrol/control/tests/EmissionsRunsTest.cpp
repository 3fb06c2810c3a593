// Clearing the codes and enabling the leak test without the control: each
// run against a stand-in data server, with the dialog as a recorder of what
// it is told to show and the sequencer holding what runs.
#include "BusyCursor.h"
#include "ClearCodesRun.h"
#include "ControlTexts.h"
#include "FakeDataServer.h"
#include "LeakTestRun.h"
#include "ObdControlIds.h"
#include "ObdTexts.h"
#include "OperationSequencer.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace obdcontrol;
using namespace obdtest;

namespace {

// The test ids make the engine the higher one, so a list that puts 07E9 first cannot have come
// from sorting by id.
constexpr ULONG kTransmission = 0x7E8;
constexpr ULONG kEngine = 0x7E9;

// Answers per ECU for the clear and the leak test.
class EmissionsServer : public FakeDataServer {
public:
    // An ECU missing from this map reads as status 0, cleared. An entry in clearStatusRefused wins
    // over it and makes the read itself fail.
    std::map<ULONG, LONG> clearStatus;
    std::map<ULONG, HRESULT> clearStatusRefused;
    // A missing entry gives a null array, an entry with an empty vector gives an array of no
    // elements. The leak test treats the two differently, so a case must choose between them on
    // purpose.
    std::map<ULONG, std::vector<BYTE>> tids;
    std::map<ULONG, BYTE> leakValues;
    // DDP 0 per ECU for the recheck: {state, stored codes}.
    std::map<ULONG, std::pair<bool, LONG>> storedCodes;
    // Returned by the request itself, before any completion could be reported.
    HRESULT clearRefusal = S_OK;

    // The base call keeps the request visible to Count. It would also fire the completion, which
    // the fixture turns off through answerClear so that a test reports it by hand.
    STDMETHODIMP RequestClearEmissionsInfo() override {
        FakeDataServer::RequestClearEmissionsInfo();
        return clearRefusal;
    }

    STDMETHODIMP GetEmissionsClearStatus(ULONG ecu, LONG* status) override {
        // The refusal leaves status unwritten, so the caller has to go by the HRESULT.
        if (clearStatusRefused.count(ecu))
            return clearStatusRefused[ecu];
        *status = clearStatus.count(ecu) ? clearStatus[ecu] : 0;
        return S_OK;
    }
    STDMETHODIMP GetOnboardControlTIDsByECU(ULONG ecu, SAFEARRAY** out) override {
        *out = nullptr;
        // Success with a null array means the ECU lists no tests at all.
        if (!tids.count(ecu))
            return S_OK;
        const std::vector<BYTE>& t = tids[ecu];
        *out = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(t.size()));
        // SafeArrayPutElement copies the byte out of the vector. The cast is needed because its
        // parameter is a plain void pointer, although nothing is written through it.
        for (LONG i = 0; i < static_cast<LONG>(t.size()); ++i)
            ::SafeArrayPutElement(*out, &i, const_cast<BYTE*>(&t[i]));
        return S_OK;
    }
    // This override does not go through the base class, so Count never sees the read;
    // leakResultReads takes its place. The result comes from the base's leakResults map, the value
    // from leakValues, and both fall back to 0.
    STDMETHODIMP GetOnboardControlResultsByECU(ULONG ecu, BYTE tid, LONG* result,
                                               BYTE* value) override {
        ++leakResultReads;
        lastTid = tid;
        *result = leakResults.count(ecu) ? leakResults[ecu] : 0;
        *value = leakValues.count(ecu) ? leakValues[ecu] : 0;
        return S_OK;
    }
    // Unlike the base version this fires no completion, so the run stays in its Values step until
    // the test calls OnControlCompleted.
    STDMETHODIMP RequestOnboardControl(BYTE tid) override {
        ++controlRequests;
        lastTid = tid;
        return S_OK;
    }
    STDMETHODIMP GetCurrentDDPValuesByECU(ULONG ecu, SAFEARRAY** states,
                                          SAFEARRAY** values) override {
        // An ECU without an entry reports a count that was read and is 0. With {true, 2} it
        // reports two stored codes, with {false, 2} the same count marked as not read.
        const auto [read, count] =
            storedCodes.count(ecu) ? storedCodes[ecu] : std::pair<bool, LONG>{true, 0};
        *states = ::SafeArrayCreateVector(VT_BOOL, 0, 1);
        *values = ::SafeArrayCreateVector(VT_VARIANT, 0, 1);
        LONG at = 0;
        // COM's true is -1, so the bool is converted explicitly and not stored as 1.
        VARIANT_BOOL state = read ? VARIANT_TRUE : VARIANT_FALSE;
        ::SafeArrayPutElement(*states, &at, &state);
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = count;
        ::SafeArrayPutElement(*values, &at, &v);
        return S_OK;
    }
    // These counters last as long as the fixture. A test that loops over cases must reset the ones
    // it compares against a per-case number.
    int leakResultReads = 0;
    int controlRequests = 0;
    BYTE lastTid = 0;
};

// What the runs tell the dialog, one entry per call.
class RecordingDialog : public IOperationResultDialog {
public:
    // Set to false to act as a dialog the user has closed; the run is then expected to make no
    // calls at all.
    bool active = true;
    std::vector<std::wstring> calls;
    std::vector<std::wstring> lines;

    bool IsActive() const override { return active; }
    // Text and id results share the "result:" prefix, while a success gets its own. A comparison
    // of calls therefore also catches a message shown in the wrong manner.
    void ShowResult(const wchar_t* text) override {
        calls.push_back(L"result:" + std::wstring(text));
    }
    void ShowResultId(UINT id) override { calls.push_back(L"result:" + std::to_wstring(id)); }
    void ShowSuccessId(UINT id) override { calls.push_back(L"success:" + std::to_wstring(id)); }
    // The strings are copied, so a test can look at them after the run has let go of its own
    // array. The call is recorded without its content, which Lines() checks separately.
    void SetDetailLines(const CWString* l, int count) override {
        lines.assign(l, l + count);
        calls.push_back(L"lines");
    }
    void Finish() override { calls.push_back(L"finish"); }
};

// Builds the same decimal form that RecordingDialog appends for an id, so expected and recorded
// entries compare as plain strings.
std::wstring Id(UINT id) {
    return std::to_wstring(id);
}

// One object plays both hosts, so the runs and the sequencer see the same window and data server.
// Both runs of the fixture also share its sequencer, which is how a test can put another operation
// in their way.
class Host : public IEmissionsRunHost, public ISequencerHost {
public:
    // Hands out the raw pointer without adding a reference; the fixture's reference keeps the
    // server alive.
    IJ1979Data* DataServer() const override { return server; }
    CEcuList& EcuList() override { return ecus; }
    HWND Window() const override { return window; }
    COperationSequencer& Sequencer() override { return sequencer; }
    CBusyCursor& Cursor() override { return cursor; }
    // Succeeds even when no recheck is possible. The run learns that from the flag and not from
    // the HRESULT, so the two cases stay apart.
    HRESULT RequestRecheckValues(BOOL* requested) override {
        ++recheckRequests;
        *requested = recheckSupported ? TRUE : FALSE;
        return S_OK;
    }

    IJ1979Data* server = nullptr;
    HWND window = nullptr;
    CEcuList ecus;
    // The sequencer receives the host while it is still being built: server, window and ecus are
    // initialised by then, cursor and the recheck fields are not. Keep this in mind when
    // reordering members.
    COperationSequencer sequencer{*this};
    CBusyCursor cursor;
    bool recheckSupported = true;
    int recheckRequests = 0;
};

// The runs are driven by hand. No sink is advised on the data server and no message loop runs, so
// completions and timer ticks reach a run only when the test calls its handler. That keeps the
// state between two steps open to inspection.
class EmissionsRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected strings are loaded by id, so the control's texts must be available before
        // any test compares them.
        ASSERT_TRUE(texts.Loaded());
        // A new server starts with one reference, which belongs to the fixture and is given back
        // in TearDown.
        fake = new EmissionsServer;
        fake->answerClear = false;
        host.server = fake;
        // A message-only window is never shown but can own timers, which is what the runs need it
        // for.
        host.window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(host.window, nullptr);
        // The transmission is added first although the dialog must list the engine first. An
        // implementation that kept the order of adding would fail the order checks.
        host.ecus.Add(kTransmission, 2, 2, CWString(L"Transmission"));
        host.ecus.Add(kEngine, 2, 1, CWString(L"Engine"));
    }
    // Destroying the window also ends timers still set on it. The runs, the dialog and the host
    // are destroyed after this function, so they find no server pointer by then.
    void TearDown() override {
        ::DestroyWindow(host.window);
        host.server = nullptr;
        fake->Release();
    }
    const COperationState& Op() const { return host.sequencer.State(); }
    // The dialog's lines as "<ecu id>: <what the line says of it>".
    std::vector<std::wstring> Lines() const {
        // A line ending in "($07E9) - Emissions info successfully cleared" becomes "07E9:
        // Emissions info successfully cleared": id + 2 skips "($", said + 3 skips " - ". A line
        // lacking either mark, such as the closing hint, is kept whole.
        std::vector<std::wstring> out;
        for (const std::wstring& line : dialog.lines) {
            const std::size_t id = line.find(L"($");
            const std::size_t said = line.find(L" - ");
            out.push_back(id == std::wstring::npos || said == std::wstring::npos
                              ? line
                              : line.substr(id + 2, 4) + L": " + line.substr(said + 3));
        }
        return out;
    }

    // Declaration order matters from here on: the runs take references to host and dialog, so both
    // must be built before them and destroyed after them.
    ControlTexts texts{KV_OBDCONTROL_DLL};
    EmissionsServer* fake = nullptr;
    Host host;
    RecordingDialog dialog;
    CClearCodesRun clear{host, dialog};
    CLeakTestRun leak{host, dialog};
};

// ---- Clearing the codes ------------------------------------------------------

TEST_F(EmissionsRuns, AClearEveryEcuAnsweredWaitsForTheRecheckWithoutAResult) {
    // With clearStatus empty both ECUs answer 0, which is the one way into the recheck. The dialog
    // stays silent because the outcome is not known until the stored codes have been read again.
    clear.Start();
    EXPECT_EQ(fake->Count("RequestClearEmissionsInfo"), 1);
    EXPECT_EQ(Op().mode, OperationMode::ClearCodes);
    EXPECT_TRUE(host.cursor.IsShown());
    clear.OnCompleted(J1979_OK);
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_EQ(Op().step, OperationStep::RecheckWait);
    EXPECT_TRUE(clear.TimerRunning());
    EXPECT_TRUE(host.cursor.IsShown());
    // The timer is the control window's.
    EXPECT_TRUE(::KillTimer(host.window, CClearCodesRun::kRecheckTimer));
    // The run is left waiting for its recheck with the busy cursor shown, so the test takes the
    // cursor back itself.
    host.cursor.Restore();
}

TEST_F(EmissionsRuns, AClearSomeEcuRefusedListsEachEcuPrimaryFirstAndTheKeyOnEngineOffHint) {
    struct Case {
        const char* name;
        LONG transmission;
        std::vector<std::wstring> transmissionLine;
    };
    // Read from the resources, as the run's text is, so a change of wording does not break the
    // test.
    const std::wstring koeo = CWString(IDS_CLEAR_KOEO).c_str();
    const Case cases[] = {
        {"no response", -1, {L"07E8: Error: No response from ECU"}},
        {"invalid response", -2, {L"07E8: Error: Invalid response from ECU"}},
        {"not supported",
         0x11,
         {L"07E8: ECU does not support the requested function (error code $11)."}},
        {"conditions not correct", 0x22, {L"07E8: " + koeo}},
        {"busy, repeat", 0x21, {L"07E8: " + koeo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = RecordingDialog{};
        // Replaces the whole map: the transmission gets the case's status, the engine has no entry
        // and reads as cleared.
        fake->clearStatus = {{kTransmission, c.transmission}};
        clear.Start();
        clear.OnCompleted(J1979_OK);
        // For status 0x22 the expected list is the engine's success, "07E8: " with the hint, and
        // the hint once more on its own. The last line closes the list whatever the transmission
        // answered.
        std::vector<std::wstring> expected = {L"07E9: Emissions info successfully cleared"};
        expected.insert(expected.end(), c.transmissionLine.begin(), c.transmissionLine.end());
        expected.push_back(koeo);
        EXPECT_EQ(Lines(), expected);
        // The lines have to be set before the result is shown, and no "finish" follows.
        EXPECT_EQ(dialog.calls,
                  (std::vector<std::wstring>{L"lines", L"result:" + Id(IDS_CLEAR_NOT_ALL)}));
        EXPECT_TRUE(Op().IsIdle());
        EXPECT_FALSE(clear.TimerRunning());
        EXPECT_FALSE(host.cursor.IsShown());
    }
}

// A failed status read must neither stop the list nor pass for success. The three lines are the
// engine, the transmission and the closing hint.
TEST_F(EmissionsRuns, AnEcuWhoseClearStatusCannotBeReadCountsAsAGeneralFailure) {
    fake->clearStatusRefused[kEngine] = E_FAIL;
    clear.Start();
    clear.OnCompleted(J1979_OK);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0], L"07E9: Error: General function failure");
    EXPECT_EQ(Lines()[1], L"07E8: Emissions info successfully cleared");
}

TEST_F(EmissionsRuns, AClearReportThatIsNotASuccessEndsTheRunInTheDialog) {
    struct Case {
        const char* name;
        std::uint32_t code;
        bool active;
        std::vector<std::wstring> calls;
    };
    const Case cases[] = {
        {"failure",
         J1979_NO_RESPONSE,
         true,
         {L"result:" + std::wstring(FormatResultText(J1979_NO_RESPONSE).c_str())}},
        {"cancelled", J1979_ABORTED, true, {L"finish"}},
        {"dialog already closed", J1979_OK, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = RecordingDialog{};
        // Set after the reset above, which would otherwise make the dialog active again.
        dialog.active = c.active;
        clear.Start();
        clear.OnCompleted(c.code);
        // An ordinary failure is shown as text, a cancel just finishes the dialog, and a closed
        // dialog is left alone even when the clear succeeded. The operation goes idle in all three
        // cases.
        EXPECT_EQ(dialog.calls, c.calls);
        EXPECT_TRUE(Op().IsIdle());
        EXPECT_FALSE(clear.TimerRunning());
        host.cursor.Restore();
    }
}

TEST_F(EmissionsRuns, AClearTheDataServerRefusesShowsItsErrorAndRunsNothing) {
    // The request fails synchronously, so Start itself must undo the operation and the cursor; no
    // OnCompleted will come to do it.
    fake->clearRefusal = E_ACCESSDENIED;
    clear.Start();
    EXPECT_TRUE(Op().IsIdle());
    EXPECT_FALSE(host.cursor.IsShown());
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.calls[0], L"result:" + std::wstring(ErrorText(E_ACCESSDENIED).c_str()));
}

TEST_F(EmissionsRuns, ACancelBeforeTheRecheckFinishesAtOnceAndOneWhileClearingAsksTheDataServer) {
    clear.Start();
    clear.OnCompleted(J1979_OK);
    ASSERT_EQ(Op().step, OperationStep::RecheckWait);
    // In RecheckWait no request is in progress at the data server, so there is nothing to cancel
    // there and the run can finish by itself.
    clear.OnCancel();
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 0);
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"finish"});
    EXPECT_FALSE(clear.TimerRunning());
    // KillTimer fails for a timer that does not exist, which shows that the window's timer went
    // too and not just the run's own flag.
    EXPECT_FALSE(::KillTimer(host.window, CClearCodesRun::kRecheckTimer));
    EXPECT_TRUE(Op().IsIdle());

    dialog = RecordingDialog{};
    // The second half cancels before the completion. The run then has to wait for the data
    // server's report, so the dialog gets no call yet.
    clear.Start();
    clear.OnCancel();
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 1);
    EXPECT_EQ(Op().step, OperationStep::CancelRequested);
    EXPECT_TRUE(dialog.calls.empty());
    // The clear's report then ends the dialog.
    clear.OnCompleted(J1979_OK);
    // The report was a success, yet no recheck starts: a requested cancel takes precedence over
    // the result.
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"finish"});
    EXPECT_TRUE(Op().IsIdle());
    host.sequencer.KillCancelWatch();
}

TEST_F(EmissionsRuns, TheRecheckReportsAllClearedOnlyWhenNoEcuStillStoresCodes) {
    struct Case {
        const char* name;
        std::map<ULONG, std::pair<bool, LONG>> stored;
        std::uint32_t code;
        std::wstring call;
    };
    const std::wstring cleared = L"success:" + Id(IDS_CLEAR_ALL);
    const std::wstring still = L"result:" + Id(IDS_CLEAR_STILL_PRESENT);
    // The unread count of 2 is ignored and does not block success. A recheck that fails as a whole
    // is different: it reports codes as still present although none are stored, since success was
    // not confirmed.
    const Case cases[] = {
        {"none stored", {}, J1979_OK, cleared},
        {"one ECU still stores codes", {{kEngine, {true, 2}}}, J1979_OK, still},
        {"a count not read tells nothing", {{kEngine, {false, 2}}}, J1979_OK, cleared},
        {"the recheck failed", {}, J1979_NO_RESPONSE, still},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = RecordingDialog{};
        fake->storedCodes = c.stored;
        clear.Start();
        clear.OnCompleted(J1979_OK);
        // Called directly in place of waiting for WM_TIMER. It must stop the timer, or the recheck
        // would be requested again at the next tick.
        clear.OnRecheckTimer();
        EXPECT_FALSE(clear.TimerRunning());
        EXPECT_EQ(Op().step, OperationStep::Values);
        clear.OnRecheck(c.code);
        EXPECT_EQ(dialog.calls, std::vector<std::wstring>{c.call});
        EXPECT_TRUE(Op().IsIdle());
        EXPECT_FALSE(host.cursor.IsShown());
    }
    // Four cases with one recheck apiece. The failed recheck is among them, so its data sequence
    // must be ended as well.
    EXPECT_EQ(host.recheckRequests, 4);
    EXPECT_EQ(fake->Count("StartDataSequence"), 4);
    // Each recheck's sequence is ended once its values are read.
    EXPECT_EQ(fake->Count("EndDataSequence"), 4);
}

TEST_F(EmissionsRuns, ARecheckNoEcuSupportsReportsTheClearAsIncomplete) {
    // The request still returns S_OK, with the flag FALSE. The run must then not start a data
    // sequence, as no values would arrive to end it.
    host.recheckSupported = false;
    clear.Start();
    clear.OnCompleted(J1979_OK);
    clear.OnRecheckTimer();
    EXPECT_EQ(fake->Count("StartDataSequence"), 0);
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"result:" + Id(IDS_CLEAR_NOT_ALL)});
    EXPECT_TRUE(Op().IsIdle());
}

TEST_F(EmissionsRuns, ReportsOfAnotherOperationLeaveTheClearAlone) {
    // The mode is set directly, without starting anything, to imitate a retrieval that owns the
    // sequencer. Each of the three handlers must check the mode before it touches the dialog or
    // the state.
    host.sequencer.State().mode = OperationMode::Retrieval;
    clear.OnCompleted(J1979_OK);
    clear.OnRecheck(J1979_OK);
    clear.OnRecheckTimer();
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_EQ(Op().mode, OperationMode::Retrieval);
    EXPECT_EQ(host.recheckRequests, 0);
}

// ---- The leak test -------------------------------------------------------------

TEST_F(EmissionsRuns, TheLeakTestRunsOnceWhenAnyEcuOffersItAndIsRefusedWhenNoneDoes) {
    struct Case {
        const char* name;
        std::map<ULONG, std::vector<BYTE>> tids;
        int runs;
        std::vector<std::wstring> calls;
    };
    // The leak test has id 1 and may stand anywhere in an ECU's list, as in {3, 1}. Two ECUs that
    // offer it still lead to a single request, because the request names a test and no ECU.
    const Case cases[] = {
        {"both offer it", {{kEngine, {1, 2}}, {kTransmission, {1}}}, 1, {}},
        {"one offers it", {{kTransmission, {3, 1}}}, 1, {}},
        {"other tests only", {{kEngine, {2, 3}}}, 0, {L"result:" + Id(IDS_LEAK_UNSUPPORTED)}},
        {"no tests", {}, 0, {L"result:" + Id(IDS_LEAK_UNSUPPORTED)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = RecordingDialog{};
        // The server outlives the case, so without this the second case would compare against 2.
        fake->controlRequests = 0;
        fake->tids = c.tids;
        leak.Start();
        EXPECT_EQ(Op().step, OperationStep::Support);
        leak.OnControlTids(J1979_OK);
        EXPECT_EQ(fake->controlRequests, c.runs);
        EXPECT_EQ(dialog.calls, c.calls);
        if (c.runs) {
            EXPECT_EQ(fake->lastTid, CLeakTestRun::kLeakTestId);
            EXPECT_EQ(Op().mode, OperationMode::LeakTest);
            EXPECT_EQ(Op().step, OperationStep::Values);
        } else {
            EXPECT_TRUE(Op().IsIdle());
        }
        // Cases that started the test are left in the Values step. The sequencer must be idle
        // again before the next Start.
        host.sequencer.SetIdle();
        host.cursor.Restore();
    }
}

TEST_F(EmissionsRuns, OfferedTestsThatCannotBeReadLeaveTheLeakTestUnknown) {
    // The engine has an entry without ids, so the server returns an empty array and not a null
    // one. That must give neither "unsupported" nor a started test.
    fake->tids = {{kEngine, {}}};
    leak.Start();
    leak.OnControlTids(J1979_OK);
    ASSERT_EQ(dialog.calls.size(), 1u);
    // rfind with position 0 matches at the start only, so this checks the beginning of the message
    // and leaves the rest open.
    EXPECT_EQ(dialog.calls[0].rfind(L"result:Support for the Evaporative System Leak Test", 0), 0u)
        << dialog.calls[0];
    EXPECT_EQ(fake->controlRequests, 0);
    EXPECT_TRUE(Op().IsIdle());
}

TEST_F(EmissionsRuns, TheLeakTestSucceedsAloneWhenAnyEcuEnabledItElseListsEachEcusAnswer) {
    struct Case {
        const char* name;
        LONG engineResult;
        BYTE engineValue;
        std::vector<std::wstring> calls;
        std::vector<std::wstring> lines;
    };
    const std::wstring none = L"result:" + Id(IDS_LEAK_NONE_ENABLED);
    const std::wstring notSupported = L"07E8: ECU does not support this function.";
    // The result is judged first, then the value: 0 with value 0 is enabled, 0 with value 0x22
    // means the ECU answered but cannot enable the test. The transmission has no test ids in these
    // cases, hence its fixed line in each failure list.
    const Case cases[] = {
        {"enabled", 0, 0, {L"success:" + Id(IDS_LEAK_ENABLED)}, {}},
        {"no response",
         -1,
         0,
         {L"lines", none},
         {L"07E9: Error: No response from ECU", notSupported}},
        {"invalid response",
         -2,
         0,
         {L"lines", none},
         {L"07E9: Error: Invalid response from ECU", notSupported}},
        {"negative",
         0x11,
         0,
         {L"lines", none},
         {L"07E9: ECU does not support the requested function (error code $11).", notSupported}},
        {"cannot enable",
         0,
         0x22,
         {L"lines", none},
         {L"07E9: ECU cannot enable the Evaporative System Leak Test (error code $22). Try "
          L"re-running the test with vehicle in  'Key On Engine Off' (KOEO) state.",
          notSupported}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = RecordingDialog{};
        fake->tids = {{kEngine, {1}}};
        fake->leakResults = {{kEngine, c.engineResult}};
        fake->leakValues = {{kEngine, c.engineValue}};
        fake->leakResultReads = 0;
        leak.Start();
        leak.OnControlTids(J1979_OK);
        leak.OnControlCompleted(J1979_OK);
        EXPECT_EQ(dialog.calls, c.calls);
        EXPECT_EQ(Lines(), c.lines);
        // Only the ECU that offers the test is asked for its result.
        EXPECT_EQ(fake->leakResultReads, 1);
        EXPECT_TRUE(Op().IsIdle());
        EXPECT_FALSE(host.cursor.IsShown());
    }
}

TEST_F(EmissionsRuns, ACancelOfTheLeakTestAsksTheDataServerAndItsReportEndsTheDialog) {
    fake->tids = {{kEngine, {1}}};
    leak.Start();
    leak.OnCancel();
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 1);
    EXPECT_EQ(Op().step, OperationStep::CancelRequested);
    // The list of tests arrives with success and offers the leak test, but the cancel came first,
    // so the test must not be requested.
    leak.OnControlTids(J1979_OK);
    EXPECT_EQ(dialog.calls, std::vector<std::wstring>{L"finish"});
    EXPECT_EQ(fake->controlRequests, 0);
    EXPECT_TRUE(Op().IsIdle());
    // Nothing runs: a second cancel asks nothing.
    leak.OnCancel();
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 1);
    // Ends the sequencer's cancel watch while the host's window still exists.
    host.sequencer.KillCancelWatch();
    host.cursor.Restore();
}

} // namespace
