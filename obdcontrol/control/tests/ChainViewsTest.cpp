// The control's views on the real chain: which views the vehicle health
// retrieval and a snaplist run leave behind, the way between them with its
// breadcrumb path and events, and a subview's message answered after the
// connection was lost.
#include "ChainFixture.h"

using namespace obdtest;

namespace {

constexpr UINT kRunSnaplist = 1130;
constexpr UINT kSubviewMessage = 1193;
constexpr WORD kVehicleHealth = 206;
constexpr WORD kBackToMainMenu = 112;
constexpr WORD kToggleView = 166;
constexpr WORD kVehicleInfo = 111;
constexpr WORD kRefresh = 164;
constexpr WORD kVehicleSelect = 108;
constexpr int kInfoPane = 357;
constexpr int kStartPane = 213;
constexpr int kSelectionPane = 211;
constexpr int kDataPane = 230;

using Fired = std::vector<std::pair<DISPID, LONG>>;

class ChainViews : public Chain {
protected:
    // The control's view windows made from that template, in z-order.
    std::vector<HWND> Panes(int id) const {
        std::vector<HWND> out;
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::GetDlgCtrlID(w) == id)
                out.push_back(w);
        return out;
    }
    // The one visible view window, null when none or several are visible.
    HWND ShownPane() const {
        HWND shown = nullptr;
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::IsWindowVisible(w)) {
                if (shown)
                    return nullptr;
                shown = w;
            }
        return shown;
    }
    static std::wstring PathOf(HWND pane) {
        wchar_t text[64] = {};
        ::GetWindowTextW(pane, text, 64);
        return text;
    }
    Fired Events() const {
        Fired out;
        for (const Event& e : events.Events())
            out.emplace_back(e.id, e.value);
        return out;
    }
    bool Shows(int id) const {
        HWND shown = ShownPane();
        return shown && ::GetDlgCtrlID(shown) == id;
    }
    // The snaplist's view is shown and its data have become valid.
    bool SnaplistRunning() const {
        return Shows(kDataPane) && events.Has(1) && Events().back() == Fired::value_type{1, 1};
    }
    // Connects and runs a snaplist from the start view up to its first valid data.
    void ConnectAndRunSnaplist(WPARAM id) {
        Connect();
        ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
        events.Clear();
        ::PostMessageW(ControlWindow(), kRunSnaplist, id, 0);
        ASSERT_TRUE(PumpUntil([&] { return SnaplistRunning(); }, kLong)) << SeenSummary();
    }
};

// Health view, then a snaplist from the start view: the health view is only
// hidden; from the running snaplist the health view and back; the start view
// ends the snaplist's view but keeps the health view, shown again without a
// retrieval.
TEST_F(ChainViews, HealthViewSurvivesTheSnaplistsViewAndComesBack) {
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    EXPECT_EQ(PathOf(ShownPane()), L"1 2");
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_EQ(Panes(kDataPane).size(), 1u);
    const HWND health = Panes(kDataPane)[0];
    EXPECT_EQ(ShownPane(), health);
    EXPECT_EQ(PathOf(health), L"1 2 3");

    Command(kBackToMainMenu);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    EXPECT_EQ(Panes(kDataPane), std::vector<HWND>{health}) << "hidden and kept";

    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return events.Has(1) && Events().back() == Fired::value_type{1, 1};
        },
        kLong))
        << SeenSummary();
    const Fired started = Events();
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ((Fired{started.begin(), started.begin() + 2}), (Fired{{1, 0}, {3, 0}}))
        << "the current-data view is created";
    ASSERT_EQ(Panes(kDataPane).size(), 2u);
    const HWND snaplist = ShownPane();
    ASSERT_NE(snaplist, nullptr);
    EXPECT_NE(snaplist, health);
    EXPECT_EQ(PathOf(snaplist), L"1 2 4");
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");

    // To the health view: not valid for the host, even though its data are.
    events.Clear();
    Command(kVehicleHealth);
    ASSERT_TRUE(PumpUntil([&] { return ShownPane() == health; }, kLong));
    EXPECT_EQ(PathOf(health), L"1 2 4 3");
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 0}}));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
    EXPECT_EQ(Panes(kDataPane).size(), 2u) << "the snaplist's view is only hidden";

    // Back to the running snaplist: its validity, not printable.
    events.Clear();
    Command(kToggleView);
    Pump();
    EXPECT_EQ(ShownPane(), snaplist);
    EXPECT_EQ(PathOf(snaplist), L"1 2 4");
    EXPECT_EQ(Events(), (Fired{{1, 1}, {3, 0}}));

    // The start view, from behind the health view: the snaplist's view goes.
    Command(kVehicleHealth);
    ASSERT_TRUE(PumpUntil([&] { return ShownPane() == health; }, kLong));
    Command(kBackToMainMenu);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong)) << SeenSummary();
    EXPECT_EQ(Panes(kDataPane), std::vector<HWND>{health});

    watcher.AnswerWith(7);
    events.Clear();
    const size_t dialogs = watcher.Seen().size();
    Command(kVehicleHealth);
    ASSERT_TRUE(PumpUntil([&] { return ShownPane() == health; }, kLong));
    EXPECT_EQ(PathOf(health), L"1 2 3");
    EXPECT_EQ(Events(), (Fired{{1, 1}, {3, 1}, {1, 1}, {3, 1}}));
    EXPECT_EQ(watcher.Seen().size(), dialogs + 1) << "only the question, no retrieval";
    watcher.AnswerWith(IDOK);
}

