// View 0 of the real control, hosted by ProgID and fed a snapshot through
// IDataSet: side-by-side report lists measured from the widest texts, value
// cells rewritten only when their text changes, the header drag kept, the
// horizontal scrolling, and the pages printed into enhanced metafiles.
#include "LinkTestSupport.h"

#include "kvcom/Variant.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::RealClassObject;

constexpr UINT kRelayout = WM_USER + 39;

// The returned owner frees the string; a BSTR passed by .get() from a temporary lives until that
// whole statement ends.
kvcom::unique_bstr Bstr(const wchar_t* text) {
    return kvcom::unique_bstr(::SysAllocString(text));
}

// The buffer starts zeroed, so a cell that does not exist comes back as an empty string; longer
// texts are cut at 127 characters.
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

std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

// Every LVM_SETITEMTEXTA a list receives: (row, column, text).
struct CellWrite {
    int row, column;
    std::string text;
    bool operator==(const CellWrite&) const = default;
};
// For each logged list: its former window procedure and the writes seen so far. It is a shared
// static because a window procedure gets no pointer of its own to the test.
std::map<HWND, std::pair<WNDPROC, std::vector<CellWrite>>>& Logs() {
    static std::map<HWND, std::pair<WNDPROC, std::vector<CellWrite>>> logs;
    return logs;
}
// Stands in front of the list's own procedure: notes a cell write, then passes the message on
// through entry.first. That pointer has to be stored before the next message reaches the list.
LRESULT CALLBACK LoggingProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& entry = Logs()[w];
    if (msg == LVM_SETITEMTEXTA && lParam) {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        entry.second.push_back(
            {static_cast<int>(wParam), item->iSubItem, item->pszText ? item->pszText : ""});
    }
    return ::CallWindowProcA(entry.first, w, msg, wParam, lParam);
}

