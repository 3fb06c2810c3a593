// The "Select Parameter Range" dialog (321) on the display kit's bar control,
// hosted in an "AtlAxWin" child (193) and driven as a user does: the bar's
// set-up as its call log shows it, pointers dragged with the mouse (event 1),
// "Restore Default", AutoScale, OK and Cancel; then "Manual Range..." (32798)
// through the control in a window into its data record; a bar whose class
// object refuses; a tester error while the dialog is open.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"
#include "ParameterRangeDlg.h"
#include "SelectionDialogIds.h"
#include "TesterMessages.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/SystemAtl.h"
#include "kvcom/ComObject.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/DisplayKitLog.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kvlink;
using kvtest::Hr;

// The class id under which WithoutTheBarTheDialogOpensEmptyAndLeavesTheRange registers its
// refusing factory.
constexpr CLSID kBarClsid = {
    0xD940E4C8, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};

// Gives a long as the call log writes one: the variant type (VT_I4 is 3), a colon, the value.
// I4(RGB(0, 255, 0)) is "3:65280", since the green byte sits at bits 8 to 15.
std::string I4(long v) {
    return "3:" + std::to_string(v);
}

// "Coolant" (numeric): plot range 0-200, seen 40-120, shown 20-180, two
// decimals in the current sample; "VIN" (text).
std::unique_ptr<CSnapshotContent> Content() {
    // The sample's values follow the order of Params: the first belongs to Coolant, the second to
    // VIN. Appending in another order would give Coolant the text value.
    auto snap = std::make_unique<CSnapshotContent>();
    auto p = std::make_unique<CParameterInfo>();
    p->ParamType = PARAM_TYPE_NUMERIC;
    p->Label = L"Coolant";
    p->PlotMin = 0;
    p->PlotMax = 200;
    p->CurrentMin = p->OverallMin = 40;
    p->CurrentMax = p->OverallMax = 120;
    p->DisplayMin = 20;
    p->DisplayMax = 180;
    snap->Params.Append(std::move(p));
    auto vin = std::make_unique<CParameterInfo>();
    vin->ParamType = PARAM_TYPE_STRING;
    vin->Label = L"VIN";
    snap->Params.Append(std::move(vin));
    auto s = std::make_unique<CSample>();
    CSampleValue v;
    v.Flags = 2;
    v.Value = 80;
    s->Values.Append(v);
    CSampleValue text;
    text.Flags = 255;
    s->Values.Append(text);
    snap->Samples.Append(std::move(s));
    // The views take the parameter list, so this comes after both parameters are appended.
    snap->Views.InitDefaults(snap->Params);
    return snap;
}

// Repeats Coolant's figures from Content by hand; a change in one needs the same change in the
// other. Mind the words: CurrentLow and CurrentHigh here are the range shown (20-180), while
// CurrentMin and CurrentMax in the record are values seen (40-120), which are DataLow and DataHigh
// here.
ParameterRangeEdit Edit(bool autoScaleOffered) {
    ParameterRangeEdit e;
    e.Label = L"Coolant";
    e.DataLow = 40;
    e.DataHigh = 120;
    e.CurrentLow = 20;
    e.CurrentHigh = 180;
    e.DefaultLow = 0;
    e.DefaultHigh = 200;
    e.Decimals = 2;
    e.AutoScaleOffered = autoScaleOffered;
    e.Index = 0;
    return e;
}

// Sent, not posted: the dialog has dealt with the click when this returns, so a test may check the
// result on its next line.
void Click(HWND dialog, int id) {
    ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// One string with a line for each call, so that a failed comparison prints the whole log.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// Compares whole lines and takes no account of order or repeats.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line)
            return true;
    return false;
}

