// View 6 of the real control hosted by ProgID and fed a snapshot through
// IDataSet, on the display kit's graph stand-in: the strips where the
// layout puts them, the graphs set up as the kit's call log shows, the
// recording loaded as the record plots it, the measuring cursors and their
// labels, a cursor dragged in the graph reported to the container and kept
// over a resize and a save, the strip buttons, and the page picture.
#include "ExportedPicture.h"
#include "LinkTestSupport.h"
#include "PopupStates.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"
#include "kvtesting/DisplayKitLog.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::MiddleOf;
using linktest::PopupStates;
using linktest::RealClassObject;

// Takes a std::wstring so that literals and the Param texts can both be passed. The temporary
// keeps the string alive until the call it is used in has returned.
kvcom::unique_bstr Bstr(const std::wstring& text) {
    return kvcom::unique_bstr(::SysAllocString(text.c_str()));
}

// The buffer starts zeroed, so a window without a readable class name gives an empty text, which
// equals no class that is looked for.
std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

// GetWindowRect answers in screen coordinates. The two corners are mapped as points into the
// parent's client area, where the layout is computed.
RECT ChildRect(HWND parent, HWND child) {
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The kit's log as one text, property gets included.
std::string AllOf(const kvtest::DisplayKitLog& log) {
    // Each line ends in a newline, so a search text can include the line's end: "8:.#\n" finds the
    // format ".#" and does not match ".#0".
    std::string all;
    for (const std::string& line : log.Lines(false))
        all += line + "\n";
    return all;
}

// A substring search, so the text also matches a line that goes on after it. Where the value's end
// matters, the newline belongs into the text.
bool Has(const std::string& log, const std::string& line) {
    return log.find(line) != std::string::npos;
}
kvcom::com_ptr<IDispatch> ChildOf(IDispatch* d, DISPID id) {
    // A null d, a failed get and a property that holds no object all give null. Calls can
    // therefore be nested, as in ChildOf(ItemOf(...), 6), and a missing link shows up as a failed
    // check at the end of the chain.
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())))
        return nullptr;
    return v.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(v.get()->pdispVal) : nullptr;
}
kvcom::com_ptr<IDispatch> ItemOf(IDispatch* graph, DISPID collection, int index) {
    kvcom::com_ptr<IDispatch> items = ChildOf(graph, collection);
    if (!items)
        return nullptr;
    // The collection's default member takes the index as a 16-bit integer; the tests count items
    // from 1. A VT_I2 owns nothing, so the key needs no clearing.
    VARIANT key;
    key.vt = VT_I2;
    key.iVal = static_cast<short>(index);
    kvcom::unique_variant r;
    if (FAILED(kvatl::DispatchDriver(items.get()).Invoke1(DISPID_VALUE, key, r.put())))
        return nullptr;
    return r.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(r.get()->pdispVal) : nullptr;
}
// Converts the property to a double in place, so shorts, longs and colours can be compared alike.
// A failure gives -12345, which no test expects, where a 0 could pass for a real result.
double Number(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())) ||
        FAILED(::VariantChangeType(v.get(), v.get(), 0, VT_R8)))
        return -12345;
    return v.get()->dblVal;
}
// Unlike Number it converts nothing: a property that is not a string gives an empty text. A null
// BSTR means an empty string and must not reach the std::wstring constructor.
std::wstring TextOf(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())) || v.get()->vt != VT_BSTR)
        return L"";
    return v.get()->bstrVal ? v.get()->bstrVal : L"";
}
// The two arrays a plot's method (23 or 21) was last called with.
std::vector<double> LastArray(IDispatch* plot, DISPID method, LONG which) {
    // The property get under the method's id returns the last call's arguments as an array of
    // variants; `which` picks one, 0 for the x and 1 for the y values. Whatever is missing on the
    // way leaves the result empty, so callers check the size before they index.
    std::vector<double> out;
    kvcom::unique_variant last;
    if (!plot || FAILED(kvatl::DispatchDriver::GetProperty(plot, method, last.put())) ||
        last.get()->vt != (VT_ARRAY | VT_VARIANT))
        return out;
    VARIANT a;
    ::VariantInit(&a);
    ::SafeArrayGetElement(last.get()->parray, &which, &a);
    if (a.vt == (VT_ARRAY | VT_R8)) {
        // These bounds describe an empty array, so the loop does not run if the real ones cannot
        // be read.
        LONG lo = 0, hi = -1;
        ::SafeArrayGetLBound(a.parray, 1, &lo);
        ::SafeArrayGetUBound(a.parray, 1, &hi);
        for (LONG i = lo; i <= hi; ++i) {
            double d = 0;
            ::SafeArrayGetElement(a.parray, &i, &d);
            out.push_back(d);
        }
    }
    ::VariantClear(&a);
    return out;
}

// One parameter as the tests feed it. ValueAt also takes the range from here, so the expected plot
// values follow from the same numbers.
struct Param {
    const wchar_t* label;
    _PARAMTYPE type;
    double low, high;
    const wchar_t* units;
};

// A data-advise sink counting the container's change reports.
class ChangeSink : public IAdviseSink {
public:
    // No reference is counted: the sink is a local of the test and must be unadvised before it
    // goes.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IAdviseSink)
            return *out = static_cast<IAdviseSink*>(this), S_OK;
        return *out = nullptr, E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The advise asks for notice without data, so the arguments are left alone and only the number
    // of reports matters.
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
    int changes = 0;
};

