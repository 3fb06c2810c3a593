/*
 * Tests the result sets, the frame that groups them by ECU, their stream form, and the queue that
 * passes frames from a worker thread to the window thread. CurrentFrame makes small frames for the
 * queue, and EveryKind makes one frame with a set of each kind for the stream tests. Those write,
 * reload, copy, shorten and patch its bytes. The queue tests cover order, overflow and who owns a
 * frame after Push.
 */
#include "obdcore/FrameQueue.h"
#include "obdcore/ResultFrame.h"

#include "StreamTestUtil.h"

#include <thread>

using namespace obdcontrol;

namespace {

// The set's capacity is the number of values given, so none is dropped. An empty list gives a
// frame with an empty set, which is enough where only the time stamp matters.
std::unique_ptr<CResultFrame> CurrentFrame(std::int32_t time, std::uint32_t ecu,
                                           std::vector<std::pair<int, std::uint32_t>> values) {
    auto frame = std::make_unique<CResultFrame>();
    frame->timeStamp = time;
    auto set = std::make_unique<CCurrentDataSet>(static_cast<std::uint32_t>(values.size()));
    for (auto [id, v] : values) {
        set->Add(id, v);
    }
    frame->AddEcuSet(ecu, std::move(set));
    return frame;
}

// Each set goes under an ECU id of its own. Keys are added out of order (0x10 before 0x01) and the
// twenty counters all differ, so a wrong order or a swapped counter changes the bytes.
CResultFrame EveryKind() {
    CResultFrame f;
    f.timeStamp = 1234;
    f.note = std::make_unique<CFrameNote>();
    f.note->text = L"note";
    auto cd = std::make_unique<CCurrentDataSet>(2);
    cd->Add(12, 0x3F800000);
    cd->Add(13, 7);
    f.AddEcuSet(0x7E8, std::move(cd));
    auto ff = std::make_unique<CFreezeFrameSet>(1);
    ff->Add(24, 0x0133);
    ff->frameNumber = 2;
    f.AddEcuSet(0x7E9, std::move(ff));
    auto stored = std::make_unique<CDtcSet>(3);
    stored->codes = {0x0133, 0xC123};
    f.AddEcuSet(0x7EA, std::move(stored));
    auto pending = std::make_unique<CDtcSet>(7);
    pending->codes = {0x0420};
    f.AddEcuSet(0x7EB, std::move(pending));
    auto o2 = std::make_unique<CTestResultSet>(1);
    o2->AddResult(0x10, 1, 0, 100, 0, 255, 2);
    o2->AddResult(0x01, 5, 0, 3, 1, 9, 2);
    o2->AddResult(0x01, 6, 0, 3, 1, 2, 2);
    f.AddEcuSet(0x7EC, std::move(o2));
    auto mon = std::make_unique<CTestResultSet>(0);
    mon->AddResult(0x21, 0x11, 0x0B, 5, 0, 10, 0);
    f.AddEcuSet(0x7ED, std::move(mon));
    auto inuse = std::make_unique<CInUseCountersSet>();
    for (int i = 0; i < 20; ++i) {
        inuse->counters[i] = static_cast<std::uint16_t>(100 + i);
    }
    f.AddEcuSet(0x7EE, std::move(inuse));
    return f;
}

TEST(ResultFrame, NewFrameAndLookups) {
    CResultFrame f;
    EXPECT_EQ(f.timeStamp, kNoValue);
    EXPECT_EQ(f.GetKind(), 0);
    std::uint32_t id = 0;
    EXPECT_FALSE(f.GetFirstEcuId(id));
    // Two sets under the same ECU id are both kept. The lookup returns the first one, which also
    // decides the kind of the frame.
    f.AddEcuSet(1, std::make_unique<CDtcSet>(7));
    auto second = std::make_unique<CDtcSet>(3);
    CDtcSet* secondPtr = second.get();
    f.AddEcuSet(1, std::move(second));
    EXPECT_EQ(f.GetKind(), kKindPendingDtcs);
    EXPECT_NE(f.FindEcuEntry(1), secondPtr);
    EXPECT_EQ(f.FindEcuEntry(1)->GetKind(), kKindPendingDtcs);
    EXPECT_TRUE(f.GetFirstEcuId(id));
    // Both entries have the id 1, so the walk cannot rely on the id alone: it must yield the
    // second entry and then end.
    EXPECT_TRUE(f.GetNextEcuId(id));
    EXPECT_FALSE(f.GetNextEcuId(id));
}

// A repeated id takes a place of its own: the two entries for id 1 fill the capacity of 2, the
// value for id 3 is dropped, and Lookup finds the earlier 10.
TEST(ResultSets, CurrentDataCapacityAndLookup) {
    CCurrentDataSet s(2);
    s.Add(1, 10);
    s.Add(1, 20);
    s.Add(3, 30);
    EXPECT_EQ(s.IdCount(), 2u);
    std::uint32_t v = 0;
    EXPECT_TRUE(s.Lookup(1, v));
    EXPECT_EQ(v, 10u);
    EXPECT_FALSE(s.Lookup(3, v));
    CCurrentDataSet none(0);
    none.Add(1, 1);
    EXPECT_EQ(none.IdCount(), 0u);
}

// Two code sets are equal only if the mode matches and the codes are the same in the same order.
TEST(ResultSets, DtcEquality) {
    CDtcSet a(3), b(7), c(3);
    a.codes = b.codes = {1, 2};
    c.codes = {2, 1};
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
    c.codes = {1, 2};
    EXPECT_TRUE(a.Equals(c));
}

// Type 0 checks only the upper limit. Type 1 checks only the lower one, as signed numbers: 5
// passes against 0xFF00, which is -256, but fails against 256. Type 2 checks both, with an upper
// limit of 0 meaning none. Its last two rows read 0xFFF0 differently: as -16 between -256 and 5,
// and as 65520 between 1 and 65535.
TEST(ResultSets, PassEvaluation) {
    const struct {
        std::int32_t type;
        std::uint16_t v, lo, hi;
        bool passed;
    } cases[] = {
        {0, 5, 0, 5, true},
        {0, 6, 0, 5, false},
        {1, 5, 0xFF00, 0, true},
        {1, 5, 0x0100, 0, false},
        {2, 1234, 0, 0, true},
        {2, 9, 10, 0, false},
        {2, 10, 10, 0, true},
        {2, 5, 1, 9, true},
        {2, 10, 1, 9, false},
        {2, 0xFFF0, 0xFF00, 5, true},
        {2, 0xFFF0, 0x0001, 0xFFFF, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTestResultSet::Evaluate(c.type, c.v, c.lo, c.hi), c.passed)
            << c.type << " " << c.v << " " << c.lo << " " << c.hi;
    }
}

TEST(ResultSets, CopiesAndCounters) {
    CTestResultSet s(1);
    s.AddResult(1, 1, 0, 1, 0, 0, 2);
    // Indexing the map creates key 2 with an empty list. The copy is expected to leave it out,
    // hence one entry below.
    s.results[2]; // an empty list
    CTestResultSet copy(0);
    copy.CopyFrom(s);
    EXPECT_EQ(copy.results.size(), 1u);
    // CopyFrom brings over the results but not the flag, so the target keeps its own 0. A clone
    // does keep the kind of its source.
    EXPECT_EQ(copy.flag, 0);
    auto clone = CloneResultSet(s);
    EXPECT_EQ(clone->GetKind(), kKindO2Tests);

    CInUseCountersSet c;
    for (int i = 0; i < 20; ++i) {
        // Each counter holds its own index, so the expected numbers below show directly which
        // counter was read. Rows outside 0 to 10 give 0.
        c.counters[i] = static_cast<std::uint16_t>(i);
    }
    EXPECT_EQ(c.GetConditionCount(2), 3);
    EXPECT_EQ(c.GetCompletionCount(10), 18);
    EXPECT_EQ(c.GetConditionCount(10), 19);
    EXPECT_EQ(c.GetCompletionCount(11), 0);
    EXPECT_EQ(c.GetCompletionCount(0), 0);
    EXPECT_EQ(c.GetCompletionCount(-1), 0);
    EXPECT_EQ(c.GetConditionCount(-5), 0);
    EXPECT_EQ(c.GetConditionCount(1), 1);
}

TEST(ResultFrameStream, EveryKindRoundTripsAndCopies) {
    CResultFrame f = EveryKind();
    ExpectRoundTrip(f);
    CResultFrame copy;
    copy.CopyFrom(f);
    EXPECT_EQ(WriteBytes(copy), WriteBytes(f));

    // The kind-8 set writes its keys ascending, results in insertion order.
    CResultFrame o2;
    o2.timeStamp = 0;
    auto set = std::make_unique<CTestResultSet>(1);
    set->AddResult(0x10, 1, 0, 100, 0, 255, 2);
    set->AddResult(0x01, 5, 0, 3, 1, 9, 2);
    o2.AddEcuSet(9, std::move(set));
    const Bytes b = WriteBytes(o2);
    // time, marker 255, count, id, kind, flag, key count, first key
    EXPECT_EQ(GetU32(b, 4), 255u);
    EXPECT_EQ(GetU32(b, 16), 8u);
    EXPECT_EQ(GetU32(b, 24), 2u);
    EXPECT_EQ(b[28], 0x01);
    // Each key takes 1 byte for itself, 4 for its result count and 16 for its one result, so two
    // keys add 42 bytes to the 28 in front.
    EXPECT_EQ(b.size(), 28u + 2 * (1 + 4 + 16));
}

TEST(ResultFrameStream, BadInputIsRefused) {
    CResultFrame f = EveryKind();
    const Bytes good = WriteBytes(f);
    ExpectEveryTruncationRefused<CResultFrame>(good);
    // An unknown kind has no known length: refused.
    CResultFrame g;
    g.AddEcuSet(1, std::make_unique<CInUseCountersSet>());
    Bytes b = WriteBytes(g);
    for (std::uint32_t kind : {0u, 5u, 9u, 0xFFFFFFFFu}) {
        // Offset 16 is the kind of the frame's only set, after time, marker, count and ECU id.
        PutU32(b, 16, kind);
        CResultFrame loaded;
        EXPECT_FALSE(ReadBytes(loaded, b)) << kind;
    }
    // A DTC set whose mode is neither 3 nor 7.
    CResultFrame d;
    d.AddEcuSet(1, std::make_unique<CDtcSet>(3));
    Bytes db = WriteBytes(d);
    // In a code set the mode comes right after the kind, at offset 20.
    PutU32(db, 20, 5);
    CResultFrame loaded;
    EXPECT_FALSE(ReadBytes(loaded, db));
}

// The 101st frame pushes out the first, so popping starts at 2 and still runs in order. Push takes
// the frame even when the queue is full, which leaves the caller's pointer empty each time.
TEST(FrameQueue, OverflowDropsTheOldest) {
    CFrameQueue q(100);
    q.SetAccepting(true);
    for (int i = 1; i <= 101; ++i) {
        auto f = CurrentFrame(i, 1, {});
        q.Push(f);
        EXPECT_EQ(f, nullptr);
    }
    EXPECT_EQ(q.Count(), 100);
    EXPECT_TRUE(q.Overflowed());
    for (int i = 2; i <= 101; ++i) {
        auto f = q.Pop();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->timeStamp, i);
    }
    EXPECT_EQ(q.Pop(), nullptr);
    q.Clear();
    EXPECT_FALSE(q.Overflowed());
}

