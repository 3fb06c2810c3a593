// The Current Data subview hosted in a real window over a live data set:
// the windows it creates and in which order, values as frames arrive,
// format switching within each format's limit, export kinds and CSV, the
// geometry of its rows, the bitmap of its formats, and paged printing into
// enhanced-metafile pages.
#include "Capture.h"
#include "CurrentDataListAdapter.h"
#include "CurrentDataSubview.h"

#include "obdformats/CustomListFormatWnd.h"
#include "obdformats/GraphControlIds.h"
#include "obdformats/MultiLineFormatWnd.h"
#include "obdformats/SplitLineFormatWnd.h"

#include "obdsnaplists/CsvWriter.h"

#include "kvatlwin/DispatchDriver.h"
#include "kvatlwin/WindowImpl.h"
#include "kvcom/Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

struct Posted {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Stands in for the subview pane and the control's window: keeps the
// relayout requests (1137) and the message requests (1193).
class PaneRecorder : public kvatl::CWindowImpl<PaneRecorder> {
public:
    std::vector<Posted> posted;
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD) override {
        // Both messages are kept with their parameters and answered with 0. Those posted to the
        // pane arrive once the queue is pumped, so the tests call Pump before they look here.
        if (msg == WM_SUBVIEW_RELAYOUT || msg == WM_SHOW_MESSAGE_ID) {
            posted.push_back({msg, wParam, lParam});
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    // Returns copies in order of arrival, so back() is the newest one and an empty result means
    // the message never came.
    std::vector<Posted> Of(UINT msg) const {
        std::vector<Posted> out;
        for (const Posted& p : posted)
            if (p.msg == msg)
                out.push_back(p);
        return out;
    }
};

class Controller : public ISubviewController {
public:
    HWND window = nullptr;
    CViewSettings settings;
    CEcuList ecus;
    int modified = 0;
    // Plain switches that a test flips directly. Changing one notifies nobody, so the test must
    // then call the matching refresh on the view.
    bool cursors = false, gridLines = false;
    HWND GetControllerWindow() override { return window; }
    bool AreCursorsShown() override { return cursors; }
    bool AreGridLinesShown() override { return gridLines; }
    bool IsCanVehicle() override { return true; }
    CViewSettings& GetViewSettings() override { return settings; }
    CEcuList& GetEcuList() override { return ecus; }
    HRESULT IsSupports20ElementIpt(BOOL* s) override {
        *s = FALSE;
        return S_OK;
    }
    void SetModified() override { ++modified; }
};

class Config : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

constexpr std::uint32_t kEcm = 0x7E8, kTcm = 0x7E9;
constexpr int kCodedDdp = 46;

// Values are the raw numbers, so that every frame shows its own.
class RawDdpInfo : public CFloatDdpInfo {
public:
    // With no scaling and, below, no decimals, a raw 106 is the value 106, so expected numbers can
    // be worked out by hand from the frame.
    double RawToValue(std::uint32_t raw) const override { return raw; }
};
// The order counts: the first test compares the view's format windows with this table index by
// index, so it is also the expected order of creation.
constexpr int kKinds[] = {kFormatAnalogMeter,  kFormatBarChart, kFormatCustomList,
                          kFormatDigitalMeter, kFormatGauge,    kFormatSplitLine,
                          kFormatMultiLine};

// A subview over a live data set whose DDPs are named "D<id>".
struct Host {
    Controller controller;
    CObdDataSet ds;
    Config config;
    CFormatItemLists lists;
    PaneRecorder pane;
    std::unique_ptr<CCurrentDataSubview> view;
    // Windows made while the subview was created, with their parents.
    std::vector<std::pair<HWND, HWND>> created;

    Host() {
        controller.ecus.Add(kEcm, 2, 1, L"ECM");
        controller.ecus.Add(kTcm, 2, 3, L"TCM");
        // The data set needs its ECU list before it starts. The DDPs are added after the start
        // here, numbered 1 to 40 to match what AddFrame fills for both ECUs.
        ds.SetOwner(nullptr, &controller.ecus);
        config.mode = kConfigModeHealth;
        ds.Start(config, nullptr, nullptr);
        for (int ddp = 1; ddp <= 40; ++ddp) {
            auto info = std::make_unique<RawDdpInfo>();
            info->ddpNumber = ddp;
            info->shortName = (L"D" + std::to_wstring(ddp)).c_str();
            info->precisionDigits = 0;
            ds.AddDdpInfo(ddp, std::move(info));
        }
        // A coded DDP that cannot be charted.
        auto coded = std::make_unique<CIntegerDdpInfo>();
        // Number 46 lies outside the 1 to 40 that AddFrame writes, so this DDP never has a value
        // in a frame. It serves the tests in which a chart has to refuse an item.
        coded->ddpNumber = kCodedDdp;
        coded->shortName = L"Coded";
        ds.AddDdpInfo(kCodedDdp, std::move(coded));
    }
    ~Host() {
        // Window first, object second, pane last: the view's window must not outlive the object
        // that handles its messages, and the pane must not tear down a child that is still in use.
        if (view && view->m_hWnd && ::IsWindow(view->m_hWnd))
            ::DestroyWindow(view->m_hWnd);
        view.reset();
        if (pane.m_hWnd && ::IsWindow(pane.m_hWnd))
            ::DestroyWindow(pane.m_hWnd);
        Pump();
    }
    CEcuRecord* Ecu(std::uint32_t id) { return controller.ecus.Find(id); }
    // An item of the Standard List, also in `kind` unless that is 0.
    void Add(int kind, int ddp, std::uint32_t ecu = kEcm, int supported = 1) {
        // The item goes into the Standard List whatever the kind, so Add(kFormatBarChart, 2)
        // leaves DDP 2 in two lists. The view is then expected to show it as a bar and to leave it
        // out of its list rows.
        lists.GetList(kFormatStandardList)->items.Add(Ecu(ecu), ddp, supported);
        // As a format switch adds them: the split line's list also keeps
        // the item's plot record.
        CDataItemList one;
        // A list of one item is built because AddItems takes a whole list, the same route by which
        // a selection of several items is moved.
        one.Add(Ecu(ecu), ddp, supported);
        if (kind != kFormatStandardList)
            lists.GetList(kind)->AddItems(one);
    }

    // A hook procedure gets no user pointer, so the recording Host is reached through this static.
    // Null means that nothing is being recorded. Returning a reference lets Create set and clear
    // it.
    static Host*& Current() {
        static Host* h = nullptr;
        return h;
    }
    static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
        // The hook runs before the new window gets its first message, so handles are stored in
        // order of creation. The result of the next hook is passed on because a nonzero value here
        // would stop the window from being created.
        if (code == HCBT_CREATEWND && Current()) {
            const auto* cw = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
            if (cw->lpcs)
                Current()->created.emplace_back(reinterpret_cast<HWND>(wParam),
                                                cw->lpcs->hwndParent);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void Create(int width, int height, int requestKind = kKindCurrentData,
                std::uint32_t ecuId = 0) {
        controller.window = nullptr;
        // The extra 16 and 40 pixels make room for the border and caption, so a 1200 by 1400 view
        // sits in a 1216 by 1440 frame. The view's own size is set exactly by the move below,
        // whatever the frame takes.
        pane.Create(nullptr, RECT{20, 20, 20 + width + 16, 20 + height + 40}, "pane",
                    WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
        controller.window = pane.m_hWnd;
        view = std::make_unique<CCurrentDataSubview>(
            1, nullptr, controller, config, ds, 0, requestKind, ecuId, std::vector<std::int32_t>{},
            &lists, CWString(L"Current Data"), CWString(IDS_SV_NO_ITEMS));
        // Set before the hook is installed and cleared after it is removed, so the callback finds
        // a valid Host. The hook is limited to this thread, so windows of other threads are not
        // recorded.
        Current() = this;
        HHOOK hook = ::SetWindowsHookExW(WH_CBT, &Cbt, nullptr, ::GetCurrentThreadId());
        // The subview's own window comes first; its children follow.
        view->Create(pane.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        // Sizing makes every child again.
        ::MoveWindow(view->m_hWnd, 0, 0, width, height, TRUE);
        ::UnhookWindowsHookEx(hook);
        Current() = nullptr;
        Pump();
    }
    // What the pane does on 1137.
    void Recreate() {
        // The layout is declared stale before the rebuild, so that it is worked out anew from the
        // lists. Format windows are replaced here: a pointer fetched earlier must be looked up
        // again.
        view->InvalidateLayout();
        view->Rebuild();
        Pump();
    }
    CCurrentDataView* List() {
        // The view hands out its list through an interface; the cast reaches the concrete adapter.
        // It gives null when there is no list yet, but NameColumn and ValueColumn don't check for
        // that and need a created view.
        auto* adapter = dynamic_cast<CCurrentDataListAdapter*>(view->ListView());
        return adapter ? adapter->View() : nullptr;
    }
    CReportCtrl* Report() { return List() ? List()->Report() : nullptr; }
    int NameColumn() { return List()->ColumnId(CCurrentDataView::kParameterColumn); }
    int ValueColumn() { return List()->ColumnId(CCurrentDataView::kValueColumn); }
    // The list's rows of items (an ECU without items gets a row of its own).
    int ItemRows() {
        int n = 0;
        // Item data of 0 marks a row that belongs to no item, so it is skipped. Two ECUs with one
        // item between them thus count as 1, not 2.
        for (int row = 0; row < Report()->GetItemCount(); ++row)
            n += Report()->GetItemData(row) != 0 ? 1 : 0;
        return n;
    }
    int FirstItemRow() {
        for (int row = 0; row < Report()->GetItemCount(); ++row)
            if (Report()->GetItemData(row) != 0)
                return row;
        return -1;
    }
    // Selects the Standard List rows whose DDPs are given.
    void SelectInList(std::initializer_list<int> ddps) {
        CReportCtrl* report = Report();
        // The old selection is dropped first, so each call replaces it rather than adding to it.
        report->ClearSelection();
        for (int row = 0; row < report->GetItemCount(); ++row) {
            // Rows are found by their shown name and compared as a whole, so 1 picks "D1" but not
            // "D10". A DDP that has no row is silently left unselected, and rows of the same DDP
            // on both ECUs would both be selected.
            const std::wstring name = report->GetItemText(row, NameColumn()).c_str();
            for (int ddp : ddps)
                if (name == L"D" + std::to_wstring(ddp) || (ddp == kCodedDdp && name == L"Coded"))
                    report->SelectItem(row, true);
        }
    }
    void AddFrame(std::int32_t tick, std::uint32_t raw) {
        auto f = std::make_unique<CResultFrame>();
        f->timeStamp = tick;
        // Both ECUs get the same values, and each DDP's value is raw plus its number: raw 100
        // gives 106 for DDP 6 and 107 for DDP 7. A wrong DDP on screen therefore shows up as a
        // wrong number.
        for (std::uint32_t ecu : {kEcm, kTcm}) {
            auto set = std::make_unique<CCurrentDataSet>(48);
            for (int ddp = 1; ddp <= 40; ++ddp)
                set->Add(ddp, raw + static_cast<std::uint32_t>(ddp));
            f->AddEcuSet(ecu, std::move(set));
        }
        ds.AddFrame(f);
    }
    std::vector<int> KeysOf(int kind) const {
        std::vector<int> keys;
        // Keys come in window order and are not sorted, so a comparison with a fixed vector also
        // checks the order.
        for (const auto& w : view->FormatWindows())
            if (w->GetFormatKind() == kind)
                keys.push_back(w->GetKey());
        return keys;
    }
    size_t ListCount(int kind) { return lists.GetList(kind)->items.Count(); }
    int LastMessage() const {
        // Gives the newest message ID, or 0 if none came. It isn't cleared between steps, so after
        // a second refusal with the same ID it can't tell the two apart.
        const auto m = pane.Of(WM_SHOW_MESSAGE_ID);
        return m.empty() ? 0 : static_cast<int>(m.back().wParam);
    }
};

RECT ChildRect(HWND parent, HWND child) {
    // The window's rectangle is in screen coordinates; mapping from the null window turns it into
    // the parent's client coordinates. A RECT is passed as two points, so both corners are
    // converted in one call.
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The graph's objects as the display kit holds them.
kvcom::com_ptr<IDispatch> ChildOf(IDispatch* d, DISPID id) {
    // A null object, a failed read and a value that isn't an object all end in null. Since the
    // helpers accept null, they can be chained without a check at each step.
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())))
        return nullptr;
    return v.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(v.get()->pdispVal) : nullptr;
}

// Item `index` (from 1) of one of the graph's collections.
kvcom::com_ptr<IDispatch> ItemOf(IDispatch* graph, DISPID collection, int index) {
    kvcom::com_ptr<IDispatch> items = ChildOf(graph, collection);
    if (!items)
        return nullptr;
    // The index is passed as a 16-bit integer to the collection's default member. Such a VARIANT
    // owns no memory, so it needs no clearing.
    VARIANT key;
    key.vt = VT_I2;
    key.iVal = static_cast<short>(index);
    kvcom::unique_variant r;
    if (FAILED(kvatl::DispatchDriver(items.get()).Invoke1(DISPID_VALUE, key, r.put())))
        return nullptr;
    return r.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(r.get()->pdispVal) : nullptr;
}

// The odd default makes a failed read fail the comparison; with 0 it could pass for a real value.
// The number is converted to double, so integer properties such as colours can be read too.
double Number(IDispatch* d, DISPID id, double fallback = -12345) {
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())))
        return fallback;
    VARIANT r;
    ::VariantInit(&r);
    if (FAILED(::VariantChangeType(&r, v.get(), 0, VT_R8)))
        return fallback;
    return r.dblVal;
}

