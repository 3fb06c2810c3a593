// Move-only owners of Win32 handles: one template, a named alias per kind.
// A holder closes what it owns once (on reset or destruction), never shares
// on copy and never converts implicitly; get(), put(), reset() and release()
// say what is done with the handle.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace kvcom {

// What a kind of handle needs: its type, how it is closed and which values
// mean "nothing". An empty holder always stores nullptr.
template <typename Handle, auto Close> struct handle_traits {
    using type = Handle;
    static bool empty(type h) noexcept { return h == nullptr; }
    static void close(type h) noexcept { Close(h); }
};

// Kernel handles: CreateFile and FindFirstFile answer INVALID_HANDLE_VALUE
// for failure where others answer nullptr; both mean "nothing".
template <auto Close> struct kernel_handle_traits : handle_traits<HANDLE, Close> {
    static bool empty(HANDLE h) noexcept { return h == nullptr || h == INVALID_HANDLE_VALUE; }
};

template <typename Traits> class unique_any {
public:
    using pointer = typename Traits::type;

    unique_any() noexcept = default;
    explicit unique_any(pointer h) noexcept : m_h(Traits::empty(h) ? nullptr : h) {}
    unique_any(unique_any&& other) noexcept : m_h(other.release()) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    ~unique_any() { reset(); }

    pointer get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return !Traits::empty(m_h); }
    // Resetting to the handle held already keeps it (closes nothing).
    void reset(pointer h = nullptr) noexcept {
        if (Traits::empty(h))
            h = nullptr;
        if (h == m_h)
            return;
        pointer old = std::exchange(m_h, h);
        if (!Traits::empty(old))
            Traits::close(old);
    }
    [[nodiscard]] pointer release() noexcept {
        pointer out = std::exchange(m_h, nullptr);
        return Traits::empty(out) ? nullptr : out;
    }
    // For functions that hand a new handle back through an out parameter:
    // what was held is closed first.
    pointer* put() noexcept {
        reset();
        return &m_h;
    }

private:
    pointer m_h = nullptr;
};

namespace detail {
inline void DeleteGdiObject(HGDIOBJ h) noexcept {
    ::DeleteObject(h);
}
inline void ReleaseScreenDc(HDC dc) noexcept {
    ::ReleaseDC(nullptr, dc);
}
// Through a function of our own so a module that never destroys an image
// list needs no link to the common controls.
inline void DestroyImageList(HIMAGELIST list) noexcept {
    ::ImageList_Destroy(list);
}
} // namespace detail

// Kernel objects: events, threads, processes, mutexes, files.
using unique_handle = unique_any<kernel_handle_traits<&::CloseHandle>>;
using unique_hfind = unique_any<kernel_handle_traits<&::FindClose>>;
using unique_hmodule = unique_any<handle_traits<HMODULE, &::FreeLibrary>>;
using unique_hkey = unique_any<handle_traits<HKEY, &::RegCloseKey>>;
using unique_hglobal = unique_any<handle_traits<HGLOBAL, &::GlobalFree>>;
using unique_hlocal = unique_any<handle_traits<HLOCAL, &::LocalFree>>;
using unique_hmenu = unique_any<handle_traits<HMENU, &::DestroyMenu>>;
using unique_hicon = unique_any<handle_traits<HICON, &::DestroyIcon>>;
// A memory device context (CreateCompatibleDC, CreateDC); not one from GetDC.
using unique_hdc = unique_any<handle_traits<HDC, &::DeleteDC>>;
// The screen's device context from GetDC(nullptr).
using unique_screen_dc = unique_any<handle_traits<HDC, &detail::ReleaseScreenDc>>;
using unique_hpen = unique_any<handle_traits<HPEN, &detail::DeleteGdiObject>>;
using unique_hbrush = unique_any<handle_traits<HBRUSH, &detail::DeleteGdiObject>>;
using unique_hfont = unique_any<handle_traits<HFONT, &detail::DeleteGdiObject>>;
using unique_hbitmap = unique_any<handle_traits<HBITMAP, &detail::DeleteGdiObject>>;
using unique_hrgn = unique_any<handle_traits<HRGN, &detail::DeleteGdiObject>>;
using unique_hpalette = unique_any<handle_traits<HPALETTE, &detail::DeleteGdiObject>>;
using unique_himagelist = unique_any<handle_traits<HIMAGELIST, &detail::DestroyImageList>>;

} // namespace kvcom
