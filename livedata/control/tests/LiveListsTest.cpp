// Views 9 and 10 of the control's own class on what a live tester brings:
// trouble codes with several statuses each and OBD monitors, handed over as
// a tester link does (the exchange's header, informations and queue, then
// message 1032), shown right of the toolbar; a right click on the view or on its
// lists opens the toolbar popup with "Clear" and "Pause" on top, and a
// command chosen there reaches the control and acts: paused codes and
// monitors stay as they were shown.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"
#include "TesterDataExchange.h"
#include "TesterFlow.h"
#include "ViewIds.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/RecordingSink.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using namespace kvlink;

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

std::vector<HWND> ListsOf(HWND view) {
    std::vector<HWND> lists;
    for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == "SysListView32")
            lists.push_back(c);
    return lists;
}

// The popup a right click opened: its items and their states, read inside
// its menu loop; then the item `choose` is picked by keyboard, as a user
// would (none: the menu is closed).
struct Popup {
    std::vector<UINT> items;
    std::vector<UINT> states;
};
Popup& Seen() {
    static Popup seen;
    return seen;
}
UINT& Choice() {
    static UINT choice = 0;
    return choice;
}
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup) || !Seen().items.empty())
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    int at = -1;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        Seen().items.push_back(id);
        Seen().states.push_back(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
        if (Choice() && id == Choice())
            at = i;
    }
    ::KillTimer(nullptr, timer);
    if (at < 0) {
        ::EndMenu();
        return;
    }
    // Down to the item from none selected, then Enter.
    for (int i = 0; i <= at; ++i)
        ::PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
}
// Right click on the target at the screen point (mouse up on the view, or
// the list's own right-click notification to its parent).
Popup RightClick(HWND target, POINT screen, bool listNotice, UINT choose = 0) {
    Seen() = Popup{};
    Choice() = choose;
    ::SetCursorPos(screen.x, screen.y);
    ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    if (listNotice) {
        NMHDR notice{target, static_cast<UINT_PTR>(::GetDlgCtrlID(target)),
                     static_cast<UINT>(NM_RCLICK)};
        ::SendMessageA(::GetParent(target), WM_NOTIFY, notice.idFrom,
                       reinterpret_cast<LPARAM>(&notice));
    } else {
        POINT client = screen;
        ::ScreenToClient(target, &client);
        ::SendMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    }
    return Seen();
}

