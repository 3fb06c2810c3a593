#include "ReportDrawing.h"

#include "SettingsServices.h"
#include "StylePresets.h"
#include "TextFunctions.h"
#include "areas/style_ids.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Texts of the report come from the shop's own data: an "&" in a shop name
// must print as itself, not underline the next letter.
constexpr UINT kTextFlags = DT_NOPREFIX;

// Whether y grows upwards in the context's mapping (MM_TWIPS and the other
// fixed modes), as DrawText itself decides it.
bool IsYUp(HDC dc) {
    SIZE window{};
    SIZE viewport{};
    ::GetWindowExtEx(dc, &window);
    ::GetViewportExtEx(dc, &viewport);
    return (window.cy > 0) != (viewport.cy > 0);
}

int Below(HDC dc, int y, int distance) {
    return IsYUp(dc) ? y - distance : y + distance;
}

int Above(HDC dc, int y, int distance) {
    return IsYUp(dc) ? y + distance : y - distance;
}

// The context's state saved on entry and put back on exit, the font that was
// selected included; fonts selected through the scope live as long as it.
class ReportDcScope {
public:
    explicit ReportDcScope(CDC* dc)
        : m_dc(dc->m_hDC), m_saved(::SaveDC(m_dc)), m_oldFont(::GetCurrentObject(m_dc, OBJ_FONT)) {}
    ReportDcScope(const ReportDcScope&) = delete;
    ReportDcScope& operator=(const ReportDcScope&) = delete;
    ~ReportDcScope() {
        ::SelectObject(m_dc, m_oldFont);
        if (m_saved)
            ::RestoreDC(m_dc, m_saved);
    }

    // Selects the preset font and gives the height of one of its lines.
    int UseFont(void (*fill)(LOGFONT&)) {
        LOGFONT description{};
        fill(description);
        auto font = std::make_unique<CFont>();
        if (font->CreateFontIndirect(&description)) {
            ::SelectObject(m_dc, font->m_hObject);
            m_fonts.push_back(std::move(font));
        }
        return LineHeight();
    }

    int LineHeight() const {
        TEXTMETRIC metrics{};
        ::GetTextMetrics(m_dc, &metrics);
        return metrics.tmHeight + metrics.tmExternalLeading;
    }

    int TextHeight() const {
        TEXTMETRIC metrics{};
        ::GetTextMetrics(m_dc, &metrics);
        return metrics.tmHeight;
    }

    int ExternalLeading() const {
        TEXTMETRIC metrics{};
        ::GetTextMetrics(m_dc, &metrics);
        return metrics.tmExternalLeading;
    }

private:
    HDC m_dc;
    int m_saved;
    HGDIOBJ m_oldFont;
    std::vector<std::unique_ptr<CFont>> m_fonts;
};

} // namespace

int DrawReportPageHeader(CDC* dc, const CRect& page, const COleDateTime& printed,
                         const CString& caption) {
    if (!dc || !dc->m_hDC)
        return page.top;
    ReportDcScope scope(dc);
    CRect area(page);

    int line = scope.UseFont(FillReportDateFont);
    dc->DrawText(FormatDateTime(printed), &area, DT_RIGHT | DT_SINGLELINE | kTextFlags);
    area.top = Below(dc->m_hDC, area.top, line);

    line = scope.UseFont(FillReportTitleFont);
    dc->DrawText(LoadShellString(IDS_KV_DIAGNOSTIC_REPORT), &area,
                 DT_CENTER | DT_SINGLELINE | kTextFlags);
    area.top = Below(dc->m_hDC, area.top, line);

    if (!caption.IsEmpty()) {
        scope.UseFont(FillReportCaptionFont);
        CRect needed(area);
        CalcWrappedTextRect(dc, caption, needed);
        // Centred across the whole page: the measured rectangle is only as
        // wide as the longest line.
        CRect text(area.left, area.top, area.right, needed.bottom);
        dc->DrawText(caption, &text, DT_CENTER | DT_WORDBREAK | kTextFlags);
        area.top = needed.bottom;
    }
    return area.top;
}

int DrawReportPageFooter(CDC* dc, const CRect& page, int pageNumber) {
    if (!dc || !dc->m_hDC)
        return page.bottom;
    ReportDcScope scope(dc);
    const int line = scope.UseFont(FillReportFooterFont);
    CString text;
    text.FormatMessage(IDS_KV_PAGE_NUMBER, pageNumber);
    // One line resting on the page's bottom edge. Placed by hand rather
    // than with DT_BOTTOM, which not every system places right when y grows
    // upwards.
    const HDC h = dc->m_hDC;
    CRect area(page.left, Above(h, page.bottom, scope.TextHeight()), page.right, page.bottom);
    dc->DrawText(text, &area, DT_CENTER | DT_SINGLELINE | kTextFlags);
    return Above(h, page.bottom, line);
}

