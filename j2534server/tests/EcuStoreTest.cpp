/*
 * Checks the ECU result store and its records directly, without COM or a channel. Each EcuStore
 * test takes the guard from Hold() before it touches the store and keeps it to the end, as the
 * store's queries and walks rely on the caller holding the lock. The EcuRecord tests need no lock,
 * since each works on a record of its own. The last test runs one writer against three readers and
 * looks for results mixed from two writes.
 */
#include "EcuStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using qm8800::ByteList;
using qm8800::EcuStore;

// With no ECUs, "all answered" is true and "any answered" is false. A caller that needs at least
// one answer therefore cannot rely on AllEcusAnswered alone.
TEST(EcuStore, EmptyStoreAnswersItsQueries) {
    EcuStore store;
    auto hold = store.Hold();
    EXPECT_TRUE(store.AllEcusAnswered());
    EXPECT_FALSE(store.AnyEcuAnswered());
    EXPECT_EQ(store.FindEcu(0x7E8), nullptr);
    EXPECT_EQ(store.GetFirstEcu(), nullptr);
}

TEST(EcuStore, KeepsEcusInIdOrderAndRejectsDuplicates) {
    EcuStore store;
    auto hold = store.Hold();
    EXPECT_TRUE(store.AddEcu(0x7E9));
    EXPECT_TRUE(store.AddEcu(0x7E8));
    // The refused duplicate must leave the first record in place, so the count below stays at 2.
    EXPECT_FALSE(store.AddEcu(0x7E9));
    EXPECT_EQ(store.GetEcuCount(), 2u);
    // 0x7E9 was added first, yet 0x7E8 comes first in the walk. GetNextEcu takes no argument: the
    // position lives in the store, so the lock must be held for the whole walk and two walks
    // cannot be interleaved.
    EXPECT_EQ(store.GetFirstEcu()->ecu_id, 0x7E8u);
    EXPECT_EQ(store.GetNextEcu()->ecu_id, 0x7E9u);
    EXPECT_EQ(store.GetNextEcu(), nullptr);
    // One answer out of two separates the two queries: "any" becomes true while "all" stays false.
    store.FindEcu(0x7E8)->answered = true;
    EXPECT_FALSE(store.AllEcusAnswered());
    EXPECT_TRUE(store.AnyEcuAnswered());
    store.ClearAnswered();
    EXPECT_FALSE(store.AnyEcuAnswered());
}

// Fills each kind of state first, so that a member ClearAll forgets to reset shows up below.
TEST(EcuStore, ClearAllForgetsEveryResultAndRequestedList) {
    EcuStore store;
    auto hold = store.Hold();
    store.AddEcu(0x10);
    store.SetEcusFound(true);
    store.RequestedCurrentPids() = {0x0C, 0x0D};
    store.RequestedMonitorTids() = {0x01};
    store.RequestedInfoItems() = {qm8800::kInfoVin};
    store.SetRequestedFreezeFramePids(0, {0x02});
    store.SetInfoItemValid(qm8800::kInfoVin);
    store.ClearAll();
    EXPECT_EQ(store.GetEcuCount(), 0u);
    EXPECT_FALSE(store.EcusFound());
    EXPECT_TRUE(store.RequestedCurrentPids().empty());
    EXPECT_TRUE(store.RequestedMonitorTids().empty());
    EXPECT_TRUE(store.RequestedInfoItems().empty());
    // After the reset a freeze frame without a requested list gives a null pointer, not an empty
    // list, so callers must test it before use.
    EXPECT_EQ(store.RequestedFreezeFramePids(0), nullptr);
    EXPECT_FALSE(store.IsInfoItemValid(qm8800::kInfoVin));
}

