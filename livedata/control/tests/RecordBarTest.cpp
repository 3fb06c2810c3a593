// The live record bar (dialog 225) on a real display: alone, over a message
// map standing in for the control's, its template's buttons with their icons
// and tooltips, the display-only slider and the status text, the buttons
// that each recording state enables, and everything it leaves going to the
// owner's map 2; in the control, its place along the bottom right of the
// toolbar and its four buttons acting on the live recording when clicked.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"
#include "RecordBar.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using namespace kvlink;

// The owner's side: what reaches its map 2, and with which target.
class OwnerMap : public kvatl::CMessageMap {
public:
    // One message as it arrived. The map id is kept with it because the tests check that the bar
    // passes everything on under map 2.
    struct Seen {
        HWND target;
        UINT msg;
        WPARAM wParam;
        DWORD mapId;
    };
    // Returning FALSE reports the message as not handled, so recording it does not change how the
    // bar behaves.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult,
                              DWORD mapId) override {
        seen.push_back({hWnd, msg, wParam, mapId});
        lResult = 0;
        return FALSE;
    }
    // The ids of the buttons clicked, in order. Only WM_COMMAND under map 2 for the given target
    // counts, and the notification code in the high word must be BN_CLICKED, so other
    // notifications from the same buttons are left out.
    std::vector<UINT> Commands(HWND target) const {
        std::vector<UINT> ids;
        for (const Seen& s : seen)
            if (s.msg == WM_COMMAND && s.target == target && s.mapId == 2 &&
                HIWORD(s.wParam) == BN_CLICKED)
                ids.push_back(LOWORD(s.wParam));
        return ids;
    }
    std::vector<Seen> seen;
};

