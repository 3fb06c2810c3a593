// View 9 of the real control, hosted by ProgID and fed trouble codes
// through IDataSet: the titled report list with its columns and row
// colours, "< No Codes >", and the codes printed as labelled blocks page
// by page into enhanced metafiles. View 11, the tester picture, in the
// control's tester state.
#include "LinkTestSupport.h"

#include "kvcom/Variant.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

bool IsCode(const std::string& text) {
    return text.size() == 4 && text[0] == 'P' && text[1] >= '0' && text[1] <= '9';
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

LPARAM ItemValue(HWND list, int row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

// Row inserts and deletes a list receives.
struct ListLog {
    WNDPROC old = nullptr;
    int inserts = 0, deletes = 0;
};
ListLog& Log() {
    static ListLog log;
    return log;
}
LRESULT CALLBACK LoggingProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == LVM_INSERTITEMA || msg == LVM_INSERTITEMW)
        ++Log().inserts;
    if (msg == LVM_DELETEALLITEMS || msg == LVM_DELETEITEM)
        ++Log().deletes;
    return ::CallWindowProcA(Log().old, w, msg, wParam, lParam);
}

class ViewsHosted : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    ViewsHosted()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override {
        Log() = ListLog{};
        m_real.reset();
    }

    HWND FindView(const char* className) {
        HWND surface = ::GetWindow(host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == className)
                return c;
        return nullptr;
    }

    // A trouble-code record of count codes "P0100" ... through IDataSet.
    void Feed(long count) {
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(4)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        for (long i = 0; i < count; ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddDTCInfo(Bstr(L"P" + std::to_wstring(100 + i)).get(),
                                                   Bstr(L"Code " + std::to_wstring(i)).get(),
                                                   VARIANT_FALSE, VARIANT_TRUE,
                                                   Bstr(L"Powertrain").get(), Bstr(L"Mode 3").get(),
                                                   Bstr(L"Stored").get(), Bstr(L"Engine").get())});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        PumpPending();
        view = FindView("KvDtcListView");
        ASSERT_NE(view, nullptr) << "a trouble-code record shows view 9";
        for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "SysListView32")
                list = c;
        ASSERT_NE(list, nullptr);
        // The rows are written at the first paint.
        ::UpdateWindow(view);
        PumpPending();
    }

    int Rows() const { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

    HWND view = nullptr;
    HWND list = nullptr;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(ViewsHosted, NoCodesShowOneDarkRowUnderTheTitledColumns) {
    Feed(0);
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    EXPECT_EQ(::GetWindowLongA(view, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME),
              WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    EXPECT_EQ(::GetWindowLongA(list, GWL_STYLE) & (LVS_TYPEMASK | WS_BORDER | WS_TABSTOP),
              LVS_REPORT | WS_BORDER | WS_TABSTOP);
    const struct {
        const char* text;
        int width;
    } columns[] = {{"System", 100},      {"Type", 100},    {"DTC", 70},
                   {"Description", 350}, {"Symptom", 150}, {"Status", 150}};
    for (int c = 0; c < 6; ++c) {
        char text[32] = {};
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        ASSERT_TRUE(::SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c),
                                   reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(text, columns[c].text);
        EXPECT_EQ(column.cx, columns[c].width) << columns[c].text;
    }
    LOGFONTA font{};
    ASSERT_NE(::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(list, WM_GETFONT, 0, 0)),
                           sizeof font, &font),
              0);
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    EXPECT_EQ(font.lfHeight, -14);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    // The list fills the client area less 10 on each side, below the title's 10 %.
    RECT client{}, placed{};
    ::GetClientRect(view, &client);
    ::GetWindowRect(list, &placed);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&placed), 2);
    const long top = 10 + (client.bottom - 20) * 10 / 100;
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, top);
    EXPECT_EQ(placed.right, client.right - 10);
    EXPECT_EQ(placed.bottom, client.bottom - 10);

    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(CellText(list, 0, 3), "< No Codes >");
    for (int c : {2, 4, 5})
        EXPECT_EQ(CellText(list, 0, c), "") << c;
    EXPECT_EQ(ItemValue(list, 0), 0) << "the darker colour";
}