// The vehicle information view is refreshed in place; the vehicle selection
// view ends every view, so that the next vehicle health retrieval asks
// nothing.
TEST_F(ChainViews, VehicleSelectionEndsEveryView) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    Command(kBackToMainMenu);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    events.Clear();
    Command(kVehicleInfo);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(2); }, kLong)) << SeenSummary();
    ASSERT_TRUE(Shows(kInfoPane));
    const HWND info = ShownPane();
    EXPECT_EQ(PathOf(info), L"1 2 5");
    events.Clear();
    Command(kRefresh);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(2); }, kLong)) << SeenSummary();
    EXPECT_EQ(ShownPane(), info) << "the same view, refreshed";
    EXPECT_EQ(Events(), (Fired{{1, 1}, {3, 1}, {2, 0}}));

    events.Clear();
    Command(kVehicleSelect); // answered Yes
    ASSERT_TRUE(PumpUntil([&] { return Shows(kSelectionPane); }, kLong)) << SeenSummary();
    EXPECT_EQ(PathOf(ShownPane()), L"1");
    EXPECT_TRUE(Panes(kDataPane).empty());
    EXPECT_TRUE(Panes(kInfoPane).empty());
    EXPECT_FALSE(Connected());

    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    EXPECT_FALSE(watcher.SawText(L"Do you want to refresh Vehicle Health data?"));
    EXPECT_EQ(Panes(kDataPane).size(), 1u);
}

// A trouble-code snaplist names its kind of codes in the record type.
TEST_F(ChainViews, TroubleCodeSnaplistNamesItsCodes) {
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1001, 0);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kDataPane); }, kLong)) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ - Confirmed DTCs");
    EXPECT_EQ(PathOf(ShownPane()), L"1 2 4");
    Command(kBackToMainMenu);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong)) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    EXPECT_TRUE(Panes(kDataPane).empty());
}

// Runs an action once on the test thread while the control's message dialog
// is open (inside its own message loop).
struct WhileMessageOpen {
    static WhileMessageOpen*& Current() {
        static WhileMessageOpen* current = nullptr;
        return current;
    }
    std::function<void()> action;
    bool done = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        WhileMessageOpen* self = Current();
        if (!self || self->done || !::FindWindowW(L"#32770", L"Ruveru DUD AZ"))
            return;
        self->done = true;
        ::KillTimer(nullptr, id);
        self->action();
    }
};

// A subview's message answered after the connection was lost leads to the
// vehicle selection view; answered while still connected it changes nothing.
class ChainSubviewMessage : public ChainViews, public ::testing::WithParamInterface<bool> {};

TEST_P(ChainSubviewMessage, LostConnectionLeadsToTheVehicleSelection) {
    const bool disconnect = GetParam();
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    const HWND start = ShownPane();
    watcher.Hold(true);
    WhileMessageOpen hook{[&] {
        if (disconnect)
            control->DisconnectFromVehicle();
        watcher.Hold(false);
    }};
    WhileMessageOpen::Current() = &hook;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &WhileMessageOpen::Tick);
    ::PostMessageW(ControlWindow(), kSubviewMessage, 528, 0x44);
    EXPECT_TRUE(PumpUntil([&] { return hook.done && !watcher.Seen().empty(); }, kLong));
    WhileMessageOpen::Current() = nullptr;
    ::KillTimer(nullptr, timer);
    watcher.Hold(false);
    EXPECT_TRUE(watcher.SawText(L"Do you want to refresh Vehicle Health data?")) << SeenSummary();
    if (disconnect) {
        EXPECT_TRUE(PumpUntil([&] { return Shows(kSelectionPane); }, kLong));
        EXPECT_TRUE(Panes(kStartPane).empty());
    } else {
        PumpUntil([] { return false; }, 500);
        EXPECT_EQ(ShownPane(), start);
        EXPECT_TRUE(Connected());
    }
}

