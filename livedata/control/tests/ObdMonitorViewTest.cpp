// View 10 of the real control, hosted by ProgID and fed OBD system monitors
// through IDataSet: the title and the two coloured headings over the
// continuous and non-continuous lists, each row's dot, "Yes"/"No" and
// status, the lists rewritten in place, and the two sections printed page
// by page into enhanced metafiles.
#include "LinkTestSupport.h"

#include "kvcom/UniqueHandle.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::RealClassObject;

kvcom::unique_bstr Bstr(const std::wstring& text) {
    return kvcom::unique_bstr(::SysAllocString(text.c_str()));
}

std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

std::string CellText(HWND list, int row, int column) {
    char text[128] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return text;
}

int ItemImage(HWND list, int row) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

COLORREF PixelAt(HWND w, int x, int y) {
    HDC dc = ::GetDC(w);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(w, dc);
    return c;
}

// List messages that write: inserts, deletes and cell texts.
struct ListLog {
    std::map<HWND, WNDPROC> old;
    int inserts = 0, deletes = 0, texts = 0;
};
ListLog& Log() {
    static ListLog log;
    return log;
}
LRESULT CALLBACK LoggingProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == LVM_INSERTITEMA)
        ++Log().inserts;
    if (msg == LVM_DELETEALLITEMS || msg == LVM_DELETEITEM)
        ++Log().deletes;
    if (msg == LVM_SETITEMTEXTA)
        ++Log().texts;
    return ::CallWindowProcA(Log().old[w], w, msg, wParam, lParam);
}

// One monitor as fed: continuous or not, supported or not, status code and text.
struct Monitor {
    std::wstring name;
    bool continuous, supported;
    double code;
    std::wstring status;
};

class ObdMonitors : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    ObdMonitors()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override {
        Log() = ListLog{};
        m_real.reset();
    }

    void Feed(const std::vector<Monitor>& monitors) {
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(5)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        for (size_t i = 0; i < monitors.size(); ++i)
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddParameterInfo(monitors[i].continuous ? FORMAT_TYPE_HEXADECIMAL
                                                                      : FORMAT_TYPE_DECIMAL,
                                               PARAM_TYPE_NUMERIC, static_cast<UINT>(i),
                                               monitors[i].supported ? 1.0 : 0.0, 5,
                                               Bstr(monitors[i].name).get(), nullptr, nullptr)});
        ULONG n = 99;
        ASSERT_EQ(Hr{S_OK}, Hr{set->AddOBDSystemMonitorSample(0, &n)});
        for (const Monitor& m : monitors)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddSampleValue(n, 1, static_cast<float>(m.code),
                                                       Bstr(m.status).get())});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        PumpPending();
        HWND surface = ::GetWindow(host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "KvObdMonitorView")
                view = c;
        ASSERT_NE(view, nullptr) << "a monitor record shows view 10";
        FindLists();
        ::UpdateWindow(view); // the rows are written at the first paint
        PumpPending();
    }
    void FindLists() {
        lists.clear();
        for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "SysListView32")
                lists.push_back(c);
    }
    static int Rows(HWND list) {
        return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    }

    HWND view = nullptr;
    std::vector<HWND> lists;

private:
    std::unique_ptr<RealClassObject> m_real;
};

std::vector<Monitor> Mixed() {
    return {{L"Misfire", true, true, 1, L"Not Complete"},
            {L"Fuel System", true, true, 2, L"Complete"},
            {L"Catalyst", false, true, 3, L"Failed"},
            {L"Components", true, true, 4, L"Complete"},
            {L"Heated Catalyst", false, true, 5, L"Not Available"},
            {L"EGR", false, false, 2, L"Complete"}};
}