TEST(EcuRecord, VinTextMasksUnprintableBytes) {
    qm8800::EcuRecord ecu(1);
    std::wstring text;
    // Until a VIN has been set, the function returns false.
    EXPECT_FALSE(ecu.GetVinText(&text));
    const std::uint8_t vin[17] = {'1', 'G', '1', 'J', 'C', 0x0A, '2', '4', '4',
                                  'X', '7', '1', '2', '3', '4',  '5', 0x7F};
    ecu.SetVin(vin);
    EXPECT_TRUE(ecu.GetVinText(&text));
    // The bytes 0x0A and 0x7F at positions 5 and 16 each become one asterisk, so the text keeps
    // its 17 characters.
    EXPECT_EQ(text, L"1G1JC*244X712345*");
    EXPECT_EQ(ecu.GetInfoValueSize(qm8800::kInfoVin), 17u);
}

// Calibration IDs are stored end to end in blocks of 16 bytes, so three of them make 48. Byte 16
// is thus the first of the second block and byte 47 the last of the third.
TEST(EcuRecord, InfoValueSizesAndCopies) {
    qm8800::EcuRecord ecu(1);
    std::uint8_t block[16];
    for (int i = 0; i < 3; ++i) {
        std::memset(block, 'A' + i, sizeof block);
        ecu.AddCalid(block);
    }
    // The buffer has 16 bytes, but a CVN counts for just 4, as the size below shows.
    ecu.AddCvn(block);
    EXPECT_EQ(ecu.GetInfoValueSize(qm8800::kInfoCalid), 48u);
    EXPECT_EQ(ecu.GetInfoValueSize(qm8800::kInfoCvn), 4u);
    EXPECT_EQ(ecu.GetInfoValueSize(qm8800::kInfoIpt), 0u);
    std::uint8_t out[48] = {};
    ASSERT_TRUE(ecu.GetInfoValue(qm8800::kInfoCalid, out, sizeof out));
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[16], 'B');
    EXPECT_EQ(out[47], 'C');
    // An item without a value has size 0 and its copy fails, even though the buffer is large
    // enough.
    EXPECT_FALSE(ecu.GetInfoValue(qm8800::kInfoIpt, out, sizeof out));
}

TEST(EcuStore, InfoItemsFollowTheProtocolsTypeRules) {
    EcuStore store;
    auto hold = store.Hold();
    store.AddEcu(1);
    // Of the types 02, 04, 06 and 08 only 04 is listed together with its count type, 03. On CAN
    // the four types give items 0 to 3; without CAN item 1 alone remains. The second build must
    // replace the first list and not add to it.
    store.FindEcu(1)->info_types = {0x02, 0x03, 0x04, 0x06, 0x08};
    store.BuildInfoItems(/*can=*/true);
    EXPECT_EQ(store.FindEcu(1)->info_items, (std::vector<std::int32_t>{0, 1, 2, 3}));
    store.BuildInfoItems(/*can=*/false); // non-CAN needs the count type too
    EXPECT_EQ(store.FindEcu(1)->info_items, (std::vector<std::int32_t>{1}));
}

TEST(EcuStore, PerServiceResetsTouchOnlyTheirPart) {
    EcuStore store;
    auto hold = store.Hold();
    store.AddEcu(1);
    auto& ecu = *store.FindEcu(1);
    ecu.supported_pids = {0x0C};
    ecu.pid_valid[0x0C] = true;
    ecu.stored_dtcs = {0x0133};
    ecu.pending_dtcs = {0x0420};
    // Stored and pending codes are results of separate services, so clearing one must leave the
    // other.
    store.ClearStoredDtcs();
    EXPECT_TRUE(ecu.stored_dtcs.empty());
    EXPECT_EQ(ecu.pending_dtcs.size(), 1u);
    // Clearing a value drops its valid flag but not the PID from the supported list, so it can be
    // requested again without a new support query.
    store.ClearPidValues({0x0C});
    EXPECT_FALSE(ecu.pid_valid[0x0C]);
    EXPECT_EQ(ecu.supported_pids.size(), 1u);
    ecu.AddO2SensorTid(0x01, 0x05);
    ecu.AddO2SensorTid(0x02, 0x05);
    store.AddEcu(2);
    store.FindEcu(2)->AddO2SensorTid(0x01, 0x06);
    store.FindEcu(2)->AddO2SensorTid(0x01, 0x05);
    ByteList tids;
    // The result joins the TIDs of both ECUs for 0x01. TID 0x05 is present in both but appears
    // once, and the entry under 0x02 does not count.
    store.CollectO2SensorTids(0x01, &tids);
    EXPECT_EQ(tids, (ByteList{0x05, 0x06}));
}

