// The legend under the multi-line graph: one row per curve with its colour
// box, its dot-padded label and a sunken box with the value and units. The
// rows are laid out from the graph frame; the view draws them with the two
// fonts fitted once per layout.
#pragma once

#include <windows.h>

#include "kvcom/UniqueHandle.h"

#include <string>
#include <vector>

namespace kvlink {

struct WidestTexts;

// The curve colour of a position of the view's list (0-3).
COLORREF MultiLinePlotColour(long position);

class CMultiLineLegend {
public:
    struct Row {
        RECT Whole, ColourBox, Label, Value;
        std::wstring Shown; // the label the padded text was made of
        std::string Padded; // that label with its dot leaders
    };

    // Rows of 4 % of the frame's height under the graph (5 below it, then 1
    // apart), 60 % of the frame's width from its left + 5.
    void LayOut(const RECT& frame, long graphBottom, long count);
    void Clear();
    const std::vector<Row>& Rows() const { return m_rows; }
    // The row holding the content point, -1 for none.
    long RowAt(POINT content) const;

    // The fonts from the widest texts, when there are none yet.
    void FitFonts(HDC dc, const WidestTexts& widest);
    bool HasFonts() const { return m_labelFont && m_valueFont; }
    void DeleteFonts();
    // One row: its colour box, the label with dot leaders, the value box.
    // E_FAIL when the value box cannot be copied onto dc.
    // The padded label is kept for the row until its label or the fonts change.
    HRESULT DrawRow(HDC dc, long i, const std::wstring& label, const std::wstring& valueText);

    // Dots appended while the text is narrower than width in dc's font; a
    // font that hardly grows with a dot still ends.
    static void PadWithDots(HDC dc, std::string& text, long width);

private:
    std::vector<Row> m_rows;
    kvcom::unique_hfont m_labelFont, m_valueFont;
};

} // namespace kvlink