// Tests call Feed first, since it fills view and bar; until then both are null. BeforeHosting
// makes the class object and AfterRelease drops it, so that it spans the control's life.
class AllParams : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    AllParams()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override {
        // Window handles can be reused, so a log left over could be taken for one of the next
        // test's lists.
        Logs().clear();
        m_real.reset();
    }

    // A snapshot of count numeric parameters over two frames; parameter i
    // reads i + 0.5 in frame 0 and, where changed(i), i + 100.5 in frame 1.
    // Record data type 2 makes it a freeze frame of frame 0 alone.
    void Feed(
        long count, const std::function<bool(long)>& changed = [](long) { return false; },
        long recordDataType = 0) {
        // Feed keeps one order of calls: record data type, Initialize, parameters, samples with
        // their values, view, Complete. It has to return void because the ASSERT macros return
        // without a value.
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(recordDataType)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        for (long i = 0; i < count; ++i) {
            const std::wstring label = L"Param " + std::to_wstring(i);
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddParameterInfo(
                                    FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, static_cast<UINT>(i),
                                    0, 1000, Bstr(label.c_str()).get(), nullptr, nullptr)});
        }
        for (ULONG frame = 0; frame < (recordDataType == 2 ? 1u : 2u); ++frame) {
            // Starts at a number that no sample here has, so an index the call failed to write
            // could not pass for sample 0.
            ULONG n = 99;
            if (recordDataType == 2)
                ASSERT_EQ(Hr{S_OK}, Hr{set->AddFreezeFrameSample(0, &n)});
            else
                ASSERT_EQ(Hr{S_OK},
                          Hr{set->AddSnapshotSample(static_cast<LONG>(frame * 100), nullptr,
                                                    VARIANT_FALSE, 0, 0, 0, 0, &n)});
            for (long i = 0; i < count; ++i) {
                // Parameter 7 reads 7.5, then 107.5 if it changes. Halves are exact in a float, so
                // the tests can compare the shown text exactly.
                const float value =
                    static_cast<float>(i) + 0.5f + (frame == 1 && changed(i) ? 100.0f : 0.0f);
                ASSERT_EQ(Hr{S_OK}, Hr{set->AddSampleValue(n, 1, value, Bstr(L"rpm").get())});
            }
        }
        ASSERT_EQ(Hr{S_OK}, Hr{set->SetCurrentView(E_VIEW_TYPE_ALL_PARAMS)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        PumpPending();
        // The host's first child is the control's surface; the view, known by its class name, and
        // the bar are children of that.
        HWND surface = ::GetWindow(host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "KvAllParamsView")
                view = c;
        ASSERT_NE(view, nullptr) << "view 0 is the all-parameters view";
        bar = ::GetDlgItem(surface, 231);
    }

    // Looks the windows up anew at each call, because a re-layout after a header drag replaces the
    // lists. They come in sibling order, which the tests read as left to right.
    std::vector<HWND> Lists() const {
        std::vector<HWND> lists;
        for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "SysListView32" && ::IsWindowVisible(c))
                lists.push_back(c);
        return lists;
    }
    static int Rows(HWND list) {
        return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    }
    int TotalRows() const {
        int n = 0;
        for (HWND l : Lists())
            n += Rows(l);
        return n;
    }

    HWND view = nullptr;
    HWND bar = nullptr;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(AllParams, ListsEveryParameterInMeasuredSideBySideReportLists) {
    Feed(200);
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_BORDER),
              WS_CHILD | WS_VISIBLE | WS_BORDER);
    EXPECT_EQ(::GetWindowLongA(view, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME),
              WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_WINDOW + 1);
    EXPECT_EQ(::GetClassLongA(view, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS),
              static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));

    const std::vector<HWND> lists = Lists();
    ASSERT_GE(lists.size(), 2u) << "200 rows do not fit one list in a 520 pixel high control";
    EXPECT_EQ(TotalRows(), 200);
    // Every list but the last is full, and full means the rows per page - 3
    // of a bare report list in the list font over the client area.
    const int rows = Rows(lists[0]);
    RECT whole{};
    ::GetClientRect(view, &whole);
    // An independent measure: a list with the same frame and font, as big as the client area and
    // never shown, tells how many rows fit.
    HWND probe = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_DLGFRAME | LVS_REPORT, 0, 0,
                                   whole.right, whole.bottom, frame, nullptr, nullptr, nullptr);
    ::SendMessageA(probe, WM_SETFONT, ::SendMessageA(lists[0], WM_GETFONT, 0, 0), FALSE);
    EXPECT_EQ(rows, ::SendMessageA(probe, LVM_GETCOUNTPERPAGE, 0, 0) - 3);
    ::DestroyWindow(probe);
    // Rounded up: at 30 rows a list, 229 / 30 gives 7 lists, the last with 20 rows.
    EXPECT_EQ(lists.size(), static_cast<size_t>((200 + rows - 1) / rows));
    for (size_t i = 0; i + 1 < lists.size(); ++i)
        EXPECT_EQ(Rows(lists[i]), rows) << i;
    // Parameters run down list 0, then list 1.
    EXPECT_EQ(CellText(lists[0], 0, 0), "Param 0");
    // With 30 rows a list this is "Param 30", the first that did not fit in list 0.
    EXPECT_EQ(CellText(lists[1], 0, 0), "Param " + std::to_string(rows));
    EXPECT_EQ(CellText(lists[0], 3, 1), "3.5");
    EXPECT_EQ(CellText(lists[0], 3, 2), "rpm");

    HWND first = lists[0];
    EXPECT_TRUE(::SendMessageA(first, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(::GetWindowLongA(first, GWL_STYLE) & (LVS_TYPEMASK | WS_DLGFRAME),
              LVS_REPORT | WS_DLGFRAME);
    LOGFONTA font{};
    ASSERT_NE(::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(first, WM_GETFONT, 0, 0)),
                           sizeof font, &font),
              0);
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(font.lfWeight, FW_BOLD);

    // Each column as wide as its widest text, or its header + 15.
    const char* headers[3] = {"Parameter", "Value", "Units"};
    // Nine W's for a label as long as "Param 199", nine 9s for the value and three W's for "rpm".
    const char* widest[3] = {"WWWWWWWWW", "999999999", "WWW"};
    long sum = 0;
    for (int c = 0; c < 3; ++c) {
        char text[32] = {};
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        ASSERT_TRUE(::SendMessageA(first, LVM_GETCOLUMNA, static_cast<WPARAM>(c),
                                   reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(text, headers[c]);
        const long h = static_cast<long>(
            ::SendMessageA(first, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(headers[c])));
        const long w = static_cast<long>(
            ::SendMessageA(first, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(widest[c])));
        // With made-up widths: text 90 and header 60 give 90; text 30 and header 40 give 55. At
        // equal widths the header + 15 wins.
        EXPECT_EQ(column.cx, w > h ? w : h + 15) << headers[c];
        sum += column.cx;
    }
    // Wider together than the window: each list the three widths + 4, side by side.
    RECT r0{}, r1{};
    ::GetWindowRect(lists[0], &r0);
    ::GetWindowRect(lists[1], &r1);
    EXPECT_EQ(r0.right - r0.left, sum + 4);
    EXPECT_EQ(r1.left - r0.left, sum + 4);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(view, SB_HORZ, &si));
    // The bar's range is the joint width of the lists and its page the visible width, so a
    // position is an offset in pixels.
    EXPECT_EQ(si.nMax, static_cast<int>(lists.size()) * (sum + 4));
    RECT client{};
    ::GetClientRect(view, &client);
    EXPECT_EQ(si.nPage, static_cast<UINT>(client.right));
}