// Hosts the control by its ProgID and reaches it only through its interfaces and windows, as a
// container does. Feed fills it, Command and SizeClient change the view, and the Graph, Exported
// and log members show the result.
class SplitLineView : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    // The count is odd so that the trigger, sample 21 / 2 = 10, has ten frames on each side.
    static constexpr int kFrames = 21; // frames -10 … 10, the trigger in the middle

    SplitLineView()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    // The class object is there before the control is hosted and goes only after it has been
    // released, so it covers the control's whole life.
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override { m_real.reset(); }

    // Sample k's value of parameter i: a ramp inside the parameter's range.
    static double ValueAt(const Param& p, int k) {
        // k runs from 0 to 20 and is divided by 40, so a ramp covers the lower half of its range:
        // for 0 … 100 it goes 0, 2.5, 5 up to 50. A boolean alternates between 0 and 1.
        return p.type == PARAM_TYPE_BOOLEAN ? (k & 1) : p.low + (p.high - p.low) * k / 40.0;
    }

    // A snapshot of kFrames samples 250 ms apart in the split-line view.
    void Feed(const std::vector<Param>& params) {
        m_params = params;
        // The data goes in through the public interfaces, in the order type, Initialize,
        // parameters, samples, times and trigger, views, Complete.
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(0)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        for (UINT i = 0; i < params.size(); ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddParameterInfo(FORMAT_TYPE_DECIMAL, params[i].type, i,
                                                         params[i].low, params[i].high,
                                                         Bstr(params[i].label).get(),
                                                         Bstr(L"ON").get(), Bstr(L"OFF").get())});
        for (int k = 0; k < kFrames; ++k) {
            // 99 is a number none of the 21 samples has. If the call left n alone, the values
            // would not slip into an existing sample.
            ULONG n = 99;
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddSnapshotSample(k * 250, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n)});
            // The second argument is the state 0 or 1 for a boolean and a constant 1 for a number.
            for (const Param& p : params)
                ASSERT_EQ(Hr{S_OK},
                          Hr{set->AddSampleValue(n, p.type == PARAM_TYPE_BOOLEAN ? (k & 1) : 1,
                                                 ValueAt(p, k), Bstr(p.units).get())});
        }
        ASSERT_EQ(Hr{S_OK}, Hr{set->put_SampleTimesValid(VARIANT_TRUE)});
        // Sample 10 becomes frame 0, which gives the frames -10 to 10 on the x axis.
        ASSERT_EQ(Hr{S_OK}, Hr{set->put_TriggerSampleIndex(kFrames / 2)});
        for (UINT i = 0; i < params.size(); ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddViewParameter(E_VIEW_TYPE_SPLIT_LINE, i)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->SetCurrentView(E_VIEW_TYPE_SPLIT_LINE)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        FindView();
    }
    // Pumps first, because the control makes its view while handling messages. The handle has to
    // be fetched again after whatever makes the view anew; a failed ASSERT here leaves only this
    // helper and not the calling test.
    void FindView() {
        PumpPending();
        HWND surface = ::GetWindow(host, GW_CHILD);
        view = nullptr;
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "KvSplitLineView")
                view = c;
        ASSERT_NE(view, nullptr);
        PumpPending();
    }
    // A command of the control's own (its menus and toolbar): the view is made anew.
    void Command(UINT id) {
        ::SendMessageA(::GetParent(view), WM_COMMAND, id, 0);
        // The command replaces the view's window, so the old handle is dead, and graph pointers
        // taken before belong to the old view.
        FindView();
    }
    // w and h mean the client area, so the window size is computed from the current styles.
    // AdjustWindowRectEx does not count scroll bars: while the view shows them, the client area is
    // smaller by their width.
    void SizeClient(long w, long h) {
        RECT r{0, 0, w, h};
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(view, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongA(view, GWL_EXSTYLE)));
        ::SetWindowPos(view, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::UpdateWindow(view);
        PumpPending();
    }
    // Finds the graph by its child id, 133 plus the position, and asks the host window for the
    // control inside. Null means that there is no such strip.
    kvcom::com_ptr<IDispatch> Graph(int position) {
        HWND h = ::GetDlgItem(view, 133 + position);
        kvcom::com_ptr<IUnknown> unknown;
        kvcom::com_ptr<IDispatch> graph;
        if (h && SUCCEEDED(kvatl::AxGetControl(h, unknown.put())))
            unknown->QueryInterface(IID_IDispatch, graph.put_void());
        return graph;
    }
    // Counts the graph windows under the four possible ids; a strip without its graph would not be
    // counted.
    int StripCount() {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += ::GetDlgItem(view, 133 + i) != nullptr;
        return n;
    }
    // Runs one export from BeginExport to EndExport and reads the picture in between, while the
    // export is still open. The variant carries the address of a DIB in its integer; without one
    // the returned picture stays empty.
    linktest::Picture Exported() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        if (!exporter)
            return {};
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
        kvcom::unique_variant data;
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->Export(1, data.put())});
        linktest::Picture p;
        if (data.get()->vt == VT_I4 && data.get()->lVal)
            p = linktest::ReadDib(
                reinterpret_cast<const BYTE*>(static_cast<INT_PTR>(data.get()->lVal)));
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
        return p;
    }
    void Repaint() {
        ::InvalidateRect(view, nullptr, FALSE);
        ::UpdateWindow(view);
        PumpPending();
    }

    // The current split-line view. FindView sets it, and the other helpers use it without a check.
    HWND view = nullptr;
    // Being a member, the log runs from before the control is hosted. Tests that look at one step
    // only clear it first.
    kvtest::DisplayKitLog log;
    std::vector<Param> m_params;

private:
    std::unique_ptr<RealClassObject> m_real;
};