std::string ClassOf(HWND w) {
    // Zeroed first, so a failed call gives an empty name instead of stray characters.
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

// A click as the mouse gives it, over the middle of the window.
void Click(HWND button) {
    // Unlike a posted click, this one is complete on return: the button sends its WM_COMMAND while
    // handling the release. State can therefore be read right after a click, and a click that
    // opens a modal dialog returns only once the dialog has closed.
    RECT r{};
    ::GetClientRect(button, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(button, WM_LBUTTONUP, 0, at);
}

// A window's place in its parent's client coordinates, the same ones GetClientRect of the parent
// uses. The rectangle is mapped from the screen as two points, its top left and bottom right
// corners.
RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Carries the search through the single LPARAM of EnumThreadWindows: bar and tool go in, found
// comes out.
struct FindTooltip {
    HWND bar, tool, found;
};

// Called for each window of the thread; TRUE goes on to the next one and FALSE ends the search.
BOOL CALLBACK IsBarsTooltip(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindTooltip*>(p);
    // The class is checked before anything is sent, because the tooltip messages lie in the
    // WM_USER range, where another class may give the same number another meaning.
    if (ClassOf(w) != TOOLTIPS_CLASSA)
        return TRUE;
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // A tooltip knows a tool by the pair of owner window and id. The id here is the button's
    // window handle, so both must match what the bar registered.
    info.hwnd = f->bar;
    info.uId = reinterpret_cast<UINT_PTR>(f->tool);
    if (!::SendMessageW(w, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)))
        return TRUE;
    f->found = w;
    return FALSE;
}

// The tooltip window that knows the bar's tool (a popup: the bar's
// top-level window owns it).
HWND TooltipOf(HWND bar, HWND tool) {
    // The result stays null if no tooltip of this thread knows the tool.
    FindTooltip find{bar, tool, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &IsBarsTooltip, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

struct ToolTip {
    bool found = false;
    UINT flags = 0;
    HWND owner = nullptr;
    std::wstring text;
};

// Asks twice, first for the tool's entry with its flags and owner, then for its text. found tells
// whether the first question was answered.
ToolTip TipOf(HWND tooltip, HWND owner, HWND tool) {
    ToolTip tip;
    wchar_t text[80] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    tip.found = ::SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    tip.flags = info.uFlags;
    tip.owner = info.hwnd;
    // The pointer is set again so that the text lands in this buffer, whatever the first call left
    // in the structure.
    info.lpszText = text;
    ::SendMessageW(tooltip, TTM_GETTEXTW, sizeof text / sizeof text[0],
                   reinterpret_cast<LPARAM>(&info));
    tip.text = text;
    return tip;
}

// The bar without the control around it: its parent is a plain static window and its owner is a
// recording map, so what the bar does by itself can be told from what the control adds. The base
// fixture supplies the Record() whose masks are used.
class RecordBarAlone : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        m_parent = ::CreateWindowExW(0, L"STATIC", L"control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                     0, 1000, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        m_bar = std::make_unique<CRecordBar>(m_owner);
        ASSERT_NE(m_bar->Create(m_parent), nullptr);
        ::ShowWindow(m_bar->m_hWnd, SW_SHOW);
    }
    void TearDown() override {
        // The bar goes before its parent window, and the record last.
        m_bar.reset();
        ::DestroyWindow(m_parent);
        InProcessControl::TearDown();
    }
    HWND Bar() const { return m_bar->m_hWnd; }
    HWND Item(int id) const { return ::GetDlgItem(Bar(), id); }
    // A template rectangle as the dialog maps it: place and size each.
    RECT Dlu(int x, int y, int cx, int cy) const {
        // Place and size are mapped separately because each one rounds by itself. For x 3 and
        // width 15, mapping both and adding them can give another pixel than mapping the right
        // edge 18.
        RECT at{x, y, cx, cy};
        ::MapDialogRect(Bar(), &at);
        return RECT{at.left, at.top, at.left + at.right, at.top + at.bottom};
    }

    HWND m_parent = nullptr;
    // Declared before m_bar, so it is destroyed after the bar that was built with it.
    OwnerMap m_owner;
    std::unique_ptr<CRecordBar> m_bar;
};

TEST_F(RecordBarAlone, MakesItsIconButtonsWithTipsADisabledSliderAndTheTimeReference) {
    EXPECT_EQ(::GetDlgCtrlID(Bar()), 225);
    const LONG style = ::GetWindowLongW(Bar(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared. A
    // plain border would otherwise pass for a caption.
    EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION) << "no caption";
    RECT client{};
    ::GetClientRect(Bar(), &client);
    const RECT size = Dlu(0, 0, 547, 25);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_EQ(m_bar->ClientHeight(), size.bottom);

    // Left to right as they lie on the bar, 18 dialog units apart: 3, 21, 39, 57. The ids do not
    // follow that order, since Pause is 32831 and Stop 32830.
    const struct {
        int id;
        bool checkBox;
        int x;
        UINT icon;
        const wchar_t* tip;
    } buttons[] = {
        {32829, true, 3, 227, L"Record"},
        {32831, true, 21, 229, L"Pause"},
        {32830, false, 39, 230, L"Stop"},
        {32838, false, 57, 269, L"Trigger Setup"},
    };
    HWND tooltip = TooltipOf(Bar(), Item(32829));
    ASSERT_NE(tooltip, nullptr) << "the bar's tooltip window";
    // One tooltip window serves all four buttons, so the one found through Record is used for the
    // others too.
    EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 4);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        HWND button = Item(b.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ClassOf(button), "Button");
        const LONG s = ::GetWindowLongW(button, GWL_STYLE);
        // The button's kind is a number in the low bits, not a flag, so it has to be masked out
        // before it is compared.
        EXPECT_EQ(s & BS_TYPEMASK, b.checkBox ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
        // Record and Pause are check boxes drawn as push buttons, which lets them stay pressed
        // after a click; Stop and Trigger Setup spring back.
        EXPECT_EQ((s & BS_PUSHLIKE) != 0, b.checkBox);
        EXPECT_TRUE(s & BS_ICON);
        const RECT place = Dlu(b.x, 5, 15, 14);
        const RECT at = InParent(button);
        EXPECT_EQ(at.left, place.left);
        EXPECT_EQ(at.top, place.top);
        EXPECT_EQ(at.right, place.right);
        EXPECT_EQ(at.bottom, place.bottom);
        // The module's own icon, shared.
        HANDLE icon = reinterpret_cast<HANDLE>(::SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
        EXPECT_NE(icon, nullptr);
        // For a shared image, loading the same resource at the same size gives the same handle
        // again, so equal handles mean the same icon. Shared icons must not be destroyed by
        // whoever loads them.
        EXPECT_EQ(icon, ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(b.icon), IMAGE_ICON,
                                     16, 16, LR_SHARED));
        const ToolTip tip = TipOf(tooltip, Bar(), button);
        EXPECT_TRUE(tip.found);
        // TTF_IDISHWND makes the id a window handle. TTF_SUBCLASS lets the tooltip watch the
        // button's mouse messages itself, so the bar need not relay them.
        EXPECT_EQ(tip.flags & (TTF_IDISHWND | TTF_SUBCLASS), UINT(TTF_IDISHWND | TTF_SUBCLASS));
        EXPECT_EQ(tip.text, b.tip);
    }

    HWND slider = Item(1001);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(ClassOf(slider), "msctls_trackbar32");
    EXPECT_EQ(::GetWindowLongW(slider, GWL_STYLE) & (TBS_BOTH | TBS_NOTICKS),
              TBS_BOTH | TBS_NOTICKS);
    EXPECT_FALSE(::IsWindowEnabled(slider)) << "the slider only shows progress";
    EXPECT_EQ(kvtest::WindowTextOf(Item(1002)), L"Time Reference");

    // Range, position and text as the control gives them.
    m_bar->SetSliderRange(0, 120000);
    long minimum = -1, maximum = -1;
    m_bar->GetSliderRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    // The value does not fit in 16 bits. Packed into the two words of TBM_SETRANGE it would become
    // 120000 - 65536 = 54464, so minimum and maximum must travel in messages of their own.
    EXPECT_EQ(maximum, 120000) << "a time span in milliseconds";
    m_bar->SetSliderPos(300);
    EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 300);
    m_bar->SetSliderRange(0, 0);
    m_bar->GetSliderRange(&minimum, &maximum);
    EXPECT_EQ(maximum, 0);
    // The position was 300; shrinking the range to 0..0 pulls it in.
    EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 0) << "an empty span holds position 0";
    m_bar->SetTimeText(L"Frame: +3    Time: 00.300 sec  Trigger Ready");
    EXPECT_EQ(kvtest::WindowTextOf(Item(1002)), L"Frame: +3    Time: 00.300 sec  Trigger Ready");
    m_bar->SetTimeText(nullptr);
    EXPECT_EQ(kvtest::WindowTextOf(Item(1002)), L"") << "no text empties the status";
    EXPECT_FALSE(::IsWindowEnabled(slider));

    // Destroyed with the bar.
    m_bar.reset();
    // Only the handle is left to ask about. The tooltip is a popup and not a child of the bar, so
    // its end is checked separately.
    EXPECT_FALSE(::IsWindow(tooltip));
}