// The worker writes whole messages' worth of results under the lock while
// client threads read them under the lock: a reader must never see part of
// one write and part of another.
TEST(EcuStoreStress, ConcurrentReadersSeeNoTornData) {
    EcuStore store;
    {
        // The inner scope gives the lock back before the threads start. Held any longer, it would
        // block them in Hold() and the joins below would never return.
        auto hold = store.Hold();
        store.AddEcu(0x7E8);
        store.AddEcu(0x7E9);
        store.SetEcusFound(true);
    }
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::atomic<long> torn{0};
    std::atomic<long> reads_while_writing{0};
    std::atomic<bool> writing{false};
    auto writer_work = [&] {
        // Waits until reading is under way, so that the first writes already meet active readers.
        while (reads < 3)
            std::this_thread::yield();
        writing = true;
        // Writes at least 20000 rounds and goes on until 1000 reads have overlapped, so that an
        // unlucky schedule cannot let the test pass without any contention.
        for (std::uint32_t round = 1; round <= 20000 || reads_while_writing < 1000; ++round) {
            auto hold = store.Hold();
            // All fields of a round derive from its number, so a reader can check one against
            // another. Round 300 gives v = 44, six codes 0x012C whose low byte is 44 again, a VIN
            // of 17 letters O and a request list with one entry of 44.
            const std::uint8_t v = static_cast<std::uint8_t>(round);
            store.ForEach([&](qm8800::EcuRecord& ecu) {
                ecu.pid_values[0x0C].fill(v);
                ecu.pid_valid[0x0C] = true;
                ecu.stored_dtcs.assign(round % 7, static_cast<std::uint16_t>(round));
                std::uint8_t vin[17];
                std::memset(vin, 'A' + round % 26, sizeof vin);
                ecu.SetVin(vin);
            });
            store.RequestedCurrentPids().assign(round % 5 + 1, v);
        }
        stop = true;
    };
    auto reader = [&] {
        while (!stop) {
            auto hold = store.Hold();
            const auto& requested = store.RequestedCurrentPids();
            // Before the first write the list is empty and there is nothing to compare with; the
            // check of the PID values below skips this case.
            std::uint8_t first = requested.empty() ? 0 : requested[0];
            for (std::uint8_t pid : requested)
                if (pid != first)
                    ++torn;
            // The three readers share the store's single walk position, which works because each
            // holds the lock until its walk is over.
            for (auto* ecu = store.GetFirstEcu(); ecu; ecu = store.GetNextEcu()) {
                const auto& value = ecu->pid_values[0x0C];
                // Equal bytes show that one value is whole; equality with the request list shows
                // that two separate fields come from the same round.
                for (std::uint8_t b : value)
                    if (b != value[0] || (!requested.empty() && b != first))
                        ++torn;
                for (std::uint16_t code : ecu->stored_dtcs)
                    if (static_cast<std::uint8_t>(code) != value[0])
                        ++torn;
                std::wstring vin;
                ecu->GetVinText(&vin);
                if (vin.find_first_not_of(vin.empty() ? L'?' : vin[0]) != std::wstring::npos)
                    ++torn;
            }
            ++reads;
            if (writing)
                ++reads_while_writing;
        }
    };
    std::thread r1(reader), r2(reader), r3(reader);
    std::thread writer(writer_work);
    // The writer is joined first because it sets the flag that ends the readers. All four threads
    // use local variables by reference, so none may outlive this function.
    writer.join();
    r1.join();
    r2.join();
    r3.join();
    EXPECT_GE(reads_while_writing.load(), 1000);
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