POINT MiddleOf(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Clear and Pause at the top while live, then the toolbar states with the
// present one (maximised) greyed.
const std::vector<UINT> kLivePopup = {IDM_VIEW_CLEAR, IDM_TOOLBAR_PAUSE, IDM_TOOLBAR_HIDE,
                                      IDM_TOOLBAR_HIDE + 1, IDM_TOOLBAR_HIDE + 2};

// A trouble code and its status texts.
struct Code {
    const wchar_t* code;
    std::vector<const wchar_t*> statuses;
};

class LiveLists : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame = ::CreateWindowExA(0, "STATIC", "live lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                    20, 1100, 640, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1080, 600,
                                   m_frame, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(
                                static_cast<IKelvarinLinkController2*>(object.get()), m_host)});
        ASSERT_EQ(Hr{S_OK}, Hr{object->AdviseHostSink(&events)});
        // The tester state of a live control: its toolbar, the picture.
        ASSERT_EQ(Hr{S_OK}, Hr{object->put_TesterType(TYPE_PAX1)});
        ASSERT_EQ(Hr{S_OK}, Hr{object->ActivateLiveMode()});
        kvtest::PumpFor(20);
    }
    void TearDown() override {
        if (object)
            object->Disconnect();
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    HWND Surface() { return ::GetWindow(m_host, GW_CHILD); }
    HWND FindView(const char* cls) {
        for (HWND c = ::GetWindow(Surface(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == cls)
                return c;
        return nullptr;
    }
    // Trouble codes as the link hands them over: its header, the item in
    // the exchange's queue, and message 1032 to the control's window.
    template <size_t N> void FeedTesterCodes(const Code (&codes)[N]) {
        CTesterDataExchange* exchange = object->Tester().Exchange();
        ASSERT_NE(exchange, nullptr);
        exchange->SetActive(true);
        {
            CDataContent& header = exchange->LockHeader();
            header.SystemName = L"Powertrain";
            header.DtcCollectionMode = L"Current";
            exchange->UnlockHeader();
        }
        auto item = std::make_unique<TesterItem>();
        for (const Code& c : codes) {
            auto info = std::make_unique<CDtcInfo>();
            info->Code = c.code;
            info->Description = std::wstring(L"About ") + c.code;
            info->Symptom = L"Rough idle";
            for (const wchar_t* text : c.statuses) {
                auto status = std::make_unique<CDtcStatus>();
                status->StatusText = text;
                status->TypeText = L"OBD";
                info->Statuses.Append(std::move(status));
            }
            item->Dtcs.Append(std::move(info));
        }
        exchange->SetKind(kKindDtcs);
        ASSERT_EQ(Hr{S_OK}, Hr{exchange->Enqueue(std::move(item))});
        ::PostMessageW(object->m_hWnd, kMsgData, 0, 0);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return exchange->QueuedCount() == 0; }));
        kvtest::PumpFor(20);
    }
    // Three monitors as the link hands a monitor read over: the parameter
    // informations and one sample in the exchange, then message 1032; each
    // monitor's status text as given.
    void FeedTesterMonitors(const wchar_t* status) {
        CTesterDataExchange* exchange = object->Tester().Exchange();
        ASSERT_NE(exchange, nullptr);
        exchange->SetActive(true);
        const struct {
            const wchar_t* name;
            long continuous;
            double code;
        } entries[] = {{L"Misfire", 1, 2}, {L"Fuel System", 1, 3}, {L"Catalyst", 0, 4}};
        auto item = std::make_unique<TesterItem>();
        auto sample = std::make_unique<CSample>();
        {
            OwnedList<CParameterInfo>& infos = exchange->LockParameterInfos();
            infos.clear();
            for (const auto& e : entries) {
                auto p = std::make_unique<CParameterInfo>();
                p->Label = e.name;
                p->FormatType = e.continuous;
                p->PlotMin = 1; // supported
                infos.Append(std::move(p));
                CSampleValue v;
                v.Value = e.code;
                v.ValueText = status;
                sample->Values.Append(v);
            }
            exchange->UnlockParameterInfos();
        }
        item->Samples.Append(std::move(sample));
        exchange->SetKind(kKindObdMonitor);
        ASSERT_EQ(Hr{S_OK}, Hr{exchange->Enqueue(std::move(item))});
        ::PostMessageW(object->m_hWnd, kMsgData, 0, 0);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return exchange->QueuedCount() == 0; }));
        kvtest::PumpFor(20);
    }
    long PausedState() {
        CDataContent* content = nullptr;
        long type = kDataNone;
        Record().GetContent(&content, &type);
        if (type == kDataDtc)
            return static_cast<CDtcContent*>(content)->State;
        if (type == kDataObdMonitor)
            return static_cast<CObdMonitorContent*>(content)->State;
        return -1;
    }
    // The popup read from each place a right click can come from; Pause
    // chosen on the last.
    void ExpectTheLivePopup(HWND view, const std::vector<HWND>& lists) {
        std::vector<std::pair<HWND, bool>> places{{view, false}};
        for (HWND list : lists)
            places.push_back({list, true});
        for (const auto& [target, notice] : places) {
            SCOPED_TRACE(ClassOf(target));
            const Popup p = RightClick(target, MiddleOf(target), notice);
            EXPECT_EQ(p.items, kLivePopup);
            for (size_t i = 0; i < p.items.size(); ++i)
                EXPECT_EQ((p.states[i] & MF_GRAYED) != 0, p.items[i] == IDM_TOOLBAR_HIDE + 2)
                    << p.items[i] << ": only the present toolbar state is greyed";
        }
        ASSERT_EQ(PausedState(), 1);
        RightClick(view, MiddleOf(view), false, IDM_TOOLBAR_PAUSE);
        EXPECT_TRUE(kvtest::PumpUntil([&] { return PausedState() == 2; }))
            << "Pause chosen on the popup did not reach the control";
        // Minimize chosen: the view moves right of the narrower toolbar.
        RightClick(view, MiddleOf(view), false, IDM_TOOLBAR_HIDE + 1);
        EXPECT_TRUE(kvtest::PumpUntil([&] { return InParent(view).left == 69; }))
            << "at x = " << InParent(view).left;
    }

    // The host's DataValid (1) and PrintReady (4) with the value, in order.
    std::vector<std::pair<DISPID, long>> Readiness() {
        std::vector<std::pair<DISPID, long>> seen;
        for (const auto& e : events.Events())
            if (e.id == 1 || e.id == 4)
                seen.push_back({e.id, e.value});
        return seen;
    }

    kvtest::RecordingSink events{DIID__IKelvarinLinkControllerEvents};
    HWND m_frame = nullptr, m_host = nullptr;
};

// The first read of codes or monitors makes them valid and printable for the
// host; the next reads tell it nothing new.
const std::vector<std::pair<DISPID, long>> kReadyOnce = {{1, 1}, {4, 1}};

