// Move-only owner of one GDI object (brush, font, bitmap, pen).
#pragma once

#include <windows.h>

#include <utility>

namespace kvatl {

template <class H> class unique_gdi {
public:
    unique_gdi() = default;
    explicit unique_gdi(H h) : m_h(h) {}
    unique_gdi(unique_gdi&& other) noexcept : m_h(std::exchange(other.m_h, nullptr)) {}
    unique_gdi& operator=(unique_gdi&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_h, nullptr));
        return *this;
    }
    unique_gdi(const unique_gdi&) = delete;
    unique_gdi& operator=(const unique_gdi&) = delete;
    ~unique_gdi() { reset(); }

    H get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }
    void reset(H h = nullptr) {
        if (H old = std::exchange(m_h, h))
            ::DeleteObject(old);
    }
    [[nodiscard]] H release() { return std::exchange(m_h, nullptr); }

private:
    H m_h = nullptr;
};

using unique_hbrush = unique_gdi<HBRUSH>;
using unique_hfont = unique_gdi<HFONT>;
using unique_hbitmap = unique_gdi<HBITMAP>;
using unique_hpen = unique_gdi<HPEN>;

} // namespace kvatl