// The Y values a plot was last handed in one append (method 23).
std::vector<double> LastAppendedY(IDispatch* plot) {
    std::vector<double> out;
    kvcom::unique_variant last;
    // Reading the append member back yields the arguments of the last call as an array of
    // variants. If it is absent or of another type the result is empty, which no expected vector
    // in these tests matches.
    if (!plot ||
        FAILED(kvatl::DispatchDriver::GetProperty(plot, graphctl::kPlotAppend, last.put())) ||
        last.get()->vt != (VT_ARRAY | VT_VARIANT))
        return out;
    // Index 1 picks the Y argument. It may be an array with several points or a single number, and
    // both forms are handled below.
    LONG one = 1;
    VARIANT ys, y;
    ::VariantInit(&ys);
    ::VariantInit(&y);
    ::SafeArrayGetElement(last.get()->parray, &one, &ys);
    if (ys.vt == (VT_ARRAY | VT_R8)) {
        // Starting values of 0 and -1 make the loop run zero times if the bounds can't be read.
        LONG lo = 0, hi = -1;
        ::SafeArrayGetLBound(ys.parray, 1, &lo);
        ::SafeArrayGetUBound(ys.parray, 1, &hi);
        for (LONG i = lo; i <= hi; ++i) {
            double d = 0;
            ::SafeArrayGetElement(ys.parray, &i, &d);
            out.push_back(d);
        }
    } else if (SUCCEEDED(::VariantChangeType(&y, &ys, 0, VT_R8))) {
        out.push_back(y.dblVal);
    }
    ::VariantClear(&ys);
    // The element was copied out of the array, so this function owns it and had to clear it; the
    // numbers already sit in the vector.
    return out;
}

// The X of the graph's review cursor.
double SampleCursorX(IDispatch* graph) {
    kvcom::com_ptr<IDispatch> cursors = ChildOf(graph, graphctl::kCursors);
    if (!cursors)
        return -1;
    VARIANT name;
    // The cursor is asked for by name. The string belongs to this function, since a plain VARIANT
    // frees nothing by itself, and it is released after the call. Without such a cursor the result
    // is -1.
    name.vt = VT_BSTR;
    name.bstrVal = ::SysAllocString(L"SampleCursor");
    kvcom::unique_variant c;
    kvatl::DispatchDriver(cursors.get()).Invoke1(DISPID_VALUE, name, c.put());
    ::SysFreeString(name.bstrVal);
    return c.get()->vt == VT_DISPATCH ? Number(c.get()->pdispVal, graphctl::kCursorX) : -1;
}

// ---- Windows and values -----------------------------------------------------

