// View 1 of the real control, hosted by ProgID and fed a snapshot through
// IDataSet: eight rows of sunken cells whatever the number chosen, the
// grid stretched to a large window and scrolled in a small one, the popup
// over a row (scroll offset counted), and the grid printed and exported as
// its picture.
#include "LinkTestSupport.h"

#include "kvcom/Variant.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::RealClassObject;

// The returned wrapper owns the allocated string, so a temporary passed as an argument lives until
// the end of the full call expression and is freed after it.
kvcom::unique_bstr Bstr(const std::wstring& text) {
    return kvcom::unique_bstr(::SysAllocString(text.c_str()));
}

// Names longer than 63 characters are cut to fit the buffer. If the call fails, the zeroed buffer
// yields an empty string, which matches no class name.
std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

// The pixels of an exported packed bitmap (24-bit, bottom-up).
struct Picture {
    long width = 0, height = 0;
    std::vector<COLORREF> pixels; // top-down
    // There is no range check, so callers keep x below width and y below height. In a picture 800
    // wide, the point (10, 2) is element 2 * 800 + 10 = 1610.
    COLORREF At(long x, long y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // The black pixels in the rectangle: the cells' text (their edges are
    // greys and white).
    int InkIn(const RECT& r) const {
        // The right and bottom edges are excluded, as in GDI rectangles, so an empty or inverted
        // rectangle counts 0.
        int n = 0;
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x)
                if (At(x, y) == RGB(0, 0, 0))
                    ++n;
        return n;
    }
    // The height of the text in the rectangle, rows from first to last.
    long InkHeight(const RECT& r) const {
        // -1 marks that no black pixel has been met yet. Text from row 20 to row 31 gives 31 - 20
        // + 1 = 12, and a rectangle without ink gives 0 instead of 1.
        long first = -1, last = -1;
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x)
                if (At(x, y) == RGB(0, 0, 0)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return first < 0 ? 0 : last - first + 1;
    }
};

// Reads a packed bitmap, in which header, colour table and pixel rows follow each other in one
// block. Any depth other than 24 or 32 bits returns an empty 0 x 0 picture, which then fails the
// size checks in the tests.
Picture ReadDib(const BYTE* dib) {
    Picture p;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (header->biBitCount != 24 && header->biBitCount != 32)
        return p;
    p.width = header->biWidth;
    p.height = std::labs(header->biHeight);
    // The header's own biSize is used so that a longer header variant is skipped correctly, and
    // biClrUsed steps over any colour table placed before the pixels.
    const BYTE* bits = dib + header->biSize + header->biClrUsed * sizeof(RGBQUAD);
    const int bytes = header->biBitCount / 8;
    // Bitmap rows are padded to a multiple of four bytes. A 24-bit row of 595 pixels holds 1785
    // bytes but takes (14280 + 31) / 32 * 4 = 1788; without the padding each further row would be
    // read 3 bytes more out of place.
    const size_t stride = ((static_cast<size_t>(p.width) * header->biBitCount + 31) / 32) * 4;
    p.pixels.resize(static_cast<size_t>(p.width * p.height));
    for (long y = 0; y < p.height; ++y) {
        // The last stored row is the top of the picture, so y = 0 reads row height - 1 and the
        // result comes out top-down, matching client coordinates.
        const BYTE* row = bits + stride * static_cast<size_t>(p.height - 1 - y);
        for (long x = 0; x < p.width; ++x) {
            const BYTE* px = row + x * bytes;
            // The bytes are stored blue, green, red, so they are swapped here to form a COLORREF
            // comparable with GetSysColor and GetPixel.
            p.pixels[static_cast<size_t>(y * p.width + x)] = RGB(px[2], px[1], px[0]);
        }
    }
    return p;
}

