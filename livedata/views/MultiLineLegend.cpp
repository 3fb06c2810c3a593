/*
 * Lays out and draws the legend rows below a graph, each with a colour box, a label filled up with
 * dots and a sunken value box. LayOut sets the rectangles, FitFonts makes the fonts that are
 * missing, and DrawRow paints one row and caches its dotted label. That cache depends on the label
 * font, so DeleteFonts empties both.
 */
#include "MultiLineLegend.h"

#include "ViewText.h"

#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

namespace kvlink {

namespace {

// Longest label the dot leaders may make.
constexpr std::size_t kMaxDottedLabel = 512;

// The rectangle is as wide as the text in the context's current font, not as wide as the area;
// only the height comes from the row. Null means that no font was made, and DrawRow then uses the
// context's own.
HFONT FitTo(HDC dc, const RECT& area, const std::wstring& text) {
    const std::string ansi = ToAnsi(text);
    RECT r{area.left, area.top, area.left + TextWidth(dc, ansi), area.bottom};
    ::InflateRect(&r, -2, -2);
    BSTR measured = ::SysAllocString(text.c_str());
    return measured ? CreateFittingFont(dc, r, measured) : nullptr;
}

} // namespace

// COLORREF keeps red in the lowest byte, so 0x0033CC is red CC, green 33, blue 00. Positions
// outside 0 to 3 get the first colour.
COLORREF MultiLinePlotColour(long position) {
    static constexpr COLORREF colours[4] = {0x0033CC, 0x669933, 0xCC0000, 0x9900CC};
    return position >= 0 && position < 4 ? colours[position] : colours[0];
}

// A frame of 1000 by 500 at the origin gives rows 20 high from x = 5 to 605, with the value box
// starting at 5 + 600 * 75 / 100 = 455. Fonts are left alone, so a change of size also needs
// DeleteFonts before FitFonts.
void CMultiLineLegend::LayOut(const RECT& frame, long graphBottom, long count) {
    m_rows.clear();
    const long w = frame.right - frame.left, h = frame.bottom - frame.top;
    const long height = h * 4 / 100, left = frame.left + 5, right = left + w * 60 / 100;
    long top = graphBottom + 5;
    for (long i = 0; i < count; ++i) {
        Row row{};
        row.Whole = RECT{left, top, right, top + height};
        row.ColourBox = RECT{left, top, left + height, top + height};
        ::InflateRect(&row.ColourBox, -1, -1);
        const long valueLeft = left + (right - left) * 75 / 100;
        row.Label = RECT{row.ColourBox.right + 2, top, valueLeft, top + height};
        row.Value = RECT{valueLeft, top, right, top + height};
        m_rows.push_back(row);
        top = row.Whole.bottom + 1;
    }
}

void CMultiLineLegend::Clear() {
    m_rows.clear();
    DeleteFonts();
}

// PtInRect leaves out the right and bottom edges, so a point in the gap between two rows gives -1.
long CMultiLineLegend::RowAt(POINT content) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (::PtInRect(&m_rows[i].Whole, content))
            return static_cast<long>(i);
    return -1;
}

void CMultiLineLegend::DeleteFonts() {
    m_labelFont.reset();
    m_valueFont.reset();
    for (Row& row : m_rows)
        row.Padded.clear();
}

// Rows are equally large, so the first one stands for all. Existing fonts are kept.
void CMultiLineLegend::FitFonts(HDC dc, const WidestTexts& widest) {
    if (m_rows.empty())
        return;
    if (!m_labelFont)
        m_labelFont.reset(FitTo(dc, m_rows[0].Label, widest.Label));
    if (!m_valueFont)
        m_valueFont.reset(FitTo(dc, m_rows[0].Value, widest.Value + widest.Units));
}

// Measures with the font selected in dc, so the label font must be selected first. The last dot
// may pass the width, and the length limit ends the loop if the text never gets there.
void CMultiLineLegend::PadWithDots(HDC dc, std::string& text, long width) {
    SIZE size{};
    while (text.size() < kMaxDottedLabel &&
           ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size) &&
           size.cx < width)
        text += '.';
}

HRESULT CMultiLineLegend::DrawRow(HDC dc, long i, const std::wstring& label,
                                  const std::wstring& valueText) {
    if (i < 0 || static_cast<std::size_t>(i) >= m_rows.size())
        return E_INVALIDARG;
    Row& row = m_rows[static_cast<std::size_t>(i)];
    // Only four plot colours exist; later rows keep their place but get no colour box.
    if (i < 4) {
        kvcom::unique_hbrush colour(::CreateSolidBrush(MultiLinePlotColour(i)));
        ::FillRect(dc, &row.ColourBox, colour.get());
    }

    HGDIOBJ oldFont = m_labelFont ? ::SelectObject(dc, m_labelFont.get()) : nullptr;
    // Padding measures the text once per added dot, so it is repeated only for a new label or
    // after DeleteFonts.
    if (row.Padded.empty() || row.Shown != label) {
        row.Shown = label;
        row.Padded = ToAnsi(label);
        PadWithDots(dc, row.Padded, row.Label.right - row.Label.left);
    }
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    RECT area = row.Label;
    ::DrawTextA(dc, row.Padded.c_str(), static_cast<int>(row.Padded.size()), &area,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    if (oldFont)
        ::SelectObject(dc, oldFont);

    const long w = row.Value.right - row.Value.left, h = row.Value.bottom - row.Value.top;
    if (w <= 0 || h <= 0)
        return S_OK;
    // The box is composed off screen and copied in one step, so the cleared background does not
    // flash at each update.
    kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
    kvcom::unique_hbitmap bitmap(::CreateCompatibleBitmap(dc, w, h));
    if (!memory || !bitmap)
        return E_FAIL;
    HGDIOBJ oldBitmap = ::SelectObject(memory.get(), bitmap.get());
    RECT box{0, 0, w, h};
    ::Rectangle(memory.get(), 0, 0, w, h); // the default pen and brush
    ::DrawEdge(memory.get(), &box, EDGE_SUNKEN, BF_RECT);
    ::InflateRect(&box, -2, -2);
    HGDIOBJ oldValueFont = m_valueFont ? ::SelectObject(memory.get(), m_valueFont.get()) : nullptr;
    ::SetBkMode(memory.get(), TRANSPARENT);
    const std::string value = ToAnsi(valueText);
    ::DrawTextA(memory.get(), value.c_str(), static_cast<int>(value.size()), &box,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldValueFont)
        ::SelectObject(memory.get(), oldValueFont);
    // The old bitmap goes back in right after the copy, because a bitmap still selected into a
    // context cannot be deleted when its handle goes out of scope.
    const BOOL copied =
        ::BitBlt(dc, row.Value.left, row.Value.top, w, h, memory.get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.get(), oldBitmap);
    return copied ? S_OK : E_FAIL;
}

} // namespace kvlink