TEST(CurrentDataSubview, MakesTheListThenTheFormatsInTheirOrder) {
    Host h;
    // Every format holds one item; listed in an order unlike creation's.
    h.Add(kFormatMultiLine, 7);
    h.Add(kFormatSplitLine, 6);
    h.Add(kFormatGauge, 5);
    h.Add(kFormatDigitalMeter, 4);
    h.Add(kFormatCustomList, 3);
    h.Add(kFormatBarChart, 2);
    h.Add(kFormatAnalogMeter, 1);
    h.Add(kFormatStandardList, 8);
    h.Create(1200, 1400);

    ASSERT_NE(h.view->ListView(), nullptr);
    ASSERT_EQ(h.view->FormatWindows().size(), 7u);
    // These are the keys of the first window of each kind, in the order of kKinds: 202 for the
    // analog meter, 178 for the bar chart and so on. Later windows of a kind count up, as other
    // tests show with 179 for the second bar.
    const int expectedKeys[] = {202, 178, 210, 194, 186, 133, 211};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(h.view->FormatWindows()[i]->GetFormatKind(), kKinds[i]) << i;
        EXPECT_EQ(h.view->FormatWindows()[i]->GetKey(), expectedKeys[i]) << i;
    }
    // The list window first, then the seven in that order.
    std::vector<HWND> expected{h.view->ListView()->ListWindow()};
    for (const auto& w : h.view->FormatWindows())
        expected.push_back(w->m_hWnd);
    std::vector<HWND> direct;
    // The hook also saw windows made inside these children, such as the parts of the list.
    // Comparing the parent keeps the direct children of the view.
    for (const auto& [w, parent] : h.created)
        if (parent == h.view->m_hWnd)
            direct.push_back(w);
    // The windows made at creation, then the same order again at sizing.
    ASSERT_EQ(direct.size(), 2 * expected.size());
    // One list and seven formats make 8 windows, so 16 were recorded. The first 8 were replaced
    // when the view was sized; the remaining 8 must be the handles the view holds now.
    direct.erase(direct.begin(), direct.begin() + static_cast<long>(expected.size()));
    EXPECT_EQ(direct, expected);
    // The line kinds get their strip charts; the split line draws its trace
    // in its slot's colour.
    auto* split = dynamic_cast<CSplitLineFormatWnd*>(h.view->FindFormatWindow(133));
    ASSERT_NE(split, nullptr);
    // A COLORREF stores blue, green, red from the high byte down, so 0x0033CC is red 0xCC, green
    // 0x33 and no blue. The window and its plot are checked separately because each holds the
    // colour on its own.
    EXPECT_EQ(split->Colour(), static_cast<COLORREF>(0x0033CC));
    EXPECT_EQ(Number(ItemOf(split->Graph(), graphctl::kPlots, 1).get(), graphctl::kPlotColour),
              0x0033CC);
    auto* multi = dynamic_cast<CMultiLineFormatWnd*>(h.view->FindFormatWindow(211));
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->Traces().size(), 1u);
    EXPECT_EQ(multi->Traces()[0].item->itemId, 7);
    // Only the item in no format stays in the list.
    EXPECT_EQ(h.ItemRows(), 1);
    // Format windows share the pane with the list here. Once all formats are cleared, another test
    // expects the opposite answer.
    EXPECT_FALSE(h.view->CanFillPane());
}

TEST(CurrentDataSubview, ValuesFollowTheNewestFrameAndAnUnchangedTickIsIdle) {
    Host h;
    h.Add(kFormatStandardList, 9);
    h.Add(kFormatBarChart, 10);
    h.Create(800, 700);
    CReportCtrl* report = h.Report();
    ASSERT_EQ(h.ItemRows(), 1);
    const int value = h.ValueColumn();

    // With raw 50, DDP 9 in the list reads 59 and DDP 10 in the bar reads 60. The later frame with
    // raw 90 turns them into 99 and 100, so both texts have to change.
    h.AddFrame(100, 50);
    h.view->UpdateData();
    EXPECT_EQ(h.view->FramesShown(), 1);
    // Copied into a string of its own, because the text returned by the control is a temporary
    // that ends with this statement.
    const std::wstring first = report->GetItemText(h.FirstItemRow(), value).c_str();
    const std::wstring barFirst = h.view->FindFormatWindow(178)->GetValueText().c_str();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, std::wstring(CWString(IDS_SV_NO_VALUE).c_str()));

    // Same newest tick: nothing is passed on.
    h.view->UpdateData();
    h.view->UpdateData();
    // Still 1 after three updates: the counter goes up per new newest frame, not per call.
    EXPECT_EQ(h.view->FramesShown(), 1);

    h.AddFrame(200, 90);
    h.view->UpdateData();
    EXPECT_EQ(h.view->FramesShown(), 2);
    EXPECT_NE(std::wstring(report->GetItemText(h.FirstItemRow(), value).c_str()), first);
    EXPECT_NE(std::wstring(h.view->FindFormatWindow(178)->GetValueText().c_str()), barFirst);
}

TEST(CurrentDataSubview, TitlesAndEmptyTextsOfTheRoles) {
    struct Role {
        int kind;
        CWString title;
        UINT empty;
        std::uint32_t ecu;
    };
    CWString ff;
    // The title text holds a placeholder that takes the ECU's name. The finished titles are
    // checked against plain text first, so a wrong resource is noticed before any window is made.
    ff.Format(CWString(420).c_str(), L"ECM");
    const Role roles[] = {{kKindCurrentData, CWString(206), 274, 0},
                          {9, CWString(208), 274, 0},
                          {kKindFreezeFrame, ff, 421, kEcm}};
    EXPECT_EQ(std::wstring(roles[0].title.c_str()), L"Current Data");
    EXPECT_EQ(std::wstring(roles[1].title.c_str()), L"Drive Info");
    EXPECT_EQ(std::wstring(ff.c_str()), L"Freeze Frame for ECM");
    for (const Role& r : roles) {
        Host h;
        h.pane.Create(nullptr, RECT{20, 20, 620, 420}, "pane", WS_OVERLAPPED | WS_VISIBLE);
        // Built by hand rather than through Host::Create, which has a fixed title and empty text.
        // The window is created at its full size at once, so no later move is needed.
        h.view = std::make_unique<CCurrentDataSubview>(1, nullptr, h.controller, h.config, h.ds, 0,
                                                       r.kind, r.ecu, std::vector<std::int32_t>{},
                                                       &h.lists, r.title, CWString(r.empty));
        h.view->Create(h.pane.m_hWnd, RECT{0, 0, 600, 400}, nullptr, WS_CHILD | WS_VISIBLE);
        CReportCtrl* report = h.Report();
        ReportColumn col;
        // The view's title has no bar of its own to be read from; it is the caption of the list's
        // parameter column.
        ASSERT_TRUE(report->GetColumn(h.NameColumn(), col));
        EXPECT_EQ(std::wstring(col.caption.c_str()), std::wstring(r.title.c_str()));
        EXPECT_EQ(std::wstring(report->GetEmptyText().c_str()),
                  std::wstring(CWString(r.empty).c_str()));
        EXPECT_EQ(h.view->RequestKind(), r.kind);
    }
}

// ---- Format switching -------------------------------------------------------

TEST(CurrentDataSubview, ANinthBarIsRefusedAndNothingChanges) {
    Host h;
    for (int ddp = 1; ddp <= 8; ++ddp)
        h.Add(kFormatBarChart, ddp);
    h.Add(kFormatStandardList, 9);
    h.Create(1200, 900);
    h.SelectInList({9});
    // Key 0 stands for the selection in the Standard List; another test passes a window's key to
    // move that window's items. Eight bars plus the one selected would be nine, so the call
    // returns false.
    EXPECT_FALSE(h.view->SetBarChartFormat(0));
    Pump();
    const auto shown = h.pane.Of(WM_SHOW_MESSAGE_ID);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].wParam, 452u);
    EXPECT_EQ(shown[0].lParam, 16);
    EXPECT_EQ(h.ListCount(kFormatBarChart), 8u);
    // A refusal has to leave everything as it was: no relayout is asked for and the settings are
    // not marked as modified.
    EXPECT_TRUE(h.pane.Of(WM_SUBVIEW_RELAYOUT).empty());
    EXPECT_EQ(h.controller.modified, 0);
}