// The ranges differ so that a mix-up of strips shows: one starts at 0, one is narrow and one
// crosses 0. The third has no units and so tests the labels' "Value =" wording.
const std::vector<Param> kFour = {{L"Engine Speed", PARAM_TYPE_NUMERIC, 0, 100, L"rpm"},
                                  {L"Load", PARAM_TYPE_NUMERIC, 10, 20, L"%"},
                                  {L"Coolant", PARAM_TYPE_NUMERIC, 5, 100, L""},
                                  {L"Timing", PARAM_TYPE_NUMERIC, -100, 100, L"deg"}};

TEST_F(SplitLineView, FourStripsLieWhereTheLayoutPutsThemAndScrollInASmallerClient) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed(kFour);
    // A window class names a system colour as its brush by the colour's index plus one.
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    SizeClient(500, 400);
    // Content 570 x 620 in a 500 x 400 client: both bars, the layout of
    // 570 less the vertical bar by 620 less the horizontal bar.
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
              WS_HSCROLL | WS_VSCROLL);
    const long vbar = ::GetSystemMetrics(SM_CXVSCROLL), hbar = ::GetSystemMetrics(SM_CXHSCROLL);
    // Integer division throughout, as in the layout. With bars 17 wide the strip height is 603 / 4
    // = 150, W is 570 - 17 - 20 = 533 and H is 130, so the first graph begins at x = 10 + 133 - 4
    // = 139.
    const long stripH = (620 - hbar) / 4, W = 570 - vbar - 20, H = stripH - 20;
    ASSERT_EQ(StripCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HWND graph = ::GetDlgItem(view, 133 + i);
        const RECT r = ChildRect(view, graph);
        const long top = i * stripH + 10;
        long left = 10 + W * 25 / 100 - 4;
        // The room left of the graph, which the label uses, is held to 150. The cap does not act
        // at this width, where it comes to 129 with bars of 17.
        if (left - 10 > 150)
            left = 160;
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, top + H * 4 / 100);
        // The two quotients are added after each has been cut down: for W = 533 they are 399 and
        // 133, which is 532 and not W itself. Joining them into one term would move the edge.
        EXPECT_EQ(r.right, 10 + W * 75 / 100 + W * 25 / 100 - 4);
        EXPECT_EQ(r.bottom - r.top, H * 93 / 100);
        HWND button = ::GetDlgItem(view, 176 + i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ClassOf(button), "Button");
        const LONG style = ::GetWindowLongA(button, GWL_STYLE);
        // The push-like and icon styles are single bits. The kind of button is a number in the low
        // four bits, so the next check masks and compares it as a whole.
        EXPECT_EQ(style & (BS_PUSHLIKE | BS_ICON), BS_PUSHLIKE | BS_ICON);
        EXPECT_EQ(style & 0xF, BS_AUTOCHECKBOX);
        EXPECT_NE(::SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0), 0) << "icon 257";
        EXPECT_EQ(::SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
    // Scrolled to the bottom, the last strip's graph comes up with the content.
    const RECT before = ChildRect(view, ::GetDlgItem(view, 136));
    ::SendMessageA(view, WM_VSCROLL, SB_BOTTOM, 0);
    // Only the direction is tested: the content has moved up, so the graph's top lies higher in
    // the client area than before.
    PumpPending();
    EXPECT_LT(ChildRect(view, ::GetDlgItem(view, 136)).top, before.top);
}

TEST_F(SplitLineView, TheGraphsAreSetUpAsTheKitLogShowsAndHoldTheRecordsPlotPoints) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    std::vector<Param> params = kFour;
    // The last two parameters are replaced, by a boolean and by a range that ends at 0.5, so that
    // one view brings out both number formats of the axes.
    params[3] = {L"MIL", PARAM_TYPE_BOOLEAN, 0, 1, L""};
    params[2] = {L"Lambda", PARAM_TYPE_NUMERIC, 0, 0.5, L""};
    // Cleared before Feed, because the graphs are made and set up while Feed runs.
    log.Clear();
    Feed(params);
    const std::string calls = AllOf(log);
    EXPECT_TRUE(Has(calls, "graph 1 4 3:16777215")) << calls.substr(0, 3000);
    EXPECT_TRUE(Has(calls, "graph 22 4 3:8388608"));
    EXPECT_TRUE(Has(calls, "graph 38 4 3:1")) << "16 bpp or more";
    EXPECT_TRUE(Has(calls, "graph 6 4 3:24000"));
    EXPECT_TRUE(Has(calls, "axis 11 4 8:.#0")) << "a 0 … 0.5 range";
    EXPECT_TRUE(Has(calls, "axis 11 4 8:.#\n")) << "frames, and the boolean";
    // "n:ss" is the format of a time plot; this view plots by frames.
    EXPECT_FALSE(Has(calls, "8:n:ss"));
    // One colour for each position. In hex they are 0x0033CC, 0x669933, 0xCC0000 and 0x9900CC.
    for (const char* colour : {"3:13260", "3:6723891", "3:13369344", "3:10027212"})
        EXPECT_TRUE(Has(calls, std::string("plot 14 4 ") + colour)) << colour;
    EXPECT_TRUE(Has(calls, "plot 4 4 2:2")) << "a snapshot's plots";
    EXPECT_TRUE(Has(calls, "cursor 10 4 8:SampleCursor"));
    EXPECT_TRUE(Has(calls, "cursor -514 4 11:False"));
    EXPECT_TRUE(Has(calls, "cursor 5 4 3:2"));
    EXPECT_TRUE(Has(calls, "object 15 4 3:12632256")) << "the grey grid colour";

    // Every graph holds the recording as the record plots it: frames from
    // the trigger (the middle sample) and the values fed.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        kvcom::com_ptr<IDispatch> graph = Graph(i);
        ASSERT_TRUE(graph);
        // 10 is the graph's plot collection, and its first item carries the recording. Method 23
        // is the call that handed over both arrays.
        kvcom::com_ptr<IDispatch> plot = ItemOf(graph.get(), 10, 1);
        const std::vector<double> xs = LastArray(plot.get(), 23, 0),
                                  ys = LastArray(plot.get(), 23, 1);
        ASSERT_EQ(xs.size(), static_cast<size_t>(kFrames));
        ASSERT_EQ(ys.size(), static_cast<size_t>(kFrames));
        for (int k = 0; k < kFrames; ++k) {
            // The subtraction is done in whole numbers: sample 0 is frame -10, sample 10 is frame
            // 0 and sample 20 is frame 10.
            EXPECT_DOUBLE_EQ(xs[static_cast<size_t>(k)], k - kFrames / 2);
            // The values travel through the control as single-precision floats, so a ramp such as
            // 0.5 * k / 40 returns only nearly equal.
            EXPECT_NEAR(ys[static_cast<size_t>(k)], ValueAt(params[static_cast<size_t>(i)], k),
                        1e-5);
        }
        // In review the sample cursor stands at the current frame.
        kvcom::com_ptr<IDispatch> cursor = ItemOf(graph.get(), 15, 1);
        EXPECT_EQ(TextOf(cursor.get(), 10), L"SampleCursor");
    }
}

