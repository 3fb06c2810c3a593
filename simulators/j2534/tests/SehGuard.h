// Runs a call into the DLL under an SEH frame of our own, as a host that
// guards vendor calls does (g++ has no __try): the handler unwinds and jumps
// back, and the guard reports the exception code, 0 when none was raised.
#pragma once

#include <windows.h>

#include <functional>

namespace simtest {

namespace detail {
struct SehFrame {
    EXCEPTION_REGISTRATION_RECORD record; // first: the frame address is the record's
    void* jump[5];
    DWORD code;
};

inline EXCEPTION_DISPOSITION NTAPI sehHandler(EXCEPTION_RECORD* er, PVOID frame, CONTEXT*, PVOID) {
    if (er->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    SehFrame* f = static_cast<SehFrame*>(frame);
    f->code = er->ExceptionCode;
    RtlUnwind(frame, nullptr, er, nullptr);
    __builtin_longjmp(f->jump, 1);
}
} // namespace detail

__attribute__((noinline)) inline DWORD callGuarded(const std::function<void()>& call) {
    // The record must live on the stack: the dispatcher ignores others.
    detail::SehFrame frame;
    detail::SehFrame* volatile f = &frame;
    f->code = 0;
    f->record.Handler = detail::sehHandler;
    f->record.Next = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(__readfsdword(0));
    __writefsdword(0, reinterpret_cast<DWORD>(&f->record));
    if (__builtin_setjmp(f->jump) == 0)
        call();
    __writefsdword(0, reinterpret_cast<DWORD>(f->record.Next));
    return f->code;
}

} // namespace simtest