TEST_F(LiveLists, TroubleCodesOfSeveralStatusesTakeARowEachAndTheLivePopupActs) {
    const Code codes[] = {{L"P0300", {L"Confirmed", L"Pending", L"Test failed"}},
                          {L"P0171", {L"Stored"}},
                          {L"P0420", {}},
                          {L"P0128", {L"MIL on", L"History"}}};
    events.Clear();
    FeedTesterCodes(codes);
    FeedTesterCodes(codes);
    EXPECT_EQ(Readiness(), kReadyOnce);
    HWND view = FindView("KvDtcListView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(InParent(view).left, 151) << "live: right of the toolbar";
    const std::vector<HWND> lists = ListsOf(view);
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists[0];
    ::UpdateWindow(view);
    kvtest::PumpFor(20);

    // Three, one, one (no status) and two rows; the code's own texts on its
    // first row, each further status alone in column 5, the system and type
    // texts on row 0 only; one colour per code, the first light.
    const struct {
        const char *system, *type, *code, *description, *symptom, *status;
        LPARAM light;
    } rows[] = {
        {"Powertrain", "Current", "P0300", "About P0300", "Rough idle", "Confirmed", 1},
        {"", "", "", "", "", "Pending", 1},
        {"", "", "", "", "", "Test failed", 1},
        {"", "", "P0171", "About P0171", "Rough idle", "Stored", 0},
        {"", "", "P0420", "About P0420", "Rough idle", "", 1},
        {"", "", "P0128", "About P0128", "Rough idle", "MIL on", 0},
        {"", "", "", "", "", "History", 0},
    };
    ASSERT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 7);
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        const auto& row = rows[r];
        EXPECT_EQ(CellText(list, r, 0), row.system);
        EXPECT_EQ(CellText(list, r, 1), row.type);
        EXPECT_EQ(CellText(list, r, 2), row.code);
        EXPECT_EQ(CellText(list, r, 3), row.description);
        EXPECT_EQ(CellText(list, r, 4), row.symptom);
        EXPECT_EQ(CellText(list, r, 5), row.status);
        EXPECT_EQ(ItemValue(list, r) != 0, row.light != 0);
    }
    ExpectTheLivePopup(view, lists);

    // Paused, the next read changes nothing shown; Pause again and it does.
    // (The resize made the list anew.)
    ASSERT_EQ(ListsOf(view).size(), 1u);
    list = ListsOf(view)[0];
    const Code next[] = {{L"U0100", {L"Stored"}}};
    FeedTesterCodes(next);
    ::UpdateWindow(view);
    kvtest::PumpFor(20);
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 7) << "paused codes stay";
    EXPECT_EQ(CellText(list, 0, 2), "P0300");
    ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(IDM_TOOLBAR_PAUSE, 0), 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return PausedState() == 1; }));
    FeedTesterCodes(next);
    EXPECT_TRUE(kvtest::PumpUntil([&] {
        ::UpdateWindow(view);
        return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 1 && CellText(list, 0, 2) == "U0100";
    })) << "the next read after the pause ended is shown";
    EXPECT_EQ(CellText(list, 0, 0), "Powertrain") << "the read's header";
}

TEST_F(LiveLists, MonitorsOfALiveTesterOpenTheLivePopupFromTheViewAndBothLists) {
    events.Clear();
    FeedTesterMonitors(L"Complete");
    FeedTesterMonitors(L"Complete");
    EXPECT_EQ(Readiness(), kReadyOnce);
    HWND view = FindView("KvObdMonitorView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(InParent(view).left, 151) << "live: right of the toolbar";
    std::vector<HWND> lists = ListsOf(view);
    ASSERT_EQ(lists.size(), 2u) << "continuous and non-continuous";
    ::UpdateWindow(view);
    kvtest::PumpFor(20);
    EXPECT_EQ(CellText(lists[0], 0, 0), "Misfire");
    EXPECT_EQ(CellText(lists[0], 0, 2), "Complete");
    ExpectTheLivePopup(view, lists);

    // Paused, the next read changes nothing shown; Pause again and it does.
    // (The resize made the lists anew.)
    lists = ListsOf(view);
    ASSERT_EQ(lists.size(), 2u);
    FeedTesterMonitors(L"Incomplete");
    ::UpdateWindow(view);
    kvtest::PumpFor(20);
    EXPECT_EQ(CellText(lists[0], 0, 2), "Complete") << "paused monitors stay";
    ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(IDM_TOOLBAR_PAUSE, 0), 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return PausedState() == 1; }));
    FeedTesterMonitors(L"Incomplete");
    EXPECT_TRUE(kvtest::PumpUntil([&] {
        ::UpdateWindow(view);
        return CellText(lists[0], 0, 2) == "Incomplete";
    })) << "the next read after the pause ended is shown";
}

} // namespace
