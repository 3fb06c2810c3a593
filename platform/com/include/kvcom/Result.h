// Early-return macros for HRESULT code. Each failure is logged with file, line
// and expression (OutputDebugString) and returned as what it is: a failed call's
// own HRESULT, the thread's last Win32 error, or the mapped C++ exception.
#pragma once

#include <windows.h>

#ifndef E_BOUNDS
#define E_BOUNDS _HRESULT_TYPEDEF_(0x8000000BL)
#endif

namespace kvcom::detail {
// Logs hr when it is a failure; returns hr unchanged.
HRESULT report(HRESULT hr, const char* file, int line, const char* expr) noexcept;
// HRESULT_FROM_WIN32(GetLastError()), or E_FAIL when the call left no error code.
HRESULT last_error() noexcept;
// Maps the exception being handled; call only inside a catch block.
HRESULT caught_exception(const char* file, int line) noexcept;
} // namespace kvcom::detail

#define KV_REPORT_(hr, expr) ::kvcom::detail::report((hr), __FILE__, __LINE__, expr)

#define RETURN_HR(hr) return KV_REPORT_((hr), #hr)

#define RETURN_IF_FAILED(expr)                                                                     \
    do {                                                                                           \
        const HRESULT kv_hr_ = (expr);                                                             \
        if (FAILED(kv_hr_))                                                                        \
            return KV_REPORT_(kv_hr_, #expr);                                                      \
    } while (0)

#define RETURN_HR_IF(hr, cond)                                                                     \
    do {                                                                                           \
        if (cond)                                                                                  \
            return KV_REPORT_((hr), #cond);                                                        \
    } while (0)

#define RETURN_HR_IF_NULL(hr, ptr)                                                                 \
    do {                                                                                           \
        if ((ptr) == nullptr)                                                                      \
            return KV_REPORT_((hr), #ptr);                                                         \
    } while (0)

#define RETURN_IF_NULL_ALLOC(ptr) RETURN_HR_IF_NULL(E_OUTOFMEMORY, ptr)

#define RETURN_LAST_ERROR_IF(cond)                                                                 \
    do {                                                                                           \
        if (cond)                                                                                  \
            return KV_REPORT_(::kvcom::detail::last_error(), #cond);                               \
    } while (0)

#define RETURN_LAST_ERROR_IF_NULL(ptr) RETURN_LAST_ERROR_IF((ptr) == nullptr)

// The HRESULT for the exception being handled, logged like the macros above;
// for a catch block that must still undo something before it returns.
#define RESULT_FROM_CAUGHT_EXCEPTION() ::kvcom::detail::caught_exception(__FILE__, __LINE__)

// Closes a try block at a COM boundary: no exception gets past it.
#define CATCH_RETURN()                                                                             \
    catch (...) {                                                                                  \
        return ::kvcom::detail::caught_exception(__FILE__, __LINE__);                              \
    }