// Gives the tests a record that holds Content, a way to show the dialog modeless on the test's own
// thread, and the mouse and colour helpers for the bar inside it.
class RangeDialog : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        auto snap = Content();
        // Taken before the move below, after which snap is empty. The record owns the content;
        // this pointer is only for looking into it.
        content = snap.get();
        Record().AdoptContent(std::move(snap), kDataSnapshot);
        // The tests drive this dialog themselves, so the fixture's watcher has to leave it alone.
        watcher.Ignore(L"Select Parameter Range");
    }
    void TearDown() override {
        // A test may have destroyed its dialog already, as the AutoScale test does with its first
        // one, hence the IsWindow check.
        for (HWND w : made)
            if (::IsWindow(w))
                ::DestroyWindow(w);
        InProcessControl::TearDown();
    }
    // The dialog made modeless and shown, for the test to drive.
    HWND Show(CParameterRangeDlg& dialog) {
        // Create makes the window without a modal loop, so control comes back to the test.
        // UpdateWindow then has the dialog painted at once instead of when messages are next
        // pumped.
        HWND w = dialog.Create(nullptr);
        if (w) {
            ::ShowWindow(w, SW_SHOW);
            ::UpdateWindow(w);
            made.push_back(w);
        }
        return w;
    }
    // The bar's window is the first child of its host. Null if the host is missing or holds no
    // control, which the tests check before they use it.
    static HWND Bar(HWND dialog) {
        return ::GetWindow(::GetDlgItem(dialog, IDC_RANGE_BAR), GW_CHILD);
    }
    // The row of a marker's line, found by its colour in the trough.
    static int RowOf(HWND bar, COLORREF colour) {
        const kvtest::Capture shot = kvtest::CaptureWindow(bar);
        RECT rc{};
        ::GetClientRect(bar, &rc);
        // A quarter plus a twelfth of the width, about a third: 30 + 10 = 40 in a bar 120 pixels
        // wide. Drag presses in the same column, so a row found here is one where the mouse meets
        // the pointer.
        const int x = rc.right / 4 + rc.right / 12;
        // Scans from the top, so the first match is the line's upper edge. The result is -1 when
        // the colour is nowhere in the column.
        for (int y = 0; y < shot.height; ++y)
            if (shot.At(x, y) == colour)
                return y + 1; // the middle of the three-pixel line
        return -1;
    }
    // Press, a move to half way, a move to the end, release, all in the bar's client coordinates.
    // From row 100 to row 0 the moves are at 50 and 0. The messages are sent, so the bar has
    // handled the whole drag on return; the real cursor stays where it is.
    static void Drag(HWND bar, int fromY, int toY) {
        RECT rc{};
        ::GetClientRect(bar, &rc);
        const int x = rc.right / 4 + rc.right / 12;
        ::SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, fromY));
        ::SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, (fromY + toY) / 2));
        ::SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, toY));
        ::SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, toY));
    }

    kvtest::DialogWatcher watcher;
    std::vector<HWND> made;
    // Owned by the record once SetUp has run; do not delete it.
    CSnapshotContent* content = nullptr;
};

