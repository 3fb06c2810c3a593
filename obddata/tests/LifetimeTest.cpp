// The client calling back from inside an event on the server's worker
// thread, the interface handed over late-bound, and the object going away
// while still bound.
#include "ServerTestSupport.h"

#include "kvcom/SafeArrayData.h"

using namespace vehilinktest;

TEST_F(ControllerFixture, AClientMayFetchResultsFromInsideTheEventOnTheWorkerThread) {
    kvcom::unique_safearray ddps = LongArray({28});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    PidAnswer ect{0x05, true, {}};
    // 0x64 is 100. J1979 defines PID 0x05 as the raw byte minus 40 in degrees Celsius, so this is
    // 60 °C, or 60 * 1.8 + 32 = 140 °F, the value expected below.
    ect.bytes[0] = 0x64;
    fake->pidValues[0x7E8] = {ect};
    // Starts as a failure so that the test also fails if the handler never runs.
    HRESULT fetched = E_FAIL;
    float value = 0;
    IJ1979Data* raw = data.get();
    client->onEvent = [&](const EventRecord& e) {
        if (e.id != 0x6)
            return;
        // As the OBD control's fetcher does: on the worker, inside the event.
        kvcom::unique_safearray states, values;
        fetched = raw->GetCurrentDDPValuesByECU(0x7E8, states.put(), values.put());
        if (SUCCEEDED(fetched)) {
            kvcom::SafeArrayData<VARIANT> v(values.get());
            value = v[0].fltVal;
        }
        LONG ticks = -1;
        // The result isn't checked; what counts is that a second call from inside the event
        // returns at all.
        raw->GetCurrentDDPTickCount(&ticks);
    };
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(0x7, {0x40500});
    // The handler refers to locals of this test, so it is removed before they go out of scope and
    // a later event could still call it.
    client->onEvent = nullptr;
    EXPECT_EQ(Hr{S_OK}, Hr{fetched});
    EXPECT_EQ(140.0f, value);
    // The trace shows event id and argument in hex: the sequence's end, 0x3, comes last, after the
    // event in which the values were fetched.
    EXPECT_EQ("3:40500", client->Trace().back());
}

TEST_F(ControllerFixture, AClientMayQueueTheNextSequenceFromInsideTheEndEvent) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestStoredDTCs()});
    IJ1979Data* raw = data.get();
    HRESULT restarted = E_FAIL;
    client->onEvent = [&](const EventRecord& e) {
        // The second sequence ends with 0x3 too. Checking restarted keeps that event from queueing
        // a third one.
        if (e.id == 0x3 && restarted == E_FAIL) {
            raw->InitializeDataSequence();
            raw->RequestPendingDTCs();
            restarted = raw->StartDataSequence();
        }
    };
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(0xA, {0x40500});
    client->onEvent = nullptr;
    EXPECT_EQ(Hr{S_OK}, Hr{restarted});
    // Both requests have reached the fake although only the first was reported, so the second was
    // sent from inside the end event.
    EXPECT_EQ((std::vector<std::string>{"RequestStoredDTCs", "RequestPendingDTCs"}), fake->Calls());
    fake->FireFromWorker(0xB, {0x40500});
    // Each sequence gives its data event and then its end, and the two don't interleave.
    EXPECT_EQ((std::vector<std::string>{"9:40500", "3:40500", "F:40500", "3:40500"}),
              client->Trace());
}

TEST_F(ControllerFixture, TheInterfaceCanBeHandedOverLateBound) {
    // The fixture has already bound the fake, so it is let go first; the sink counted below then
    // comes from the late-bound call.
    ASSERT_EQ(Hr{S_OK}, Hr{data->ReleaseVehicleInterface()});
    kvcom::com_ptr<IDispatch> d = data.query<IDispatch>();
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    // The variant only borrows the pointer, without AddRef, so it must not be cleared afterwards.
    arg.pdispVal = static_cast<IJ1979Comm*>(fake.get());
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXCEPINFO ex{};
    EXPECT_EQ(Hr{S_OK},
              Hr{d->Invoke(0x1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &ex, nullptr)});
    EXPECT_EQ(1u, fake->SinkCount());
    kvcom::unique_bstr name;
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetInterfaceDeviceName(name.put())});
    EXPECT_STREQ(L"Sim Device", name.c_str());
}

TEST_F(ControllerFixture, ReleasingTheObjectWhileBoundUnadvisesFromTheServer) {
    ASSERT_EQ(1u, fake->SinkCount());
    // The client's connection goes first, so that data.reset() drops the last reference and the
    // object really ends.
    point->Unadvise(cookie);
    point.reset();
    data.reset();
    EXPECT_EQ(0u, fake->SinkCount());
    fake->FireFromWorker(0x6, {0x40500}); // nobody left to call
    EXPECT_TRUE(client->Trace().empty());
}

TEST_F(ControllerFixture, AClientMayLetGoOfTheControllerFromInsideAnEvent) {
    // The fixture's connection is replaced by one made here, whose point and container are
    // released again, leaving data as the only reference held.
    point->Unadvise(cookie);
    point.reset();
    kvcom::com_ptr<IConnectionPointContainer> cpc = data.query<IConnectionPointContainer>();
    kvcom::com_ptr<IConnectionPoint> cp;
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IJ1979DataEvents, cp.put())});
    DWORD c = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{cp->Advise(client.get(), &c)});
    cp.reset();
    cpc.reset();
    // The client holds the only reference and drops it in the event.
    IJ1979Data* last = data.release();
    client->onEvent = [&](const EventRecord& e) {
        if (e.id == 0x1F && last) {
            // The object's own call is still on the stack here. As it goes away it unadvises from
            // the fake, which needs m_lock; Fire has released that before invoking.
            last->Release();
            last = nullptr;
        }
    };
    fake->FireFromWorker(0x6, {0x40500});
    client->onEvent = nullptr;
    // Null only if the handler ran and released the reference.
    EXPECT_EQ(nullptr, last);
    EXPECT_EQ(0u, fake->SinkCount()) << "the controller went away and unadvised";
}
