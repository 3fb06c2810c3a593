// One print run of a note: its text in the ANSI code page laid out page by
// page into the rectangles the host gives, each page's text kept so that a
// page asked for again prints the same lines.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace notepane {

struct PrintedPage {
    bool more = false; // another page follows
    long bottom = 0;   // where the drawn text ends (the top when none)
};

class NotepanePrintRun {
public:
    void Begin(std::string text);
    void End();
    // Draws page `page` into `rect` of `dc` in the font selected there.
    PrintedPage Print(HDC dc, long page, const RECT& rect);

private:
    std::size_t PageEnd(HDC dc, const RECT& rect) const;

    std::string m_text;
    std::size_t m_position = 0;
    std::map<long, std::string> m_pages;
    long m_highest = 0;
};

} // namespace notepane
