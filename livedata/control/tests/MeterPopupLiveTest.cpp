// The meter views of the control's own class on a live recording, where
// the tracked minimum and maximum are shown: "Reset Min/Max" is offered over
// a bar or gauge control and over a digital panel, not over a state label,
// and resets the tracking of the parameter under the click alone.
#include "InProcessSupport.h"
#include "KitViewTestSupport.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/TestSupport.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {

using kvtest::Hr;
using namespace kvlink;

// What the popup a right click opened held, read inside its menu loop.
std::map<UINT, UINT>& SeenStates() {
    // A timer callback gets no user pointer, so the result passes through this function-local
    // static, which PopupFrom clears before each click.
    static std::map<UINT, UINT> states;
    return states;
}
// The right click's SendMessage does not return while the menu is up, so the timer tick dispatched
// by the menu's own loop reads it. A tick that comes before the popup is visible just returns and
// leaves the timer running for the next one.
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    // Item states are kept by command id. Separators have id 0 and share one entry.
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        SeenStates()[::GetMenuItemID(menu, i)] =
            ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    ::EndMenu();
}

// The timer must be set before the click, because nothing after the SendMessage runs until EndMenu
// in the callback has closed the popup. With no window given, SetTimer makes up the id that
// KillTimer needs.
std::map<UINT, UINT> PopupFrom(HWND target, long x, long y) {
    SeenStates().clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    ::KillTimer(nullptr, timer);
    // Returned by value, so a caller's states survive the next click's clear.
    return SeenStates();
}

constexpr UINT kChange = 32799, kRange = 32798, kReset = 32800;

// Decides which window gets the click: the kit control inside the meter's host window, the state
// label window itself, or the view, which draws its panels without child windows.
enum class Under { Control, StateLabel, Panel };

struct LiveCase {
    const char* name;
    long view;
    const char* cls;
    Under under;
    // Show lists the parameters as 0, 1, 2, so this position is also the parameter's index in the
    // record.
    long position; // of the meter under the click
    bool range, reset;
};

// Lets GoogleTest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const LiveCase& c) {
    return out << c.name;
}

class MeterPopupLive : public linktest::InProcessControl,
                       public ::testing::WithParamInterface<LiveCase> {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame = ::CreateWindowExA(0, "STATIC", "live host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                    20, 1000, 700, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 980, 660, m_frame,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(
                                static_cast<IKelvarinLinkController2*>(object.get()), m_host)});
        // The order fixes the positions: 0 and 1 are numeric meters, 2 is the boolean that gets a
        // state label.
        const struct {
            const wchar_t* label;
            long type;
        } params[] = {{L"RPM", PARAM_TYPE_NUMERIC},
                      {L"Load", PARAM_TYPE_NUMERIC},
                      {L"MIL", PARAM_TYPE_BOOLEAN}};
        for (const auto& each : params) {
            auto p = std::make_unique<CParameterInfo>();
            p->ParamType = each.type;
            p->Label = each.label;
            p->TrueText = L"ON";
            p->FalseText = L"OFF";
            p->PlotMax = p->DisplayMax = 8000;
            m_params.Append(std::move(p));
        }
    }
    void TearDown() override {
        // Destroying the frame takes the host window below it along; the messages this leaves are
        // pumped before the base class tears down.
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    // m_fed runs on over calls, so time and values keep rising. Five frames from 0 give RPM 800 to
    // 1200 and Load 801 to 1201, while MIL stays 1.
    void Feed(long frames) {
        for (long k = 0; k < frames; ++k, ++m_fed) {
            auto s = std::make_unique<CSample>();
            s->Time = 100 * m_fed;
            for (long i = 0; i < 3; ++i) {
                CSampleValue v;
                v.Flags = 1;
                v.Value = i == 2 ? 1 : 800 + 100 * m_fed + i;
                s->Values.Append(v);
            }
            ASSERT_EQ(Hr{S_OK}, Hr{Record().AddLiveSample(std::move(s), m_params, m_header)});
        }
    }
    // The view of the type with the three parameters.
    HWND Show(long type, const char* cls) {
        Record().SetCurrentView(type);
        // The parameters are written through the returned pointer before SwitchView, so the view
        // is laid out with them already in place.
        std::vector<long>* list = nullptr;
        if (FAILED(Record().GetViewParameters(&list, nullptr, -1)) || !list)
            return nullptr;
        *list = {0, 1, 2};
        object->SwitchView(type);
        kvtest::PumpFor(20);
        HWND surface = ::GetWindow(m_host, GW_CHILD);
        // The views are children of the control's surface, which is the host window's first child.
        // The view is painted before it is returned.
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (kitviews::ClassOf(c) == cls) {
                ::UpdateWindow(c);
                return c;
            }
        return nullptr;
    }
    // Reads the parameter from the record, where the tracking is kept, not from m_params, which is
    // what Feed hands in.
    const CParameterInfo& Param(long i) {
        OwnedList<CParameterInfo>* params = nullptr;
        EXPECT_EQ(Hr{S_OK}, Hr{Record().GetParameterInfoList(&params)});
        return *params->at(static_cast<size_t>(i));
    }

    HWND m_frame = nullptr, m_host = nullptr;
    OwnedList<CParameterInfo> m_params;
    CDataContent m_header;
    long m_fed = 0;
};

