// What the Brava B5 tests share: the Windows folder's "VeVivuzi.ini" for one
// case (put back afterwards), the dummy tester program's record, rectangles.
#pragma once

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace bravatest {

inline std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The Windows folder's "VeVivuzi.ini" for one case; what was there before
// (or its absence) comes back when the case ends.
class BravaIni {
public:
    BravaIni() {
        char folder[MAX_PATH] = {};
        ::GetWindowsDirectoryA(folder, MAX_PATH);
        m_path = std::string(folder) + "\\VeVivuzi.ini";
        m_saved = ReadWhole(m_path);
    }
    ~BravaIni() {
        if (m_saved)
            WriteWhole(m_path, *m_saved);
        else
            ::DeleteFileA(m_path.c_str());
    }
    BravaIni(const BravaIni&) = delete;
    BravaIni& operator=(const BravaIni&) = delete;
    void Write(const std::string& text) const { WriteWhole(m_path, text); }
    void Remove() const { ::DeleteFileA(m_path.c_str()); }

private:
    std::string m_path;
    std::optional<std::string> m_saved;
};

// What the dummy program wrote, as lines.
inline std::vector<std::string> Record(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline bool HasLine(const std::string& path, const std::string& wanted) {
    for (const std::string& line : Record(path))
        if (line == wanted)
            return true;
    return false;
}

inline std::string LineStarting(const std::string& path, const std::string& start) {
    for (const std::string& line : Record(path))
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

inline RECT ClientOnScreen(HWND wnd) {
    RECT r{};
    ::GetClientRect(wnd, &r);
    POINT corner{0, 0};
    ::ClientToScreen(wnd, &corner);
    ::OffsetRect(&r, corner.x, corner.y);
    return r;
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Text(const RECT& r) {
    char text[80];
    std::snprintf(text, sizeof(text), "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

} // namespace bravatest
