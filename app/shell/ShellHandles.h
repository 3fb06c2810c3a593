// Move-only holders of the Win32 handles the shell functions open.
#pragma once

#include <windows.h>

#include <utility>

namespace kvshell {

template <typename Handle, typename Closer, Handle Invalid> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : m_h(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return m_h; }
    explicit operator bool() const { return m_h != Invalid; }
    Handle release() { return std::exchange(m_h, Invalid); }
    void reset(Handle h = Invalid) {
        if (m_h != Invalid)
            Closer()(m_h);
        m_h = h;
    }

private:
    Handle m_h = Invalid;
};

struct ModuleCloser {
    void operator()(HMODULE h) const { ::FreeLibrary(h); }
};
struct HandleCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};

using unique_hmodule = UniqueHandle<HMODULE, ModuleCloser, nullptr>;
using unique_handle = UniqueHandle<HANDLE, HandleCloser, nullptr>;

} // namespace kvshell