TEST_P(MeterPopupLive, ResetMinMaxIsOfferedOverAMeterAndResetsThatParameterAlone) {
    const LiveCase& c = GetParam();
    Feed(5);
    // Without a spread between minimum and maximum, a reset would change nothing that the checks
    // below could see.
    ASSERT_LT(Param(1).CurrentMin, Param(1).CurrentMax);
    HWND view = Show(c.view, c.cls);
    ASSERT_NE(view, nullptr) << c.cls;
    // A meter's child id is this base plus its position: the boolean at position 2 of the bars is
    // 118.
    const UINT first = c.view == kViewBarGraph ? 116 : 124;
    HWND target = view;
    POINT at{};
    if (c.under == Under::Panel) {
        // Inside the panel of the position in the two-row grid of three.
        RECT client{};
        ::GetClientRect(view, &client);
        // The middle of the panel's cell: in a client 980 wide, position 1 gives x = 490 + 245 =
        // 735, a quarter of the way down.
        at = POINT{(client.right / 2) * c.position + client.right / 4, client.bottom / 4};
    } else {
        HWND meter = ::GetDlgItem(view, static_cast<int>(first + c.position));
        ASSERT_NE(meter, nullptr);
        target = c.under == Under::Control ? ::GetWindow(meter, GW_CHILD) : meter;
        ASSERT_NE(target, nullptr);
        // The bar and gauge views find the meter at the cursor of the click.
        RECT r{};
        ::GetWindowRect(target, &r);
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ASSERT_TRUE(::SetCursorPos(centre.x, centre.y));
        // The position is read back because Windows may clip the move, and the wrong meter would
        // then be looked up.
        POINT now{};
        ::GetCursorPos(&now);
        ASSERT_EQ(now.x, centre.x);
        ASSERT_EQ(now.y, centre.y);
        // The cursor picks the meter here, so the message's point need only lie inside the target.
        at = POINT{3, 3};
    }
    auto states = PopupFrom(target, at.x, at.y);
    // Must come before the look-ups: operator[] on a missing id would insert 0, which reads as an
    // enabled item.
    ASSERT_TRUE(states.count(kChange)) << "no popup opened";
    EXPECT_FALSE(states[kChange] & MF_GRAYED);
    if (c.view != kViewDigitalMeter)
        EXPECT_EQ(!(states[kRange] & MF_GRAYED), c.range) << "Manual Range...";
    EXPECT_EQ(!(states[kReset] & MF_GRAYED), c.reset) << "Reset Min/Max";
    if (!c.reset)
        return;
    // Copied as a number, since Param returns a reference that would show a changed minimum on
    // both sides of the later comparison. The command itself carries no position, so the view has
    // to know the parameter from the right click.
    const double before0 = Param(0).CurrentMin;
    ::SendMessageA(view, WM_COMMAND, kReset, 0);
    kvtest::PumpFor(20);
    const CParameterInfo& reset = Param(c.position);
    // Load was last fed 801 + 400 = 1201, so both ends close up on that value.
    EXPECT_EQ(reset.CurrentMin, reset.LastValue);
    EXPECT_EQ(reset.CurrentMax, reset.LastValue);
    EXPECT_EQ(Param(0).CurrentMin, before0) << "another parameter keeps its tracking";
    // RPM still spans its 800 to 1200.
    EXPECT_LT(Param(0).CurrentMin, Param(0).CurrentMax);
}

// Position 1 is the numeric Load and position 2 the boolean MIL. The digital case's range value is
// not looked at.
INSTANTIATE_TEST_SUITE_P(
    Views, MeterPopupLive,
    ::testing::Values(
        LiveCase{"BarControl", kViewBarGraph, "KvBarGraphView", Under::Control, 1, true, true},
        LiveCase{"BarStateLabel", kViewBarGraph, "KvBarGraphView", Under::StateLabel, 2, false,
                 false},
        LiveCase{"GaugeControl", kViewGauge, "KvGaugeMeterView", Under::Control, 1, true, true},
        LiveCase{"AnalogStateLabel", kViewAnalogMeter, "KvGaugeMeterView", Under::StateLabel, 2,
                 false, false},
        LiveCase{"DigitalPanel", kViewDigitalMeter, "KvDigitalMeterView", Under::Panel, 1, false,
                 true}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

} // namespace