class CustomList : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    CustomList()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    // The class object has to exist before the host creates the control by ProgID, and it is
    // dropped only after the control has been released.
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override { m_real.reset(); }

    // A snapshot of five parameters of which the list shows `chosen`.
    void Feed(long chosen) {
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(0)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        const wchar_t* labels[] = {L"Engine Speed", L"Coolant", L"Throttle", L"Load", L"MAP"};
        for (UINT i = 0; i < 5; ++i)
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddParameterInfo(FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, i, 0, 1000,
                                               Bstr(labels[i]).get(), nullptr, nullptr)});
        // The call overwrites n with the number of the new sample, which the values below are
        // filed under. Starting at 99 keeps an unwritten result from passing for sample 0.
        ULONG n = 99;
        ASSERT_EQ(Hr{S_OK}, Hr{set->AddSnapshotSample(0, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n)});
        // All five parameters get a value, 100 to 500 in the order they were added, although only
        // the first `chosen` of them are put on the list.
        for (UINT i = 0; i < 5; ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddSampleValue(n, 1, 100.0f * static_cast<float>(i + 1),
                                                       Bstr(L"rpm").get())});
        // The indexes run from 0, so `chosen` must stay within 0 to 5, the number of parameters
        // added above.
        for (long i = 0; i < chosen; ++i)
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddViewParameter(E_VIEW_TYPE_CUSTOM_LIST, static_cast<UINT>(i))});
        ASSERT_EQ(Hr{S_OK}, Hr{set->SetCurrentView(E_VIEW_TYPE_CUSTOM_LIST)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        PumpPending();
        // The view is not a direct child of the host: the control's surface lies between them, and
        // the view is found among the surface's children by its class name.
        HWND surface = ::GetWindow(host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "KvCustomListView")
                view = c;
        ASSERT_NE(view, nullptr) << "view 1 is the custom list";
        ::UpdateWindow(view);
        PumpPending();
    }

    // The view's picture as export format 1 gives it.
    Picture Exported() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        // EXPECT is used throughout because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns a Picture.
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        if (!exporter)
            return {};
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
        kvcom::unique_variant data;
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->Export(1, data.put())});
        Picture p;
        // The variant carries the bitmap's address as a 32-bit integer. The pixels are copied into
        // p before EndExport, so the result does not depend on the exporter's memory afterwards.
        // Another variant type or a zero address leaves p empty.
        if (data.get()->vt == VT_I4 && data.get()->lVal)
            p = ReadDib(reinterpret_cast<const BYTE*>(static_cast<INT_PTR>(data.get()->lVal)));
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
        return p;
    }

    // Row k's cells as the grid lays them out in a client of w x h.
    struct Grid {
        long rowHeight;
        long Top(long k) const { return 10 + k * rowHeight; }
    };
    // Ten pixels of top margin come off, and the rest is divided into eight rows by integer
    // division. A height of 445 gives 435 / 8 = 54, so row 2 starts at 10 + 2 * 54 = 118 and 3
    // pixels remain below the last row.
    Grid GridOf(long h) const { return Grid{(h - 10) / 8}; }

    // Null until Feed has found the window, so a test must call Feed before it uses the view. The
    // handle is only borrowed; the control owns the window.
    HWND view = nullptr;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(CustomList, ThreeChosenParametersFillThreeOfEightRowsOfSunkenCells) {
    ::MoveWindow(host, 0, 0, 800, 600, TRUE);
    Feed(3);
    // Window classes store a system colour brush as the colour index plus one.
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_BORDER),
              WS_CHILD | WS_VISIBLE | WS_BORDER);
    RECT client{};
    ::GetClientRect(view, &client);
    // 595 x 445 is the grid's content size, the least at which it needs no scroll bars; the
    // stretching checked below presumes a client at least this large.
    ASSERT_GE(client.right, 595);
    ASSERT_GE(client.bottom, 445);
    EXPECT_FALSE(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))
        << "a large window needs no bars";

    const Picture p = Exported();
    ASSERT_EQ(p.width, client.right) << "the grid is stretched to the window";
    ASSERT_EQ(p.height, client.bottom);
    const Grid grid = GridOf(client.bottom);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), face = ::GetSysColor(COLOR_3DFACE);
    for (long k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Each cell's sunken edge starts at its top left; the 10 pixels
        // below a cell are the face.
        EXPECT_EQ(p.At(10, grid.Top(k)), shadow);
        EXPECT_EQ(p.At(10, grid.Top(k) + grid.rowHeight - 5), face);
        EXPECT_EQ(p.At(5, grid.Top(k) + 5), face) << "the left margin";
        // The row's cells have their texts in rows 0-2 only.
        const RECT inside{14, grid.Top(k) + 3, client.right - 3, grid.Top(k) + grid.rowHeight - 13};
        if (k < 3)
            EXPECT_GT(p.InkIn(inside), 0);
        else
            EXPECT_EQ(p.InkIn(inside), 0);
    }
    // The picture matches the screen.
    HDC dc = ::GetDC(view);
    // Samples an edge, the inside of the first row, the middle of the third and the empty last
    // row. Screen and export share coordinates here because the grid fills the client and is not
    // scrolled.
    for (const POINT& at : {POINT{10, grid.Top(0)}, POINT{30, grid.Top(0) + grid.rowHeight / 2},
                            POINT{client.right / 2, grid.Top(2) + grid.rowHeight / 2},
                            POINT{client.right - 20, grid.Top(7) + 3}})
        EXPECT_EQ(::GetPixel(dc, at.x, at.y), p.At(at.x, at.y)) << at.x << "," << at.y;
    ::ReleaseDC(view, dc);

    // The formats of a snapshot's list view add the picture.
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant formats;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    std::vector<LONG> got;
    // With upper below lower, the loop runs zero times if the bounds cannot be read, and the
    // comparison then fails on an empty list. The comparison also fixes the order of the formats.
    LONG lower = 0, upper = -1;
    ::SafeArrayGetLBound(formats.get()->parray, 1, &lower);
    ::SafeArrayGetUBound(formats.get()->parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        LONG f = 0;
        ::SafeArrayGetElement(formats.get()->parray, &i, &f);
        got.push_back(f);
    }
    EXPECT_EQ(got, (std::vector<LONG>{1, 3, 5, 4, 6}));
}