TEST(CurrentDataSubview, OneUndisplayableItemRefusesTheWholeSelection) {
    struct Case {
        const char* format;
        // A pointer to member function lets one loop run the same steps for all six formats. Each
        // row pairs the setter with the list it fills and the message expected on refusal.
        int (CCurrentDataSubview::*set)(int);
        int kind;
        int cannot;
    };
    const Case cases[] = {
        {"bar chart", &CCurrentDataSubview::SetBarChartFormat, kFormatBarChart, 451},
        {"gauge", &CCurrentDataSubview::SetGaugeFormat, kFormatGauge, 453},
        {"digital meter", &CCurrentDataSubview::SetDigitalMeterFormat, kFormatDigitalMeter, 455},
        {"analog meter", &CCurrentDataSubview::SetAnalogMeterFormat, kFormatAnalogMeter, 456},
        {"split line", &CCurrentDataSubview::SetSplitLineFormat, kFormatSplitLine, 444},
        {"multi line", &CCurrentDataSubview::SetMultiLineFormat, kFormatMultiLine, 460},
    };
    // An item the ECU does not support, and one that cannot be charted.
    for (const bool unsupported : {true, false}) {
        for (const Case& c : cases) {
            // A fresh Host for each case, because the accepted attempt at the end changes the
            // lists.
            Host h;
            h.controller.settings.showUnsupported = 1;
            h.Add(kFormatStandardList, 1);
            if (unsupported)
                h.Add(kFormatStandardList, 2, kEcm, 0);
            else
                h.Add(kFormatStandardList, kCodedDdp);
            h.Create(900, 700);
            h.SelectInList({1, unsupported ? 2 : kCodedDdp});
            EXPECT_FALSE((h.view.get()->*c.set)(0)) << c.format;
            Pump();
            EXPECT_EQ(h.LastMessage(), c.cannot) << c.format;
            // The count of 0 shows that DDP 1, which could have been displayed, wasn't moved alone
            // either: the selection is taken whole or not at all.
            EXPECT_EQ(h.ListCount(c.kind), 0u) << c.format;
            // The same selection without it is taken.
            h.SelectInList({1});
            EXPECT_TRUE((h.view.get()->*c.set)(0)) << c.format;
            EXPECT_EQ(h.ListCount(c.kind), 1u) << c.format;
        }
    }
}

TEST(CurrentDataSubview, ItemsOfAHiddenEcuMakeRoomForNewBars) {
    Host h;
    for (int ddp = 1; ddp <= 6; ++ddp)
        h.Add(kFormatBarChart, ddp);
    h.Add(kFormatBarChart, 7, kTcm);
    h.Add(kFormatBarChart, 8, kTcm);
    h.Add(kFormatStandardList, 9);
    h.Add(kFormatStandardList, 10);
    h.Add(kFormatStandardList, 11);
    h.Ecu(kTcm)->includedInViews = 0; // "Select ECUs" hid the TCM
    h.Create(1200, 900);
    // The list still holds 8 bars, but those of the TCM get no window, so 6 are shown.
    EXPECT_EQ(h.KeysOf(kFormatBarChart).size(), 6u);

    h.SelectInList({9, 10});
    EXPECT_TRUE(h.view->SetBarChartFormat(0));
    // The limit is checked against what can be seen: 6 visible bars plus 2 new ones fit into 8. To
    // make room, the two bars of the hidden ECU are removed from the list, which is why the total
    // is 8 and not 10.
    const CDataItemList& bars = h.lists.GetList(kFormatBarChart)->items;
    EXPECT_EQ(bars.Count(), 8u);
    EXPECT_FALSE(bars.ContainsKey(kTcm, 7));
    EXPECT_FALSE(bars.ContainsKey(kTcm, 8));
    EXPECT_TRUE(bars.ContainsKey(kEcm, 9));
    EXPECT_TRUE(bars.ContainsKey(kEcm, 10));
    Pump();
    const auto relayouts = h.pane.Of(WM_SUBVIEW_RELAYOUT);
    ASSERT_EQ(relayouts.size(), 1u);
    EXPECT_EQ(relayouts[0].wParam, 1u);
    EXPECT_EQ(h.controller.modified, 1);

    // Now eight are shown: a ninth is refused.
    h.Recreate();
    // All eight bars now belong to the visible ECM, so there is nothing left to drop for DDP 11.
    EXPECT_EQ(h.KeysOf(kFormatBarChart).size(), 8u);
    h.SelectInList({11});
    EXPECT_FALSE(h.view->SetBarChartFormat(0));
    Pump();
    EXPECT_EQ(h.LastMessage(), 452);
}

TEST(CurrentDataSubview, SplitLineAndMultiLineTakeFour) {
    struct Case {
        int (CCurrentDataSubview::*set)(int);
        int kind;
        int tooMany;
    };
    // Both formats share the limit of four and differ only in the message they send when it is
    // passed.
    for (const Case& c : {Case{&CCurrentDataSubview::SetSplitLineFormat, kFormatSplitLine, 445},
                          Case{&CCurrentDataSubview::SetMultiLineFormat, kFormatMultiLine, 459}}) {
        Host h;
        for (int ddp = 1; ddp <= 6; ++ddp)
            h.Add(kFormatStandardList, ddp);
        h.Create(1000, 900);
        // Five at once is refused as a whole; the same selection without DDP 5 is accepted. After
        // the rebuild four are stored, so a single further item is already too many: 4 + 1 is 5.
        h.SelectInList({1, 2, 3, 4, 5});
        EXPECT_FALSE((h.view.get()->*c.set)(0));
        Pump();
        EXPECT_EQ(h.LastMessage(), c.tooMany);
        h.SelectInList({1, 2, 3, 4});
        EXPECT_TRUE((h.view.get()->*c.set)(0));
        EXPECT_EQ(h.ListCount(c.kind), 4u);
        h.Recreate();
        // Only now is DDP 5 chosen from a list from which the four moved items have gone.
        h.SelectInList({5});
        EXPECT_FALSE((h.view.get()->*c.set)(0));
        Pump();
        EXPECT_EQ(h.LastMessage(), c.tooMany);
    }
}

