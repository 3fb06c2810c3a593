// The data sequence driven by the J2534 server's completion events, fired
// from a worker thread as the real server does.
#include "ServerTestSupport.h"

using namespace vehilinktest;

namespace {

using Trace = std::vector<std::string>;

// Dispatch ids of the server's events, as the fake fires them. The client trace uses the data
// server's own ids, which often differ: server 0x4 arrives as 1E, 0x7 as 6, 0x8 as 20, 0x9 as 14
// and 0xA as 9. Don't expect the two numbers on either side of a test to match.
enum : DISPID {
    kCommNewEcu = 0x3,
    kCommEcus = 0x4,
    kCommCurrentPids = 0x5,
    kCommConnect = 0x6,
    kCommCurrentValues = 0x7,
    kCommDisconnect = 0x8,
    kCommCancel = 0x9,
    kCommStoredDtcs = 0xA,
    kCommClear = 0xC,
    kCommFreezePids = 0x16,
    kCommFreezeValues = 0x17,
    kCommInfoValues = 0x19,
};

} // namespace

// Follows the normal path: requests are only queued until StartDataSequence, one command is with
// the server at a time, its completion sends the next, and the last completion is followed by
// event 3 with the result.
TEST_F(ControllerFixture, RunsQueuedRequestsInOrderAndEndsTheSequence) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // Only the first request has reached the server; the second waits for the completion of the
    // first.
    EXPECT_EQ(Trace{"RequestECUs"}, fake->Calls());
    // While a command runs, starting, connecting and emptying the queue are all refused with the
    // same state error.
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()}) << "a command is running";
    EXPECT_EQ(Hr{kBadState}, Hr{data->ConnectToVehicle()}) << "a command is running";
    EXPECT_EQ(Hr{kBadState}, Hr{data->InitializeDataSequence()}) << "a command is running";

    // The report of a new ECU is passed on as event 4 but completes nothing. It is the following
    // completion, with 0x40500, that sends the second command.
    fake->FireFromWorker(kCommNewEcu, {0x7E8});
    fake->FireFromWorker(kCommEcus, {0x40500});
    EXPECT_EQ((Trace{"RequestECUs", "RequestCurrentPIDs"}), fake->Calls());
    fake->FireFromWorker(kCommCurrentPids, {0x40500});

    EXPECT_EQ((Trace{"4:7E8", "1E:40500", "5:40500", "3:40500"}), client->Trace());
    // Events reach the client on the thread the server fired them from, so a client must expect
    // calls from a thread other than the one it made its requests on.
    for (const EventRecord& e : client->Events()) {
        EXPECT_NE(GetCurrentThreadId(), e.thread) << "relayed on the server's worker";
        for (VARTYPE vt : e.types)
            EXPECT_EQ(VT_I4, vt);
    }
    // The ended sequence runs again as it stands.
    client->Clear();
    // A normal end keeps the queue, so the same two commands run again without being requested
    // again.
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(kCommEcus, {0x40500});
    fake->FireFromWorker(kCommCurrentPids, {0x40500});
    EXPECT_EQ((Trace{"1E:40500", "5:40500", "3:40500"}), client->Trace());
    // Emptied, it cannot.
    EXPECT_EQ(Hr{S_OK}, Hr{data->InitializeDataSequence()});
    // With an empty queue there is nothing to start, which is reported as the state error and not
    // as success.
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()});
}