TEST_F(CustomList, ALargerWindowFitsALargerFontAndASmallerOneScrollsTheContent) {
    ::MoveWindow(host, 0, 0, 700, 520, TRUE);
    Feed(2);
    RECT client{};
    ::GetClientRect(view, &client);
    const Picture before = Exported();
    ASSERT_EQ(before.height, client.bottom);
    const Grid small = GridOf(client.bottom);
    // Row 0 always has text here, since Feed(2) fills the first two rows, so the measured height
    // reflects the font and not an empty cell.
    const long inkBefore = before.InkHeight(
        RECT{14, small.Top(0) + 3, before.width - 3, small.Top(0) + small.rowHeight - 13});

    ::MoveWindow(host, 0, 0, 1000, 900, TRUE);
    // Pending messages are handled before the client size is read and the picture exported, so
    // both reflect the new size.
    PumpPending();
    ::UpdateWindow(view);
    ::GetClientRect(view, &client);
    const Picture after = Exported();
    ASSERT_EQ(after.height, client.bottom);
    const Grid large = GridOf(client.bottom);
    EXPECT_GT(large.rowHeight, small.rowHeight);
    const long inkAfter = after.InkHeight(
        RECT{14, large.Top(0) + 3, after.width - 3, large.Top(0) + large.rowHeight - 13});
    EXPECT_GT(inkAfter, inkBefore) << "a new font fitted to the larger cells";

    ::MoveWindow(host, 0, 0, 450, 330, TRUE);
    PumpPending();
    ::UpdateWindow(view);
    PumpPending();
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
              WS_HSCROLL | WS_VSCROLL);
    // The export covers the whole content and not just the visible part, so its size stays 595 x
    // 445 although the client is now smaller.
    const Picture scrolled = Exported();
    EXPECT_EQ(scrolled.width, 595) << "the grid keeps its content size";
    EXPECT_EQ(scrolled.height, 445);
}

// What the popup a right click opened held, read inside its menu loop.
std::map<UINT, UINT>& SeenStates() {
    // The states are kept in a static because a timer callback is a plain function that can
    // capture nothing. They are keyed by command id.
    static std::map<UINT, UINT> states;
    return states;
}
// SendMessage does not return while the popup is open, but the menu's own loop still dispatches
// timers, so this runs inside it. If the popup is not visible yet it returns and the next tick
// tries again. EndMenu closes the popup and lets the blocked call finish.
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        SeenStates()[::GetMenuItemID(menu, i)] =
            ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    ::EndMenu();
}

TEST_F(CustomList, ChangeParameterIsOfferedOnlyOverARowWithAParameterScrollOffsetCounted) {
    ::MoveWindow(host, 0, 0, 450, 330, TRUE);
    Feed(3);
    ::UpdateWindow(view);
    PumpPending();
    const Grid grid = GridOf(445); // a small window keeps the content height
    auto popupAt = [&](long x, long y) {
        SeenStates().clear();
        // The timer must be started before the click is sent, as that call blocks until the menu
        // closes. Without a window the system picks the timer's id, so the returned value is
        // needed to stop it.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
        ::SendMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        ::KillTimer(nullptr, timer);
        return SeenStates();
    };
    // With rows of 54 pixels this is 118 + 18 = 136, a third of the way down the row and so well
    // above the gap below its cell.
    const long inRow2 = grid.Top(2) + grid.rowHeight / 3;
    auto states = popupAt(30, inRow2);
    // Presence is tested with count first, because the [] operator would insert a missing id with
    // state 0, which reads as an enabled item.
    ASSERT_TRUE(states.count(32799)) << "\"Change parameter...\" is in the List popup";
    EXPECT_FALSE(states[32799] & MF_GRAYED) << "row 3 has a parameter";
    EXPECT_TRUE(states[32770] & MF_GRAYED) << "the current view";
    EXPECT_FALSE(states[32771] & MF_GRAYED);
    EXPECT_FALSE(states.count(32787)) << "no \"Clear\" outside live mode";

    // Row index 5 starts at 10 + 5 * 54 = 280, so the click is at y = 298, below the three filled
    // rows.
    states = popupAt(30, grid.Top(5) + grid.rowHeight / 3);
    EXPECT_TRUE(states[32799] & MF_GRAYED) << "row 6 is empty";

    // Scrolled down by a row, the same client point lies in the empty row 4.
    for (long n = 0; n * 5 < grid.rowHeight; ++n)
        ::SendMessageA(view, WM_VSCROLL, SB_LINEDOWN, 0);
    ::UpdateWindow(view);
    PumpPending();
    // At five pixels a line, the loop sends 11 steps, or 55 pixels. Client y 136 then means
    // content y 191, inside row index 3, which spans 172 to 226 and has no parameter.
    states = popupAt(30, inRow2);
    EXPECT_TRUE(states[32799] & MF_GRAYED) << "the scroll offset is counted";
}