TEST_F(RangeDialog, TheBarIsSetUpWithTwoPointersTwoMarkersAndTwoAnnotations) {
    // Made before the dialog, so that the log holds the bar's first calls.
    kvtest::DisplayKitLog log;
    CParameterRangeDlg dialog(Record());
    dialog.SetUp(Edit(true));
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kvtest::WindowTextOf(d), L"Select Parameter Range");
    ASSERT_EQ(Hr{S_OK}, Hr{dialog.BarStatus()}) << "the display kit is registered";
    HWND host = ::GetDlgItem(d, IDC_RANGE_BAR);
    char cls[32] = {};
    ::GetClassNameA(host, cls, sizeof cls);
    // The host's class depends on the machine: the system's ATL where it can be had, else the
    // kit's own host class.
    EXPECT_STREQ(cls, kvatl::SystemAtl::Available() ? "AtlAxWin" : kvatl::kAxHostClassName);
    RECT frame{}, hosted{};
    ::GetWindowRect(::GetDlgItem(d, IDC_RANGE_FRAME), &frame);
    ::GetWindowRect(host, &hosted);
    EXPECT_TRUE(::EqualRect(&frame, &hosted)) << "the host covers the group box";
    EXPECT_NE(Bar(d), nullptr) << "the bar's own window";
    EXPECT_EQ(kvtest::WindowTextOf(::GetDlgItem(d, IDC_RANGE_LABEL)), L"Coolant");
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, IDC_RANGE_AUTOSCALE)));
    EXPECT_EQ(::IsDlgButtonChecked(d, IDC_RANGE_AUTOSCALE), BST_UNCHECKED);
    kvtest::SaveCapture(kvtest::CaptureWindow(d), "parameter_range_dialog");

    // The first expected call depends on the screen's colour depth: 11 above 15 bits a pixel, 9
    // otherwise.
    HDC dc = ::GetDC(d);
    const int bits = ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(d, dc);
    // Arguments are written as variant type and value: 3 is a long, 5 a double, 8 a string, 11 a
    // boolean. The negative members are the stock ids for back colour (-501), fore colour (-513)
    // and enabled (-514): the two pointers are enabled, the two markers are not. The scale is the
    // plot range 0-200 with its span of 200 added at both ends, so -200 to 400.
    const std::vector<std::string> expected = {
        "bar 267 1 " + I4(bits > 15 ? 11 : 9),
        "bar -501 4 " + I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE))),
        "bar -513 4 " + I4(RGB(255, 255, 255)),
        "scale 14 1 5:-200 5:400", // one default span beyond each end
        "pointers 0 1 5:1",        // pointer 1: green at the current low
        "object 6 4 3:3",
        "object 9 4 " + I4(RGB(0, 255, 0)),
        "object 0 4 5:20",
        "object -514 4 11:True",
        "pointers 258 1", // pointer 2: red at the current high
        "object 6 4 3:3",
        "object 9 4 " + I4(RGB(255, 0, 0)),
        "object 0 4 5:180",
        "object -514 4 11:True",
        "pointers 258 1", // fixed markers at the values seen
        "object 6 4 3:3",
        "object 9 4 " + I4(RGB(255, 255, 0)),
        "object 0 4 5:40",
        "object -514 4 11:False",
        "pointers 258 1",
        "object 6 4 3:3",
        "object 9 4 " + I4(RGB(255, 0, 255)),
        "object 0 4 5:120",
        "object -514 4 11:False",
        "barlabels 258 1",
        "barlabel 1 4 8:            Min: 20.00",
        "barlabel 2 4 5:20",
        "barlabels 258 1",
        "barlabel 1 4 8:            Max: 180.00",
        "barlabel 2 4 5:180",
    };
    const std::vector<std::string> setUp = log.Lines();
    // The comparison below takes as many lines as are expected and would run past the end of a
    // shorter log. Calls after the set-up are not compared.
    ASSERT_GE(setUp.size(), expected.size()) << Join(setUp);
    EXPECT_EQ(Join(std::vector<std::string>(setUp.begin(), setUp.begin() + expected.size())),
              Join(expected));
    // Cancel hands nothing back.
    Click(d, IDCANCEL);
    // The dialog opened on 20-180, so results still at 0 show that Cancel copied nothing.
    EXPECT_FALSE(::IsWindowVisible(d));
    EXPECT_EQ(dialog.ResultLow(), 0);
    EXPECT_EQ(dialog.ResultHigh(), 0);
}

