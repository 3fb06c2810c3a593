#pragma once
// Calls into a vendor's DLL guarded against structured exceptions raised in
// it (access violations and the like): the call returns false with the
// exception code instead of taking the process down. g++ has no __try, so
// the guard registers its own handler on the thread's fs:[0] chain, unwinds
// with RtlUnwind and jumps back.
#include <windows.h>

#include <utility>

namespace qm8800 {

namespace detail {
// Runs invoke(context) under the guard; false with the code when it raised.
bool RunGuarded(void (*invoke)(void*), void* context, DWORD* exception_code);
} // namespace detail

template <class F> bool CallGuarded(F&& call, DWORD* exception_code) {
    auto invoke = [](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); };
    return detail::RunGuarded(invoke, &call, exception_code);
}

} // namespace qm8800