// The line charts over the subview's frames: live, each frame appends a
// point per trace and the split line shows no cursors; when the recording
// ends the split line turns to review (its sample cursor follows playback,
// the control's options show), and the windows made afterwards are review
// windows from the start.
TEST(CurrentDataSubview, LineChartsAppendLiveFramesThenReviewTheEndedRecording) {
    Host h;
    h.Add(kFormatSplitLine, 6);
    h.Add(kFormatMultiLine, 7);
    h.Add(kFormatMultiLine, 8);
    h.Add(kFormatStandardList, 9);
    h.controller.cursors = true;
    h.controller.gridLines = true;
    h.Create(900, 900);
    for (int i = 0; i < 5; ++i) {
        // Ticks run from 0 to 400 and raw values from 0 to 40. Updating after each frame makes the
        // charts receive them one by one, as during a live recording.
        h.AddFrame(100 * i, 10 * static_cast<std::uint32_t>(i));
        h.view->UpdateData();
    }
    auto* split = dynamic_cast<CSplitLineFormatWnd*>(h.view->FindFormatWindow(133));
    auto* multi = dynamic_cast<CMultiLineFormatWnd*>(h.view->FindFormatWindow(211));
    ASSERT_NE(split, nullptr);
    ASSERT_NE(multi, nullptr);
    ASSERT_TRUE(split->IsCreated() && multi->IsCreated());
    EXPECT_TRUE(split->IsLive());
    // Raw 100 makes DDP 6, 7 and 8 read 106, 107 and 108. A vector with one element also proves
    // that a single point was appended, not the whole history again. The two plots of the multi
    // line follow the order in which the items were added.
    h.AddFrame(500, 100);
    h.view->UpdateData();
    EXPECT_EQ(LastAppendedY(ItemOf(split->Graph(), graphctl::kPlots, 1).get()),
              std::vector<double>{106});
    EXPECT_EQ(LastAppendedY(ItemOf(multi->Graph(), graphctl::kPlots, 1).get()),
              std::vector<double>{107});
    EXPECT_EQ(LastAppendedY(ItemOf(multi->Graph(), graphctl::kPlots, 2).get()),
              std::vector<double>{108});
    // Live: the options wait for the review.
    EXPECT_EQ(split->SampleCursorIndex(), 0);
    // The controller's flags were already on when the windows were made, yet a live split line
    // reports both options as off.
    EXPECT_FALSE(split->AreCursorsShown());
    EXPECT_FALSE(split->AreGridLinesShown());

    // Stopping the data set comes first, since OnLiveMode makes the windows read its state. The
    // same window objects then switch over without being rebuilt.
    h.ds.Stop();
    h.view->OnLiveMode();
    EXPECT_FALSE(split->IsLive());
    EXPECT_EQ(split->SampleCursorIndex(), 1);
    EXPECT_TRUE(split->AreCursorsShown());
    EXPECT_TRUE(split->AreGridLinesShown());
    double first = 0, last = 0, current = 0;
    ASSERT_TRUE(split->GetXRange(first, last, current));
    EXPECT_DOUBLE_EQ(SampleCursorX(split->Graph()), current);
    // One tick after the start lies between the frames at 0 and 100. The cursor on the graph moves
    // when the view is updated, so UpdateData comes before the comparison.
    ASSERT_TRUE(h.ds.SetCursor(static_cast<std::int32_t>(first) + 1));
    h.view->UpdateData();
    ASSERT_TRUE(split->GetXRange(first, last, current));
    EXPECT_DOUBLE_EQ(SampleCursorX(split->Graph()), current) << "the cursor follows playback";
    // Makes sure playback has really left the end; otherwise the match above could hold with a
    // cursor that never moved.
    EXPECT_NE(current, last);

    // Made anew in review: both charts review their recording.
    h.Recreate();
    // The rebuild replaced the windows, so the old pointers must not be used again and both are
    // looked up by key once more.
    split = dynamic_cast<CSplitLineFormatWnd*>(h.view->FindFormatWindow(133));
    multi = dynamic_cast<CMultiLineFormatWnd*>(h.view->FindFormatWindow(211));
    ASSERT_NE(split, nullptr);
    ASSERT_NE(multi, nullptr);
    // The data is passed on by this update, so the check that it is loaded has to come after it.
    h.view->UpdateData();
    EXPECT_FALSE(split->IsLive());
    EXPECT_FALSE(multi->IsLive());
    EXPECT_TRUE(split->IsDataLoaded());
    EXPECT_EQ(split->SampleCursorIndex(), 1);
    EXPECT_TRUE(split->AreCursorsShown()) << "the control's option at creation";
    EXPECT_TRUE(split->AreGridLinesShown());
    EXPECT_EQ(Number(ItemOf(multi->Graph(), graphctl::kPlots, 1).get(), graphctl::kPlotMode), 2)
        << "a review trace";
}

// The control's Cursors and Grid Lines commands reach every split line of
// the subview, and only those.
TEST(CurrentDataSubview, TheControlsCursorAndGridOptionsReachEverySplitLine) {
    Host h;
    h.Add(kFormatSplitLine, 1);
    h.Add(kFormatSplitLine, 2);
    h.Add(kFormatMultiLine, 3);
    h.Create(900, 900);
    // The frames are added without updating the view. The windows made by the rebuild below load
    // the ended recording in one go.
    for (int i = 0; i < 4; ++i)
        h.AddFrame(100 * i, static_cast<std::uint32_t>(i));
    h.ds.Stop();
    h.view->OnLiveMode();
    h.Recreate();
    h.view->UpdateData();
    std::vector<CSplitLineFormatWnd*> splits;
    for (int key : h.KeysOf(kFormatSplitLine))
        splits.push_back(dynamic_cast<CSplitLineFormatWnd*>(h.view->FindFormatWindow(key)));
    ASSERT_EQ(splits.size(), 2u);
    for (CSplitLineFormatWnd* s : splits) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->IsLive());
        EXPECT_FALSE(s->AreCursorsShown());
        EXPECT_FALSE(s->AreGridLinesShown());
    }
    // Each flag is paired with its own refresh. After the cursor refresh the grid must still be
    // off, which shows that one call doesn't apply the other option.
    h.controller.cursors = true;
    h.view->RefreshSplitLineCursors();
    for (CSplitLineFormatWnd* s : splits) {
        EXPECT_TRUE(s->AreCursorsShown());
        EXPECT_FALSE(s->AreGridLinesShown());
    }
    h.controller.gridLines = true;
    h.view->RefreshSplitLineGrid();
    for (CSplitLineFormatWnd* s : splits)
        EXPECT_TRUE(s->AreGridLinesShown());
    // The popup checks them as the control keeps them.
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuW(popup, MF_STRING, 32813, L"Cursors");
    ::AppendMenuW(popup, MF_STRING, 32814, L"Grid Lines");
    // The menu is prepared for the second split line, using its key. Its two check marks must
    // agree with the controller's flags, both of which are on at this point.
    h.view->PrepareContextMenu(popup, TRUE, splits[1]->GetKey());
    EXPECT_TRUE(::GetMenuState(popup, 32813, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(::GetMenuState(popup, 32814, MF_BYCOMMAND) & MF_CHECKED);
    ::DestroyMenu(popup);
    // Switching off is tested as well, so that a refresh that can merely turn things on would
    // fail.
    h.controller.cursors = false;
    h.controller.gridLines = false;
    h.view->RefreshSplitLineCursors();
    h.view->RefreshSplitLineGrid();
    for (CSplitLineFormatWnd* s : splits) {
        EXPECT_FALSE(s->AreCursorsShown());
        EXPECT_FALSE(s->AreGridLinesShown());
    }
}

TEST(CurrentDataSubview, MovingBetweenWindowsAndBack) {
    Host h;
    h.Add(kFormatBarChart, 1);
    h.Add(kFormatBarChart, 2);
    h.Add(kFormatCustomList, 3);
    h.Add(kFormatCustomList, 4);
    h.Create(1000, 900);
    ASSERT_EQ(h.KeysOf(kFormatBarChart), (std::vector<int>{178, 179}));

    // A window's own format: nothing.
    EXPECT_FALSE(h.view->SetBarChartFormat(178));
    // 210 is the key of the custom list, so it is asked to become what it already is. Both calls
    // return false and mark nothing as modified.
    EXPECT_FALSE(h.view->SetCustomListFormat(210));
    EXPECT_EQ(h.controller.modified, 0);

    // The second custom row back to the Standard List: only that row moves.
    auto* custom = dynamic_cast<CCustomListFormatWnd*>(h.view->FindFormatWindow(210));
    ASSERT_NE(custom, nullptr);
    // A right click on the second row selects it.
    const int secondRow = CCustomListFormatWnd::kFirstRowTop + CCustomListFormatWnd::kRowPitch + 5;
    ::SendMessageW(custom->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, secondRow));
    // Rows count from 0, so the click 5 pixels into the second row has to select index 1. The
    // restore below moves the selected row, not the whole window.
    ASSERT_EQ(custom->SelectedRow(), 1);
    EXPECT_TRUE(h.view->RestoreDefaultList(210));
    const CDataItemList& rows = h.lists.GetList(kFormatCustomList)->items;
    ASSERT_EQ(rows.Count(), 1u);
    // DDP 4 went back to the Standard List and DDP 3, which wasn't selected, stayed.
    EXPECT_TRUE(rows.ContainsKey(kEcm, 3));

    // The first bar back: its slot is free and the next bar takes it.
    EXPECT_TRUE(h.view->RestoreDefaultList(178));
    EXPECT_EQ(h.ListCount(kFormatBarChart), 1u);
    // The remaining bar keeps its key for now. Keys are handed out when windows are made, so it
    // becomes 178 only after the rebuild.
    EXPECT_EQ(h.KeysOf(kFormatBarChart), (std::vector<int>{179}));
    h.Recreate();
    EXPECT_EQ(h.KeysOf(kFormatBarChart), (std::vector<int>{178}));

    // A bar straight into the gauge: it leaves the bars.
    EXPECT_TRUE(h.view->SetGaugeFormat(178));
    EXPECT_EQ(h.ListCount(kFormatBarChart), 0u);
    // Key 178 now means DDP 2, since the bar of DDP 1 was restored before. A key names a slot, not
    // an item.
    EXPECT_TRUE(h.lists.GetList(kFormatGauge)->items.ContainsKey(kEcm, 2));
    Pump();
    for (const Posted& p : h.pane.Of(WM_SUBVIEW_RELAYOUT))
        EXPECT_EQ(p.wParam, 1u);
    // One request each for the custom row, the first bar and the move to the gauge. The two
    // refused calls at the start must not have added any.
    EXPECT_EQ(h.pane.Of(WM_SUBVIEW_RELAYOUT).size(), 3u);
    EXPECT_GE(h.controller.modified, 1);

    // Clearing every format empties every format list.
    h.Recreate();
    // Unlike RestoreDefaultList this takes no key and empties all seven format kinds in one call.
    // The windows are gone when it returns, without a rebuild by the test.
    EXPECT_TRUE(h.view->RestoreDefaultListAll());
    for (int kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(h.ListCount(kind), 0u) << kind;
    EXPECT_TRUE(h.view->FormatWindows().empty());
    EXPECT_TRUE(h.view->CanFillPane());
}

TEST(CurrentDataSubview, AHiddenEcuGetsNoWindows) {
    Host h;
    h.Add(kFormatBarChart, 1, kTcm);
    h.Add(kFormatSplitLine, 2, kTcm);
    h.Add(kFormatBarChart, 3, kEcm);
    h.Ecu(kTcm)->includedInViews = 0;
    h.Create(1000, 900);
    // The two TCM items stay in their lists but get no window, so DDP 3 is the one window left.
    ASSERT_EQ(h.view->FormatWindows().size(), 1u);
    EXPECT_EQ(h.view->FormatWindows()[0]->GetDdpId(), 3);
}

// ---- Export -----------------------------------------------------------------

TEST(CurrentDataSubview, ExportKindsAndCsv) {
    Host h;
    {
        // No list view yet: nothing.
        std::vector<int> kinds;
        // This subview never gets a window and so has no list. Asking it for export kinds must
        // leave the vector empty and not fail.
        CCurrentDataSubview unmade(1, nullptr, h.controller, h.config, h.ds, 0, 1, 0, {}, &h.lists,
                                   CWString(L"X"), CWString(274));
        unmade.GetExportFormats(kinds);
        EXPECT_TRUE(kinds.empty());
    }
    h.Add(kFormatStandardList, 1);
    h.Add(kFormatStandardList, 2);
    h.Create(800, 600);
    h.view->ApplyColumnWidths();
    std::vector<int> kinds;
    h.view->GetExportFormats(kinds);
    std::sort(kinds.begin(), kinds.end());
    // Kinds 4 and 6 are offered only while the data set holds valid data. The test asks the data
    // set itself, so its expectation follows the same condition as the view.
    const bool valid = h.ds.IsDataValid();
    EXPECT_EQ(kinds, valid ? (std::vector<int>{3, 4, 5, 6}) : (std::vector<int>{3, 5}));

    // A bar gives the layout a row: kind 1 joins, once.
    h.lists.GetList(kFormatBarChart)->items.Add(h.Ecu(kEcm), 1, 1);
    // The bar was put into its list directly, because DDP 1 is already in the Standard List and
    // Host::Add would add it there again. The view notices the change only when rebuilt.
    h.Recreate();
    // Begins with kinds 1 and 3 already present, so a method that appends without looking would
    // leave duplicates, and the sorted comparison would fail.
    kinds = {1, 3};
    h.view->GetExportFormats(kinds);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, valid ? (std::vector<int>{1, 3, 4, 5, 6}) : (std::vector<int>{1, 3, 5}));

    CCsvWriter writer(256, 256, FALSE);
    h.view->ExportText(writer, 0);
    BSTR text = nullptr;
    ASSERT_EQ(writer.GetText(&text), S_OK);
    // Built with the explicit length and copied before the BSTR is freed.
    const std::wstring csv(text, ::SysStringLen(text));
    ::SysFreeString(text);
    // A reverse search limited to position 0 works as a test for "starts with": the title has to
    // be the first line, in quotes.
    EXPECT_EQ(csv.rfind(L"\"Current Data\"\r\n", 0), 0u) << std::string(csv.begin(), csv.end());
    EXPECT_NE(csv.find(L"D2"), std::wstring::npos);
    EXPECT_EQ(csv.find(L"D1,"), std::wstring::npos); // the bar's item left the list
}