TEST_F(AllParams, ScrollingStepsFiveAndClampsToTheRange) {
    Feed(200);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(view, SB_HORZ, &si));
    // The furthest position a scroll bar with this page can take: a range to 2000 with a page of
    // 800 stops at 1201.
    const int last = si.nMax - static_cast<int>(si.nPage) + 1;
    ASSERT_GT(last, 10);
    // The steps run in order and each builds on the position before it. The repeats at `last` and
    // 0 show that a step past either end stays put, and that SB_ENDSCROLL moves nothing.
    const struct {
        WORD code;
        int position;
    } steps[] = {
        {SB_LINERIGHT, 5},
        {SB_LINERIGHT, 10},
        {SB_LINELEFT, 5},
        {SB_BOTTOM, last},
        {SB_LINERIGHT, last},
        {SB_ENDSCROLL, last},
        {SB_TOP, 0},
        {SB_LINELEFT, 0},
        {SB_PAGERIGHT, static_cast<int>(si.nPage) < last ? static_cast<int>(si.nPage) : last}};
    // Taken at position 0, before the loop; afterwards the view is sent back to the top so that
    // one step gives a shift of exactly 5.
    RECT before{};
    ::GetWindowRect(Lists()[0], &before);
    for (const auto& s : steps) {
        ::SendMessageA(view, WM_HSCROLL, s.code, 0);
        EXPECT_EQ(::GetScrollPos(view, SB_HORZ), s.position) << s.code;
    }
    ::SendMessageA(view, WM_HSCROLL, SB_TOP, 0);
    ::SendMessageA(view, WM_HSCROLL, SB_LINERIGHT, 0);
    RECT after{};
    ::GetWindowRect(Lists()[0], &after);
    EXPECT_EQ(after.left, before.left - 5) << "the lists move with the bar";
}

TEST_F(AllParams, ARefreshRewritesOnlyTheValuesWhoseTextChanged) {
    Feed(12, [](long i) { return i == 2 || i == 7; });
    // The lists are hooked only after Feed, so the log leaves out the first filling and holds just
    // the refresh.
    for (HWND l : Lists())
        Logs()[l].first = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(l, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc)));
    ASSERT_NE(bar, nullptr);
    // The playback slider to the last frame.
    HWND slider = ::GetDlgItem(bar, 1010);
    ::SendMessageA(slider, TBM_SETPOS, TRUE, ::SendMessageA(slider, TBM_GETRANGEMAX, 0, 0));
    ::SendMessageA(bar, WM_HSCROLL, TB_BOTTOM, reinterpret_cast<LPARAM>(slider));
    HWND list = Lists()[0];
    // Waits for the later of the two expected writes, then pumps what is still queued, so that a
    // surplus write would reach the log before the comparison.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return CellText(list, 7, 1) == "107.5"; }));
    PumpPending();
    // Rows 2 and 7 went from 2.5 and 7.5 to 102.5 and 107.5; the other ten values are the same in
    // both frames, and the label and unit columns get no write.
    EXPECT_EQ(Logs()[list].second, (std::vector<CellWrite>{{2, 1, "102.5"}, {7, 1, "107.5"}}));
    EXPECT_EQ(CellText(list, 7, 1), "107.5");
    EXPECT_EQ(CellText(list, 7, 0), "Param 7");
    // Emptied first, so that whatever is logged next comes from the repaint, which UpdateWindow
    // carries out before it returns.
    Logs()[list].second.clear();
    ::InvalidateRect(view, nullptr, TRUE);
    ::UpdateWindow(view);
    EXPECT_TRUE(Logs()[list].second.empty()) << "a repaint with the same values writes nothing";
}

