// Small drawing and text routines every live-data view shares: the
// control's texts in the system code page, the print fonts and the
// vertical steps that print alike in either mapping direction.
#pragma once

#include <windows.h>

#include <string>

namespace kvlink {

std::string ToAnsi(const std::wstring& text);
// A text of the control's string table ("" when it has none).
std::string ModuleText(UINT id);

// A font of the views' family: bold Verdana on screen, Arial in print;
// character clip and output precision, draft quality, variable pitch, swiss.
HFONT MakeViewFont(const char* face, long height, int weight);

// One line away from 0 (and back), so that downward-positive and
// downward-negative mapping modes print alike.
inline long StepAway(long y, long line) {
    return y >= 0 ? y + line : y - line;
}
inline long StepBack(long y, long line) {
    return y >= 0 ? y - line : y + line;
}

void SetListCell(HWND list, int row, int column, const std::string& text);
long TextWidth(HDC dc, const std::string& text);
void PrintText(HDC dc, long x, long y, const std::string& text);

} // namespace kvlink

namespace kvlink {

// A bold Arial label font for the rectangle: its height in points is the
// rectangle's height less 0.65 × (height − 36) less 12, at the device's
// vertical resolution.
HFONT CreateLabelFont(HDC dc, const RECT& rect);

// Restores a device context's state when it leaves scope.
class CSavedDc {
public:
    explicit CSavedDc(HDC dc) : m_dc(dc), m_state(::SaveDC(dc)) {}
    ~CSavedDc() {
        if (m_state)
            ::RestoreDC(m_dc, m_state);
    }
    CSavedDc(const CSavedDc&) = delete;
    CSavedDc& operator=(const CSavedDc&) = delete;

private:
    HDC m_dc;
    int m_state;
};

} // namespace kvlink
