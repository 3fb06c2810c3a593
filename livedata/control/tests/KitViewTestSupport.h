// What the tests of the views on the display kit's stand-ins share: the
// kit's call log in a file of the test's process, a packed bitmap read back
// into pixels, child window places, and a page printed into a metafile.
#pragma once

#include "ExportedPicture.h"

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

using linktest::Picture;
using linktest::ReadDib;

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