TEST_F(AllParams, AClickClearsTheSelectionAndADraggedWidthIsKeptForEveryList) {
    Feed(60);
    HWND list = Lists()[0];
    LVITEMA state{};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    NMITEMACTIVATE click{};
    // The notice is built by hand and sent straight to the view, with no real click. NM_CLICK is
    // negative, hence the cast to the unsigned code.
    click.hdr = {list, static_cast<UINT_PTR>(::GetDlgCtrlID(list)), static_cast<UINT>(NM_CLICK)};
    click.iItem = 2;
    EXPECT_EQ(::SendMessageA(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click)), 0);
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), 0);
    EXPECT_EQ(::SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), -1);

    // 37 more than the measured width, so a list that was merely measured afresh would not match.
    const int wide = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0)) + 37;
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, wide);
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    // Setting the width changes this one list only; the end-of-drag notice for column 1 is what
    // makes the view take the width over.
    NMHEADERA end{};
    end.hdr = {header, 0, static_cast<UINT>(HDN_ENDTRACKA)};
    end.iItem = 1;
    EXPECT_EQ(::SendMessageA(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&end)), 0);
    // The re-layout comes by a posted 1063 and gives every list the width.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        const std::vector<HWND> lists = Lists();
        // The same first window means that the old lists still stand; a re-layout creates new
        // ones.
        if (lists.empty() || lists[0] == list)
            return false;
        for (HWND l : lists)
            if (::SendMessageA(l, LVM_GETCOLUMNWIDTH, 1, 0) != wide)
                return false;
        return TotalRows() == 60;
    }));
}

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // SendInput wants absolute positions on a scale of 65536 across the primary screen, and the
    // 32768 aims at the pixel's middle. On a screen 1000 pixels wide, x = 100 gives 6586, which
    // maps back to 100; without it, 6553 would map to 99.
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

// The header's own drag, by the real mouse: the divider after "Parameter"
// pulled 30 pixels to the right gives every list the new width.
TEST_F(AllParams, AMouseDragOnAHeaderDividerWidensThatColumnInEveryList) {
    Feed(60);
    HWND list = Lists()[0];
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const int before = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    RECT item{};
    ASSERT_TRUE(::SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
    // The right edge of header item 0 is the divider to drag; the point is in the header's
    // coordinates until ClientToScreen turns it into screen ones.
    POINT at{item.right, (item.top + item.bottom) / 2};
    ::ClientToScreen(header, &at);
    ::SetForegroundWindow(::GetAncestor(header, GA_ROOT));
    MouseAt(at, 0);
    MouseAt(at, MOUSEEVENTF_LEFTDOWN);
    // Six moves of 5 pixels make the 30. SendInput only queues input, and unread moves are merged
    // into one, so the queue is pumped between them.
    for (int dx = 5; dx <= 30; dx += 5) {
        PumpPending(); // the header tracks each move as it arrives
        MouseAt(POINT{at.x + dx, at.y}, 0);
    }
    PumpPending();
    MouseAt(POINT{at.x + 30, at.y}, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        const std::vector<HWND> lists = Lists();
        if (lists.empty() || lists[0] == list)
            return false; // not laid out again yet
        for (HWND l : lists)
            if (::SendMessageA(l, LVM_GETCOLUMNWIDTH, 0, 0) != before + 30)
                return false;
        return TotalRows() == 60;
    })) << "column 0 of the first list is "
        << ::SendMessageA(Lists()[0], LVM_GETCOLUMNWIDTH, 0, 0) << ", was " << before;
}

using kvtest::DrawnText;
using kvtest::PageContent;

struct PrintedPage {
    PageContent content;
    short more = 0;
    long bottom = 0;
    // Stays a failure unless the drawing callback runs and stores the print call's own result.
    HRESULT hr = E_FAIL;
};

PrintedPage PrintInto(IDiagnosticPrint* print, long page, bool twips, RECT area) {
    PrintedPage out;
    out.content = kvtest::RecordPage(
        [&](HDC dc) {
            // GDI handles fit in 32 bits, so the narrowing to OLE_HANDLE loses nothing.
            out.hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), page,
                                      0, area.left, area.top, area.right, area.bottom, &out.more,
                                      &out.bottom);
        },
        twips);
    return out;
}

