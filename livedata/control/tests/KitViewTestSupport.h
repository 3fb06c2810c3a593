// What the tests of the views on the display kit's stand-ins share: the
// kit's call log in a file of the test's process, a packed bitmap read back
// into pixels, child window places, and a page printed into a metafile.
#pragma once

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"
#include "kvtesting/EmfReader.h"

#include "KvLinkController.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kitviews {

inline kvcom::unique_bstr Bstr(const std::wstring& text) {
    return kvcom::unique_bstr(::SysAllocString(text.c_str()));
}

inline std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

inline RECT ChildRect(HWND parent, HWND child) {
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The display kit's call log in a file of this process while it lives.
class KitLog {
public:
    KitLog() {
        wchar_t dir[MAX_PATH];
        ::GetTempPathW(MAX_PATH, dir);
        std::swprintf(m_path, MAX_PATH, L"%lsmeterviews%lu.log", dir,
                      static_cast<unsigned long>(::GetCurrentProcessId()));
        ::DeleteFileW(m_path);
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", m_path);
    }
    ~KitLog() {
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", nullptr);
        ::DeleteFileW(m_path);
    }
    KitLog(const KitLog&) = delete;
    KitLog& operator=(const KitLog&) = delete;
    std::string All() const {
        std::ifstream in(std::string(m_path, m_path + wcslen(m_path)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Clear() { ::DeleteFileW(m_path); }

private:
    wchar_t m_path[MAX_PATH];
};

struct Picture {
    long width = 0, height = 0;
    std::vector<COLORREF> pixels; // top-down
    COLORREF At(long x, long y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    int Count(const RECT& r, COLORREF c) const {
        int n = 0;
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
};

inline Picture ReadDib(const BYTE* dib) {
    Picture p;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (header->biBitCount != 24 && header->biBitCount != 32)
        return p;
    p.width = header->biWidth;
    p.height = std::labs(header->biHeight);
    const BYTE* bits = dib + header->biSize + header->biClrUsed * sizeof(RGBQUAD);
    const int bytes = header->biBitCount / 8;
    const size_t stride = ((static_cast<size_t>(p.width) * header->biBitCount + 31) / 32) * 4;
    p.pixels.resize(static_cast<size_t>(p.width * p.height));
    for (long y = 0; y < p.height; ++y) {
        const BYTE* row = bits + stride * static_cast<size_t>(p.height - 1 - y);
        for (long x = 0; x < p.width; ++x) {
            const BYTE* px = row + x * bytes;
            p.pixels[static_cast<size_t>(y * p.width + x)] = RGB(px[2], px[1], px[0]);
        }
    }
    return p;
}

inline bool Has(const std::string& log, const std::string& line) {
    return log.find(line) != std::string::npos;
}
// How often the log holds the text.
inline int CountOf(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

struct PrintedPage {
    kvtest::PageContent content;
    short more = 0;
    long bottom = 0;
    HRESULT hr = E_FAIL;
};

inline PrintedPage PrintInto(IDiagnosticPrint* print, long page, long fit, RECT area) {
    PrintedPage out;
    out.content = kvtest::RecordPage(
        [&](HDC dc) {
            out.hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), page,
                                      fit, area.left, area.top, area.right, area.bottom, &out.more,
                                      &out.bottom);
        },
        true);
    return out;
}

} // namespace kitviews