// The two ends stay a hundredth of the default span (2) apart: pointer 1
// dragged to the top goes back below pointer 2, pointer 2 dragged to the
// bottom stops above pointer 1; each moved pointer's annotation follows.
TEST_F(RangeDialog, APointerDraggedPastTheOtherIsPutBackOneHundredthOfTheSpanAway) {
    // The span is 200, a hundredth of it 2: at the top pointer 1 ends at 180 - 2 = 178, at the
    // bottom pointer 2 ends at 20 + 2 = 22. The pointer that was not dragged keeps its value.
    const struct {
        COLORREF dragged;
        bool toTop;
        double low, high;
        const char* annotation;
    } cases[] = {
        {RGB(0, 255, 0), true, 178, 180, "barlabel 1 4 8:            Min: 178.00"},
        {RGB(255, 0, 0), false, 20, 22, "barlabel 1 4 8:            Max: 22.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.annotation);
        // A new log and a new dialog for each case, so that both start from 20-180.
        kvtest::DisplayKitLog log;
        CParameterRangeDlg dialog(Record());
        dialog.SetUp(Edit(false));
        HWND d = Show(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, IDC_RANGE_AUTOSCALE))) << "not offered";
        HWND bar = Bar(d);
        ASSERT_NE(bar, nullptr);
        RECT rc{};
        ::GetClientRect(bar, &rc);
        const int from = RowOf(bar, c.dragged);
        // RowOf gives -1 for a colour it cannot find, and a drag from there would miss the bar.
        ASSERT_GT(from, 0);
        // Drops the set-up calls; what is matched below comes from the drag.
        log.Clear();
        Drag(bar, from, c.toTop ? 0 : rc.bottom - 1);
        const auto lines = log.Lines();
        EXPECT_TRUE(Has(lines, c.annotation)) << Join(lines);
        // The value written back to the pointer. The cast matters: the log has "5:178", while
        // to_string on the double would give "178.000000".
        EXPECT_TRUE(Has(lines, "object 0 4 5:" +
                                   std::to_string(static_cast<int>(c.toTop ? c.low : c.high))))
            << Join(lines);
        Click(d, IDOK);
        EXPECT_FALSE(::IsWindowVisible(d));
        EXPECT_DOUBLE_EQ(dialog.ResultLow(), c.low);
        EXPECT_DOUBLE_EQ(dialog.ResultHigh(), c.high);
        EXPECT_FALSE(dialog.AutoScaleState());
    }
}

TEST_F(RangeDialog, AutoScaleLocksThePointersOnTheAutomaticRangeAndRestoreDefaultFreesThem) {
    CParameterRangeDlg dialog(Record());
    dialog.SetUp(Edit(true));
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND bar = Bar(d);
    ASSERT_NE(bar, nullptr);
    // The record's automatic range: 40-120 widened by a tenth of the plot span.
    Click(d, IDC_RANGE_AUTOSCALE);
    EXPECT_EQ(::IsDlgButtonChecked(d, IDC_RANGE_AUTOSCALE), BST_CHECKED);
    // The automatic low is 40 - 20 = 20, the same as the low the dialog opened with, so this row
    // alone does not show that the range changed. The results at the end do, with 140 in place of
    // 180.
    const int lockedLow = RowOf(bar, RGB(0, 255, 0));
    Drag(bar, lockedLow, lockedLow + 30);
    EXPECT_EQ(RowOf(bar, RGB(0, 255, 0)), lockedLow) << "locked";
    // Cleared, the pointers move again.
    Click(d, IDC_RANGE_AUTOSCALE);
    Drag(bar, lockedLow, lockedLow + 30);
    // Leaves some ten rows of slack on the 30 dragged. A pointer that had vanished would give -1
    // and fail here too.
    EXPECT_GT(RowOf(bar, RGB(0, 255, 0)), lockedLow + 20);
    // Restore Default: the plot range, AutoScale cleared.
    Click(d, IDC_RANGE_AUTOSCALE);
    Click(d, IDC_RANGE_RESTORE);
    EXPECT_EQ(::IsDlgButtonChecked(d, IDC_RANGE_AUTOSCALE), BST_UNCHECKED);
    Click(d, IDOK);
    // The plot range, not the 20-140 that AutoScale had set just before Restore Default.
    EXPECT_DOUBLE_EQ(dialog.ResultLow(), 0);
    EXPECT_DOUBLE_EQ(dialog.ResultHigh(), 200);
    EXPECT_FALSE(dialog.AutoScaleState());
    ::DestroyWindow(d);
    // Ticked at OK: the automatic range and the state go back.
    HWND again = Show(dialog);
    // The same dialog object with a second window. The first OK left 0-200 in its results, and the
    // OK below has to replace them.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(again, IDC_RANGE_AUTOSCALE), BST_UNCHECKED) << "starts cleared";
    Click(again, IDC_RANGE_AUTOSCALE);
    Click(again, IDOK);
    // A tenth of the plot span is 20, so 40-120 becomes 20-140.
    EXPECT_DOUBLE_EQ(dialog.ResultLow(), 20);
    EXPECT_DOUBLE_EQ(dialog.ResultHigh(), 140);
    EXPECT_TRUE(dialog.AutoScaleState());
}