TEST_F(ViewsHosted, CodesAlternateColoursAndAFillOfTheSameRowsRewritesInPlace) {
    Feed(3);
    ASSERT_EQ(Rows(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(CellText(list, r, 2), "P" + std::to_string(100 + r));
        EXPECT_EQ(CellText(list, r, 3), "Code " + std::to_string(r));
        EXPECT_EQ(CellText(list, r, 5), "") << "AddDTCInfo gives one empty status";
    }
    // The row colours answer the list's custom draw: the first code light.
    const COLORREF expected[3] = {RGB(206, 224, 255), RGB(164, 198, 255), RGB(206, 224, 255)};
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr = {list, 0, static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(::SendMessageA(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)),
              CDRF_NOTIFYITEMDRAW);
    for (int r = 0; r < 3; ++r) {
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(r);
        draw.nmcd.lItemlParam = ItemValue(list, r);
        EXPECT_EQ(::SendMessageA(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)),
                  CDRF_NEWFONT);
        EXPECT_EQ(draw.clrTextBk, expected[r]) << r;
    }
    // A repaint with the same number of rows deletes and inserts nothing.
    Log().old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc)));
    ::InvalidateRect(view, nullptr, FALSE);
    ::UpdateWindow(view);
    PumpPending();
    ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Log().old));
    EXPECT_EQ(Log().inserts, 0);
    EXPECT_EQ(Log().deletes, 0);
    EXPECT_EQ(Rows(), 3);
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

TEST_F(ViewsHosted, CodesPrintAsLabelledBlocksThatEndAndRepeatAlikeInBothMappings) {
    Feed(12);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    for (bool twips : {false, true}) {
        SCOPED_TRACE(twips ? "MM_TWIPS" : "y down");
        const long left = 500, top = twips ? -300 : 300, bottom = twips ? -12000 : 12000;
        const RECT area{left, top, 10000, bottom};
        ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
        std::vector<std::string> codes;
        std::vector<PrintedPage> pages;
        for (long page = 1; page < 20; ++page) {
            pages.push_back(PrintInto(print.get(), page, twips, area));
            const PrintedPage& p = pages.back();
            ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
            const kvtest::DrawnText* title = p.content.Find("Diagnostic Trouble Codes");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->x, left);
            EXPECT_EQ(title->y, top);
            EXPECT_TRUE(std::find(p.content.fonts.begin(), p.content.fonts.end(),
                                  std::pair<std::string, long>{"Arial", -240}) !=
                        p.content.fonts.end());
            // Each label ends at left + 1500, ": " there, the value at + 1650.
            for (size_t i = 0; i < p.content.texts.size(); ++i) {
                const kvtest::DrawnText& t = p.content.texts[i];
                if (t.text == ": ") {
                    EXPECT_EQ(t.x, left + 1500);
                    ASSERT_LT(i + 1, p.content.texts.size());
                    EXPECT_EQ(p.content.texts[i + 1].x, left + 1650);
                    EXPECT_EQ(p.content.texts[i + 1].y, t.y);
                }
                EXPECT_LE(std::labs(t.y), std::labs(bottom)) << t.text;
                if (IsCode(t.text))
                    codes.push_back(t.text);
            }
            // The rules are a tenth of the line high and run left to right.
            ASSERT_FALSE(p.content.lines.empty());
            for (const kvtest::DrawnLine& l : p.content.lines) {
                EXPECT_EQ(l.from.x, left);
                EXPECT_EQ(l.to.x, 10000);
                EXPECT_GT(l.penWidth, 0);
            }
            // The other testers' blocks carry Status and Symptom lines.
            EXPECT_NE(p.content.Find("Status"), nullptr);
            EXPECT_NE(p.content.Find("Symptom"), nullptr);
            if (!p.more)
                break;
            EXPECT_EQ(p.bottom, top) << "a full page reports its top";
        }
        ASSERT_GT(pages.size(), 1u) << "12 blocks take more than one page";
        EXPECT_EQ(pages.back().more, 0);
        EXPECT_EQ(codes.size(), 12u) << "every code once";
        EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 12u);
        // A page asked for again prints the same blocks and still says more follow.
        const PrintedPage again = PrintInto(print.get(), 1, twips, area);
        ASSERT_EQ(again.content.texts.size(), pages[0].content.texts.size());
        for (size_t i = 0; i < again.content.texts.size(); ++i)
            EXPECT_EQ(again.content.texts[i].text, pages[0].content.texts[i].text) << i;
        EXPECT_NE(again.more, 0);
        ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
    }
}

