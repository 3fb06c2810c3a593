// The handle holders' ownership rules, over a counting close function: each
// handle closed exactly once, by whoever owns it last.
#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Only the addresses of these objects matter; they stand in for handle values and are never
// dereferenced.
struct FakeObject {};
using FakeHandle = FakeObject*;

// Global because the close functions are template arguments and carry no state of their own. It
// records which handles were closed, how often and in what order; const void* fits both handle
// types.
std::vector<const void*> g_closed;

void CountClose(FakeHandle h) noexcept {
    g_closed.push_back(h);
}
void CountCloseKernel(HANDLE h) noexcept {
    g_closed.push_back(h);
}

using unique_fake = kvcom::unique_any<kvcom::handle_traits<FakeHandle, &CountClose>>;
using unique_fake_kernel = kvcom::unique_any<kvcom::kernel_handle_traits<&CountCloseKernel>>;

class UniqueHandle : public ::testing::Test {
protected:
    // The log outlives each test, so it must be emptied or the exact comparisons would see earlier
    // closes.
    void SetUp() override { g_closed.clear(); }
    FakeObject a, b;
};

static_assert(!std::is_copy_constructible_v<unique_fake> && !std::is_copy_assignable_v<unique_fake>,
              "a holder never shares its handle on copy");
// is_convertible looks at implicit conversion only; explicit construction, as in held(&a), remains
// possible.
static_assert(!std::is_convertible_v<unique_fake, FakeHandle> &&
                  !std::is_convertible_v<FakeHandle, unique_fake>,
              "a holder neither converts to nor from a raw handle implicitly");
static_assert(std::is_nothrow_move_constructible_v<unique_fake> &&
              std::is_nothrow_move_assignable_v<unique_fake>);

TEST_F(UniqueHandle, DestructionClosesTheHandleOnceAndAnEmptyHolderClosesNothing) {
    {
        // The inner scope ends both holders before the log is read. Comparing the whole vector
        // also catches a null entry from the empty holder or a second close of a.
        unique_fake held(&a);
        unique_fake empty;
        EXPECT_TRUE(held);
        EXPECT_FALSE(empty);
        EXPECT_EQ(held.get(), &a);
        EXPECT_EQ(empty.get(), nullptr);
    }
    EXPECT_EQ(g_closed, (std::vector<const void*>{&a}));
}

TEST_F(UniqueHandle, MovingHandsOwnershipOverWithoutClosing) {
    unique_fake first(&a);
    unique_fake second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), &a);
    EXPECT_TRUE(g_closed.empty());

    unique_fake third(&b);
    third = std::move(second); // the target's own handle is closed, the moved one kept
    EXPECT_EQ(g_closed, (std::vector<const void*>{&b}));
    EXPECT_EQ(third.get(), &a);

    // Moving a holder onto itself must not close or lose its handle: third still holds a, and the
    // log still has just the entry for b.
    auto& self = third;
    third = std::move(self);
    EXPECT_EQ(third.get(), &a);
    EXPECT_EQ(g_closed.size(), 1u);
}

TEST_F(UniqueHandle, ResetClosesTheOldHandleOnlyAndReleaseGivesItUp) {
    unique_fake held(&a);
    held.reset(&b);
    EXPECT_EQ(g_closed, (std::vector<const void*>{&a}));
    EXPECT_EQ(held.get(), &b);

    // Closing here would leave the holder with a dead handle that it would close again later.
    held.reset(&b); // the same handle again: kept, not closed
    EXPECT_EQ(g_closed.size(), 1u);
    EXPECT_EQ(held.get(), &b);

    FakeHandle given = held.release();
    EXPECT_EQ(given, &b);
    EXPECT_FALSE(held);
    held.reset();
    EXPECT_EQ(g_closed.size(), 1u); // the released handle is the caller's now
}

TEST_F(UniqueHandle, PutClosesWhatWasHeldAndOwnsWhatIsWrittenThrough) {
    unique_fake held(&a);
    // put() hands out the holder's own slot, emptied first, so a callee that fails without writing
    // leaves an empty holder. What is written there is owned at once, which the later reset shows
    // by closing b after a.
    FakeHandle* slot = held.put();
    EXPECT_EQ(g_closed, (std::vector<const void*>{&a}));
    EXPECT_EQ(*slot, nullptr);
    *slot = &b;
    EXPECT_EQ(held.get(), &b);
    held.reset();
    EXPECT_EQ(g_closed, (std::vector<const void*>{&a, &b}));
}

TEST_F(UniqueHandle, KernelHoldersTakeInvalidHandleValueForNothing) {
    {
        unique_fake_kernel failed(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(failed);
        EXPECT_EQ(failed.get(), nullptr);

        // A write through put() bypasses the constructor, so the invalid value has to be
        // recognised when the holder is read, here by the bool test and by release().
        unique_fake_kernel written;
        *written.put() = INVALID_HANDLE_VALUE; // what a failed open writes back
        EXPECT_FALSE(written);
        EXPECT_EQ(written.release(), nullptr);
    }
    EXPECT_TRUE(g_closed.empty());
}

TEST(UniqueHandleKinds, RealHandlesAreClosedByTheirOwnFunction) {
    // The raw value is kept beside the holder so that Windows can be asked afterwards whether the
    // handle still exists. Open no other handle between the close and that check, since Windows
    // may reuse the value.
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        kvcom::unique_handle event(raw);
        DWORD flags = 0;
        EXPECT_TRUE(::GetHandleInformation(event.get(), &flags));
    }
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(raw, &flags));

    HMENU menu = ::CreatePopupMenu();
    ASSERT_NE(menu, nullptr);
    { kvcom::unique_hmenu held(menu); }
    EXPECT_FALSE(::IsMenu(menu));

    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_NE(pen, nullptr);
    { kvcom::unique_hpen held(pen); }
    // GetObjectType returns 0 for a handle that is no longer a GDI object.
    EXPECT_EQ(::GetObjectType(pen), 0u);

    kvcom::unique_hkey key;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()),
              ERROR_SUCCESS);
    EXPECT_TRUE(key);
    // Copied before reset() empties the holder; the query on the closed key must then fail.
    HKEY raw_key = key.get();
    key.reset();
    DWORD subkeys = 0;
    EXPECT_NE(::RegQueryInfoKeyW(raw_key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

} // namespace
