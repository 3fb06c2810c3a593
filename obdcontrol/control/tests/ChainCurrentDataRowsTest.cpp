// The Current Data subview on the real chain. Its Standard List, a record
// taken and loaded back: one text band for each row the list exports, all
// on one row pitch under the heading, none of the car's supported
// parameters drawn in the red of an unsupported one. Its format windows,
// made anew at each move: the list's window first, then the formats in
// their kinds' order, whatever order the rows were moved in, side by side
// in one row of meters above the list. With Show All, the parameters the
// car does not support join the list as red rows without a value.
#include "ChainCurrentDataFixture.h"

using namespace obdtest;
using namespace obdtest::currentdata;

namespace {

constexpr COLORREF kUnsupportedText = RGB(255, 0, 0);

// The list's client pixels, every one, row by row.
struct ListPixels {
    int width = 0, height = 0;
    std::vector<COLORREF> px;
    COLORREF At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    static ListPixels Of(HWND w) {
        ListPixels p;
        RECT rc{};
        ::GetClientRect(w, &rc);
        p.width = rc.right;
        p.height = rc.bottom;
        HDC dc = ::GetDC(w);
        HDC mem = ::CreateCompatibleDC(dc);
        HBITMAP bmp = ::CreateCompatibleBitmap(dc, p.width, p.height);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(mem, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY);
        p.px.reserve(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.px.push_back(::GetPixel(mem, x, y));
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::ReleaseDC(w, dc);
        return p;
    }
    // Rows [top, bottom) that hold a pixel of the colour.
    bool Has(int top, int bottom, COLORREF c) const {
        for (int y = std::max(0, top); y < std::min(bottom, height); ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) == c)
                    return true;
        return false;
    }
    // Rows that hold any text-dark or red pixel: the rows' text bands.
    bool Inked(int y) const {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = At(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 || c == kUnsupportedText)
                return true;
        }
        return false;
    }
};

int HeaderHeight(HWND list) {
    RECT lr{};
    ::GetWindowRect(list, &lr);
    int header = 0;
    for (HWND c = ::GetWindow(list, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        RECT cr{};
        ::GetWindowRect(c, &cr);
        if (cr.top - lr.top < 4)
            header = std::max(header, static_cast<int>(cr.bottom - lr.top));
    }
    return header;
}

// The exported rows under the list's heading, up to the next subview.
std::vector<std::wstring> ExportedRows(const std::wstring& text) {
    std::vector<std::wstring> rows;
    const size_t heading = text.find(L"\tCurrent Data\tValue\tUnits\r\n");
    if (heading == std::wstring::npos)
        return rows;
    size_t at = text.find(L"\r\n", heading) + 2;
    while (at < text.size()) {
        const size_t end = text.find(L"\r\n", at);
        const std::wstring line = text.substr(at, end == std::wstring::npos ? end : end - at);
        if (line.find(L'\t') == std::wstring::npos)
            break; // the next subview's title
        rows.push_back(line);
        if (end == std::wstring::npos)
            break;
        at = end + 2;
    }
    return rows;
}

TEST_F(ChainCurrentData, EachExportedRowStandsOnTheListsRowGridAndSupportedRowsAreNotRed) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    SaveAndLoadBack();
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    const std::vector<std::wstring> rows = ExportedRows(ExportText());
    ASSERT_FALSE(rows.empty()) << Narrow(ExportText());
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const ListPixels shot = ListPixels::Of(list);
    const int header = HeaderHeight(list);
    // The text bands below the heading: one for each row, evenly spaced.
    std::vector<int> bandTops;
    bool inBand = false;
    for (int y = header; y < shot.height; ++y) {
        const bool inked = shot.Inked(y);
        if (inked && !inBand)
            bandTops.push_back(y);
        inBand = inked;
    }
    std::string exported;
    for (const auto& r : rows)
        exported += Narrow(r) + "\n";
    ASSERT_GE(bandTops.size(), 2u) << exported;
    const int pitch = bandTops[1] - bandTops[0];
    EXPECT_GE(pitch, 12) << "a row holds a line of text";
    EXPECT_LE(bandTops[0] - header, pitch) << "the first row right under the heading";
    // Every row the pane has room for shows, and no more bands than rows.
    const size_t room = static_cast<size_t>((shot.height - bandTops[0]) / pitch);
    EXPECT_EQ(bandTops.size(), std::min(rows.size(), room + 1)) << exported;
    const size_t shown = std::min(rows.size(), bandTops.size());
    for (size_t i = 0; i < shown; ++i) {
        SCOPED_TRACE(Narrow(rows[i]));
        EXPECT_EQ(bandTops[i] - bandTops[0], static_cast<int>(i) * pitch) << "row " << i;
        const int top = bandTops[0] + static_cast<int>(i) * pitch;
        EXPECT_FALSE(shot.Has(top, top + pitch, kUnsupportedText)) << "row " << i;
    }
}