// A completion with a failure code stops the queue after the current command. The client first
// gets the completion with the code the server reported, then event 3 with the code the sequence
// ends with.
TEST_F(ControllerFixture, AFailedCompletionEndsTheSequenceWithItsResult) {
    struct Case {
        LONG reported;
        LONG ends;
    };
    // The end code isn't always the reported one: 0x40501 and 0x40512 pass through unchanged,
    // while 0x40520 and 0x4050E both end the sequence as 0x40507.
    for (Case c : {Case{0x40501, 0x40501}, Case{0x40520, 0x40507}, Case{0x4050E, 0x40507},
                   Case{0x40512, 0x40512}}) {
        client->Clear();
        // Empties the queue so that commands of the previous round don't run again in this one.
        ASSERT_EQ(Hr{S_OK}, Hr{data->InitializeDataSequence()});
        ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
        ASSERT_EQ(Hr{S_OK}, Hr{data->RequestStoredDTCs()});
        // The fake's call list grows over all rounds, so calls are counted from here: the start
        // may add one, and the failure must not add a second.
        const size_t callsBefore = fake->Calls().size();
        ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
        fake->FireFromWorker(kCommEcus, {c.reported});
        char relayed[32], ended[32];
        // Upper-case hex without a prefix, the form of the client's trace. For the second case
        // this gives "1E:40520", and below "3:40507".
        snprintf(relayed, sizeof relayed, "1E:%lX", static_cast<unsigned long>(c.reported));
        snprintf(ended, sizeof ended, "3:%lX", static_cast<unsigned long>(c.ends));
        EXPECT_EQ((Trace{relayed, ended}), client->Trace());
        EXPECT_EQ(callsBefore + 1, fake->Calls().size()) << "the second command is not run";
        // Late or foreign completions are ignored.
        fake->FireFromWorker(kCommStoredDtcs, {0x40500});
        // Still the two events from before: the stray completion was neither passed to the client
        // nor did it end anything a second time.
        EXPECT_EQ(2u, client->Trace().size());
    }
}

// While a command runs, completions of other data requests are dropped: they neither reach the
// client nor advance the queue. Only the completion that belongs to the running command does both.
TEST_F(ControllerFixture, CompletionsOfAnotherKindAreIgnored) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestStoredDTCs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    fake->FireFromWorker(kCommEcus, {0x40500});
    // Neither the values completion nor the ECU completion fits the running request for stored
    // DTCs.
    EXPECT_TRUE(client->Trace().empty());
    fake->FireFromWorker(kCommStoredDtcs, {0x40500});
    EXPECT_EQ((Trace{"9:40500", "3:40500"}), client->Trace());
}

// In continuous mode a good completion of the last command starts the queue over in place of
// firing event 3. The test then leaves the loop in three ways: a failed pass, a restart the server
// refuses and a start it refuses.
TEST_F(ControllerFixture, ContinuousRetrievalStartsOverWithoutEnding) {
    // DDPs 28 and 39 are carried by PIDs 0x05 and 0x0C in the DDP table, which is the list the
    // server must receive further down.
    kvcom::unique_safearray ddps = LongArray({28, 39});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(VARIANT_TRUE)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    for (int pass = 0; pass < 3; ++pass)
        fake->FireFromWorker(kCommCurrentValues, {0x40500});
    EXPECT_EQ((Trace{"6:40500", "6:40500", "6:40500"}), client->Trace());
    // One call from StartDataSequence and one after each of the three completions: 1 + 3 = 4.
    EXPECT_EQ(4u, fake->Calls().size()) << "started once and restarted after each pass";
    EXPECT_EQ((std::vector<BYTE>{0x05, 0x0C}), fake->LastPidList());

    // A failed pass ends it like any other.
    fake->FireFromWorker(kCommCurrentValues, {0x40502});
    // The failure code both ends the loop and becomes the result of the sequence.
    EXPECT_EQ("3:40502", client->Trace().back());

    // A restart the server refuses ends it with the mapped HRESULT.
    client->Clear();
    // Works without a new request, because a failed pass ends the sequence but keeps its queue.
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // Set only after the start was accepted, so the refusal meets the restart that follows the
    // next completion.
    fake->requestResult = static_cast<HRESULT>(0x8004050EL);
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    // The pass itself succeeded and is relayed as such. The refused restart has no caller to
    // return an error to, so it shows up in event 3, with 0x8004050E mapped to 0x40507.
    EXPECT_EQ((Trace{"6:40500", "3:40507"}), client->Trace());
    // Unlike a failed completion, a refused request also empties the queue.
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()}) << "the failed restart emptied it";

    // A start the server refuses returns its HRESULT, fires nothing, empties.
    client->Clear();
    // The fake still refuses, now with another code, so that this refusal can't be mistaken for
    // the one before.
    fake->requestResult = static_cast<HRESULT>(0x80040506L);
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    // Here a caller is waiting, so it gets the server's HRESULT unmapped and the client gets no
    // event.
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040506L)}, Hr{data->StartDataSequence()});
    // The state error in place of 0x80040506 shows that the queue was emptied and the server was
    // not asked again.
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()});
    EXPECT_TRUE(client->Trace().empty());
}

