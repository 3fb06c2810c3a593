// The result macros return each failure as what it is.
#include "kvcom/Result.h"

#include "TestSupport.h"

#include <comdef.h>

#include <new>
#include <stdexcept>

namespace {

using kvcomtest::Hr;

HRESULT passThrough(HRESULT inner, int* reached) {
    RETURN_IF_FAILED(inner);
    *reached = 1;
    return S_FALSE;
}

HRESULT lastErrorIf(DWORD code) {
    SetLastError(code);
    RETURN_LAST_ERROR_IF(true);
    return S_OK;
}

template <class F> HRESULT guarded(F f) {
    try {
        f();
        return S_OK;
    }
    CATCH_RETURN()
}

// The same mapping where the catch block keeps the code to undo something first.
template <class F> HRESULT stored(F f) {
    HRESULT hr = S_OK;
    try {
        f();
    } catch (...) {
        hr = RESULT_FROM_CAUGHT_EXCEPTION();
    }
    return hr;
}

TEST(ResultMacros, FailedCallsReturnTheirOwnCodeAndSuccessesContinue) {
    int reached = 0;
    EXPECT_EQ(Hr{E_ACCESSDENIED}, Hr{passThrough(E_ACCESSDENIED, &reached)});
    EXPECT_EQ(0, reached);
    EXPECT_EQ(Hr{S_FALSE}, Hr{passThrough(S_FALSE, &reached)}) << "S_FALSE is not a failure";
    EXPECT_EQ(1, reached);
}

TEST(ResultMacros, LastErrorIsMappedAndAMissingOneIsNotSuccess) {
    EXPECT_EQ(Hr{HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)}, Hr{lastErrorIf(ERROR_ACCESS_DENIED)});
    EXPECT_EQ(Hr{E_FAIL}, Hr{lastErrorIf(ERROR_SUCCESS)});
}

TEST(ResultMacros, NullChecks) {
    auto alloc = [](void* p) -> HRESULT {
        RETURN_IF_NULL_ALLOC(p);
        return S_OK;
    };
    auto ptr = [](void* p) -> HRESULT {
        RETURN_HR_IF_NULL(E_POINTER, p);
        RETURN_HR_IF(E_INVALIDARG, p == reinterpret_cast<void*>(1));
        return S_OK;
    };
    EXPECT_EQ(Hr{E_OUTOFMEMORY}, Hr{alloc(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{ptr(nullptr)});
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{ptr(reinterpret_cast<void*>(1))});
    int x = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{ptr(&x)});
}

TEST(ResultMacros, ExceptionsAreMappedHonestly) {
    EXPECT_EQ(Hr{E_OUTOFMEMORY}, Hr{guarded([] { throw std::bad_alloc(); })});
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{guarded([] { throw std::invalid_argument("x"); })});
    EXPECT_EQ(Hr{E_BOUNDS}, Hr{guarded([] { throw std::out_of_range("x"); })});
    EXPECT_EQ(Hr{E_FAIL}, Hr{guarded([] { throw std::runtime_error("x"); })});
    EXPECT_EQ(Hr{E_UNEXPECTED}, Hr{guarded([] { throw 42; })});
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040203)},
              Hr{guarded([] { throw _com_error(static_cast<HRESULT>(0x80040203)); })});
    EXPECT_EQ(Hr{HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)}, Hr{guarded([] {
                  throw std::system_error(ERROR_FILE_NOT_FOUND, std::system_category());
              })});
    EXPECT_EQ(Hr{S_OK}, Hr{guarded([] {})});
}

TEST(ResultMacros, AStoredCaughtExceptionIsMappedAsAtTheBoundary) {
    struct Case {
        const char* what;
        void (*raise)();
        HRESULT expected;
    };
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"invalid_argument", [] { throw std::invalid_argument("x"); }, E_INVALIDARG},
        {"out_of_range", [] { throw std::out_of_range("x"); }, E_BOUNDS},
        {"runtime_error", [] { throw std::runtime_error("x"); }, E_FAIL},
        {"not an exception class", [] { throw 42; }, E_UNEXPECTED},
        {"_com_error", [] { throw _com_error(static_cast<HRESULT>(0x80040203)); },
         static_cast<HRESULT>(0x80040203)},
        {"system_error",
         [] { throw std::system_error(ERROR_FILE_NOT_FOUND, std::system_category()); },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hr{c.expected}, Hr{stored(c.raise)}) << c.what;
        EXPECT_EQ(Hr{guarded(c.raise)}, Hr{stored(c.raise)}) << c.what;
    }
}

} // namespace