TEST_F(ViewsHosted, APageTooLowForOneBlockStillPrintsOneAndTheRunEnds) {
    Feed(3);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    const RECT low{0, 0, 8000, 600};
    std::vector<std::string> codes;
    long page = 1;
    for (; page < 10; ++page) {
        const PrintedPage p = PrintInto(print.get(), page, false, low);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        for (const kvtest::DrawnText& t : p.content.texts)
            if (IsCode(t.text))
                codes.push_back(t.text);
        ASSERT_FALSE(p.content.clips.empty()) << "the block is clipped to the page";
        if (!p.more)
            break;
    }
    EXPECT_EQ(page, 3) << "one block a page";
    EXPECT_EQ(codes, (std::vector<std::string>{"P100", "P101", "P102"}));
    ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
}

TEST_F(ViewsHosted, FennickBlocksLeaveOutStatusAndSymptomAndAddTheModeLine) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_FENNICK)});
    Feed(1);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    const PrintedPage p = PrintInto(print.get(), 1, false, RECT{0, 0, 8000, 12000});
    ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
    EXPECT_EQ(p.more, 0);
    EXPECT_EQ(p.content.Find("Status"), nullptr);
    EXPECT_EQ(p.content.Find("Symptom"), nullptr);
    // DTC, Description, Type, the mode, System and the group: six lines,
    // each ": " then its value.
    std::vector<std::string> values;
    for (size_t i = 0; i + 1 < p.content.texts.size(); ++i)
        if (p.content.texts[i].text == ": ")
            values.push_back(p.content.texts[i + 1].text);
    EXPECT_EQ(values, (std::vector<std::string>{"P100", "Code 0", "Stored", "Mode 3", "Engine",
                                                "Powertrain"}));
    ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
}

COLORREF PixelAt(HWND w, int x, int y) {
    HDC dc = ::GetDC(w);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(w, dc);
    return c;
}

TEST_F(ViewsHosted, TheTesterStateShowsTheTestersPictureAndItsVciPicture) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_FENNICK)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    PumpPending();
    HWND picture = FindView("KvTesterPictureView");
    ASSERT_NE(picture, nullptr) << "the tester state shows view 11";
    EXPECT_EQ(::GetClassLongPtrA(picture, GCLP_HBRBACKGROUND), COLOR_WINDOW + 1);
    RECT client{};
    ::GetClientRect(picture, &client);
    ASSERT_GT(client.right, 100);
    // The test pictures are 200 x 150 in one shade each; the maximised
    // toolbar (150 pixels) hides the picture's left part, the rest of the
    // window is the background.
    auto shade = [](int id) {
        const int s = (id * 37) % 200;
        return RGB(s, 160, 220 - s / 2);
    };
    const int y = client.bottom / 2;
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        ::UpdateWindow(picture);
        return PixelAt(picture, 10, y) == shade(277);
    })) << std::hex
        << PixelAt(picture, 10, y);
    EXPECT_EQ(PixelAt(picture, 45, y), shade(277));
    EXPECT_EQ(PixelAt(picture, 60, y), RGB(160, 183, 207)) << "200 - 150 pixels are shown";
    EXPECT_EQ(PixelAt(picture, 10, y - 80), RGB(160, 183, 207)) << "centred vertically";

    ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(1)});
    PumpPending();
    picture = FindView("KvTesterPictureView");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(kvtest::PumpUntil([&] {
        ::UpdateWindow(picture);
        return PixelAt(picture, 10, y) == shade(355);
    })) << std::hex
        << PixelAt(picture, 10, y);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Disconnect()});
}