// Runs of rows holding the label colour in the box: the lines of the label.
int LabelLines(const linktest::Picture& p, const RECT& box) {
    // Counts the rows where the ink begins: a row with ink after one without adds one, so rows
    // off, on, on, off, on make two lines. The loop stops at the picture's edge if the box reaches
    // beyond it.
    int lines = 0;
    bool inLine = false;
    for (long y = box.top; y < box.bottom && y < p.height; ++y) {
        const bool ink = p.Count(RECT{box.left, y, box.right, y + 1}, RGB(29, 67, 109)) > 0;
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

struct LabelCase {
    // The label fed, the number of text lines it must take and the name that the case adds to the
    // test's name.
    const wchar_t* label;
    int lines;
    const char* name;
};

class SplitLineLabel : public SplitLineView, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(SplitLineLabel, ALabelWiderThanItsBoxBreaksAtItsFirstSpaceFromTheFifthCharacter) {
    const LabelCase c = GetParam();
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    // A single parameter gives one strip over the whole view, which fixes where the label box
    // lies.
    Feed({{c.label, PARAM_TYPE_NUMERIC, 0, 100, L"kPa"}});
    SizeClient(600, 400);
    const linktest::Picture p = Exported();
    // The box below is given in pixels of a 600 wide picture, so another width would make the line
    // count meaningless.
    ASSERT_EQ(p.width, 600);
    // One strip in 600 x 400: frame (10, 10)-(590, 390), its label box
    // (12, 48)-(149, 200); a second line goes below it.
    EXPECT_EQ(LabelLines(p, RECT{12, 40, 149, 300}), c.lines);
}

// "Manifold Pressure" has its first blank at the ninth character and can break there. Without a
// blank the long text stays on one line, and "Load" fits as it is.
INSTANTIATE_TEST_SUITE_P(Labels, SplitLineLabel,
                         ::testing::Values(LabelCase{L"Manifold Pressure", 2, "TwoWords"},
                                           LabelCase{L"ManifoldPressure", 1, "NoSpace"},
                                           LabelCase{L"Load", 1, "Short"}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in such
                             // names, so the labels with their blanks cannot serve.
                             return std::string(info.param.name);
                         });

TEST_F(SplitLineView, ATimePlotLabelsItsAxisInMinutesAndSecondsOverDays) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0]});
    // Feed has already made a view that plots by frames; clearing leaves only the calls of the
    // view that the command makes.
    log.Clear();
    Command(32779); // "Time Plot"
    const std::string calls = AllOf(log);
    EXPECT_TRUE(Has(calls, "axis 11 4 8:n:ss")) << calls.substr(0, 2000);
    kvcom::com_ptr<IDispatch> plot = ItemOf(Graph(0).get(), 10, 1);
    const std::vector<double> xs = LastArray(plot.get(), 23, 0);
    ASSERT_EQ(xs.size(), static_cast<size_t>(kFrames));
    // Time is counted in days from the trigger: the first sample lies 10 * 250 = 2500 ms before
    // it, divided by the 86400000 ms of a day. The tolerance of 1e-12 days is less than a tenth of
    // a microsecond.
    EXPECT_NEAR(xs.front(), -2500.0 / 86400000.0, 1e-12);
    EXPECT_NEAR(xs.back(), 2500.0 / 86400000.0, 1e-12);

    // The cursors' labels read their x as a time: A at the first sample,
    // 2.5 s before the trigger; the difference label the time between them.
    Command(32781);
    // Fetched after the command, which has replaced the view and its graphs.
    kvcom::com_ptr<IDispatch> graph = Graph(0);
    auto caption = [&](int k) { return ChildOf(ItemOf(graph.get(), 39, k).get(), 6); };
    EXPECT_EQ(TextOf(caption(1).get(), 1), L"T = -02.500 sec, rpm = 50.0");
    // Both cursors start at the same x, so the time between them is 0. The value is the difference
    // of their heights, 50 - 25 = 25.
    EXPECT_EQ(TextOf(caption(3).get(), 1), L"T = 00.000 sec, rpm = 25.0");
}