// ---- Geometry and bitmap ----------------------------------------------------

TEST(CurrentDataSubview, RowsAsChildWindows) {
    Host h;
    h.Add(kFormatBarChart, 1);
    h.Add(kFormatBarChart, 2);
    h.Add(kFormatBarChart, 3);
    h.Add(kFormatSplitLine, 4);
    h.Add(kFormatStandardList, 5);
    h.Create(1000, 1100);
    const std::vector<int> rows = h.view->Rows();
    // The view describes its rows by code numbers, one per row. The rectangles below show what
    // they stand for here: two bars and the split line in the first row, the third bar alone in
    // the second.
    ASSERT_EQ(rows, (std::vector<int>{12, 29}));
    const int listHeight = h.view->ListHeight();
    ASSERT_GT(listHeight, 0);
    const int area = 1100 - listHeight;
    // Each of the two rows needs at least 325 pixels, and the space beyond 650 is shared equally.
    // With an area of 900 the upper row would end at 325 + 125 = 450.
    const int upper = 325 + (area - 650) / 2;
    HWND sv = h.view->m_hWnd;
    auto rectOf = [&](int key) { return ChildRect(sv, h.view->FindFormatWindow(key)->m_hWnd); };
    // In the upper row a bar gets 166 pixels, a sixth of 1000 rounded down, and the split line
    // takes the rest from 332 on. The single bar below spans the full width.
    const RECT expected[] = {
        {0, 0, 166, upper}, {166, 0, 332, upper}, {332, 0, 1000, upper}, {0, upper, 1000, area}};
    // In the order of the expected rectangles, not by key: the third bar, 180, comes last because
    // it is in the lower row.
    const int keys[] = {178, 179, 133, 180};
    for (int i = 0; i < 4; ++i) {
        const RECT got = rectOf(keys[i]);
        EXPECT_TRUE(::EqualRect(&got, &expected[i]))
            << keys[i] << ": " << got.left << "," << got.top << "," << got.right << ","
            << got.bottom;
    }
    const RECT list = ChildRect(sv, h.view->ListView()->ListWindow());
    // The list begins exactly where the rows end and reaches the bottom of the view, with no gap
    // between them.
    EXPECT_EQ(list.top, area);
    EXPECT_EQ(list.bottom, 1100);

    int minimum = 0, preferred = 0;
    h.view->GetHeights(1000, &minimum, &preferred);
    // The minimum is made of the list plus 325 for each row, whatever height the view has at the
    // moment.
    EXPECT_EQ(minimum, listHeight + 325 + 325);
    EXPECT_GE(preferred, minimum);
}

TEST(CurrentDataSubview, MinimumWidthByTheKindsShown) {
    // The list's own minimum, raised by the widest kind shown.
    struct Case {
        int kind;
        int width;
    };
    const Case cases[] = {{kFormatBarChart, 130},     {kFormatGauge, 260},
                          {kFormatDigitalMeter, 260}, {kFormatSplitLine, 320},
                          {kFormatMultiLine, 320},    {kFormatAnalogMeter, 390},
                          {kFormatCustomList, 575}};
    for (const Case& c : cases) {
        Host h;
        h.Add(c.kind, 1);
        h.Create(800, 800);
        EXPECT_EQ(h.view->GetRequiredWidth(), std::max(h.List()->GetMinWidth(), c.width)) << c.kind;
    }
    Host h;
    h.Add(kFormatBarChart, 1);
    h.Add(kFormatAnalogMeter, 2);
    h.Create(800, 800);
    // The widths are not added up: a bar at 130 and an analog meter at 390 need 390, or the list's
    // own minimum if that is larger.
    EXPECT_EQ(h.view->GetRequiredWidth(), std::max(h.List()->GetMinWidth(), 390));
}

