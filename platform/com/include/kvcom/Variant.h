// Owning holder of one VARIANT.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace kvcom {

class unique_variant {
public:
    unique_variant() noexcept { VariantInit(&m_v); }
    unique_variant(unique_variant&& other) noexcept : m_v(other.m_v) { VariantInit(&other.m_v); }
    unique_variant& operator=(unique_variant&& other) noexcept {
        if (this != &other) {
            reset();
            m_v = other.m_v;
            VariantInit(&other.m_v);
        }
        return *this;
    }
    unique_variant(const unique_variant&) = delete;
    unique_variant& operator=(const unique_variant&) = delete;
    ~unique_variant() { reset(); }

    // Takes over the contents of v and leaves v VT_EMPTY.
    static unique_variant adopt(VARIANT& v) noexcept {
        unique_variant r;
        r.m_v = v;
        VariantInit(&v);
        return r;
    }
    static unique_variant from_i4(LONG value) noexcept {
        unique_variant r;
        r.m_v.vt = VT_I4;
        r.m_v.lVal = value;
        return r;
    }
    // The value is kept as given: VARIANT_TRUE (-1) and 1 stay distinct.
    static unique_variant from_bool(VARIANT_BOOL value) noexcept {
        unique_variant r;
        r.m_v.vt = VT_BOOL;
        r.m_v.boolVal = value;
        return r;
    }
    // VT_BSTR copy of text; VT_EMPTY when memory runs out.
    static unique_variant from_text(const wchar_t* text) noexcept {
        unique_variant r;
        BSTR s = SysAllocString(text ? text : L"");
        if (s) {
            r.m_v.vt = VT_BSTR;
            r.m_v.bstrVal = s;
        }
        return r;
    }

    VARIANT* get() noexcept { return &m_v; }
    const VARIANT* get() const noexcept { return &m_v; }
    VARIANT* operator->() noexcept { return &m_v; }
    const VARIANT* operator->() const noexcept { return &m_v; }
    VARTYPE vt() const noexcept { return m_v.vt; }

    void reset() noexcept {
        VariantClear(&m_v);
        VariantInit(&m_v);
    }
    // Clears and returns the slot for an [out] parameter.
    VARIANT* put() noexcept {
        reset();
        return &m_v;
    }
    // Moves the contents out to a caller; this holder is left VT_EMPTY.
    [[nodiscard]] VARIANT release() noexcept {
        VARIANT out = m_v;
        VariantInit(&m_v);
        return out;
    }
    HRESULT copy_to(VARIANT* out) const noexcept {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        return VariantCopy(out, const_cast<VARIANT*>(&m_v));
    }
    HRESULT copy_from(const VARIANT& source) noexcept {
        reset();
        return VariantCopy(&m_v, const_cast<VARIANT*>(&source));
    }

private:
    VARIANT m_v;
};

using Variant = unique_variant;

} // namespace kvcom