TEST_F(ObdMonitors, TheListsShowEachMonitorUnderItsKindWithItsDotAndSupport) {
    Feed(Mixed());
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_WINDOW + 1);
    ASSERT_EQ(lists.size(), 2u);
    const struct {
        const char* text;
        int width;
    } columns[] = {{"Monitor", 400}, {"Supported", 150}, {"Status", 200}};
    for (HWND list : lists) {
        for (int c = 0; c < 3; ++c) {
            char text[32] = {};
            LVCOLUMNA column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = text;
            column.cchTextMax = sizeof text;
            ASSERT_TRUE(::SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c),
                                       reinterpret_cast<LPARAM>(&column)));
            EXPECT_STREQ(text, columns[c].text);
            EXPECT_EQ(column.cx, columns[c].width);
        }
        const LRESULT extended = ::SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
        EXPECT_EQ(extended & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
                  LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // Each list's font is the list's own at double height.
        LOGFONTA font{}, standard{};
        ASSERT_NE(::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(list, WM_GETFONT, 0, 0)),
                               sizeof font, &font),
                  0);
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof standard, &standard);
        EXPECT_EQ(font.lfHeight, standard.lfHeight * 2);
        HIMAGELIST dots =
            reinterpret_cast<HIMAGELIST>(::SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        ASSERT_NE(dots, nullptr);
        EXPECT_EQ(::ImageList_GetImageCount(dots), 3);
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(dots, &cx, &cy);
        EXPECT_EQ(cx, 16);
        EXPECT_EQ(cy, 16);
    }
    // Codes 1-5 give grey, green, red, green, grey; unsupported is grey.
    struct Row {
        int list, row;
        const char *name, *supported, *status;
        int image;
    };
    const Row rows[] = {{0, 0, "Misfire", "Yes", "Not Complete", 1},
                        {0, 1, "Fuel System", "Yes", "Complete", 2},
                        {1, 0, "Catalyst", "Yes", "Failed", 0},
                        {0, 2, "Components", "Yes", "Complete", 2},
                        {1, 1, "Heated Catalyst", "Yes", "Not Available", 1},
                        {1, 2, "EGR", "No", "Complete", 1}};
    ASSERT_EQ(Rows(lists[0]), 3);
    ASSERT_EQ(Rows(lists[1]), 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CellText(lists[r.list], r.row, 0), r.name);
        EXPECT_EQ(CellText(lists[r.list], r.row, 1), r.supported);
        EXPECT_EQ(CellText(lists[r.list], r.row, 2), r.status);
        EXPECT_EQ(ItemImage(lists[r.list], r.row), r.image);
    }
    // The dots' images: red, grey, green.
    HIMAGELIST dots =
        reinterpret_cast<HIMAGELIST>(::SendMessageA(lists[0], LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    kvcom::unique_screen_dc screen(::GetDC(nullptr));
    kvcom::unique_hdc memory(::CreateCompatibleDC(screen.get()));
    kvcom::unique_hbitmap canvas(::CreateCompatibleBitmap(screen.get(), 16, 16));
    ::SelectObject(memory.get(), canvas.get());
    const COLORREF centres[3] = {RGB(220, 0, 0), RGB(128, 128, 128), RGB(0, 176, 0)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(::ImageList_Draw(dots, i, memory.get(), 0, 0, ILD_NORMAL));
        const COLORREF c = ::GetPixel(memory.get(), 8, 8);
        EXPECT_LE(std::abs(GetRValue(c) - GetRValue(centres[i])) +
                      std::abs(GetGValue(c) - GetGValue(centres[i])) +
                      std::abs(GetBValue(c) - GetBValue(centres[i])),
                  60)
            << i << std::hex << " " << c;
    }
}

TEST_F(ObdMonitors, HeadingsSitOnTheirBandsAboveTheListsAndAResizeKeepsTheRows) {
    Feed({{L"Misfire", true, true, 2, L"Complete"}});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Rows(lists[1]), 0) << "no non-continuous monitors";
    RECT client{};
    ::GetClientRect(view, &client);
    const long h = client.bottom - 20;
    const long y1 = 10 + h * 10 / 100, ym = y1 + (client.bottom - 10 - y1) / 2, band = h * 7 / 100;
    RECT placed[2]{};
    for (int i = 0; i < 2; ++i) {
        ::GetWindowRect(lists[i], &placed[i]);
        ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&placed[i]), 2);
        EXPECT_EQ(placed[i].left, 11);
        EXPECT_EQ(placed[i].right, client.right - 11);
    }
    EXPECT_EQ(placed[0].top, y1 + band + 1);
    EXPECT_EQ(placed[0].bottom, ym - 1);
    EXPECT_EQ(placed[1].top, ym + band + 1);
    EXPECT_EQ(placed[1].bottom, client.bottom - 11);
    // Both headings are drawn, the empty section's too, in their colours.
    EXPECT_TRUE(kvtest::PumpUntil([&] {
        ::UpdateWindow(view);
        return PixelAt(view, 13, y1 + 2) == RGB(0, 128, 0);
    })) << std::hex
        << PixelAt(view, 13, y1 + 2);
    EXPECT_EQ(PixelAt(view, 13, ym + 2), RGB(0, 0, 128));

    ::MoveWindow(host, 0, 0, 700, 600, TRUE);
    PumpPending();
    FindLists();
    ASSERT_EQ(lists.size(), 2u) << "the lists are made anew";
    ::UpdateWindow(view);
    PumpPending();
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Rows(lists[0]) == 1; }));
    EXPECT_EQ(CellText(lists[0], 0, 0), "Misfire");
    EXPECT_EQ(ItemImage(lists[0], 0), 2);
}