TEST(CurrentDataSubview, FormatsBitmapMatchesTheScreen) {
    Host h;
    h.Add(kFormatBarChart, 1);
    h.Add(kFormatBarChart, 2);
    h.Add(kFormatGauge, 3);
    h.Add(kFormatStandardList, 4);
    h.Create(700, 800);
    h.AddFrame(10, 7);
    h.view->UpdateData();
    int width = 0, height = 0;
    h.view->GetImageSize(&width, &height);
    EXPECT_EQ(width, 700);
    // The image covers the formats alone, so the height of the list below them is taken off.
    EXPECT_EQ(height, 800 - h.view->ListHeight());
    const reporttest::Capture screen = reporttest::CaptureClient(h.view->m_hWnd);

    HDC ref = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(ref);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap run from the top down, so row 0 in memory is the top row
    // and needs no flipping when it is compared with the screen.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(ref, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, ref);
    HGDIOBJ old = ::SelectObject(mem, dib);
    int drawn = 0;
    // The limit is one more than the rows need, so all of them are drawn; the height reported back
    // is that of the rows, not the limit.
    h.view->DrawImage(mem, width, height + 1, 0, &drawn);
    EXPECT_EQ(drawn, height);
    ::GdiFlush();
    // The bits are read directly, which is why pending GDI drawing had to be flushed just before.
    const auto* p = static_cast<const unsigned char*>(bits);
    reporttest::Capture image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel, stored as blue, green, red and one unused byte. At a width of
            // 700, pixel x 2, y 1 starts at byte 702 * 4 = 2808.
            const size_t i = static_cast<size_t>(y * width + x) * 4;
            image.pixels.push_back(RGB(p[i + 2], p[i + 1], p[i]));
        }
    reporttest::SaveCapture(screen, "currentdata_formats_screen");
    reporttest::SaveCapture(image, "currentdata_formats_bitmap");
    // Each window draws its own picture in its place. The bar and gauge
    // controls render their picture for a DC a pixel or two apart from what
    // their windows paint, so a window may differ from the screen in a few
    // of its pixels, not in its picture.
    int inWindows = 0;
    for (const auto& w : h.view->FormatWindows()) {
        const RECT r = ChildRect(h.view->m_hWnd, w->m_hWnd);
        int differing = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                differing += image.At(x, y) != screen.At(x, y);
        const int area = (r.right - r.left) * (r.bottom - r.top);
        inWindows += area;
        // Up to a tenth of a window's pixels may differ. A window drawn in the wrong place or not
        // at all should go well past that.
        EXPECT_LT(differing, area / 10) << w->GetFormatKind();
    }
    EXPECT_EQ(inWindows, width * height) << "the rows are filled by their windows";
    // A limit above the rows' bottom stops at the first window past it.
    drawn = -1;
    // No window of the first row fits into 100 pixels, so nothing counts as drawn. The value was
    // set to -1 beforehand to prove that the call writes its result.
    h.view->DrawImage(mem, width, 100, 0, &drawn);
    EXPECT_EQ(drawn, 0);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
}

// ---- Printing ---------------------------------------------------------------

// A picture as its pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    bool operator==(const Picture& o) const {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
};

// One page as an enhanced metafile: the texts printed on it in order, and
// the pictures (the format windows print theirs as device-independent
// bitmaps) with the bottom of the lowest one.
struct MetafilePage {
    // Starts as a failure, so a page that was never printed can't look like a success. In the
    // tests a state of -1 means that more pages follow and 0 that the last one is done; used is
    // the y position reached.
    HRESULT hr = E_FAIL;
    short state = 0;
    int used = 0;
    std::vector<std::wstring> texts;
    std::vector<Picture> pictures;
    int picturesBottom = 0;
};

Picture PictureOfDib(const BITMAPINFOHEADER& h, const BYTE* bits) {
    Picture p;
    p.width = h.biWidth;
    p.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Other colour depths give a picture with a size but no pixels, which then doesn't equal a
    // real one.
    if (h.biBitCount != 24 && h.biBitCount != 32)
        return p;
    const int bytes = h.biBitCount / 8;
    // Rows of a bitmap are padded to a multiple of 4 bytes. At 24 bits a width of 3 takes 9 bytes
    // and is rounded up to 12.
    const int stride = (p.width * bytes + 3) & ~3;
    for (int y = 0; y < p.height; ++y) {
        // A positive height means that the bottom row is stored first, so top row 0 is read from
        // the last position. Both layouts come out top row first and can be compared directly.
        const BYTE* line = bits + (h.biHeight < 0 ? y : p.height - 1 - y) * stride;
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(RGB(line[x * bytes + 2], line[x * bytes + 1], line[x * bytes]));
    }
    return p;
}

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
    auto& page = *reinterpret_cast<MetafilePage*>(data);
    const auto* base = reinterpret_cast<const BYTE*>(rec);
    if (rec->iType == EMR_EXTTEXTOUTW) {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(rec);
        // Offsets in a metafile record count from the start of the record, hence the byte pointer.
        // The text is taken by its length, as it need not end in a null.
        const auto* chars = reinterpret_cast<const wchar_t*>(base + t->emrtext.offString);
        page.texts.emplace_back(chars, t->emrtext.nChars);
    } else if (rec->iType == EMR_STRETCHDIBITS) {
        const auto* b = reinterpret_cast<const EMRSTRETCHDIBITS*>(rec);
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(base + b->offBmiSrc);
        page.pictures.push_back(PictureOfDib(*header, base + b->offBitsSrc));
        // Twips grow upward: the lower edge is the smaller y.
        const int bottom = std::min(b->yDest, b->yDest + b->cyDest);
        // The first picture sets the value, replacing the initial 0; after that the smaller y
        // wins, because that lies further down the page.
        page.picturesBottom =
            page.pictures.size() == 1 ? bottom : std::min(page.picturesBottom, bottom);
    }
    // Any nonzero value keeps the enumeration going. Returning 0 would drop the remaining records.
    return 1;
}

