/*
 * Keeps one process-wide set of bitmaps, menus and cursors behind a use count. The first
 * AddInstance loads the set and the ReleaseInstance that brings the count to 0 frees it, so the
 * calls must come in pairs. Lookups hand out borrowed handles: callers must not destroy them, nor
 * use them after the last release. One mutex guards the count, the set and the lookups.
 */
#include "ViewerClassResources.h"

#include "ImageViewerIds.h"

#include "kvcom/Module.h"

#include <array>
#include <mutex>

namespace kvviewer {

namespace {

// An id minus IDB_BUTTON_FIRST is its index in the array, so the button ids have to run without
// gaps.
constexpr UINT kBitmapCount = IDB_BUTTON_LAST - IDB_BUTTON_FIRST + 1;
constexpr std::array<UINT, 2> kMenuIds = {IDR_MENU_NORMAL, IDR_MENU_CAMERA};
constexpr std::array<UINT, 2> kCursorIds = {IDC_CURSOR_POINTER, IDC_CURSOR_SHAPE};

struct Shared {
    std::mutex lock;
    LONG instances = 0;
    // Never decreases: three controls alive together give 1, and one created after all have gone
    // makes it 2.
    LONG loads = 0;
    std::array<HBITMAP, kBitmapCount> bitmaps{};
    std::array<HMENU, kMenuIds.size()> menus{};
    std::array<HCURSOR, kCursorIds.size()> cursors{};
    HCURSOR arrow = nullptr;
    HCURSOR wait = nullptr;
};

Shared& State() {
    static Shared shared;
    return shared;
}

// Called with the lock held; the mutex is not recursive, so nothing in here may call the public
// methods. A resource that fails to load stays null and is handed out as null.
void Load(Shared& s) {
    HINSTANCE module = kvcom::Module::resourceInstance();
    for (UINT i = 0; i < kBitmapCount; ++i)
        s.bitmaps[i] = ::LoadBitmapW(module, MAKEINTRESOURCEW(IDB_BUTTON_FIRST + i));
    for (size_t i = 0; i < kMenuIds.size(); ++i)
        s.menus[i] = ::LoadMenuW(module, MAKEINTRESOURCEW(kMenuIds[i]));
    // Without LR_SHARED each cursor is a copy of its own, which Free has to destroy.
    for (size_t i = 0; i < kCursorIds.size(); ++i)
        s.cursors[i] = static_cast<HCURSOR>(::LoadImageW(module, MAKEINTRESOURCEW(kCursorIds[i]),
                                                         IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    s.arrow = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    s.wait = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));
    ++s.loads;
}

void Free(Shared& s) {
    for (HBITMAP& b : s.bitmaps) {
        if (b)
            ::DeleteObject(b);
        // Nulling keeps a lookup made after the last release from returning a dead handle.
        b = nullptr;
    }
    for (HMENU& m : s.menus) {
        if (m)
            ::DestroyMenu(m);
        m = nullptr;
    }
    for (HCURSOR& c : s.cursors) {
        if (c)
            ::DestroyCursor(c);
        c = nullptr;
    }
    // The system's shared cursors are not ours to destroy.
    s.arrow = nullptr;
    s.wait = nullptr;
}

} // namespace

void ViewerClassResources::AddInstance() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (++s.instances == 1)
        Load(s);
}

void ViewerClassResources::ReleaseInstance() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (--s.instances == 0)
        Free(s);
}

LONG ViewerClassResources::InstanceCount() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.instances;
}

LONG ViewerClassResources::LoadCount() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.loads;
}

HBITMAP ViewerClassResources::Bitmap(UINT id) {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return id >= IDB_BUTTON_FIRST && id <= IDB_BUTTON_LAST ? s.bitmaps[id - IDB_BUTTON_FIRST]
                                                           : nullptr;
}

HMENU ViewerClassResources::Menu(UINT id) {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = 0; i < kMenuIds.size(); ++i)
        if (kMenuIds[i] == id)
            return s.menus[i];
    return nullptr;
}

HCURSOR ViewerClassResources::Cursor(UINT id) {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = 0; i < kCursorIds.size(); ++i)
        if (kCursorIds[i] == id)
            return s.cursors[i];
    return nullptr;
}

HCURSOR ViewerClassResources::Arrow() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.arrow;
}

HCURSOR ViewerClassResources::Wait() {
    Shared& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.wait;
}

} // namespace kvviewer