// EndDataSequence only asks for the cancel. The client learns of it through event 14 once the
// server reports it, and event 3 is not fired.
TEST_F(ControllerFixture, EndDataSequenceCancelsAndReportsTheCancel) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    // The cancel goes to the server, and the second queued command is never sent.
    EXPECT_EQ((Trace{"RequestECUs", "Cancel"}), fake->Calls());
    // The server's cancel report has no arguments, so the client's event appears in the trace as
    // the bare id.
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_EQ(Trace{"14"}, client->Trace());
    // The queue is gone and a late completion changes nothing.
    fake->FireFromWorker(kCommEcus, {0x40500});
    // The late ECU completion finds nothing running and is dropped.
    EXPECT_EQ(Trace{"14"}, client->Trace());
    // The cancel also removed the queue, so there is nothing left to start.
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()});
}

// Once a cancel has been asked for, a completion of the running command may still arrive before
// the cancel report. It is relayed, but it must neither fire event 3 nor start the next continuous
// pass, whether it reports an abort or success.
TEST_F(ControllerFixture, ACommandAbortedByTheCancelEndsNothingBeforeTheCancelReport) {
    // DDP 39 is carried by PID 0x0C, which appears in the fake's call list as decimal 12.
    kvcom::unique_safearray ddps = LongArray({39});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(VARIANT_TRUE)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    // The server ends the running request as aborted, then reports the cancel.
    fake->FireFromWorker(kCommCurrentValues, {0x40505});
    // Only this report closes the cancelled sequence.
    fake->FireFromWorker(kCommCancel, {});
    // The aborted completion is passed on, and event 14 takes the place of event 3.
    EXPECT_EQ((Trace{"6:40505", "14"}), client->Trace());
    EXPECT_EQ((Trace{"RequestCurrentPIDValues(12)", "Cancel"}), fake->Calls()) << "no restart";
    // A completion that beat the cancel does not restart the pass either.
    client->Clear();
    // The first cancel emptied the queue, so the request has to be made again; continuous mode
    // needs no second call.
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // This time the cancel is asked for through CancelRequestInProgress, which leads to the same
    // event 14.
    ASSERT_EQ(Hr{S_OK}, Hr{data->CancelRequestInProgress()});
    // A successful completion would normally start another pass in continuous mode; the cancel
    // already asked for prevents that.
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_EQ((Trace{"6:40500", "14"}), client->Trace());
    // And the next sequence runs normally.
    client->Clear();
    // Continuous mode must be off, or the completion below would start another pass in place of
    // ending the sequence.
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(0)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    // A single completion ends the sequence, so no command from the cancelled rounds was left in
    // the queue.
    EXPECT_EQ((Trace{"6:40500", "3:40500"}), client->Trace());
}

// After a disconnect request both the aborted command and the cancel report arrive. Either one
// alone is enough to go on with the disconnect, as the next two tests show, so the second must not
// send it again.
TEST_F(ControllerFixture, DisconnectWhileRunningWithTheAbortedCommandDisconnectsOnce) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()});
    // The command ends as aborted, which already lets the disconnect go ahead.
    fake->FireFromWorker(kCommEcus, {0x40505});
    fake->FireFromWorker(kCommCancel, {});
    // One Disconnect, although two events could have caused it.
    EXPECT_EQ((Trace{"RequestECUs", "Cancel", "Disconnect"}), fake->Calls());
    fake->FireFromWorker(kCommDisconnect, {0x40500});
    // The sequence ends with event 3 here, because its command completed before the cancel was
    // reported; event 14 is not fired for a disconnect.
    EXPECT_EQ((Trace{"1E:40505", "3:40505", "20:40500"}), client->Trace());
}

