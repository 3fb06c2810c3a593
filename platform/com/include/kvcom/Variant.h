// Owning holder of one VARIANT.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace kvcom {

class unique_variant {
public:
    unique_variant() noexcept { VariantInit(&v_); }
    unique_variant(unique_variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    unique_variant& operator=(unique_variant&& other) noexcept {
        if (this != &other) {
            reset();
            v_ = other.v_;
            VariantInit(&other.v_);
        }
        return *this;
    }
    unique_variant(const unique_variant&) = delete;
    unique_variant& operator=(const unique_variant&) = delete;
    ~unique_variant() { reset(); }

    // Takes over the contents of v and leaves v VT_EMPTY.
    static unique_variant adopt(VARIANT& v) noexcept {
        unique_variant r;
        r.v_ = v;
        VariantInit(&v);
        return r;
    }
    static unique_variant from_i4(LONG value) noexcept {
        unique_variant r;
        r.v_.vt = VT_I4;
        r.v_.lVal = value;
        return r;
    }
    // The value is kept as given: VARIANT_TRUE (-1) and 1 stay distinct.
    static unique_variant from_bool(VARIANT_BOOL value) noexcept {
        unique_variant r;
        r.v_.vt = VT_BOOL;
        r.v_.boolVal = value;
        return r;
    }
    // VT_BSTR copy of text; VT_EMPTY when memory runs out.
    static unique_variant from_text(const wchar_t* text) noexcept {
        unique_variant r;
        BSTR s = SysAllocString(text ? text : L"");
        if (s) {
            r.v_.vt = VT_BSTR;
            r.v_.bstrVal = s;
        }
        return r;
    }

    VARIANT* get() noexcept { return &v_; }
    const VARIANT* get() const noexcept { return &v_; }
    VARIANT* operator->() noexcept { return &v_; }
    const VARIANT* operator->() const noexcept { return &v_; }
    VARTYPE vt() const noexcept { return v_.vt; }

    void reset() noexcept {
        VariantClear(&v_);
        VariantInit(&v_);
    }
    // Clears and returns the slot for an [out] parameter.
    VARIANT* put() noexcept {
        reset();
        return &v_;
    }
    // Moves the contents out to a caller; this holder is left VT_EMPTY.
    [[nodiscard]] VARIANT release() noexcept {
        VARIANT out = v_;
        VariantInit(&v_);
        return out;
    }
    HRESULT copy_to(VARIANT* out) const noexcept {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        return VariantCopy(out, const_cast<VARIANT*>(&v_));
    }
    HRESULT copy_from(const VARIANT& source) noexcept {
        reset();
        return VariantCopy(&v_, const_cast<VARIANT*>(&source));
    }

private:
    VARIANT v_;
};

using Variant = unique_variant;

} // namespace kvcom