TEST_F(AllParams, PagesPrintTextGroupsThatEndAndRepeatAlikeInBothMappings) {
    Feed(40);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    for (bool twips : {false, true}) {
        SCOPED_TRACE(twips ? "MM_TWIPS" : "y down");
        // Room for 10 rows of a 240 line a column, and two groups across.
        const long sign = twips ? -1 : 1;
        // In MM_TWIPS y grows upwards, so top and bottom turn negative: 1000 to 3860 with y down,
        // -1000 to -3860 in twips. Ten rows of 276 take 2760, and the 100 left over is too little
        // for an eleventh.
        const RECT area{1000, sign * 1000, 1000 + 2 * 4000, sign * (1000 + 10 * 276 + 100)};
        ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
        std::vector<std::string> labels;
        std::vector<PrintedPage> pages;
        // The limit ends the loop should `more` stay set for good.
        for (long page = 1; page < 20; ++page) {
            pages.push_back(PrintInto(print.get(), page, twips, area));
            const PrintedPage& p = pages.back();
            ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
            ASSERT_FALSE(p.content.texts.empty()) << "every page takes at least one row";
            // Each row draws three texts, label, value and units, so every third one is a label.
            for (size_t i = 0; i < p.content.texts.size(); i += 3)
                labels.push_back(p.content.texts[i].text);
            // No row runs past the bottom.
            for (const DrawnText& t : p.content.texts)
                EXPECT_LE(std::labs(t.y) + 240, std::labs(area.bottom)) << t.text;
            if (!p.more)
                break;
        }
        ASSERT_GT(pages.size(), 1u);
        // A row lost or printed twice at a page break would show in this count or in the order
        // below.
        ASSERT_EQ(labels.size(), 40u) << "every parameter once, in order";
        for (long i = 0; i < 40; ++i)
            EXPECT_EQ(labels[static_cast<size_t>(i)], "Param " + std::to_string(i));
        const PageContent& one = pages[0].content;
        ASSERT_FALSE(one.fonts.empty());
        EXPECT_EQ(one.fonts[0], (std::pair<std::string, long>{"Arial", -240}));
        // label, value at label x + widest label + 250, units after the value width + 250.
        ASSERT_GE(one.texts.size(), 3u);
        EXPECT_EQ(one.texts[0].x, area.left);
        EXPECT_EQ(one.texts[0].y, area.top);
        const long valueX = one.texts[1].x, unitsX = one.texts[2].x;
        EXPECT_GT(valueX, area.left + 250);
        EXPECT_GT(unitsX, valueX + 250);
        EXPECT_EQ(one.texts[1].text, "0.5");
        EXPECT_EQ(one.texts[2].text, "rpm");
        // The same page asked for again prints the same rows.
        const PrintedPage again = PrintInto(print.get(), 1, twips, area);
        ASSERT_EQ(again.content.texts.size(), one.texts.size());
        for (size_t i = 0; i < one.texts.size(); ++i)
            EXPECT_EQ(again.content.texts[i].text, one.texts[i].text) << i;
        EXPECT_EQ(again.more, pages[0].more) << "more pages still follow it";
        ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
    }
}

TEST_F(AllParams, APageTooLowForOneRowStillMakesProgressAndNoParametersGiveOnePage) {
    Feed(3);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    // 50 units high and one group wide: a row a page, three pages.
    const RECT low{0, 100, 3000, 150};
    long page = 1;
    for (; page < 10; ++page) {
        const PrintedPage p = PrintInto(print.get(), page, false, low);
        ASSERT_EQ(p.content.texts.size(), 3u) << page;
        EXPECT_EQ(p.content.texts[0].text, "Param " + std::to_string(page - 1));
        if (!p.more)
            break;
    }
    EXPECT_EQ(page, 3);
    ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});

    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant data;
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040410)}, Hr{exporter->Export(1, data.put())});
}

TEST_F(AllParams, AWindowTooLowForOneRowLaysTheListsOutAtTheNextResize) {
    ::MoveWindow(host, 0, 0, 800, 70, TRUE);
    // The host is made 70 pixels high before the data comes, so the first layout already meets a
    // view with no room.
    Feed(30);
    EXPECT_EQ(TotalRows(), 0) << "no room for a row";
    ::MoveWindow(host, 0, 0, 800, 520, TRUE);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return TotalRows() == 30; }));
    EXPECT_EQ(CellText(Lists()[0], 0, 0), "Param 0");
}