TEST_F(SplitLineView, CursorsStartAtTheFirstXAndTheReferenceMiddleWithTheirLabels) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed(kFour);
    Command(32781); // "Cursors"
    ASSERT_EQ(StripCount(), 4);
    struct Expect {
        double a, b;
    };
    // A starts at the middle and B at a quarter of the scale: for 10 … 20 that is 15 and 12.5. The
    // third pair fits a scale of -5 … 100 and not the fed 5 … 100: -5 + 105 / 2 = 47.5 and -5 +
    // 105 / 4 = 21.25.
    const Expect expected[4] = {{50, 25}, {15, 12.5}, {47.5, 21.25}, {0, -50}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        kvcom::com_ptr<IDispatch> graph = Graph(i);
        kvcom::com_ptr<IDispatch> a = ItemOf(graph.get(), 15, 1), b = ItemOf(graph.get(), 15, 2);
        EXPECT_DOUBLE_EQ(Number(a.get(), 1), -10) << "the graph window's first frame";
        EXPECT_DOUBLE_EQ(Number(b.get(), 1), -10);
        EXPECT_DOUBLE_EQ(Number(a.get(), 2), expected[i].a);
        EXPECT_DOUBLE_EQ(Number(b.get(), 2), expected[i].b);
        // The measuring cursors take places 1 and 2, so the sample cursor, which is the first item
        // without them, is now the third.
        EXPECT_EQ(TextOf(ItemOf(graph.get(), 15, 3).get(), 10), L"SampleCursor");
        // The grey line is plot 2.
        kvcom::com_ptr<IDispatch> line = ItemOf(graph.get(), 10, 2);
        EXPECT_DOUBLE_EQ(Number(line.get(), 14), 0x808080);
        EXPECT_DOUBLE_EQ(Number(line.get(), 1), 6);
        // The line is drawn through three points, handed over with method 21 and not with the
        // recording's 23.
        EXPECT_EQ(LastArray(line.get(), 21, 0).size(), 3u);
    }
    kvcom::com_ptr<IDispatch> graph = Graph(0);
    auto caption = [&](int k) { return ChildOf(ItemOf(graph.get(), 39, k).get(), 6); };
    EXPECT_EQ(TextOf(caption(1).get(), 1), L"Frame = -10, rpm = 50.0");
    EXPECT_EQ(TextOf(caption(2).get(), 1), L"Frame = -10, rpm = 25.0");
    // The difference of the two labels above: -10 less -10 frames and 50.0 less 25.0.
    EXPECT_EQ(TextOf(caption(3).get(), 1), L"Frame = 0, rpm = 25.0");
    EXPECT_DOUBLE_EQ(Number(caption(3).get(), 6), 3);
    // Both left of the middle and not above 50: code 6, their boxes apart.
    EXPECT_DOUBLE_EQ(Number(caption(1).get(), 6), 6);
    EXPECT_DOUBLE_EQ(Number(caption(2).get(), 6), 6);
    // Four strips share the view: their labels at half size.
    kvcom::com_ptr<IDispatch> font = ChildOf(caption(1).get(), 5);
    EXPECT_DOUBLE_EQ(Number(font.get(), 2), 4);
    // The strip without units reads "Value =".
    kvcom::com_ptr<IDispatch> third = Graph(2);
    EXPECT_EQ(TextOf(ChildOf(ItemOf(third.get(), 39, 1).get(), 6).get(), 1),
              L"Frame = -10, Value = 47.5");
}

TEST_F(SplitLineView, ABooleanShowsItsStateTextsWithoutTheLineOrTheDifference) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({{L"MIL", PARAM_TYPE_BOOLEAN, 0, 1, L""}});
    log.Clear();
    Command(32781);
    kvcom::com_ptr<IDispatch> graph = Graph(0);
    auto caption = [&](int k) { return ChildOf(ItemOf(graph.get(), 39, k).get(), 6); };
    // 0 … 1: A at 0.5 reads ON, B at 0.25 OFF.
    EXPECT_EQ(TextOf(caption(1).get(), 1), L"Frame = -10, Value = ON");
    EXPECT_EQ(TextOf(caption(2).get(), 1), L"Frame = -10, Value = OFF");
    // The third label would show a difference, which has no meaning between two states, so its
    // text stays empty.
    EXPECT_EQ(TextOf(caption(3).get(), 1), L"");
    // Method 21 is the call that gives the grey line its points. The log was cleared before the
    // command, so the whole life of the new view is covered.
    EXPECT_FALSE(Has(AllOf(log), "plot 21 1")) << "no grey line";
}

