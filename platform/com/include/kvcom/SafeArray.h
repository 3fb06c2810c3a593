// Owning holder of one SAFEARRAY.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace kvcom {

class unique_safearray {
public:
    unique_safearray() noexcept = default;
    unique_safearray(unique_safearray&& other) noexcept : m_a(std::exchange(other.m_a, nullptr)) {}
    unique_safearray& operator=(unique_safearray&& other) noexcept {
        if (this != &other)
            attach(std::exchange(other.m_a, nullptr));
        return *this;
    }
    unique_safearray(const unique_safearray&) = delete;
    unique_safearray& operator=(const unique_safearray&) = delete;
    ~unique_safearray() { reset(); }

    static unique_safearray adopt(SAFEARRAY* a) noexcept {
        unique_safearray r;
        r.m_a = a;
        return r;
    }
    // One-dimensional array with lower bound 0; empty holder when it cannot be made.
    static unique_safearray vector(VARTYPE vt, ULONG count) noexcept {
        return adopt(SafeArrayCreateVector(vt, 0, count));
    }

    SAFEARRAY* get() const noexcept { return m_a; }
    explicit operator bool() const noexcept { return m_a != nullptr; }
    VARTYPE vt() const noexcept {
        VARTYPE vt = VT_EMPTY;
        if (m_a)
            SafeArrayGetVartype(m_a, &vt);
        return vt;
    }
    // Element count of the first dimension.
    ULONG count() const noexcept {
        LONG lo = 0, hi = -1;
        if (!m_a || FAILED(SafeArrayGetLBound(m_a, 1, &lo)) ||
            FAILED(SafeArrayGetUBound(m_a, 1, &hi)))
            return 0;
        return static_cast<ULONG>(hi - lo + 1);
    }

    void reset() noexcept {
        if (SAFEARRAY* old = std::exchange(m_a, nullptr))
            SafeArrayDestroy(old);
    }
    void attach(SAFEARRAY* a) noexcept {
        SAFEARRAY* old = std::exchange(m_a, a);
        if (old)
            SafeArrayDestroy(old);
    }
    [[nodiscard]] SAFEARRAY* release() noexcept { return std::exchange(m_a, nullptr); }
    SAFEARRAY** put() noexcept {
        reset();
        return &m_a;
    }
    HRESULT copy_to(SAFEARRAY** out) const noexcept {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return m_a ? SafeArrayCopy(m_a, out) : S_OK;
    }

private:
    SAFEARRAY* m_a = nullptr;
};

using SafeArray = unique_safearray;

} // namespace kvcom