// ---- Through the control in a window -----------------------------------------------

class ManualRange : public RangeDialog {
protected:
    // Builds a frame, a host inside it and the control inside the host. The base runs first,
    // because it supplies the control and its record. AxWinInit comes before the host is created,
    // whose window class it sets up. If a step fails, the test body is skipped but TearDown still
    // runs.
    void SetUp() override {
        RangeDialog::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame = ::CreateWindowExA(0, "STATIC", "range host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                    20, 700, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 680, 440, m_frame,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(
                                static_cast<IKelvarinLinkController2*>(object.get()), m_host)});
    }
    void TearDown() override {
        // Null if SetUp stopped early. Destroying the frame destroys the host and the control's
        // window with it; the short pump handles what that leaves in the queue before the base
        // clears up.
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        RangeDialog::TearDown();
    }
    // The control's own window, the host's first child, to which commands and tester messages go.
    HWND Surface() { return ::GetWindow(m_host, GW_CHILD); }
    CParameterInfo& Coolant() { return content->Params[0]; }
    // "Manual Range..." for parameter 0 in a view, the dialog handled by `act`
    // on the watcher's thread (once).
    void RunInView(long view, std::function<void(HWND)> act) {
        // Set before the command: the current view decides whether the dialog offers AutoScale.
        Record().SetCurrentView(view);
        // Written on the watcher's thread and read on the test's, hence atomic.
        std::atomic<bool> done{false};
        // The command below is sent and returns only when the modal dialog has ended. So `act`
        // must get the dialog closed, or the test hangs.
        kvtest::DialogWatcher runner(
            [&](kvtest::DialogWatcher&, HWND d, const std::wstring& caption) {
                if (caption != L"Select Parameter Range")
                    return false;
                // The watcher may come upon the same open dialog again; the exchange lets `act`
                // run the first time only.
                if (!done.exchange(true))
                    act(d);
                return true;
            });
        ::SendMessageW(Surface(), WM_COMMAND, IDM_MANUAL_RANGE, 0);
        // Without this a command that opened no dialog would pass, since none of the checks in
        // `act` would have run.
        EXPECT_TRUE(done);
    }

    HWND m_frame = nullptr, m_host = nullptr;
};