TEST_F(SplitLineView, ADraggedCursorIsReportedOnceAndKeptOverAResizeAndASave) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0], kFour[1]});
    Command(32781);
    ChangeSink sink;
    kvcom::com_ptr<IDataObject> data;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(data)});
    // No clipboard format and no medium, together with ADVF_NODATA: the sink is told of changes
    // without being given data.
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{data->DAdvise(&format, ADVF_NODATA, &sink, &cookie)});
    // Save it once so the change reports start afresh.
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    {
        kvcom::com_ptr<IStream> first;
        ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, first.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(first.get(), TRUE)});
    }
    // Reset after the save, so that reports caused by feeding, the command or the save itself do
    // not count.
    sink.changes = 0;

    // Drag cursor A of the first strip from its x (the left edge) to the right.
    HWND graphWindow = ::GetWindow(::GetDlgItem(view, 133), GW_CHILD);
    // The graph's own window lies inside its host window. The mouse messages have to go there, as
    // the host does not track the cursor.
    ASSERT_NE(graphWindow, nullptr);
    ::UpdateWindow(graphWindow);
    kvcom::com_ptr<IDispatch> graph = Graph(0);
    kvcom::com_ptr<IDispatch> a = ItemOf(graph.get(), 15, 1);
    RECT client{};
    ::GetClientRect(graphWindow, &client);
    const int left = 40; // the stand-in's plot area starts 40 in
    ::SendMessageA(graphWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left, 30));
    // Three quarters of the way across the plot area. On -10 … 10 that is about frame 5, so the
    // cursor ends clearly right of the trigger.
    const int to = left + (client.right - 8 - left) * 3 / 4;
    ::SendMessageA(graphWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 30));
    ::SendMessageA(graphWindow, WM_LBUTTONUP, 0, MAKELPARAM(to, 30));
    PumpPending();
    // Read now and kept as numbers, because the resize below replaces the graph this cursor
    // belongs to.
    const double draggedX = Number(a.get(), 1), draggedY = Number(a.get(), 2);
    EXPECT_GT(draggedX, 0) << "moved right of the trigger";
    EXPECT_EQ(sink.changes, 1) << "one report however many moves";

    // A resize rebuilds every graph; the cursor stays where it was left.
    SizeClient(560, 500);
    kvcom::com_ptr<IDispatch> rebuilt = Graph(0);
    ASSERT_TRUE(rebuilt);
    // The old graph is still held by its pointer, so its address cannot have been used again and a
    // different address proves a new object.
    EXPECT_NE(rebuilt.get(), graph.get());
    EXPECT_NEAR(Number(ItemOf(rebuilt.get(), 15, 1).get(), 1), draggedX, 1e-9);
    EXPECT_NEAR(Number(ItemOf(rebuilt.get(), 15, 1).get(), 2), draggedY, 1e-9);

    // Saved and loaded into a fresh record, the cursor comes back there.
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
    const LARGE_INTEGER zero{};
    // Back to the start, or the load would begin behind the data just saved.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(stream.get())});
    // The load may replace the view as a command does, so the handle is fetched again before the
    // graph is read.
    FindView();
    EXPECT_NEAR(Number(ItemOf(Graph(0).get(), 15, 1).get(), 1), draggedX, 1e-9);
    // The sink is a local variable and its AddRef keeps nothing alive, so the connection has to be
    // cut before the test returns.
    data->DUnadvise(cookie);
}

// The messages posted to one window on this thread, as its queue hands them
// out; swallowed, they go on as WM_NULL and the window never sees them.
class PostedTo {
public:
    // The hook is set for the current thread only, so it needs no module handle. It sees posted
    // messages as they leave the queue; messages sent directly to a window do not pass here.
    explicit PostedTo(HWND target, bool swallow = false)
        : m_hook(::SetWindowsHookExA(WH_GETMESSAGE, &Record, nullptr, ::GetCurrentThreadId())) {
        Seen().clear();
        Target() = target;
        Swallow() = swallow;
    }
    ~PostedTo() {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        // The recorded messages stay readable after this; the next constructor clears them.
        Target() = nullptr;
    }
    PostedTo(const PostedTo&) = delete;
    PostedTo& operator=(const PostedTo&) = delete;
    bool Hooked() const { return m_hook != nullptr; }
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        // Lets the tests compare whole lists, so that order, number and both parameters of the
        // messages are checked in one step.
        bool operator==(const Message&) const = default;
    };
    // Those of one message id, in order.
    static std::vector<Message> Of(UINT msg) {
        std::vector<Message> out;
        for (const Message& m : Seen())
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }

private:
    // A static inside a function needs no definition outside the class and is made at its first
    // use. The same holds for Target and Swallow.
    static std::vector<Message>& Seen() {
        static std::vector<Message> seen;
        return seen;
    }
    static HWND& Target() {
        static HWND target = nullptr;
        return target;
    }
    static bool& Swallow() {
        static bool swallow = false;
        return swallow;
    }
    static LRESULT CALLBACK Record(int code, WPARAM removed, LPARAM lParam) {
        auto* m = reinterpret_cast<MSG*>(lParam);
        // A peek that leaves the message in the queue is passed over; it would put the same
        // message on the list a second time when it is removed later.
        if (code == HC_ACTION && removed == PM_REMOVE && m->hwnd == Target() &&
            m->message != WM_NULL) {
            Seen().push_back({m->message, m->wParam, m->lParam});
            // A WH_GETMESSAGE hook may change the message before the caller gets it. The list
            // already holds the original, and the window receives a WM_NULL that asks nothing of
            // it.
            if (Swallow())
                m->message = WM_NULL;
        }
        return ::CallNextHookEx(nullptr, code, removed, lParam);
    }
    HHOOK m_hook;
};