int DrawReportSectionHeader(CDC* dc, int left, int top, int right, int bottom,
                            const CString& caption, BOOL draw) {
    if (!dc || !dc->m_hDC)
        return top;
    ReportDcScope scope(dc);
    scope.UseFont(FillReportSectionFont);
    const CString text = " " + caption + " ";
    CRect needed(left, top, right, bottom);
    CalcWrappedTextRect(dc, text, needed);
    if (draw) {
        LOGPEN description{};
        FillReportRulePen(description);
        CPen rule;
        const int middle = (needed.top + needed.bottom) / 2;
        if (rule.CreatePenIndirect(&description)) {
            HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, rule.m_hObject);
            dc->MoveTo(left, middle);
            dc->LineTo(right, middle);
            ::SelectObject(dc->m_hDC, oldPen);
        }
        // One line centred on the rule, its opaque background interrupting
        // it; centred on the whole width, not on the measured one. Placed by
        // hand rather than with DT_VCENTER, which not every system places
        // right when y grows upwards.
        const int height = scope.TextHeight();
        const int lineTop = Above(dc->m_hDC, middle, height / 2);
        int oldMode = dc->SetBkMode(OPAQUE);
        CRect area(left, lineTop, right, Below(dc->m_hDC, lineTop, height));
        dc->DrawText(text, &area, DT_CENTER | DT_SINGLELINE | kTextFlags);
        dc->SetBkMode(oldMode);
    }
    return Below(dc->m_hDC, needed.bottom, scope.ExternalLeading());
}

void CalcWrappedTextRect(CDC* dc, const CString& text, CRect& rect) {
    if (text.IsEmpty() || !dc || !dc->m_hDC) {
        rect.bottom = rect.top;
        return;
    }
    dc->DrawText(text, &rect, DT_CALCRECT | DT_WORDBREAK | kTextFlags);
}

int DrawWrappedTextCount(CDC* dc, const CString& text, const CRect& rect) {
    if (!dc || !dc->m_hDC || text.IsEmpty())
        return 0;
    ReportDcScope scope(dc);
    const int length = text.GetLength();
    std::vector<char> buffer(static_cast<LPCSTR>(text), static_cast<LPCSTR>(text) + length);
    buffer.push_back('\0');
    DRAWTEXTPARAMS params{};
    params.cbSize = sizeof(params);
    params.iTabLength = 0;
    const UINT format = DT_WORDBREAK | kTextFlags;

    // The whole lines that fit are the longest run of words whose wrapped
    // height fits, because every wrapped line is as full as it can be. Not
    // every system reports the characters drawn (uiLengthDrawn), nor stops
    // at the rectangle's bottom, so the count is found by measuring.
    auto heightOf = [&](int count) {
        CRect measured(rect.left, rect.top, rect.right, rect.top);
        dc->DrawTextEx(buffer.data(), count, &measured, format | DT_CALCRECT, &params);
        return std::abs(measured.Height());
    };
    auto isBlank = [&](int i) {
        const char c = buffer[static_cast<size_t>(i)];
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    // Where the next page may go on: after each run of blanks, and the end.
    std::vector<int> ends;
    for (int i = 1; i < length; ++i)
        if (isBlank(i - 1) && !isBlank(i))
            ends.push_back(i);
    ends.push_back(length);

    const int available = std::abs(rect.Height());
    int fits = -1;
    for (int low = 0, high = static_cast<int>(ends.size()) - 1; low <= high;) {
        const int mid = (low + high) / 2;
        if (heightOf(ends[static_cast<size_t>(mid)]) <= available) {
            fits = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (fits < 0)
        return 0;
    const int count = ends[static_cast<size_t>(fits)];
    CRect area(rect);
    dc->DrawTextEx(buffer.data(), count, &area, format, &params);
    return count;
}

BOOL DrawImageListImage(CImageList* images, int index, CDC* dc, POINT pos, SIZE size) {
    if (!images || !images->m_hImageList || !dc || !dc->m_hDC)
        return FALSE;
    ReportDcScope scope(dc);
    IMAGELISTDRAWPARAMS params{};
    params.cbSize = sizeof(params);
    params.himl = images->m_hImageList;
    params.i = index;
    params.hdcDst = dc->m_hDC;
    params.x = pos.x;
    params.y = pos.y;
    params.cx = size.cx;
    params.cy = size.cy;
    params.xBitmap = 0;
    params.yBitmap = 0;
    params.rgbBk = CLR_DEFAULT;
    params.rgbFg = CLR_DEFAULT;
    params.fStyle = ILD_NORMAL;
    params.dwRop = SRCCOPY;
    return ImageList_DrawIndirect(&params);
}