// The masks of a live record in each recording state: a button is enabled
// when it is in both, and none is ever hidden.
TEST_F(RecordBarAlone, EachRecordingStateEnablesTheButtonsOfBothMasks) {
    // State 1 offers Record, Pause and Trigger Setup; 2 and 3 offer Pause and Stop; 4 offers Pause
    // and Trigger Setup. States 0 and 5 enable nothing.
    const struct {
        long state;
        bool record, pause, stop, setup;
    } cases[] = {
        {1, true, true, false, true},    {2, false, true, true, false},
        {3, false, true, true, false},   {4, false, true, false, true},
        {0, false, false, false, false}, {5, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto live = std::make_unique<CLiveDataContent>(false, 300, 50);
        // The state is written directly into the content, so no samples have to be fed to reach
        // it.
        live->LiveState = c.state;
        Record().AdoptContent(std::move(live), kDataLive);
        unsigned available = 0, enabled = 0;
        Record().GetRecordBarState(&available, &enabled, false);
        m_bar->EnableButtons(available, enabled);
        EXPECT_EQ(::IsWindowEnabled(Item(32829)) != 0, c.record);
        EXPECT_EQ(::IsWindowEnabled(Item(32831)) != 0, c.pause);
        EXPECT_EQ(::IsWindowEnabled(Item(32830)) != 0, c.stop);
        EXPECT_EQ(::IsWindowEnabled(Item(32838)) != 0, c.setup);
        // A disabled button stays visible, so the bar's layout is the same in every state.
        for (int id : {32829, 32830, 32831, 32838})
            EXPECT_TRUE(::IsWindowVisible(Item(id))) << id;
    }
    // A bit in one mask alone enables nothing.
    m_bar->EnableButtons(kBarRecord | kBarStop, kBarPause | kBarTriggerSetup);
    for (int id : {32829, 32830, 32831, 32838})
        EXPECT_FALSE(::IsWindowEnabled(Item(id))) << id;
}

TEST_F(RecordBarAlone, ItsClicksAndWhatItLeavesGoToTheOwnersMapTwoWithTheBarAsTarget) {
    // 0x1FF sets the nine lowest bits in both masks, which enables all four buttons.
    m_bar->EnableButtons(0x1FF, 0x1FF);
    m_owner.seen.clear();
    for (int id : {32829, 32831, 32830, 32838})
        Click(Item(id));
    // The target is the bar and not the button clicked, so the owner can tell which of its child
    // windows a command came through.
    EXPECT_EQ(m_owner.Commands(Bar()), (std::vector<UINT>{32829, 32831, 32830, 32838}));
    for (const OwnerMap::Seen& s : m_owner.seen)
        EXPECT_EQ(s.mapId, 2u) << "message " << s.msg;
    // The check boxes keep the pressed look of their own click; the bar sets none.
    EXPECT_EQ(::SendMessageW(Item(32829), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Each was clicked once, so both automatic check boxes have gone from unchecked to checked.
    EXPECT_EQ(::SendMessageW(Item(32831), BM_GETCHECK, 0, 0), BST_CHECKED);
    m_bar->EnableButtons(0, 0);
    // Disabling a button leaves its check alone; the pressed look goes only with a further click
    // or a new bar.
    EXPECT_EQ(::SendMessageW(Item(32829), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Other messages too, such as the status text's colour.
    m_owner.seen.clear();
    ::InvalidateRect(Bar(), nullptr, TRUE);
    ::UpdateWindow(Bar());
    bool colour = false;
    // A static control asks its parent for colours while it paints, which is why the bar was
    // invalidated and updated first. One such message with the bar as target is enough.
    for (const OwnerMap::Seen& s : m_owner.seen)
        colour |= s.msg == WM_CTLCOLORSTATIC && s.target == Bar();
    EXPECT_TRUE(colour) << "the bar's own messages reach map 2";
}

// The bar in the control, on a live recording fed in the control's process.
class RecordBarInControl : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        // Done before a window of the host class is created below.
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame =
            ::CreateWindowExA(0, "STATIC", "record bar host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                              20, 1100, 560, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1080, 520,
                                   m_frame, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        // The cast picks the one interface through which the control is handed to its host.
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(
                                static_cast<IKelvarinLinkController2*>(object.get()), m_host)});
        // One numeric parameter, to go with the single value that Feed puts into each sample.
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = PARAM_TYPE_NUMERIC;
        p->Label = L"RPM";
        p->PlotMax = 8000;
        m_params.Append(std::move(p));
    }
    // Runs even when SetUp stopped early, hence the check of m_frame. Destroying the frame takes
    // the host and the windows inside it along, and the short pump lets remaining messages be
    // handled before the base fixture is torn down.
    void TearDown() override {
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    // The control's own window, the first child of the host.
    HWND Surface() { return ::GetWindow(m_host, GW_CHILD); }
    // Looked up anew on every call, and null while there is no record bar. Tests compare results
    // from before and after a change to see whether the bar was removed or replaced.
    HWND Bar() { return ::GetDlgItem(Surface(), 225); }
    // m_fed goes on counting from call to call, so times and values keep rising: Feed(2) gives
    // times 0 and 100, and a Feed(4) after it gives 200 to 500. A failed ASSERT leaves only this
    // method, not the test that called it.
    void Feed(long frames) {
        for (long k = 0; k < frames; ++k, ++m_fed) {
            auto s = std::make_unique<CSample>();
            s->Time = 100 * m_fed;
            CSampleValue v;
            v.Value = 800 + m_fed;
            s->Values.Append(v);
            ASSERT_EQ(Hr{S_OK}, Hr{Record().AddLiveSample(std::move(s), m_params, m_header)});
        }
    }
    // Gives -1 when the record holds no live data, as after it has turned into a snapshot. The
    // type starts as kDataNone, so a failed GetContent gives -1 as well and the cast is never
    // reached.
    long State() {
        CDataContent* content = nullptr;
        long type = kDataNone;
        Record().GetContent(&content, &type);
        return type == kDataLive ? static_cast<CLiveDataContent*>(content)->LiveState : -1;
    }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(Bar(), id)) != FALSE; }

    HWND m_frame = nullptr, m_host = nullptr;
    OwnedList<CParameterInfo> m_params;
    CDataContent m_header;
    long m_fed = 0;
};

TEST_F(RecordBarInControl, LiesRightOfTheToolbarAlongTheBottomWithTheViewAboveIt) {
    Feed(3);
    kvtest::PumpFor(20);
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr) << "live data show the record bar";
    EXPECT_TRUE(::IsWindowVisible(bar));
    EXPECT_EQ(::GetParent(bar), Surface());
    RECT barClient{};
    ::GetClientRect(bar, &barClient);
    // The bar's template size in pixels. Starting at the origin, bottom is directly the height
    // used below.
    RECT dlu{0, 0, 547, 25};
    ::MapDialogRect(bar, &dlu);
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{object.query(toolbar)});
    // The bar starts one pixel right of the toolbar, so 151 and 69 stand for widths of 150 and 68.
    // State 2 comes again at the end to check that the bar moves back after the toolbar was
    // narrow.
    const struct { long state, left; } cases[] = {{2, 151}, {1, 69}, {2, 151}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(c.state)});
        RECT client{};
        ::GetClientRect(Surface(), &client);
        const RECT at = InParent(bar);
        EXPECT_EQ(at.left, c.left) << "the toolbar's width and one apart";
        EXPECT_EQ(at.right, client.right);
        EXPECT_EQ(at.top, client.bottom - dlu.bottom - 10) << "its own client height and 10";
        EXPECT_EQ(at.bottom, client.bottom);
        HWND view = ::GetWindow(Surface(), GW_CHILD);
        // Walks the sibling windows until the parameter view turns up; null means there is none.
        while (view && (view == bar || ClassOf(view) != "KvAllParamsView"))
            view = ::GetWindow(view, GW_HWNDNEXT);
        ASSERT_NE(view, nullptr);
        const RECT v = InParent(view);
        EXPECT_EQ(v.left, c.left);
        EXPECT_EQ(v.bottom, at.top) << "the view ends where the bar begins";
    }
}

