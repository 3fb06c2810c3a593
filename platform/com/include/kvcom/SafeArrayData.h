// Scoped SafeArrayAccessData: typed view of a one-dimensional array's elements.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>

namespace kvcom {

template <class T> class SafeArrayData {
public:
    explicit SafeArrayData(SAFEARRAY* a) noexcept : a_(a) {
        if (!a_ || SafeArrayGetDim(a_) != 1 || SafeArrayGetElemsize(a_) != sizeof(T)) {
            hr_ = E_INVALIDARG;
            a_ = nullptr;
            return;
        }
        void* p = nullptr;
        hr_ = SafeArrayAccessData(a_, &p);
        if (FAILED(hr_)) {
            a_ = nullptr;
            return;
        }
        data_ = static_cast<T*>(p);
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(a_, 1, &lo);
        SafeArrayGetUBound(a_, 1, &hi);
        size_ = static_cast<std::size_t>(hi - lo + 1);
    }
    SafeArrayData(const SafeArrayData&) = delete;
    SafeArrayData& operator=(const SafeArrayData&) = delete;
    ~SafeArrayData() {
        if (a_)
            SafeArrayUnaccessData(a_);
    }

    HRESULT status() const noexcept { return hr_; }
    T* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    T& operator[](std::size_t i) const noexcept { return data_[i]; }
    T* begin() const noexcept { return data_; }
    T* end() const noexcept { return data_ + size_; }

private:
    SAFEARRAY* a_;
    HRESULT hr_ = S_OK;
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace kvcom
