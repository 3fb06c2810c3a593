// A cancel that meets the end of the running request. The J2534 server clears
// its busy state before it reports a request's end, and takes a cancel only
// while busy; a cancel that arrives between the two is never reported by the
// server. The data server must end the client's sequence either way, and
// report every cancel once.
#include "ServerTestSupport.h"

using namespace vehilinktest;

namespace {

using Trace = std::vector<std::string>;

enum : DISPID {
    kCommConnect = 0x6,
    kCommCurrentValues = 0x7,
    kCommCancel = 0x9,
    kCommClear = 0xC,
    kCommFreezeValues = 0x17,
};

enum class Cancel { EndDataSequence, CancelRequestInProgress };

HRESULT AskCancel(IJ1979Data* data, Cancel how) {
    return how == Cancel::EndDataSequence ? data->EndDataSequence()
                                          : data->CancelRequestInProgress();
}

class CancelRaceTest : public ControllerFixture {
protected:
    // A continuous current-data sequence, running its first request.
    void StartValues() {
        kvcom::unique_safearray ddps = LongArray({39});
        ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(VARIANT_TRUE)});
        ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    }
};

TEST_F(CancelRaceTest, ACancelTheServerNeverTookStillEndsTheSequence) {
    struct Case {
        Cancel how;
        LONG result; // of the request that ended as the cancel came
    };
    for (Case c : {Case{Cancel::EndDataSequence, 0x40500}, Case{Cancel::EndDataSequence, 0x40501},
                   Case{Cancel::CancelRequestInProgress, 0x40500},
                   Case{Cancel::CancelRequestInProgress, 0x40502}}) {
        SCOPED_TRACE(testing::Message() << (c.how == Cancel::EndDataSequence ? "End" : "Cancel")
                                        << " after " << std::hex << c.result);
        client->Clear();
        ASSERT_NO_FATAL_FAILURE(StartValues());
        const size_t calls = fake->Calls().size();
        // The server has finished the request; its cancel finds it idle and
        // posts nothing, so the request's end is all the server reports.
        ASSERT_EQ(Hr{S_OK}, Hr{AskCancel(data.get(), c.how)});
        fake->FireFromWorker(kCommCurrentValues, {c.result});
        char ended[32];
        snprintf(ended, sizeof ended, "6:%lX", static_cast<unsigned long>(c.result));
        EXPECT_EQ((Trace{ended, "14"}), client->Trace());
        EXPECT_EQ(calls + 1, fake->Calls().size()) << "the cancel only; no restart";
        EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()}) << "the queue is gone";
    }
}

TEST_F(CancelRaceTest, AFreezeFrameRequestEndingAsTheCancelComesEndsTheSequence) {
    kvcom::unique_safearray ddps = LongArray({1});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestFreezeFrameDDPValues(2, ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestStoredDTCs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    fake->FireFromWorker(kCommFreezeValues, {2, 0x40500});
    EXPECT_EQ((Trace{"8:2,40500", "14"}), client->Trace());
    EXPECT_EQ((Trace{"RequestFeezeFramePIDValues2(1)", "Cancel"}), fake->Calls());
}

TEST_F(CancelRaceTest, ACancelTheServerTookIsReportedOnce) {
    // It aborted the request: the server's report is the one.
    ASSERT_NO_FATAL_FAILURE(StartValues());
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40505});
    EXPECT_EQ(Trace{"6:40505"}, client->Trace());
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_EQ((Trace{"6:40505", "14"}), client->Trace());

    // It came after the request's last read: the request ends normally and
    // the server takes the cancel afterwards. The client, told at the end,
    // goes on at once; only then comes the server's report of the cancel it
    // had queued ahead of the new request.
    client->Clear();
    ASSERT_NO_FATAL_FAILURE(StartValues());
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    EXPECT_EQ((Trace{"6:40500", "14"}), client->Trace());
    client->Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(0)});
    kvcom::unique_safearray ddps = LongArray({39});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_TRUE(client->Trace().empty()) << "no second report";
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    EXPECT_EQ((Trace{"6:40500", "3:40500"}), client->Trace()) << "the new sequence ran on";
}

TEST_F(CancelRaceTest, LaterCancelsAreReportedAfterALostOne) {
    ASSERT_NO_FATAL_FAILURE(StartValues());
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    ASSERT_EQ((Trace{"6:40500", "14"}), client->Trace());

    // A clear of the codes runs outside the sequence; its cancel is the
    // server's to report, after the clear's own end.
    client->Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestClearEmissionsInfo()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->CancelRequestInProgress()});
    fake->FireFromWorker(kCommClear, {0x40505});
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_EQ((Trace{"A:40505", "14"}), client->Trace());

    // So is a cancel during a connect.
    client->Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{data->ConnectToVehicle()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->CancelRequestInProgress()});
    fake->FireFromWorker(kCommConnect, {0x40505});
    fake->FireFromWorker(kCommCancel, {});
    EXPECT_EQ((Trace{"1F:40505", "14"}), client->Trace());
}

TEST_F(CancelRaceTest, ADisconnectMeetingTheEndOfTheRequestStillDisconnects) {
    ASSERT_NO_FATAL_FAILURE(StartValues());
    ASSERT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()});
    // The cancel before the disconnect was too late for the server.
    fake->FireFromWorker(kCommCurrentValues, {0x40500});
    EXPECT_EQ((Trace{"RequestCurrentPIDValues(12)", "Cancel", "Disconnect"}), fake->Calls());
    fake->FireFromWorker(0x8, {0x40500});
    EXPECT_EQ((Trace{"6:40500", "3:40505", "20:40500"}), client->Trace());
}

} // namespace
