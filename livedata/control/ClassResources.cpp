/*
 * Keeps one set of toolbar bitmaps and menus for the whole process and counts the instances using
 * it. The count changes under one mutex: going from 0 to 1 loads the set, and returning to 0 frees
 * it. Lookups take the same mutex but hand out plain handles, so a caller needs a live instance
 * for as long as it uses one.
 */
#include "ClassResources.h"

#include "LinkControllerIds.h"

#include "kvcom/Module.h"

#include <array>
#include <mutex>

namespace kvlink {

namespace {

// Pairs of normal and highlighted toolbar button faces.
constexpr std::array<UINT, 48> kBitmapIds = {
    222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237,
    238, 239, 240, 241, 242, 243, 247, 249, 250, 252, 253, 254, 255, 256, 261, 262,
    263, 264, 279, 281, 284, 285, 318, 319, 358, 359, 360, 361, 362, 363, 364, 365};
constexpr std::array<UINT, 2> kMenuIds = {IDR_VIEW_MENUS, IDR_TOOLBAR_MENUS};

struct Shared {
    std::mutex lock;
    volatile LONG instances = 0;
    volatile LONG loads = 0;
    std::array<HBITMAP, kBitmapIds.size()> bitmaps{};
    std::array<HMENU, kMenuIds.size()> menus{};
};

Shared& State() {
    static Shared shared;
    return shared;
}

// Runs with the lock held. A resource that fails to load leaves null in its slot, which Free skips
// and the lookups return.
void Load(Shared& s) {
    HINSTANCE module = kvcom::Module::resourceInstance();
    for (size_t i = 0; i < kBitmapIds.size(); ++i)
        s.bitmaps[i] = ::LoadBitmapW(module, MAKEINTRESOURCEW(kBitmapIds[i]));
    for (size_t i = 0; i < kMenuIds.size(); ++i)
        s.menus[i] = ::LoadMenuW(module, MAKEINTRESOURCEW(kMenuIds[i]));
    ::InterlockedIncrement(&s.loads);
}

void Free(Shared& s) {
    for (HBITMAP& b : s.bitmaps) {
        if (b)
            ::DeleteObject(b);
        // Cleared so that a lookup made while no instance is alive returns null, not a deleted
        // handle.
        b = nullptr;
    }
    for (HMENU& m : s.menus) {
        if (m)
            ::DestroyMenu(m);
        m = nullptr;
    }
}

} // namespace

void ClassResources::AddInstance() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (::InterlockedIncrement(&s.instances) == 1)
        Load(s);
}

void ClassResources::ReleaseInstance() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (::InterlockedDecrement(&s.instances) == 0)
        Free(s);
}

LONG ClassResources::InstanceCount() {
    // Exchanging 0 for 0 changes nothing and returns the current value: an atomic read that does
    // not wait for the lock.
    return ::InterlockedCompareExchange(&State().instances, 0, 0);
}

LONG ClassResources::LoadCount() {
    return ::InterlockedCompareExchange(&State().loads, 0, 0);
}

// The handle stays the shared set's property, so callers must not delete it; an id outside the
// table gives null.
HBITMAP ClassResources::Bitmap(UINT id) {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = 0; i < kBitmapIds.size(); ++i)
        if (kBitmapIds[i] == id)
            return s.bitmaps[i];
    return nullptr;
}

HMENU ClassResources::Menu(UINT id) {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = 0; i < kMenuIds.size(); ++i)
        if (kMenuIds[i] == id)
            return s.menus[i];
    return nullptr;
}

} // namespace kvlink