// The tester stopped: back to its picture, without a record bar; live data
// again make a fresh one.
TEST_F(RecordBarInControl, GoesWithTheLiveDataAndComesBackWithTheNext) {
    Feed(2);
    kvtest::PumpFor(20);
    HWND first = Bar();
    ASSERT_NE(first, nullptr);
    // The old handle is kept so that it can be asked about after the record is emptied.
    Record().Reset();
    kvtest::PumpFor(20);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_FALSE(::IsWindow(first)) << "destroyed, not hidden";
    Feed(2);
    kvtest::PumpFor(20);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(Bar()));
    EXPECT_EQ(::GetDlgCtrlID(Bar()), 225);
}

// The range messages the slider receives.
int& RangeSets() {
    // Shared by the test and the subclass procedure. It is static and keeps its value, so a test
    // has to set it to 0 before counting.
    static int sets = 0;
    return sets;
}
LRESULT CALLBACK CountRangeSets(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    // All three ways of setting a range count. Every message is passed on, so the slider works as
    // usual while it is watched.
    if (msg == TBM_SETRANGE || msg == TBM_SETRANGEMIN || msg == TBM_SETRANGEMAX)
        ++RangeSets();
    return ::DefSubclassProc(w, msg, wParam, lParam);
}

// Each sample moves the slider and the text; the range is set again only
// when the span changes, as the trigger does.
TEST_F(RecordBarInControl, NewSamplesMoveTheSliderAndOnlyANewSpanSetsItsRange) {
    Record().SetTriggerSetup({false, 60, 20, 50});
    Feed(2);
    kvtest::PumpFor(20);
    HWND slider = ::GetDlgItem(Bar(), 1001);
    ASSERT_NE(slider, nullptr);
    // The 20 is the third value of the setup above; before Record is clicked the slider spans all
    // of it.
    EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 20) << "the frames before and after";
    const LRESULT before = ::SendMessageW(slider, TBM_GETPOS, 0, 0);
    const std::wstring text = kvtest::WindowTextOf(::GetDlgItem(Bar(), 1002));
    RangeSets() = 0;
    // Installed after the bar has its first range, so only later changes are counted. It has to be
    // removed with the same procedure and id.
    ASSERT_TRUE(::SetWindowSubclass(slider, CountRangeSets, 1, 0));
    Feed(4);
    kvtest::PumpFor(20);
    EXPECT_EQ(RangeSets(), 0) << "an unchanged span keeps the range";
    EXPECT_GT(::SendMessageW(slider, TBM_GETPOS, 0, 0), before);
    EXPECT_NE(kvtest::WindowTextOf(::GetDlgItem(Bar(), 1002)), text);
    Click(::GetDlgItem(Bar(), 32829));
    EXPECT_GT(RangeSets(), 0) << "the recording's span is another";
    // Six frames were fed, 0 to 5, and Record makes the last one the trigger. Five frames lie
    // before it and ten of the twenty come after it, so the span is 5 + 10 = 15.
    EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 15)
        << "from the first kept frame, five before the trigger, to ten after it";
    ::RemoveWindowSubclass(slider, CountRangeSets, 1);
}