// A disconnect during a command is done in steps: cancel, wait for the cancel report, disconnect,
// wait for its completion. Until the last step the object refuses other work.
TEST_F(ControllerFixture, DisconnectWhileRunningCancelsThenDisconnects) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()});
    // Repeating the request is harmless: it returns success and sends no second cancel.
    EXPECT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()}) << "already under way";
    EXPECT_EQ((Trace{"RequestECUs", "Cancel"}), fake->Calls());
    BSTR name = nullptr;
    // Refused with the state error while the disconnect is under way, so the raw BSTR is never
    // filled and needs no free.
    EXPECT_EQ(Hr{kBadState}, Hr{data->GetInterfaceDeviceName(&name)}) << "disconnecting";
    // The disconnect is sent only now, when the server has let go of the running command.
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_EQ((Trace{"RequestECUs", "Cancel", "Disconnect"}), fake->Calls());
    EXPECT_TRUE(client->Trace().empty()) << "no OnCancelCompleted for a disconnect";
    // The server's completion reaches the client as event 20 and makes the object usable again.
    fake->FireFromWorker(kCommDisconnect, {0x40500});
    EXPECT_EQ(Trace{"20:40500"}, client->Trace());
    // Owns its string this time, because the call is expected to succeed and return one.
    kvcom::unique_bstr again;
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetInterfaceDeviceName(again.put())}) << "usable again";
}

// The running command completes successfully after the disconnect was asked for. The second queued
// command must not run, and the sequence ends with 0x40505 although its command reported 0x40500.
TEST_F(ControllerFixture, ACommandFinishingDuringADisconnectEndsWithDisconnecting) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestStoredDTCs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()});
    // The command ends before the cancel takes effect.
    fake->disconnectResult = E_FAIL;
    // No cancel report is fired in this test; this completion alone has to set off the disconnect.
    fake->FireFromWorker(kCommEcus, {0x40500});
    // Event 20 arrives although the fake fired no disconnect completion. With the Disconnect call
    // itself failing, none would come, so the object reports the end of the disconnect on its own.
    EXPECT_EQ((Trace{"1E:40500", "3:40505", "20:40500"}), client->Trace());
    // RequestStoredDTCs is absent: the disconnect took the place of the second command.
    EXPECT_EQ((Trace{"RequestECUs", "Cancel", "Disconnect"}), fake->Calls());
}

// Status, text, connect and similar events don't belong to a queued command and are relayed even
// though no sequence is running.
TEST_F(ControllerFixture, RelaysStatusAndOutOfSequenceEvents) {
    fake->FireFromWorker(0x1, {0x40503});
    fake->FireTextFromWorker(0x2, L"Searching for ECUs...");
    fake->FireFromWorker(kCommClear, {0x40500});
    fake->FireFromWorker(0x10, {0x40500});
    fake->FireFromWorker(0x11, {0x40509});
    fake->FireFromWorker(kCommConnect, {0x40500});
    EXPECT_EQ((Trace{"1:40503", "2", "A:40500", "10:40500", "11:40509", "1F:40500"}),
              client->Trace());
    // The trace shows the text event only as "2", so its string and argument type are checked on
    // the recorded events.
    auto events = client->Events();
    EXPECT_EQ(L"Searching for ECUs...", events[1].text);
    EXPECT_EQ(VT_BSTR, events[1].types[0]);
    // These two requests go straight to the server without StartDataSequence; they are not part of
    // the queue.
    EXPECT_EQ(Hr{S_OK}, Hr{data->RequestClearEmissionsInfo()});
    EXPECT_EQ(Hr{S_OK}, Hr{data->RequestOnboardControl(3)});
    EXPECT_EQ((Trace{"RequestClearEmissionsInfo", "RequestOnboardControl"}), fake->Calls());
}