TEST(FrameQueue, RefusesWhileNotAcceptingAndSmallCapacity) {
    // Capacities 0 and 1 are both replaced by 500. A new queue accepts nothing until
    // SetAccepting(true), so this push is refused.
    CFrameQueue q(0);
    EXPECT_EQ(q.Capacity(), 500);
    EXPECT_EQ(CFrameQueue(1).Capacity(), 500);
    auto f = CurrentFrame(1, 1, {});
    q.Push(f);
    EXPECT_NE(f, nullptr); // the caller keeps it
    EXPECT_EQ(q.Count(), 0);
}

// One thread pushes while the test thread pops, and the time stamps must arrive without gaps or
// swaps.
TEST(FrameQueue, WorkerToWindowThreadInOrder) {
    CFrameQueue q(100);
    q.SetAccepting(true);
    constexpr int kFrames = 5000;
    std::thread worker([&] {
        for (int i = 0; i < kFrames; ++i) {
            auto f = CurrentFrame(i, 1, {{12, static_cast<std::uint32_t>(i)}});
            // Bounded: the producer never waits for the consumer, so pace it
            // only to keep the test free of overflow.
            while (q.Count() >= 90) {
                std::this_thread::yield();
            }
            q.Push(f);
        }
    });
    int expected = 0;
    while (expected < kFrames) {
        auto f = q.Pop();
        // An empty queue returns null at once and does not wait, so the consumer yields and tries
        // again.
        if (!f) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(f->timeStamp, expected);
        ++expected;
    }
    // The worker uses the queue by reference, so it has to finish before the queue goes out of
    // scope.
    worker.join();
    EXPECT_FALSE(q.Overflowed());
}

} // namespace