// Record, Pause and Stop clicked on the bar drive the recording through its
// states to the snapshot, the bar's buttons following each state.
TEST_F(RecordBarInControl, RecordPauseAndStopClickedDriveTheRecordingToASnapshot) {
    Record().SetTriggerSetup({false, 60, 20, 50});
    Feed(12);
    kvtest::PumpFor(20);
    ASSERT_NE(Bar(), nullptr);
    // State 1 is the live display before Record: Record is enabled and Stop is not.
    ASSERT_EQ(State(), 1);
    EXPECT_TRUE(Enabled(32829));
    EXPECT_FALSE(Enabled(32830));

    Click(::GetDlgItem(Bar(), 32829));
    // No pumping is needed between the click and this check, as the command is handled within the
    // click.
    EXPECT_EQ(State(), 2) << "Record fixes the trigger";
    EXPECT_FALSE(Enabled(32829));
    EXPECT_TRUE(Enabled(32830));
    EXPECT_FALSE(Enabled(32838));
    // Two frames are fewer than the ten that this setup wants after the trigger, so the recording
    // is still running when Pause is clicked.
    Feed(2);
    kvtest::PumpFor(20);
    EXPECT_NE(kvtest::WindowTextOf(::GetDlgItem(Bar(), 1002)).find(L"Recording"),
              std::wstring::npos)
        << kvtest::WindowTextOf(::GetDlgItem(Bar(), 1002));

    Click(::GetDlgItem(Bar(), 32831));
    // The same button leads from 2 to 3 and back to 2, and Stop stays enabled in both states.
    EXPECT_EQ(State(), 3) << "Pause while recording";
    EXPECT_TRUE(Enabled(32830));
    Click(::GetDlgItem(Bar(), 32831));
    EXPECT_EQ(State(), 2) << "and on again";

    Click(::GetDlgItem(Bar(), 32830));
    // Stop takes effect through a message and not within the click, so the queue is pumped until
    // the record has become a snapshot.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Record().GetDataType() == kDataSnapshot; }))
        << "Stop ends the recording through message 1052";
    EXPECT_EQ(Bar(), nullptr) << "the snapshot's playback bar takes the record bar's place";
    // 231 is the control id of the playback bar.
    HWND playback = ::GetDlgItem(Surface(), 231);
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(::IsWindowVisible(playback));
}

