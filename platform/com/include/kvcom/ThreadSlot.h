// A value of each thread in a Win32 TLS slot that the module frees when it
// unloads. A C++ thread_local in a DLL built with the static thread runtime
// makes that runtime create a key lock of the module's own on first use,
// which no unload frees: two semaphores each time COM loads the DLL again.
// Code that COM servers link keeps its per-thread values here instead; the
// slot object lives at namespace scope, made at load, freed at unload.
#pragma once

#include <windows.h>

#include <cstdint>
#include <type_traits>

namespace kvcom {

template <typename T> class ThreadSlot {
    static_assert(std::is_pointer_v<T> || std::is_integral_v<T>, "a pointer or an integer");
    static_assert(sizeof(T) <= sizeof(void*), "fits a slot");

public:
    ThreadSlot() noexcept : m_index(::TlsAlloc()) {}
    ~ThreadSlot() {
        if (m_index != TLS_OUT_OF_INDEXES)
            ::TlsFree(m_index);
    }
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    // The calling thread's value; T{} until it sets one (and without a slot).
    T get() const noexcept {
        if (m_index == TLS_OUT_OF_INDEXES)
            return T{};
        void* raw = ::TlsGetValue(m_index);
        if constexpr (std::is_pointer_v<T>)
            return static_cast<T>(raw);
        else
            return static_cast<T>(reinterpret_cast<std::intptr_t>(raw));
    }
    void set(T value) noexcept {
        if (m_index == TLS_OUT_OF_INDEXES)
            return;
        if constexpr (std::is_pointer_v<T>)
            ::TlsSetValue(m_index, const_cast<void*>(static_cast<const void*>(value)));
        else
            ::TlsSetValue(m_index, reinterpret_cast<void*>(static_cast<std::intptr_t>(value)));
    }
    T exchange(T value) noexcept {
        const T old = get();
        set(value);
        return old;
    }

private:
    DWORD m_index;
};

} // namespace kvcom