TEST_F(SplitLineView, AStripButtonShowsThatStripAloneAndPressedAgainAllOfThem) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed(kFour);
    Command(32781);
    log.Clear();
    // The control's window is the view's parent. It stays while the view is replaced, so it can be
    // watched across the change.
    auto posted = std::make_unique<PostedTo>(::GetParent(view));
    ASSERT_TRUE(posted->Hooked());
    ::SendMessageA(::GetDlgItem(view, 178), BM_CLICK, 0, 0);
    FindView();
    // The first number is the message, then come 1 for enlarging and the strip's position.
    // FindView has pumped the message through by now, so the control has already acted on it.
    EXPECT_EQ(PostedTo::Of(1044), (std::vector<PostedTo::Message>{{1044, 1, 2}}))
        << "position 2 asks the control to enlarge it";
    ASSERT_EQ(StripCount(), 1);
    // The strip shown alone takes the first ids, 133 and 176, though it was the third before. Its
    // button appears pressed.
    EXPECT_NE(::GetDlgItem(view, 133), nullptr);
    EXPECT_EQ(::SendMessageA(::GetDlgItem(view, 176), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::GetDlgItem(view, 177), nullptr);
    const std::string calls = AllOf(log);
    // The colour goes with the parameter's position in the full view and not with its place on the
    // screen.
    EXPECT_TRUE(Has(calls, "plot 14 4 3:13369344")) << "position 2's colour 0xCC0000";
    // The enlarged strip shows the third parameter (its range 5 … 100) at full label size.
    kvcom::com_ptr<IDispatch> graph = Graph(0);
    // 47.5 is where cursor A starts for the third parameter; the first one would give 50.
    EXPECT_DOUBLE_EQ(Number(ItemOf(graph.get(), 15, 1).get(), 2), 47.5);
    EXPECT_DOUBLE_EQ(
        Number(ChildOf(ChildOf(ItemOf(graph.get(), 39, 1).get(), 6).get(), 5).get(), 2), 8);

    // The old watch has to go first. make_unique would build the new one before the old is
    // destroyed, and the old destructor would then clear the target that the new one had just set.
    posted.reset(); // one watch at a time
    posted = std::make_unique<PostedTo>(::GetParent(view));
    ::SendMessageA(::GetDlgItem(view, 176), BM_CLICK, 0, 0);
    FindView();
    // Going back is the same message with 0 for enlarging, and the position is then 0 as well.
    EXPECT_EQ(PostedTo::Of(1044), (std::vector<PostedTo::Message>{{1044, 0, 0}}));
    posted.reset();
    EXPECT_EQ(StripCount(), 4);
    EXPECT_EQ(::SendMessageA(::GetDlgItem(view, 176), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_DOUBLE_EQ(
        Number(ChildOf(ChildOf(ItemOf(Graph(0).get(), 39, 1).get(), 6).get(), 5).get(), 2), 4);
}

TEST_F(SplitLineView, ThePopupOffersTheGraphsItemsOnlyOverAGraphAndTheViewsItemsByItsState) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0], {L"MIL", PARAM_TYPE_BOOLEAN, 0, 1, L""}});
    RECT viewRect{};
    ::GetWindowRect(view, &viewRect);
    // The point lies in the margin of the view, outside the graphs, which begin further to the
    // right.
    auto states = PopupStates(view, POINT{viewRect.left + 5, viewRect.top + 5});
    // Presence is checked first, because looking up an id that is missing gives a state of 0,
    // which would read as an item that is enabled.
    ASSERT_TRUE(states.count(32799)) << "\"Change parameter...\" is in the Split Line popup";
    EXPECT_TRUE(states[32799] & MF_GRAYED) << "not over a graph";
    EXPECT_TRUE(states[32798] & MF_GRAYED);
    EXPECT_TRUE(states[32796] & MF_GRAYED);
    EXPECT_TRUE(states[32772] & MF_GRAYED) << "the current view";
    EXPECT_FALSE(states[32778] & MF_GRAYED) << "Custom";
    EXPECT_FALSE(states[32781] & MF_GRAYED) << "Cursors in a snapshot";
    EXPECT_FALSE(states[32781] & MF_CHECKED);
    // Resetting depends on the cursors being shown, and the line above finds them off.
    EXPECT_TRUE(states[32801] & MF_GRAYED) << "no cursors to reset";
    EXPECT_TRUE(states[32780] & MF_CHECKED) << "grid lines on";

    // Over the numeric parameter's graph its own items; over the boolean's
    // no range.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The popup is opened on the graph's inner window, as a right click there would do; the
        // view has to find out from it which strip is meant.
        HWND graph = ::GetWindow(::GetDlgItem(view, 133 + i), GW_CHILD);
        states = PopupStates(graph, MiddleOf(graph));
        ASSERT_TRUE(states.count(32799));
        EXPECT_FALSE(states[32799] & MF_GRAYED) << "over a graph";
        // Greyed exactly for the boolean, which has no range to set; the comparison checks both
        // directions in one line.
        EXPECT_EQ((states[32798] & MF_GRAYED) != 0, i == 1) << "Manual Range...";
        EXPECT_EQ((states[32796] & MF_GRAYED) != 0, i == 1) << "auto scale not yet on";
        EXPECT_TRUE(states[32797] & MF_GRAYED) << "auto scale already off";
    }
}

TEST_F(SplitLineView, EnableCurrentParameterGoesToTheControlWithTheParameterUnderThePopup) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0], kFour[1]});
    HWND second = ::GetWindow(::GetDlgItem(view, 134), GW_CHILD);
    // The popup's states are not needed here. Opening it over the second graph is what makes the
    // view remember that parameter for the commands that follow.
    PopupStates(second, MiddleOf(second));
    {
        // Each parameter command goes to the control with the index of the
        // parameter under the popup (the second: 1); kept from the control
        // here, which would open its range dialog.
        PostedTo posted(::GetParent(view), true);
        ASSERT_TRUE(posted.Hooked());
        // The messages are sent to the view as the popup would send them, and the view posts them
        // on to the control.
        for (UINT id : {32797u, 32798u})
            ::SendMessageA(view, WM_COMMAND, id, 0);
        // The hook sees a message only when it is taken from the queue, so the pump has to run
        // while the watch is still alive.
        PumpPending();
        EXPECT_EQ(PostedTo::Of(WM_COMMAND),
                  (std::vector<PostedTo::Message>{{WM_COMMAND, 32797, 1}, {WM_COMMAND, 32798, 1}}));
    }
    ::SendMessageA(view, WM_COMMAND, 32796, 0);
    // The watch ended with the block above, so this command does reach the control and takes
    // effect.
    PumpPending();
    // The second parameter's auto scale is on now, the first's still off.
    auto states = PopupStates(second, MiddleOf(second));
    EXPECT_TRUE(states[32796] & MF_GRAYED);
    EXPECT_FALSE(states[32797] & MF_GRAYED);
    // The popup is now opened over the first strip, which shows that the command changed only the
    // parameter it was meant for.
    HWND first = ::GetWindow(::GetDlgItem(view, 133), GW_CHILD);
    states = PopupStates(first, MiddleOf(first));
    EXPECT_FALSE(states[32796] & MF_GRAYED);
    EXPECT_TRUE(states[32797] & MF_GRAYED);
}