// Trigger Setup clicked opens dialog 271; a changed setup made the bar anew,
// which drops the pressed look Record kept.
TEST_F(RecordBarInControl, TriggerSetupClickedOpensTheDialogAndAChangeMakesTheBarAnew) {
    Record().SetTriggerSetup({false, 60, 300, 50});
    Feed(3);
    kvtest::PumpFor(20);
    HWND before = Bar();
    ASSERT_NE(before, nullptr);
    // A pressed look of its own, as a click on a disabled-after Record leaves it.
    ::SendMessageW(::GetDlgItem(before, 32829), BM_SETCHECK, BST_CHECKED, 0);
    std::atomic<bool> changed{false};
    // In place before the click, because the click does not return until the dialog has been
    // closed, and closing it is this handler's work.
    kvtest::DialogWatcher watcher([&](kvtest::DialogWatcher&, HWND d, const std::wstring& caption) {
        if (caption != L"Trigger Setup")
            return false;
        // exchange lets only the first call act, should the handler be called again for the same
        // dialog. The option is clicked by a sent message, so it is set by the time OK is handled;
        // OK is posted, so the handler returns before the dialog closes.
        if (!changed.exchange(true)) {
            ::SendMessageW(::GetDlgItem(d, IDC_TRIGGER_TIME), BM_CLICK, 0, 0);
            ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        }
        return true;
    });
    Click(::GetDlgItem(before, 32838));
    EXPECT_TRUE(changed) << "no Trigger Setup dialog";
    // Tests for a bar as well as for a different one, since there may be none for a moment between
    // the old and the new.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Bar() && Bar() != before; }))
        << "the changed setup did not make the bar anew";
    EXPECT_FALSE(::IsWindow(before));
    // The setup began with ByTime false, so true shows that the dialog's choice reached the
    // record.
    EXPECT_TRUE(Record().GetTriggerSetup().ByTime);
    HWND bar = Bar();
    EXPECT_TRUE(::IsWindowVisible(bar));
    // The old bar's Record was checked by hand above; a bar that had only been moved or refreshed
    // would still show it pressed.
    EXPECT_EQ(::SendMessageW(::GetDlgItem(bar, 32829), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(Enabled(32829));
    RECT client{};
    ::GetClientRect(Surface(), &client);
    EXPECT_EQ(InParent(bar).bottom, client.bottom) << "placed again";
    // The same left edge as with the toolbar in state 2, so the new bar is laid out like the first
    // and not left at its creation place.
    EXPECT_EQ(InParent(bar).left, 151);
}

} // namespace