// What a format window draws for the bitmap export, as its print carries it.
Picture PictureOfWindow(CDataFormatWnd& w) {
    // The bitmap has exactly the size of the window's client area and 32 bits per pixel, so the
    // comparison with a printed picture also checks that its size was not changed.
    RECT rc{};
    ::GetClientRect(w.m_hWnd, &rc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rc.right;
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = ::CreateCompatibleDC(nullptr);
    HBITMAP dib = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    w.DrawTo(mem, 0, 0);
    ::GdiFlush();
    // The pixels are copied into the Picture here, before the bitmap that owns them is deleted.
    Picture p = PictureOfDib(bi.bmiHeader, static_cast<const BYTE*>(bits));
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    return p;
}

// Twips with y growing upward: the top margin is half an inch below the origin, so it is negative.
// The width is 8720 - 720 = 8000.
constexpr int kPageLeft = 720, kPageRight = 8720, kPageTop = -720;

MetafilePage PrintPageToMetafile(CCurrentDataSubview& view, int page, int height, short shrink) {
    MetafilePage out;
    HDC ref = ::GetDC(nullptr);
    // Without a file name the metafile stays in memory. The screen DC serves as the reference at
    // creation and can be released right after.
    HDC dc = ::CreateEnhMetaFileW(ref, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, ref);
    // Printer units: 1440 per inch, y growing upward.
    ::SetMapMode(dc, MM_TWIPS);
    // The bottom is the top minus the height, as y decreases down the page: 10000 gives -10720.
    out.hr = view.PrintPage(dc, page, shrink, kPageLeft, kPageTop, kPageRight, kPageTop - height,
                            &out.state, &out.used);
    // Closing turns the DC into a metafile handle; its records can't be enumerated before that.
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    ::EnumEnhMetaFile(nullptr, emf, &CollectText, &out, nullptr);
    ::DeleteEnhMetaFile(emf);
    return out;
}

// The DDP names among a page's texts.
std::vector<std::wstring> Names(const MetafilePage& p) {
    std::vector<std::wstring> names;
    // Keeps texts such as "D4", a D followed by a digit, and so leaves out headings and values.
    for (const std::wstring& t : p.texts)
        if (t.size() >= 2 && t[0] == L'D' && iswdigit(t[1]))
            names.push_back(t);
    return names;
}

struct PrintHost : Host {
    // Three split lines of 400 x 300 over a list with one item.
    PrintHost() {
        Add(kFormatSplitLine, 1);
        Add(kFormatSplitLine, 2);
        Add(kFormatSplitLine, 3);
        Add(kFormatStandardList, 4);
    }
    void Make() {
        // The list's height at a width of 400 can be asked only once the list exists. The view is
        // therefore made small first and then resized to 900 plus that height, which leaves 300
        // for each of the three rows.
        Create(400, 100);
        int listHeight = 0;
        h2(listHeight);
        ::MoveWindow(view->m_hWnd, 0, 0, 400, 900 + listHeight, TRUE);
        Pump();
    }
    void h2(int& listHeight) {
        int second = 0;
        view->ListView()->GetHeights(400, &listHeight, &second);
    }
    // The pictures of the three split lines, in their order.
    std::vector<Picture> SplitPictures() {
        std::vector<Picture> out;
        // Windows are fetched by their position within the kind. A missing one is skipped, so the
        // result may be shorter than 3 and the caller has to check its size.
        for (int n = 0; n < 3; ++n)
            if (CDataFormatWnd* w = view->FindFormatWindowOfKind(kFormatSplitLine, n))
                out.push_back(PictureOfWindow(*w));
        return out;
    }
};

TEST(CurrentDataSubview, PrintsRowsThenTheListIntoMetafilePages) {
    PrintHost h;
    h.Make();
    ASSERT_EQ(h.view->Rows(), (std::vector<int>{27, 27, 27}));
    ASSERT_EQ(h.view->BeginPrint(), S_OK);
    // Each split line prints 8000 wide and 6000 high: one a page of 10000.
    std::vector<MetafilePage> pages;
    // The limit of 6 ends the loop if the state never reaches 0. Shrinking is allowed on the first
    // page alone.
    for (int page = 1; page <= 6; ++page) {
        pages.push_back(PrintPageToMetafile(*h.view, page, 10000, page == 1 ? 1 : 0));
        ASSERT_EQ(pages.back().hr, S_OK) << page;
        if (pages.back().state == 0)
            break;
    }
    // A row of 400 by 300 printed 8000 wide is scaled by 20 and becomes 6000 high. Two rows would
    // need 12000 and don't fit into 10000, so there are three pages; the last has space left for
    // the list.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].state, -1);
    EXPECT_EQ(pages[1].state, -1);
    EXPECT_EQ(pages[2].state, 0);
    // Each split line prints the picture it draws, its own row on its own
    // page; the last row, then the list's one item below it.
    const std::vector<Picture> splits = h.SplitPictures();
    ASSERT_EQ(splits.size(), 3u);
    EXPECT_FALSE(splits[0] == splits[1]) << "the titles tell them apart";
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(pages[i].pictures.size(), 1u) << i;
        EXPECT_TRUE(pages[i].pictures[0] == splits[i]) << i;
    }
    EXPECT_TRUE(Names(pages[0]).empty());
    EXPECT_TRUE(Names(pages[1]).empty());
    EXPECT_EQ(Names(pages[2]), (std::vector<std::wstring>{L"D4"}));
    // Smaller y is lower: the list ended below the picture, so it wasn't printed over it.
    EXPECT_LT(pages[2].used, pages[2].picturesBottom);

    // Preview prints a page again: the same content and state.
    const MetafilePage again = PrintPageToMetafile(*h.view, 2, 10000, 0);
    // Page 2 is asked for after page 3 was printed. Pages therefore have to be found by number and
    // not by simply continuing from where the last call stopped.
    EXPECT_EQ(again.hr, S_OK);
    EXPECT_EQ(again.state, -1);
    EXPECT_EQ(again.texts, pages[1].texts);
    const MetafilePage lastAgain = PrintPageToMetafile(*h.view, 3, 10000, 0);
    EXPECT_EQ(lastAgain.state, 0);
    EXPECT_EQ(lastAgain.texts, pages[2].texts);
    // After the last page the job is done.
    const MetafilePage after = PrintPageToMetafile(*h.view, 4, 10000, 0);
    // Page 4 doesn't exist. It succeeds with state 0 and no text, so a caller that goes one page
    // too far gets an empty page instead of an error.
    EXPECT_EQ(after.state, 0);
    EXPECT_TRUE(after.texts.empty());
    EXPECT_EQ(h.view->EndPrint(), S_OK);
}

TEST(CurrentDataSubview, ARowTallerThanEveryPageIsFittedByForceOnTheNextPage) {
    PrintHost h;
    h.Make();
    ASSERT_EQ(h.view->BeginPrint(), S_OK);
    // Pages of 3000 hold no split line unshrunk, and the host never lets the
    // first row shrink: every row still gets printed, each once, in order.
    std::vector<std::wstring> printed;
    std::vector<Picture> pictures;
    int pages = 0;
    short state = -1;
    // The bound of 20 keeps a row that never fits from looping forever; the check after the loop
    // turns that into a failure.
    while (state != 0 && pages < 20) {
        // The count is raised before the call, so pages are numbered from 1.
        const MetafilePage p = PrintPageToMetafile(*h.view, ++pages, 3000, 0);
        ASSERT_EQ(p.hr, S_OK) << pages;
        state = p.state;
        for (const std::wstring& n : Names(p))
            printed.push_back(n);
        pictures.insert(pictures.end(), p.pictures.begin(), p.pictures.end());
    }
    EXPECT_EQ(state, 0);
    EXPECT_LT(pages, 20);
    // Compares number, order and pixels at once. A row that was skipped, repeated or cut in two
    // would break the equality.
    EXPECT_TRUE(pictures == h.SplitPictures()) << pictures.size() << " pictures";
    EXPECT_EQ(printed, (std::vector<std::wstring>{L"D4"}));
    h.view->EndPrint();
}

TEST(CurrentDataSubview, PrintingWithoutAListFails) {
    Host h;
    CCurrentDataSubview unmade(1, nullptr, h.controller, h.config, h.ds, 0, 1, 0, {}, &h.lists,
                               CWString(L"X"), CWString(274));
    // The subview was never given a window, so it has no list to print. Both starting the job and
    // printing a page must report failure.
    EXPECT_EQ(unmade.BeginPrint(), E_FAIL);
    HDC ref = ::GetDC(nullptr);
    short state = 0;
    int used = 0;
    EXPECT_EQ(unmade.PrintPage(ref, 1, 1, 0, 1000, 1000, 0, &state, &used), E_FAIL);
    ::ReleaseDC(nullptr, ref);
}

} // namespace

namespace {

// The pictures the rows print.
int CALLBACK CountPictures(HDC, HANDLETABLE*, METARECORD* rec, int, LPARAM data) {
    // The old metafile format has its own record type for stretched bitmaps, so the
    // enhanced-metafile collector can't be used here. The counter arrives through the user
    // parameter.
    if (rec->rdFunction == META_STRETCHDIB)
        ++*reinterpret_cast<int*>(data);
    return 1;
}

// Print preview and the metafile printer hand in a metafile DC: the rows
// print into it as into a printer's.
TEST(CurrentDataSubview, AMetafileDcIsAcceptedLikeAPrinter) {
    PrintHost h;
    h.Make();
    ASSERT_FALSE(h.view->Rows().empty());
    ASSERT_EQ(h.view->BeginPrint(), S_OK);
    // Makes an old-style metafile in memory. The check that follows confirms that the DC reports
    // itself as a metafile, which is the case this test is about.
    HDC dc = ::CreateMetaFileW(nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(::GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
    ::SetMapMode(dc, MM_TWIPS);
    short state = 0;
    int used = 0;
    EXPECT_EQ(h.view->PrintPage(dc, 1, 1, kPageLeft, kPageTop, kPageRight, kPageTop - 10000, &state,
                                &used),
              S_OK);
    // Two more rows remain after the first page, so the job isn't finished.
    EXPECT_EQ(state, -1);
    EXPECT_LT(used, kPageTop) << "the first row took room";
    HMETAFILE wmf = ::CloseMetaFile(dc);
    int pictures = 0;
    ::EnumMetaFile(nullptr, wmf, &CountPictures, reinterpret_cast<LPARAM>(&pictures));
    ::DeleteMetaFile(wmf);
    // A page of 10000 has space for one row of 6000, which is a single split line and so a single
    // picture.
    EXPECT_EQ(pictures, 1);
    h.view->EndPrint();
}

} // namespace
