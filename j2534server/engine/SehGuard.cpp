#include "SehGuard.h"

#include <csetjmp>

namespace qm8800::detail {

namespace {

struct GuardFrame {
    // Must come first: the handler receives the address of the record.
    EXCEPTION_REGISTRATION_RECORD record;
    jmp_buf resume;
    volatile DWORD code;
};

EXCEPTION_REGISTRATION_RECORD* ChainHead() {
    return reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(__readfsdword(0));
}

void SetChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
    __writefsdword(0, reinterpret_cast<DWORD>(head));
}

extern "C" EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* exception,
                                                      void* establisher, CONTEXT*, void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    auto* frame = static_cast<GuardFrame*>(establisher);
    frame->code = exception->ExceptionCode;
    // Runs the handlers registered inside the vendor's call and leaves ours
    // at the head of the chain; then ours goes too and the call is abandoned.
    RtlUnwind(establisher, nullptr, exception, nullptr);
    SetChainHead(frame->record.Next);
    longjmp(frame->resume, 1);
}

} // namespace

__attribute__((noinline)) bool RunGuarded(void (*invoke)(void*), void* context,
                                          DWORD* exception_code) {
    GuardFrame frame{};
    frame.record.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&GuardHandler);
    frame.record.Next = ChainHead();
    if (setjmp(frame.resume)) {
        if (exception_code)
            *exception_code = frame.code;
        return false;
    }
    SetChainHead(&frame.record);
    invoke(context);
    SetChainHead(frame.record.Next);
    return true;
}

} // namespace qm8800::detail