TEST_F(ObdMonitors, ARepaintWithTheSameTextsWritesNothing) {
    Feed(Mixed());
    for (HWND list : lists)
        Log().old[list] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc)));
    ::InvalidateRect(view, nullptr, FALSE);
    ::UpdateWindow(view);
    PumpPending();
    for (HWND list : lists)
        ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Log().old[list]));
    EXPECT_EQ(Log().inserts, 0);
    EXPECT_EQ(Log().deletes, 0);
    EXPECT_EQ(Log().texts, 0);
}

struct PrintedPage {
    kvtest::PageContent content;
    short more = 0;
    long bottom = 0;
    HRESULT hr = E_FAIL;
};

PrintedPage PrintInto(IDiagnosticPrint* print, long page, bool twips, RECT area) {
    PrintedPage out;
    out.content = kvtest::RecordPage(
        [&](HDC dc) {
            out.hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), page,
                                      0, area.left, area.top, area.right, area.bottom, &out.more,
                                      &out.bottom);
        },
        twips);
    return out;
}

// 14 continuous monitors "C0".. and 10 others "N0".., interleaved.
std::vector<Monitor> Many() {
    std::vector<Monitor> m;
    for (int i = 0; i < 24; ++i) {
        const bool continuous = i % 2 == 0 || i >= 20;
        m.push_back({(continuous ? L"C" : L"N") + std::to_wstring(i), continuous, i % 3 != 0,
                     static_cast<double>(i % 5 + 1), L"St" + std::to_wstring(i)});
    }
    return m;
}