INSTANTIATE_TEST_SUITE_P(Connection, ChainSubviewMessage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LostMeanwhile" : "StillConnected");
                         });

// The running snaplist from its own view: edited (the sequence ends first,
// the editor opens on the way there, and Save and Return runs the snaplist
// again), switched to another snaplist, its codes cleared (the snaplist then
// runs again), and a snaplist that does not exist refused with its text.
TEST_F(ChainViews, TheRunningSnaplistIsEditedSwitchedAndClearedFromItsView) {
    constexpr UINT kEditSnaplist = 1181, kSwitchSnaplist = 1190, kClearFromSnaplist = 1198;
    constexpr int kEditorPane = 360;
    constexpr WORD kSaveAndReturn = 212;
    auto runningAgain = [&] { return SnaplistRunning(); };
    ConnectAndRunSnaplist(1102);
    if (HasFatalFailure())
        return;

    events.Clear();
    ::PostMessageW(ControlWindow(), kEditSnaplist, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kEditorPane); }, kLong)) << SeenSummary();
    EXPECT_EQ(PathOf(ShownPane()), L"1 2 4 6");
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 0}}));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    EXPECT_TRUE(Panes(kDataPane).empty()) << "the snaplist's view is gone";

    events.Clear();
    Command(kSaveAndReturn);
    ASSERT_TRUE(PumpUntil(runningAgain, kLong)) << SeenSummary();
    EXPECT_EQ(PathOf(ShownPane()), L"1 2 4");
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");
    EXPECT_TRUE(Panes(kEditorPane).empty());

    events.Clear();
    ::PostMessageW(ControlWindow(), kSwitchSnaplist, 1001, 0);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ - Confirmed DTCs"; }, kLong))
        << SeenSummary();
    const Fired switched = Events();
    ASSERT_GE(switched.size(), 2u);
    EXPECT_EQ((Fired{switched.begin(), switched.begin() + 2}), (Fired{{1, 0}, {3, 0}}));

    const size_t dialogs = watcher.Seen().size();
    ::PostMessageW(ControlWindow(), kClearFromSnaplist, 0, 0);
    ASSERT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"All emissions-related ECUs were cleared."); }, kLong))
        << SeenSummary();
    EXPECT_GT(watcher.Seen().size(), dialogs);
    ASSERT_TRUE(PumpUntil(
        [&] { return Shows(kDataPane) && RecordType() == L"Ruveru DUD AZ - Confirmed DTCs"; },
        kLong))
        << SeenSummary();
    EXPECT_TRUE(Connected());

    // No snaplist has that id: nothing was found to run.
    ::PostMessageW(ControlWindow(), kSwitchSnaplist, 4711, 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"Could not create the selected configuration."); }, kLong));
    Pump();
    EXPECT_TRUE(Shows(kDataPane));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ - Confirmed DTCs");
}

// Showing the vehicle information again from a running snaplist ends the
// snaplist's retrieval with its view: the vehicle then answers a new request.
TEST_F(ChainViews, LeavingARunningSnaplistForTheVehicleInfoEndsItsRetrieval) {
    constexpr WORD kVehicleInfo = 111;
    constexpr int kInfoPane = 357;
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    events.Clear();
    Command(kVehicleInfo);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(2); }, kLong)) << SeenSummary();
    Command(kBackToMainMenu);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));

    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    ASSERT_TRUE(PumpUntil([&] { return SnaplistRunning(); }, kLong)) << SeenSummary();
    Command(kVehicleInfo);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kInfoPane); }, kLong));
    EXPECT_TRUE(Panes(kDataPane).empty());

    Command(kBackToMainMenu);
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

// Another snaplist asked for while one runs is refused with its text, and the
// running one keeps its data: a save still finishes its recording.
TEST_F(ChainViews, ASecondSnaplistWhileOneRunsLeavesTheRunningOne) {
    ConnectAndRunSnaplist(1102);
    if (HasFatalFailure())
        return;
    const HWND running = ShownPane();

    ::SendMessageW(ControlWindow(), kRunSnaplist, 1001, 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"ObdControl: A previous request is still in progress."); },
        kLong))
        << SeenSummary();
    EXPECT_EQ(ShownPane(), running);
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    EXPECT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
}

} // namespace
