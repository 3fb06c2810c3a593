#include "NotepanePrintRun.h"

#include <vector>

namespace notepane {
namespace {

constexpr UINT kDrawFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL;

DRAWTEXTPARAMS DrawParams() {
    DRAWTEXTPARAMS params{};
    params.cbSize = sizeof params;
    params.iTabLength = 4;
    params.iLeftMargin = 1;
    params.iRightMargin = 1;
    return params;
}

// The bottom of `text` laid out from the rectangle's top into its width.
long CalcBottom(HDC dc, const char* text, std::size_t length, const RECT& rect) {
    RECT calc = rect;
    DRAWTEXTPARAMS params = DrawParams();
    std::string copy(text, length);
    ::DrawTextExA(dc, copy.data(), static_cast<int>(copy.size()), &calc, kDrawFlags | DT_CALCRECT,
                  &params);
    return calc.bottom;
}

// The height it takes, in either vertical direction of the mapping mode.
long HeightOf(HDC dc, const char* text, std::size_t length, const RECT& rect) {
    if (length == 0)
        return 0;
    const long bottom = CalcBottom(dc, text, length, rect);
    return bottom > rect.top ? bottom - rect.top : rect.top - bottom;
}

// The character starts of `text` from `from` on (never inside a double-byte
// character), and the places after a space, tab or line end where a page
// may end without cutting a word.
void PageEnds(const std::string& text, std::size_t from, std::vector<std::size_t>& chars,
              std::vector<std::size_t>& breaks) {
    for (std::size_t pos = from; pos < text.size();) {
        const bool lead = ::IsDBCSLeadByte(static_cast<BYTE>(text[pos])) && pos + 1 < text.size();
        const char c = text[pos];
        pos += lead ? 2 : 1;
        chars.push_back(pos);
        if (!lead && (c == ' ' || c == '\t' || c == '\n'))
            breaks.push_back(pos);
    }
    if (breaks.empty() || breaks.back() != text.size())
        breaks.push_back(text.size());
}

// The last of `ends` whose text from `from` fits `height`; `from` when none.
std::size_t LastFitting(HDC dc, const std::string& text, std::size_t from,
                        const std::vector<std::size_t>& ends, long height, const RECT& rect) {
    std::size_t fit = from;
    std::size_t low = 0, high = ends.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (HeightOf(dc, text.data() + from, ends[mid] - from, rect) <= height) {
            fit = ends[mid];
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return fit;
}

} // namespace

void NotepanePrintRun::Begin(std::string text) {
    End();
    m_text = std::move(text);
}

void NotepanePrintRun::End() {
    m_text.clear();
    m_pages.clear();
    m_position = 0;
    m_highest = 0;
}

// The page holds the whole lines of text that fit its rectangle, as
// DrawTextEx with DT_EDITCONTROL draws them; measured with DT_CALCRECT, which
// every device context answers alike.
std::size_t NotepanePrintRun::PageEnd(HDC dc, const RECT& rect) const {
    const long height = rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom;
    std::vector<std::size_t> chars, breaks;
    PageEnds(m_text, m_position, chars, breaks);
    std::size_t end = LastFitting(dc, m_text, m_position, breaks, height, rect);
    if (end == m_position) // one word wider than a line: its characters that fit
        end = LastFitting(dc, m_text, m_position, chars, height, rect);
    return end;
}

PrintedPage NotepanePrintRun::Print(HDC dc, long page, const RECT& rect) {
    PrintedPage result;
    result.bottom = rect.top;
    std::string pageText;
    if (auto found = m_pages.find(page); found != m_pages.end()) {
        pageText = found->second;
    } else if (m_position < m_text.size()) {
        const std::size_t next = PageEnd(dc, rect);
        if (next > m_position) {
            pageText = m_text.substr(m_position, next - m_position);
            m_position = next;
        } else {
            // Not even one line fits the rectangle: the line is passed over,
            // so that the run still ends.
            const std::size_t eol = m_text.find('\n', m_position);
            m_position = eol == std::string::npos ? m_text.size() : eol + 1;
        }
        m_pages.emplace(page, pageText);
        if (page > m_highest)
            m_highest = page;
    }
    if (!pageText.empty()) {
        RECT draw = rect;
        DRAWTEXTPARAMS params = DrawParams();
        std::string copy = pageText;
        ::DrawTextExA(dc, copy.data(), static_cast<int>(copy.size()), &draw, kDrawFlags, &params);
        result.bottom = CalcBottom(dc, pageText.data(), pageText.size(), rect);
    }
    result.more = m_position < m_text.size() || page < m_highest;
    return result;
}

} // namespace notepane