TEST_F(SplitLineView, ResetCursorsPutsBothOnTheCurrentSampleOfTheStripUnderThePopup) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0], kFour[1]});
    Command(32781);
    HWND second = ::GetWindow(::GetDlgItem(view, 134), GW_CHILD);
    // Opening the popup does two things: it gives the states, and it makes the second strip the
    // one that the command below works on.
    const auto states = PopupStates(second, MiddleOf(second));
    EXPECT_FALSE(states.at(32801) & MF_GRAYED);
    EXPECT_TRUE(states.at(32781) & MF_CHECKED);
    ::SendMessageA(view, WM_COMMAND, 32801, 0);
    PumpPending();
    // The current sample is the first: frame -10, the load's 10 of 10 … 20.
    kvcom::com_ptr<IDispatch> graph = Graph(1);
    // Both cursors go to the same point, unlike their starting places, where their heights differ.
    for (int j = 1; j <= 2; ++j) {
        SCOPED_TRACE(j);
        kvcom::com_ptr<IDispatch> cursor = ItemOf(graph.get(), 15, j);
        EXPECT_DOUBLE_EQ(Number(cursor.get(), 1), -10);
        EXPECT_NEAR(Number(cursor.get(), 2), 10, 1e-5);
    }
    // Cursor A of the first strip keeps its starting height, the middle of 0 … 100.
    EXPECT_DOUBLE_EQ(Number(ItemOf(Graph(0).get(), 15, 1).get(), 2), 50) << "the other strip";
}

TEST_F(SplitLineView, GridLinesOffRemakesTheGraphsWithoutThem) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0]});
    // Grid lines are on without a command. This is checked before the log is cleared, so that the
    // later absence says something.
    EXPECT_TRUE(Has(AllOf(log), "object 13 4 11:True"));
    log.Clear();
    Command(32780); // "Grid Lines"
    const std::string calls = AllOf(log);
    EXPECT_TRUE(Has(calls, "object 13 4 11:False")) << calls.substr(0, 2000);
    // Not one grid line object is switched on while the graphs are made anew.
    EXPECT_FALSE(Has(calls, "object 13 4 11:True"));
}

struct PrintedPage {
    kvtest::PageContent content;
    // `more` and `bottom` are filled by PrintPage: whether a further page is wanted and where the
    // print ended.
    short more = 0;
    long bottom = 0;
    // Starts as a failure, so a page whose drawing function was not run cannot pass for a printed
    // one.
    HRESULT hr = E_FAIL;
};

PrintedPage PrintInto(IDiagnosticPrint* print, long page, long fit, RECT area) {
    PrintedPage out;
    // RecordPage runs the function on a device context of its own and returns what was drawn. The
    // HRESULT and the two out values leave through the captured `out`.
    out.content = kvtest::RecordPage(
        [&](HDC dc) {
            out.hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), page,
                                      fit, area.left, area.top, area.right, area.bottom, &out.more,
                                      &out.bottom);
        },
        true);
    return out;
}

TEST_F(SplitLineView, EveryPageShowsTheSamePictureAndAShortPageAsksForTheNext) {
    ::MoveWindow(host, 0, 0, 900, 800, TRUE);
    Feed({kFour[0], kFour[1]});
    SizeClient(600, 400);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    // Heights go downwards as negative numbers: the page begins at -100 and ends at -20000, so
    // bottom is less than top.
    const RECT page{0, -100, 20000, -20000};
    PrintedPage one = PrintInto(print.get(), 1, 0, page);
    // The same area with another page number. The picture must land in the same place, since the
    // view is a single picture and not a list that continues.
    PrintedPage two = PrintInto(print.get(), 2, 0, page);
    ASSERT_EQ(Hr{S_OK}, Hr{one.hr});
    EXPECT_EQ(one.more, 0);
    ASSERT_EQ(one.content.pictures.size(), 1u);
    ASSERT_EQ(two.content.pictures.size(), 1u);
    // The picture has the size of the view's client area, set to 600 x 400 above.
    EXPECT_EQ(one.content.pictures[0].sourceWidth, 600);
    EXPECT_EQ(one.content.pictures[0].sourceHeight, 400);
    EXPECT_EQ(one.content.pictures[0].to.top, two.content.pictures[0].to.top);
    EXPECT_EQ(one.content.pictures[0].to.bottom, two.content.pictures[0].to.bottom);
    EXPECT_EQ(one.bottom, two.bottom);
    // The area is 1000 units high, against 19900 before. With `fit` at 0 the picture is not shrunk
    // into it; the page stays empty and a further one is asked for.
    PrintedPage low = PrintInto(print.get(), 3, 0, RECT{0, -100, 20000, -1100});
    EXPECT_NE(low.more, 0) << "too short without fitting: the next page";
    EXPECT_TRUE(low.content.pictures.empty());
    EXPECT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
}

} // namespace
