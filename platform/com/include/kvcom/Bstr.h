// Owning holder of one BSTR.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace kvcom {

// Frees its BSTR with SysFreeString when it is replaced, reset or destroyed. A move leaves the
// source null, so the string is freed once; a second string has to be asked for through copy() or
// copy_to().
class unique_bstr {
public:
    unique_bstr() noexcept = default;
    // Copies text; get() stays null when memory runs out.
    explicit unique_bstr(const wchar_t* text) noexcept
        : m_s(text ? SysAllocString(text) : nullptr) {}
    // An empty view still allocates a BSTR of length 0, so get() is null only when memory runs
    // out.
    explicit unique_bstr(std::wstring_view text) noexcept
        : m_s(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    unique_bstr(unique_bstr&& other) noexcept : m_s(std::exchange(other.m_s, nullptr)) {}
    unique_bstr& operator=(unique_bstr&& other) noexcept {
        if (this != &other)
            attach(std::exchange(other.m_s, nullptr));
        return *this;
    }
    unique_bstr(const unique_bstr&) = delete;
    unique_bstr& operator=(const unique_bstr&) = delete;
    ~unique_bstr() { reset(); }

    // Takes over s without copying it; the caller must not free it afterwards.
    static unique_bstr adopt(BSTR s) noexcept {
        unique_bstr r;
        r.m_s = s;
        return r;
    }

    BSTR get() const noexcept { return m_s; }
    // Never null: an empty text for a null BSTR.
    const wchar_t* c_str() const noexcept { return m_s ? m_s : L""; }
    // SysStringLen gives 0 for null, so a null and a zero-length BSTR both count as empty.
    UINT length() const noexcept { return SysStringLen(m_s); }
    bool empty() const noexcept { return length() == 0; }
    // Uses the stored length rather than a terminator, so embedded null characters survive.
    std::wstring str() const { return std::wstring(c_str(), length()); }

    void reset() noexcept {
        if (BSTR old = std::exchange(m_s, nullptr))
            SysFreeString(old);
    }
    void attach(BSTR s) noexcept {
        BSTR old = std::exchange(m_s, s);
        if (old)
            SysFreeString(old);
    }
    [[nodiscard]] BSTR release() noexcept { return std::exchange(m_s, nullptr); }
    // Frees the held string first, because a callee overwrites an [out] slot without freeing what
    // is there.
    BSTR* put() noexcept {
        reset();
        return &m_s;
    }

    unique_bstr copy() const noexcept {
        // A null result means either nothing to copy or no memory; copy_to tells the two apart.
        return m_s ? adopt(SysAllocStringLen(m_s, SysStringLen(m_s))) : unique_bstr();
    }
    // A caller-owned copy for an [out] parameter; E_OUTOFMEMORY when it cannot be made.
    HRESULT copy_to(BSTR* out) const noexcept {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_s)
            return S_OK;
        *out = SysAllocStringLen(m_s, SysStringLen(m_s));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    BSTR m_s = nullptr;
};

using Bstr = unique_bstr;

} // namespace kvcom