struct PrintedPage {
    kvtest::PageContent content;
    short more = 0;
    long bottom = 0;
    // Starts as a failure so that a page whose drawing callback never ran cannot pass for a
    // successful print.
    HRESULT hr = E_FAIL;
};

PrintedPage PrintInto(IDiagnosticPrint* print, long page, long fit, bool twips, RECT area) {
    PrintedPage out;
    // The callback writes its results into `out` by reference, while RecordPage returns what was
    // drawn. The device context passes through a 32-bit OLE_HANDLE, which is enough because
    // Windows handles have only 32 significant bits.
    out.content = kvtest::RecordPage(
        [&](HDC dc) {
            out.hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), page,
                                      fit, area.left, area.top, area.right, area.bottom, &out.more,
                                      &out.bottom);
        },
        twips);
    return out;
}

TEST_F(CustomList, PrintingPlacesThePictureOrDefersItOnceThenShrinksIt) {
    ::MoveWindow(host, 0, 0, 800, 600, TRUE);
    Feed(3);
    RECT client{};
    ::GetClientRect(view, &client);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    EXPECT_EQ(Hr{S_OK}, Hr{print->BeginPrint()}) << "the print run freezes the display";
    for (bool twips : {false, true}) {
        SCOPED_TRACE(twips ? "MM_TWIPS" : "y down");
        // In MM_TWIPS y grows upwards, so positions down the page are negative. With s = -1 the
        // tall area runs from -100 to -20000, and one set of checks serves both modes.
        const long s = twips ? -1 : 1;
        // A page tall enough: the picture centred across from the top.
        const RECT tall{0, s * 100, 20000, s * 20000};
        PrintedPage p = PrintInto(print.get(), 1, 0, twips, tall);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_EQ(p.more, 0);
        ASSERT_EQ(p.content.pictures.size(), 1u);
        const kvtest::DrawnPicture& picture = p.content.pictures[0];
        EXPECT_EQ(picture.sourceWidth, client.right);
        EXPECT_EQ(picture.sourceHeight, client.bottom);
        EXPECT_EQ(picture.to.top, s * 100);
        // Centred to the pixel: an odd picture width leaves one twip over.
        EXPECT_NEAR(picture.to.left + picture.to.right, 20000, 1) << "centred";
        EXPECT_EQ(p.bottom, picture.to.bottom);

        // Too low without fitting: nothing, another page; too low again: shrunk onto it.
        const RECT low{0, s * 100, 20000, s * 1100};
        p = PrintInto(print.get(), 1, 0, twips, low);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_NE(p.more, 0);
        EXPECT_TRUE(p.content.pictures.empty());
        // A deferred picture uses no space, so the reported bottom is still the top of the area.
        EXPECT_EQ(p.bottom, s * 100);
        // The same area is offered again as page 2. The earlier deferral counts, so the picture is
        // now scaled to the full 1000 units instead of asking for yet another page.
        p = PrintInto(print.get(), 2, 0, twips, low);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_EQ(p.more, 0) << "a page that cannot take it either gets it shrunk";
        ASSERT_EQ(p.content.pictures.size(), 1u);
        // The absolute value is needed because in MM_TWIPS the bottom is the smaller number.
        EXPECT_EQ(std::labs(p.content.pictures[0].to.bottom - p.content.pictures[0].to.top), 1000);

        // With the fit flag the picture is shrunk at once.
        p = PrintInto(print.get(), 1, 1, twips, low);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_EQ(p.more, 0);
        ASSERT_EQ(p.content.pictures.size(), 1u);
        EXPECT_EQ(p.bottom, s * 1100);
    }
    // Ends the run opened before the loop; both mapping modes are printed within that one run.
    print->EndPrint();
}

} // namespace
