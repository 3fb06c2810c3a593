#include "DiagnosticsBanner.h"

#include "areas/kelvarin_ids.h"
#include "style/ReportDrawing.h"
#include "style/StylePresets.h"

#include "kvcom/UniqueHandle.h"

#include <algorithm>

namespace {

constexpr int kTextLeft = 40;
constexpr int kPictureLeft = 10;

void DrawPicture(HDC dc, const RECT& client, bool wide) {
    kvcom::unique_hbitmap bitmap(
        ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_DIAGNOSTICS_BANNER)));
    if (!bitmap)
        return;
    BITMAP info{};
    ::GetObject(bitmap.get(), sizeof info, &info);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const int x = wide ? kPictureLeft : (width - info.bmWidth) / 2;
    const int y = info.bmHeight > height ? 0 : (height - info.bmHeight) / 2;
    kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
    ::BitBlt(dc, client.left + x, client.top + y, info.bmWidth,
             std::min<int>(info.bmHeight, height), memory.get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.get(), old);
}

} // namespace

bool CDiagnosticsBanner::ShowsText(int width) {
    return width > GetBannerHeight();
}

void CDiagnosticsBanner::Draw(HDC dc, const RECT& client) {
    kvcom::unique_hbrush brush(::CreateSolidBrush(GetBannerBackColor()));
    ::FillRect(dc, &client, brush.get());
    const bool wide = ShowsText(client.right - client.left);
    DrawPicture(dc, client, wide);
    if (!wide)
        return;
    LOGFONT description{};
    FillBannerFont(description);
    kvcom::unique_hfont font(::CreateFontIndirect(&description));
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF color = ::SetTextColor(dc, GetBannerTextColor());
    HGDIOBJ oldFont = ::SelectObject(dc, font.get());
    CString text;
    text.LoadString(IDS_DIAGNOSTICS_BANNER_TEXT);
    CDC wrapper(dc);
    CRect area(client.left + kTextLeft, client.top, client.right, client.bottom);
    CalcWrappedTextRect(&wrapper, text, area);
    const int height = area.Height();
    area.top = client.top + ((client.bottom - client.top) - height) / 2;
    area.bottom = area.top + height;
    ::DrawText(dc, text, text.GetLength(), &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    wrapper.Detach();
    ::SelectObject(dc, oldFont);
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, mode);
}

void CDiagnosticsBanner::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    Draw(paint.m_hDC, client);
}