// Freeze frame events carry the frame number before the result, and both must reach the client in
// that order.
TEST_F(ControllerFixture, FreezeFrameCompletionsCarryTheServersFrameNumber) {
    // DDPs 1, 0 and 2 are all carried by PID 0x01 in the DDP table.
    kvcom::unique_safearray ddps = LongArray({1, 0, 2});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestFreezeFrameDDPs(2)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestFreezeFrameDDPValues(2, ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // First argument the frame number, second the result code.
    fake->FireFromWorker(kCommFreezePids, {2, 0x40500});
    fake->FireFromWorker(kCommFreezeValues, {2, 0x40500});
    // Only the result code goes into event 3; the frame number stays with the two completions.
    EXPECT_EQ((Trace{"7:2,40500", "8:2,40500", "3:40500"}), client->Trace());
    // Three DDPs of one PID ask the server for that PID once.
    EXPECT_EQ((Trace{"RequestFreezeFramePIDs(2)", "RequestFeezeFramePIDValues2(1)"}),
              fake->Calls());
}

// The lists handed in must reach the server complete and in the caller's order; 0, 3, 1 is
// unsorted so that sorting would be noticed.
TEST_F(ControllerFixture, VehicleInfoAndMonitorRequestsCarryTheirLists) {
    kvcom::unique_safearray info = LongArray({0, 3, 1});
    kvcom::unique_safearray tids = ByteArray({1, 5});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestVehicleInfoValues(info.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestOBDMonitoringTIDResults(tids.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // Each completion belongs to the command sent last, so the two must be fired in the order of
    // the requests.
    fake->FireFromWorker(kCommInfoValues, {0x40500});
    fake->FireFromWorker(0xE, {0x40500});
    EXPECT_EQ((Trace{"13:40500", "E:40500", "3:40500"}), client->Trace());
    EXPECT_EQ((Trace{"RequestVehicleInfoValues(0,3,1)", "RequestOBDMonitoringTIDResults(1,5)"}),
              fake->Calls());
}

// The data server is itself a client of the vehicle server's events. Releasing the server must end
// that subscription, and setting it again must make exactly one new one.
TEST_F(ControllerFixture, ReleasingTheInterfaceUnadvisesAndDropsItsEvents) {
    // The one sink was connected by SetVehicleInterface in the fixture's SetUp.
    EXPECT_EQ(1u, fake->SinkCount());
    ASSERT_EQ(Hr{S_OK}, Hr{data->ReleaseVehicleInterface()});
    EXPECT_EQ(0u, fake->SinkCount());
    fake->FireFromWorker(kCommConnect, {0x40500});
    // With the subscription gone, the connect event has no way to reach the client.
    EXPECT_TRUE(client->Trace().empty());
    // The same server object can be attached again after a release.
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(fake.get())});
    EXPECT_EQ(1u, fake->SinkCount());
}

// Releasing the server forgets what was waiting on its answer, here a running command, a cancel
// and a disconnect, but keeps the queued requests. Without that the object would refuse work for
// good, since the old answers never come.
TEST_F(ControllerFixture, AReleasedServerLeavesTheQueueButNothingWaitingOnIt) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()}); // cancel asked, never answered
    ASSERT_EQ(Hr{S_OK}, Hr{data->ReleaseVehicleInterface()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(fake.get())});
    kvcom::unique_bstr name;
    // Would be refused with the state error if the unfinished disconnect were still remembered.
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetInterfaceDeviceName(name.put())}) << "usable again";
    EXPECT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()}) << "the queue runs again";
    // RequestECUs runs a second time from the kept queue, and no Disconnect was ever sent.
    EXPECT_EQ((Trace{"RequestECUs", "Cancel", "RequestECUs"}), fake->Calls());
    // The restarted sequence ends in the normal way, which shows that neither the old cancel nor
    // the old disconnect affects it.
    fake->FireFromWorker(kCommEcus, {0x40500});
    EXPECT_EQ((Trace{"1E:40500", "3:40500"}), client->Trace());
}