TEST_F(ObdMonitors, PagesPrintBothSectionsWithRepeatedHeadingsAlikeInBothMappings) {
    Feed(Many());
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    for (bool twips : {false, true}) {
        SCOPED_TRACE(twips ? "MM_TWIPS" : "y down");
        const long left = 400, top = twips ? -500 : 500, bottom = twips ? -5000 : 5000;
        const RECT area{left, top, 9000, bottom};
        ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
        std::vector<std::string> names;
        std::vector<PrintedPage> pages;
        for (long page = 1; page < 30; ++page) {
            pages.push_back(PrintInto(print.get(), page, twips, area));
            const PrintedPage& p = pages.back();
            ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
            const kvtest::DrawnText* title = p.content.Find("OBD II System Monitors");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->x, left);
            EXPECT_EQ(title->y, top);
            // Every page starts its rows under a section heading.
            bool headed = false;
            for (size_t i = 0; i < p.content.texts.size(); ++i) {
                const kvtest::DrawnText& t = p.content.texts[i];
                if (t.text == "Continuous Monitors" || t.text == "Non-Continuous Monitors") {
                    headed = true;
                    ASSERT_LT(i + 2, p.content.texts.size());
                    EXPECT_EQ(p.content.texts[i + 1].text, "Supported");
                    EXPECT_EQ(p.content.texts[i + 1].x, left + 4300);
                    EXPECT_EQ(p.content.texts[i + 2].text, "Status");
                    EXPECT_EQ(p.content.texts[i + 2].x, left + 6100);
                }
                if (t.text.size() >= 2 && (t.text[0] == 'C' || t.text[0] == 'N') &&
                    std::isdigit(static_cast<unsigned char>(t.text[1]))) {
                    EXPECT_TRUE(headed) << t.text;
                    EXPECT_EQ(t.x, left);
                    names.push_back(t.text);
                    ASSERT_LT(i + 2, p.content.texts.size());
                    const int n = std::atoi(t.text.c_str() + 1);
                    EXPECT_EQ(p.content.texts[i + 1].text, n % 3 != 0 ? "Yes" : "No");
                    EXPECT_EQ(p.content.texts[i + 1].x, left + 4300);
                    EXPECT_EQ(p.content.texts[i + 2].text, "St" + std::to_string(n));
                    EXPECT_EQ(p.content.texts[i + 2].x, left + 6100);
                }
                // No line starts below the page.
                EXPECT_LE(std::labs(t.y), std::labs(bottom)) << t.text;
            }
            for (const kvtest::DrawnLine& l : p.content.lines) {
                EXPECT_EQ(l.from.x, left);
                EXPECT_EQ(l.to.x, 9000);
                EXPECT_GT(l.penWidth, 0);
            }
            if (!p.more)
                break;
        }
        ASSERT_GT(pages.size(), 1u) << "24 monitors take more than a page";
        EXPECT_EQ(pages.back().more, 0);
        // Continuous monitors first in record order, then the others.
        std::vector<std::string> expected;
        for (int pass = 0; pass < 2; ++pass)
            for (const Monitor& m : Many())
                if (m.continuous == (pass == 0))
                    expected.push_back(std::string(m.name.begin(), m.name.end()));
        EXPECT_EQ(names, expected) << "every monitor once, in its section";
        // The last line printed is the bottom reached of the last page.
        const auto& last = pages.back().content.texts.back();
        EXPECT_EQ(pages.back().bottom, last.y);
        // A page asked for again prints the same and still says more follow.
        const PrintedPage again = PrintInto(print.get(), 1, twips, area);
        ASSERT_EQ(again.content.texts.size(), pages[0].content.texts.size());
        for (size_t i = 0; i < again.content.texts.size(); ++i)
            EXPECT_EQ(again.content.texts[i].text, pages[0].content.texts[i].text) << i;
        EXPECT_NE(again.more, 0);
        EXPECT_EQ(again.bottom, pages[0].bottom);
        ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
    }
}

TEST_F(ObdMonitors, APageTooLowForAHeadingAndARowStillPrintsOneRowAndTheRunEnds) {
    Feed({{L"A", true, true, 2, L"Complete"},
          {L"B", true, true, 2, L"Complete"},
          {L"C", false, true, 2, L"Complete"}});
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    const RECT low{0, 0, 8000, 700};
    std::vector<std::string> names;
    long page = 1;
    for (; page < 10; ++page) {
        const PrintedPage p = PrintInto(print.get(), page, false, low);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        for (const kvtest::DrawnText& t : p.content.texts)
            if (t.text.size() == 1)
                names.push_back(t.text);
        ASSERT_FALSE(p.content.clips.empty()) << "clipped to the page";
        if (!p.more)
            break;
    }
    EXPECT_EQ(page, 3) << "one row a page";
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
}

// What a popup opened by a right click held, read inside its menu loop.
std::vector<UINT>& SeenItems() {
    static std::vector<UINT> items;
    return items;
}
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        SeenItems().push_back(::GetMenuItemID(menu, i));
    ::EndMenu();
}

TEST_F(ObdMonitors, ARecordedRecordOpensNoPopupAndPassesToolbarCommandsOn) {
    Feed(Mixed());
    SeenItems().clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(SeenItems().empty()) << "the toolbar popup is for live mode only";

    ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(32785, 0), 777);
    MSG seen{};
    ASSERT_TRUE(::PeekMessageA(&seen, ::GetParent(view), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(LOWORD(seen.wParam), 32785);
    EXPECT_EQ(seen.lParam, 0);
}

} // namespace