TEST_F(AllParams, PopupCommandsGoOnToTheControlWithLParamZero) {
    Feed(5);
    // The view passes its popup range on and keeps nothing else.
    MSG seen{};
    ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(32795, 0), 12345);
    HWND surface = ::GetParent(view);
    // Posted, so it waits in this thread's queue until the next pump.
    ASSERT_TRUE(::PeekMessageA(&seen, surface, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(LOWORD(seen.wParam), 32795);
    // The command went in with 12345; the zero shows that the view posts its own lParam instead of
    // passing that one along.
    EXPECT_EQ(seen.lParam, 0);
}

TEST_F(AllParams, NoParametersPrintOnePageAndTheListsOfferOnlyTheTextFormats) {
    Feed(0);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    const PrintedPage p = PrintInto(print.get(), 1, false, RECT{100, 200, 9000, 12000});
    EXPECT_EQ(Hr{S_OK}, Hr{p.hr});
    EXPECT_EQ(p.more, 0);
    // With no rows nothing is used up: the reported bottom equals the top of the area.
    EXPECT_EQ(p.bottom, 200);
    EXPECT_TRUE(p.content.texts.empty());
    ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});

    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant formats;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    // Has to end the test if it fails, since parray holds a valid pointer only for an array type.
    ASSERT_EQ(formats.get()->vt, VT_ARRAY | VT_I4);
    std::vector<LONG> got;
    // These starting bounds make the loop run zero times if the real ones cannot be read.
    LONG lower = 0, upper = -1;
    ::SafeArrayGetLBound(formats.get()->parray, 1, &lower);
    ::SafeArrayGetUBound(formats.get()->parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        LONG f = 0;
        ::SafeArrayGetElement(formats.get()->parray, &i, &f);
        got.push_back(f);
    }
    EXPECT_EQ(got, (std::vector<LONG>{3, 5, 4, 6})) << "a snapshot adds its own two";
}

// What the popup a right click opened held, read by a timer inside its
// menu loop, which then closes it.
struct SeenMenu {
    std::vector<std::pair<UINT, UINT>> items; // id, state
    std::string title;
};
// A timer procedure gets no user pointer, so the result lies in a static, which the tests clear
// before they open a menu.
SeenMenu& Seen() {
    static SeenMenu seen;
    return seen;
}
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return; // not open yet: the next tick looks again
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    // A null menu skips the reading, and EndMenu still closes the popup so that the test does not
    // hang.
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        Seen().items.push_back(
            {::GetMenuItemID(menu, i), ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)});
    ::EndMenu();
}

TEST_F(AllParams, ARightClickShowsTheAllPopupPreparedByTheControl) {
    Feed(5);
    Seen().items.clear();
    // The right click does not return while the popup is open; the menu's own loop dispatches this
    // timer, whose procedure reads the items and closes the menu. With no window given, the id to
    // kill is the one SetTimer returns.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(20, 20)); // returns when the menu closed
    ::KillTimer(nullptr, timer);
    const auto& items = Seen().items;
    ASSERT_FALSE(items.empty()) << "the popup opened";
    EXPECT_EQ(items[0].first, 32770u) << "\"List\" on top: no \"Clear\" outside live mode";
    for (const auto& item : items)
        EXPECT_NE(item.first, 32787u);
    std::map<UINT, UINT> states(items.begin(), items.end());
    // The toolbar shows maximised: "Maximize" greyed, the other two not.
    EXPECT_TRUE(states[32786] & MF_GRAYED);
    EXPECT_FALSE(states[32784] & MF_GRAYED);
    EXPECT_FALSE(states[32785] & MF_GRAYED);
    EXPECT_FALSE(states[32772] & MF_GRAYED) << "a snapshot has its split-line view";
}

// A freeze frame has one sample: the popup greys the two line views
// (Split Line 32772, Multi Line 32777), read from the open menu itself.
TEST_F(AllParams, AFreezeFrameGreysTheLineViewsOnThePopup) {
    // The callback has to be spelled out to reach the third argument; 2 makes Feed add one sample
    // only.
    Feed(
        3, [](long) { return false; }, 2);
    Seen().items.clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(20, 20)); // returns when the menu closed
    ::KillTimer(nullptr, timer);
    ASSERT_FALSE(Seen().items.empty()) << "the popup opened";
    std::map<UINT, UINT> states(Seen().items.begin(), Seen().items.end());
    // Checked first, because states[] adds a missing id with state 0, and the failure would then
    // read as "not greyed" instead of "not there".
    ASSERT_EQ(states.count(32772), 1u);
    ASSERT_EQ(states.count(32777), 1u);
    EXPECT_TRUE(states[32772] & MF_GRAYED) << "Split Line";
    EXPECT_TRUE(states[32777] & MF_GRAYED) << "Multi Line";
    EXPECT_FALSE(states[32773] & MF_GRAYED) << "Bar stays offered";
}

} // namespace