// Windows made on this thread whose parent is the watched window, in order.
struct MadeWindows {
    static MadeWindows& Current() {
        static MadeWindows made;
        return made;
    }
    HWND parent = nullptr;
    std::vector<HWND> made;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) {
            const auto* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
            if (cbt->lpcs->hwndParent == Current().parent)
                Current().made.push_back(reinterpret_cast<HWND>(wParam));
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

class ChainCurrentDataWindows : public ChainCurrentData {
protected:
    // Moves the list's row r into a format by the list's popup.
    bool MoveRow(int r, WORD command) {
        HWND sv = CurrentDataSubview();
        HWND list = sv ? ListOf(sv) : nullptr;
        if (!list)
            return false;
        const LPARAM at =
            MAKELPARAM(40, HeaderHeight(list) + RowPitch(list) * r + RowPitch(list) / 2);
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(list, WM_LBUTTONUP, 0, at);
        if (!RightClick(list, at) || OpenMenu::Current().Grayed(command))
            return false;
        const size_t before = FormatWindowsOf(sv).size();
        Command(command);
        return PumpUntil(
            [&] {
                HWND now = CurrentDataSubview();
                return now && FormatWindowsOf(now).size() == before + 1;
            },
            20000);
    }
    static int RowPitch(HWND list) {
        const ListPixels shot = ListPixels::Of(list);
        std::vector<int> tops;
        bool in = false;
        for (int y = HeaderHeight(list); y < shot.height && tops.size() < 2; ++y) {
            const bool inked = shot.Inked(y);
            if (inked && !in)
                tops.push_back(y);
            in = inked;
        }
        return tops.size() == 2 ? tops[1] - tops[0] : 16;
    }
    // The format the window's own popup grays: its kind's command.
    WORD KindOf(HWND w) {
        RECT rc{};
        ::GetClientRect(w, &rc);
        if (!RightClick(w, MAKELPARAM(rc.right / 2, 25)))
            return 0;
        for (WORD command : {kGauge, kBarChart})
            if (OpenMenu::Current().Grayed(command))
                return command;
        return 0;
    }
    static constexpr WORD kGauge = 126;
};

TEST_F(ChainCurrentDataWindows, FormatWindowsAreMadeInTheirKindsOrderAfterTheList) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    // A gauge first, then a bar: the bar's kind comes first.
    ASSERT_TRUE(MoveRow(1, kGauge)) << SeenSummary();
    MadeWindows& made = MadeWindows::Current();
    made = MadeWindows{};
    made.parent = CurrentDataSubview();
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, &MadeWindows::Hook, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const bool moved = MoveRow(1, kBarChart);
    ::UnhookWindowsHookEx(hook);
    ASSERT_TRUE(moved) << SeenSummary();
    HWND sv = CurrentDataSubview();
    ASSERT_EQ(sv, made.parent) << "the same subview, its windows made anew";
    // Made at the move: the list's window, then the two formats.
    std::vector<HWND> alive;
    for (HWND w : made.made)
        if (::IsWindow(w))
            alive.push_back(w);
    ASSERT_EQ(alive.size(), 3u);
    EXPECT_EQ(alive[0], ListWindowOf(sv));
    EXPECT_EQ(KindOf(alive[1]), kBarChart);
    EXPECT_EQ(KindOf(alive[2]), kGauge);
    // One row of meters across the subview: the bar at the left, the gauge
    // after it to the right edge, the list below them.
    RECT client{};
    ::GetClientRect(sv, &client);
    const RECT bar = RectIn(sv, alive[1]), gauge = RectIn(sv, alive[2]);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(gauge.top, 0);
    EXPECT_EQ(gauge.left, bar.right);
    EXPECT_EQ(gauge.right, client.right);
    EXPECT_EQ(gauge.bottom, bar.bottom);
    EXPECT_GE(bar.bottom, 325);
    EXPECT_EQ(RectIn(sv, ListWindowOf(sv)).top, bar.bottom) << "the list below the formats";
}

// The exported row's value field: the one before the unit, whether the row
// starts with its ECU's cells (several ECUs) or with the compare mark.
std::wstring ValueOf(const std::wstring& row) {
    const size_t unit = row.rfind(L'\t');
    if (unit == std::wstring::npos || unit == 0)
        return L"";
    const size_t start = row.rfind(L'\t', unit - 1);
    return start == std::wstring::npos ? L"" : row.substr(start + 1, unit - start - 1);
}

TEST_F(ChainCurrentData, ShowAllAddsTheUnsupportedParametersAsRedRows) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    SaveAndLoadBack();
    if (HasFatalFailure())
        return;
    const size_t supportedRows = ExportedRows(ExportText()).size();
    Command(161); // Show All
    Pump();
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    const std::vector<std::wstring> rows = ExportedRows(ExportText());
    ASSERT_GT(rows.size(), supportedRows) << "the snaplist asks for parameters the car lacks";
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const ListPixels shot = ListPixels::Of(list);
    std::vector<int> bandTops;
    bool inBand = false;
    for (int y = HeaderHeight(list); y < shot.height; ++y) {
        const bool inked = shot.Inked(y);
        if (inked && !inBand)
            bandTops.push_back(y);
        inBand = inked;
    }
    ASSERT_GE(bandTops.size(), 2u);
    const int pitch = bandTops[1] - bandTops[0];
    const size_t shown = std::min(rows.size(), bandTops.size());
    size_t red = 0;
    for (size_t i = 0; i < shown; ++i) {
        const int top = bandTops[0] + static_cast<int>(i) * pitch;
        const bool isRed = shot.Has(top, top + pitch, kUnsupportedText);
        red += isRed;
        // An unsupported parameter has no value: "N/A", drawn red.
        EXPECT_EQ(isRed, ValueOf(rows[i]) == L"N/A") << "row " << i << ": " << Narrow(rows[i]);
    }
    EXPECT_EQ(red, rows.size() - supportedRows);
}

} // namespace
