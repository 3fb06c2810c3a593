// No client event is fired while the data server holds its object lock: a
// client whose handler waits for another of its threads, which calls the
// server, goes on instead of deadlocking.
#include "ServerTestSupport.h"

#include <memory>
#include <thread>

using namespace vehilinktest;

namespace {

enum : DISPID {
    kCommConnect = 0x6,
    kCommCurrentValues = 0x7,
    kCommCancel = 0x9,
};

class EventLockTest : public ControllerFixture {
protected:
    // Each event's handler has another thread call the server and waits for
    // it a while; the calls that came back in time are counted.
    void ProbeFromEveryHandler() {
        client->onEvent = [this](const EventRecord&) {
            std::shared_ptr<void> done(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
            IJ1979Data* server = data.get();
            m_probes.emplace_back([server, done] {
                LONG count = 0;
                server->GetECUCount(&count);
                SetEvent(done.get());
            });
            if (WaitForSingleObject(done.get(), 5000) == WAIT_OBJECT_0)
                ++m_answered;
            ++m_events;
        };
    }
    void TearDown() override {
        for (std::thread& t : m_probes)
            t.join(); // a blocked probe ends once the handler has returned
        client->onEvent = nullptr;
        ControllerFixture::TearDown();
    }
    std::vector<std::thread> m_probes;
    int m_events = 0;
    int m_answered = 0;
};

TEST_F(EventLockTest, HandlersOfEveryKindOfEventCanWaitForACallFromAnotherThread) {
    ProbeFromEveryHandler();
    fake->FireFromWorker(kCommConnect, {0x40500}); // the connect's report
    kvcom::unique_safearray ddps = LongArray({39});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40500}); // values, then the sequence's end
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(VARIANT_TRUE)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    fake->FireFromWorker(kCommCurrentValues, {0x40505}); // aborted by the cancel
    fake->FireFromWorker(kCommCancel, {});               // the cancel's report
    ASSERT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()});
    EXPECT_GE(m_events, 5);
    EXPECT_EQ(m_answered, m_events) << ::testing::PrintToString(client->Trace());
}

} // namespace
