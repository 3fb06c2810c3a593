// Scoped SafeArrayAccessData: typed view of a one-dimensional array's elements.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>

namespace kvcom {

template <class T> class SafeArrayData {
public:
    explicit SafeArrayData(SAFEARRAY* a) noexcept : m_a(a) {
        if (!m_a || SafeArrayGetDim(m_a) != 1 || SafeArrayGetElemsize(m_a) != sizeof(T)) {
            m_hr = E_INVALIDARG;
            m_a = nullptr;
            return;
        }
        void* p = nullptr;
        m_hr = SafeArrayAccessData(m_a, &p);
        if (FAILED(m_hr)) {
            m_a = nullptr;
            return;
        }
        m_data = static_cast<T*>(p);
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(m_a, 1, &lo);
        SafeArrayGetUBound(m_a, 1, &hi);
        m_size = static_cast<std::size_t>(hi - lo + 1);
    }
    SafeArrayData(const SafeArrayData&) = delete;
    SafeArrayData& operator=(const SafeArrayData&) = delete;
    ~SafeArrayData() {
        if (m_a)
            SafeArrayUnaccessData(m_a);
    }

    HRESULT status() const noexcept { return m_hr; }
    T* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    T& operator[](std::size_t i) const noexcept { return m_data[i]; }
    T* begin() const noexcept { return m_data; }
    T* end() const noexcept { return m_data + m_size; }

private:
    SAFEARRAY* m_a;
    HRESULT m_hr = S_OK;
    T* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace kvcom