// The tester pictures this thread makes while the hook is set.
int& PicturesMade() {
    static int made = 0;
    return made;
}
LRESULT CALLBACK CountPictures(int code, WPARAM wParam, LPARAM lParam) {
    char name[64] = {};
    if (code == HCBT_CREATEWND &&
        ::GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name) &&
        std::string(name) == "KvTesterPictureView")
        ++PicturesMade();
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A hosted control shows its own face until ActivateLiveMode has made the
// toolbar; then one picture is made, once, right of the toolbar's strip.
TEST_F(ViewsHosted, TheTesterPictureIsMadeOnceByActivateLiveModeRightOfTheToolbar) {
    PumpPending();
    EXPECT_EQ(FindView("KvTesterPictureView"), nullptr) << "no picture before live mode";
    PicturesMade() = 0;
    HHOOK hook = ::SetWindowsHookExA(WH_CBT, &CountPictures, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const HRESULT activated = control->ActivateLiveMode();
    PumpPending();
    ::UnhookWindowsHookEx(hook);
    ASSERT_EQ(Hr{S_OK}, Hr{activated});
    EXPECT_EQ(PicturesMade(), 1);
    HWND picture = FindView("KvTesterPictureView");
    ASSERT_NE(picture, nullptr);
    HWND surface = ::GetParent(picture);
    RECT place{};
    ::GetWindowRect(picture, &place);
    ::MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 151) << "the maximised toolbar's 150 pixels and one apart";
    EXPECT_EQ(place.top, 0);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Disconnect()});
}

} // namespace

namespace {

// The items of a popup a right click opened, read inside its menu loop.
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
std::vector<UINT> PopupOf(HWND view) {
    SeenItems().clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(20, 20)); // returns when the menu closed
    ::KillTimer(nullptr, timer);
    return SeenItems();
}
// The command the view posted on to the control: its id when lParam is 0.
UINT PostedCommand(HWND view) {
    MSG seen{};
    if (!::PeekMessageA(&seen, ::GetParent(view), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        return 0;
    return seen.lParam == 0 ? LOWORD(seen.wParam) : 0;
}

TEST_F(ViewsHosted, TheTesterPictureOpensItsTestersPopupAndPassesItsCommandsOn) {
    const struct {
        _TESTERTYPE type;
        std::vector<UINT> items; // a submenu's id reads as -1
    } cases[] = {
        {TYPE_FENNICK, {32794, 32793, 0xFFFFFFFFu}},
        {TYPE_PAX1, {32789, 32790, 32791, 32793, 0xFFFFFFFFu, 32792}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(c.type)});
        ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
        PumpPending();
        HWND picture = FindView("KvTesterPictureView");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(PopupOf(picture), c.items);
        for (UINT command : {32784u, 32789u, 32795u}) {
            ::SendMessageA(picture, WM_COMMAND, MAKEWPARAM(command, 0), 55);
            EXPECT_EQ(PostedCommand(picture), command);
        }
        kvcom::com_ptr<IDiagnosticPrint> print;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
        short more = 1;
        long bottom = 0;
        EXPECT_EQ(Hr{static_cast<HRESULT>(0x8004040E)},
                  Hr{print->PrintPage(0, 1, 0, 0, 100, 1000, 2000, &more, &bottom)});
        EXPECT_EQ(more, 0);
        ASSERT_EQ(Hr{S_OK}, Hr{control->Disconnect()});
        PumpPending();
    }
}

TEST_F(ViewsHosted, ARecordedTroubleCodeListOpensNoPopupAndPassesToolbarCommandsOn) {
    Feed(2);
    EXPECT_TRUE(PopupOf(view).empty()) << "the toolbar popup is for live mode only";
    ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(32786, 0), 9);
    EXPECT_EQ(PostedCommand(view), 32786u);
}

} // namespace