TEST_F(ManualRange, TheCommandOpensTheDialogAndOkSetsTheDisplayRangeOrAutoScale) {
    // A bar view: no AutoScale; "Restore Default" then OK shows the plot range.
    RunInView(kViewBarGraph, [](HWND d) {
        // This runs on the watcher's thread while the test's thread sits in the dialog's modal
        // loop.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, IDC_RANGE_AUTOSCALE)));
        Click(d, IDC_RANGE_RESTORE);
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Coolant().DisplayMin, 0);
    EXPECT_EQ(Coolant().DisplayMax, 200);
    EXPECT_FALSE(Coolant().AutoScale);
    // Cancel leaves it.
    RunInView(kViewBarGraph, [](HWND d) {
        Click(d, IDC_RANGE_RESTORE);
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Coolant().DisplayMax, 200);
    // A line view offers AutoScale: ticked, the parameter scales itself.
    RunInView(kViewSplitLine, [](HWND d) {
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, IDC_RANGE_AUTOSCALE)));
        Click(d, IDC_RANGE_AUTOSCALE);
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(Coolant().AutoScale);
    // 40 - 20 and 120 + 20, the same range the dialog hands back in the AutoScale test above.
    EXPECT_EQ(Coolant().AutoMin, 20);
    EXPECT_EQ(Coolant().AutoMax, 140);
}

// A class object that makes nothing, registered under the bar's class id.
class RefusingFactory : public kvcom::ComObject<RefusingFactory, IClassFactory> {
public:
    // COM requires a null out pointer when creation fails, so that the caller does not release a
    // stray one.
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** out) override {
        if (out)
            *out = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

TEST_F(ManualRange, WithoutTheBarTheDialogOpensEmptyAndLeavesTheRange) {
    kvcom::com_ptr<RefusingFactory> factory;
    ASSERT_EQ(Hr{S_OK}, Hr{RefusingFactory::Create(factory)});
    DWORD cookie = 0;
    // COM finds a class object registered in the process before it loads the registered server, so
    // the dialog's bar comes from this factory. REGCLS_MULTIPLEUSE keeps it available for all
    // three dialogs below.
    ASSERT_EQ(Hr{S_OK},
              Hr{::CoRegisterClassObject(kBarClsid, static_cast<IClassFactory*>(factory.get()),
                                         CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)});
    // These three buttons would each need the bar's pointers. Every pass opens a new dialog,
    // clicks one of them and then leaves through Cancel.
    for (int button : {IDOK, IDC_RANGE_RESTORE, IDC_RANGE_AUTOSCALE}) {
        RunInView(kViewSplitLine, [&](HWND d) {
            HWND host = ::GetDlgItem(d, IDC_RANGE_BAR);
            EXPECT_NE(host, nullptr) << "the host is there";
            EXPECT_EQ(::GetWindow(host, GW_CHILD), nullptr) << "empty";
            Click(d, button);
            EXPECT_TRUE(::IsWindowVisible(d)) << "nothing to hand back: the dialog stays";
            ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        // Still the 20-180 that Content set.
        EXPECT_EQ(Coolant().DisplayMin, 20) << button;
        EXPECT_EQ(Coolant().DisplayMax, 180);
        EXPECT_FALSE(Coolant().AutoScale);
    }
    // Without this, later tests in the same process would get the refusing factory in place of the
    // bar.
    EXPECT_EQ(Hr{S_OK}, Hr{::CoRevokeClassObject(cookie)});
}

TEST_F(ManualRange, ATesterErrorEndsTheOpenDialogAndIsReportedAfterIt) {
    std::atomic<bool> closedBeforeBox{false};
    // This callback presses no button. It posts the error to the control's window, where the
    // dialog's modal loop delivers it, and waits for the dialog to go.
    RunInView(kViewBarGraph, [&](HWND d) {
        ::PostMessageW(Surface(), kMsgTesterError, 0, static_cast<LPARAM>(E_FAIL));
        kvtest::PumpUntil([&] { return !::IsWindow(d); });
        closedBeforeBox = !::IsWindow(d);
    });
    EXPECT_TRUE(closedBeforeBox) << "the dialog was ended, not answered by the user";
    EXPECT_EQ(Coolant().DisplayMin, 20) << "cancelled: the range stays";
    // The error posted again after the dialog is shown in its box.
    EXPECT_TRUE(kvtest::PumpUntil([&] {
        // This is the fixture's watcher; the one inside RunInView ended when that returned.
        for (const auto& s : watcher.Seen())
            if (s.caption == L"Error")
                return true;
        return false;
    }));
}

} // namespace
