// The split-line view made in the test's own window over the control's
// record: as the "Line Graph" of a custom-data slot (the slot's one
// parameter in the slot's colour, no buttons, scroll bars or cursors, its
// popup without the standalone view's items), a layout that failed tried
// again at the next size, and stored cursor places the view takes or
// replaces.
#include "InProcessSupport.h"
#include "PopupStates.h"

#include "SplitLineCursors.h"
#include "SplitLineView.h"

#include "kvatlwin/AxHost.h"
#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/GraphCalls.h"
#include "kvdisplay/GraphControlIds.h"
#include "kvtesting/DisplayKitLog.h"
#include "kvtesting/TestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using namespace kvlink;

// The returned object owns the string. Used as a temporary in a call, it lives until that call has
// returned.
kvcom::unique_bstr Bstr(const wchar_t* text) {
    return kvcom::unique_bstr(::SysAllocString(text));
}

// Fills a snapshot through the control's own methods and leaves the windows to the tests: each
// makes a CSplitLineView of its own in m_frame, with the control as the view's owner.
class SplitLineSlot : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame =
            ::CreateWindowExA(0, "STATIC", "line graph slot", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                              20, 500, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        // Six line-graph slots, parameter i in slot i.
        ASSERT_EQ(Hr{S_OK}, Hr{object->SetRecordDataType(0)});
        // Initialize opens the data set; parameters, samples and views follow, and Complete closes
        // it as the last call.
        ASSERT_EQ(Hr{S_OK}, Hr{object->Initialize()});
        // The six parameters have the same range and texts and differ only in their index, so a
        // slot is told from another by its plot's colour.
        for (UINT i = 0; i < 6; ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{object->AddParameterInfo(
                                    FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, i, 0, 100,
                                    Bstr(L"Load").get(), Bstr(L"ON").get(), Bstr(L"OFF").get())});
        // Five frames, 0 to 4, with times 0 to 400 and the values 0, 10, 20, 30 and 40, the same
        // for all six parameters.
        for (long k = 0; k < 5; ++k) {
            ULONG n = 0;
            ASSERT_EQ(Hr{S_OK}, Hr{object->AddSnapshotSample(k * 100, nullptr, VARIANT_FALSE, 0, 0,
                                                             0, 0, &n)});
            // n is the number just returned for this sample; it tells the control which sample the
            // value belongs to.
            for (UINT i = 0; i < 6; ++i)
                ASSERT_EQ(Hr{S_OK}, Hr{object->AddSampleValue(n, 1, static_cast<float>(10 * k),
                                                              Bstr(L"%").get())});
        }
        for (UINT i = 0; i < 6; ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{object->AddCustomViewParameter(E_VIEW_TYPE_SPLIT_LINE, i)});
        ASSERT_EQ(Hr{S_OK}, Hr{object->SetCurrentView(E_VIEW_TYPE_CUSTOM_DATA)});
        ASSERT_EQ(Hr{S_OK}, Hr{object->Complete()});
    }
    void TearDown() override {
        // The tests have destroyed their views by now, so the frame goes as an empty window,
        // before the base's TearDown.
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    HWND m_frame = nullptr;
    kvtest::DisplayKitLog log;
};

// Compares whole lines, so "plot 14 4 3:13260" is not found in a line with a longer number.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(SplitLineSlot, ALineGraphSlotShowsItsParameterInTheSlotsColourWithoutTheStandaloneParts) {
    struct Case {
        long slot;
        const char* colour;
    };
    // The colours are as the log prints them; in hex 8421376 is 0x808000, 32896 is 0x008080 and
    // 13260 is 0x0033CC. The high slots 4 and 5 come first, then slot 0.
    for (const Case c : {Case{4, "plot 14 4 3:8421376"}, Case{5, "plot 14 4 3:32896"},
                         Case{0, "plot 14 4 3:13260"}}) {
        SCOPED_TRACE(c.slot);
        log.Clear();
        // A new view for each case, on the stack. It works on the control as its owner, so the
        // control has to outlive it.
        CSplitLineView view(*static_cast<IViewOwner*>(object.get()));
        // The slot is set before the window is made and the data loaded, because LoadData lays the
        // view out and needs to know by then that it is a slot.
        view.SetSlot(c.slot);
        // Smaller than a standalone view's content: a slot has no scroll bars.
        ASSERT_TRUE(view.Create(m_frame, RECT{0, 0, 300, 120}));
        ASSERT_EQ(Hr{S_OK}, Hr{view.LoadData(0)});
        EXPECT_TRUE(view.IsLoaded());
        HWND w = view.Window();
        // Graph windows have ids from 133 and strip buttons from 176, counted by strip. A slot has
        // the first graph only.
        EXPECT_NE(::GetDlgItem(w, 133), nullptr);
        EXPECT_EQ(::GetDlgItem(w, 134), nullptr) << "one parameter";
        EXPECT_EQ(::GetDlgItem(w, 176), nullptr) << "no strip button";
        EXPECT_EQ(::GetWindowLongA(w, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
        const std::vector<std::string> lines = log.Lines();
        EXPECT_TRUE(Has(lines, c.colour));
        EXPECT_TRUE(Has(lines, "object 13 4 11:True")) << "grid lines always";
        EXPECT_FALSE(Has(lines, "cursor 5 4 3:4")) << "no measuring cursors";
        // The view answers these two messages with an HRESULT as the message result. E_FAIL is
        // negative and is widened with its sign, so the comparison with the LRESULT holds.
        EXPECT_EQ(::SendMessageA(w, 1042, 0, 1), E_FAIL) << "Cursors is the standalone view's";
        EXPECT_EQ(::SendMessageA(w, 1043, 0, 0), E_FAIL);
        // Without measuring cursors there is no state to store, and the call says so with an
        // error.
        EXPECT_EQ(Hr{E_FAIL}, Hr{view.SaveCursorState()});

        RECT r{};
        ::GetWindowRect(w, &r);
        // The popup is asked for just inside the window's corner, in screen coordinates. The
        // result maps each command id to its menu state flags.
        auto states = linktest::PopupStates(w, POINT{r.left + 3, r.top + 3});
        for (UINT id : {32779u, 32780u, 32781u, 32801u, 32778u})
            EXPECT_TRUE(states[id] & MF_GRAYED) << id;
        EXPECT_FALSE(states[32772] & MF_GRAYED) << "Split Line switches the whole view";
        // The window has to go before the view object leaves its scope and before the next case
        // makes its own window in the frame. The qualified name calls the base class's function
        // directly.
        view.CMeterViewBase::DestroyWindow();
    }
}

// A class object for the graph's class id that makes nothing: the graph
// control cannot be had while it is registered.
class RefusingFactory : public IClassFactory {
public:
    // The comma stores the pointer and then returns the code. No reference is counted, since the
    // object's life does not depend on it.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory)
            return *out = static_cast<IClassFactory*>(this), S_OK;
        return *out = nullptr, E_NOINTERFACE;
    }
    // Fixed counts: the factory is a local of the test, and a count that reached zero must not
    // delete it. It has to be revoked before the test ends.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The out pointer is cleared as COM asks of a failing call. E_OUTOFMEMORY is the code the test
    // looks for in the result of LoadData.
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** out) override {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

TEST_F(SplitLineSlot, AViewWhoseGraphCouldNotBeMadeTriesAgainAtItsNextSize) {
    RefusingFactory refusing;
    DWORD cookie = 0;
    // With REGCLS_MULTIPLEUSE the registration serves repeated requests and stays until it is
    // revoked by the cookie, so the refusal covers the whole first try at a layout.
    ASSERT_EQ(Hr{S_OK},
              Hr{::CoRegisterClassObject(kvdisplay::graphctl::kClsid, &refusing,
                                         CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)});
    CSplitLineView view(*static_cast<IViewOwner*>(object.get()));
    view.SetSlot(1);
    ASSERT_TRUE(view.Create(m_frame, RECT{0, 0, 300, 120}));
    EXPECT_EQ(Hr{E_OUTOFMEMORY}, Hr{view.LoadData(0)}) << "the creation's own error";
    // The window itself survives the failure, without children; it is the window that the later
    // resize reaches.
    EXPECT_FALSE(view.IsLoaded());
    EXPECT_EQ(::GetDlgItem(view.Window(), 133), nullptr) << "nothing of the failed layout stays";
    ::CoRevokeClassObject(cookie);

    ::SetWindowPos(view.Window(), nullptr, 0, 0, 320, 140, SWP_NOMOVE | SWP_NOZORDER);
    // The size has changed from 300 x 120 to 320 x 140, and the class object was revoked before
    // that. LoadData is not called a second time: the view makes up for the failed layout out of
    // its own size handling.
    kvtest::PumpFor(20);
    EXPECT_TRUE(view.IsLoaded()) << "laid out again at the new size";
    EXPECT_NE(::GetDlgItem(view.Window(), 133), nullptr);
    view.CMeterViewBase::DestroyWindow();
}

// Cursors stored in the record's entries: a place within ±24000 frames is
// taken, one beyond it or unset is replaced by the first frame; a y outside
// the range by the default.
TEST_F(SplitLineSlot, StoredCursorPlacesBeyondTheFrameLimitOrTheRangeGiveTheDefaults) {
    // SetUp left the custom-data view current. These tests make the standalone view, so the
    // control and the record are both switched to the split line first.
    ASSERT_EQ(Hr{S_OK}, Hr{object->SetCurrentView(E_VIEW_TYPE_SPLIT_LINE)});
    Record().SetCurrentView(kViewSplitLine);
    // GetSplitLineParameters hands out a pointer to the record's own entries, so the writes below
    // change the record. They come before LoadData, where the view takes the stored places over.
    std::vector<SplitLineEntry>* entries = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{Record().GetSplitLineParameters(&entries, nullptr)});
    ASSERT_FALSE(entries->empty());
    SplitLineEntry& e = (*entries)[0];
    e.Cursor = 1;
    e.Cursor1X = 30000; // beyond the limit
    e.Cursor1Y = 20;
    e.Cursor2X = 3;
    e.Cursor2Y = 150; // above 0 … 100
    CSplitLineView view(*static_cast<IViewOwner*>(object.get()));
    ASSERT_TRUE(view.Create(m_frame, RECT{0, 0, 400, 200}));
    ASSERT_EQ(Hr{S_OK}, Hr{view.LoadData(0)});
    // A borrowed pointer: it is not released here and must not be used once the view's window is
    // destroyed.
    IDispatch* graph = view.GraphControl(0);
    ASSERT_NE(graph, nullptr);
    // Cursors are counted from 1. The returned pointer holds its own reference for as long as the
    // calling expression needs it.
    auto cursor = [&](int j) {
        kvcom::com_ptr<IDispatch> c;
        kvdisplay::graph::Item(graph, kvdisplay::graphctl::kCursors, j, c.put());
        return c;
    };
    // Property 1 of a cursor is its x and property 2 its y. Cursor 1 loses its x of 30000 but
    // keeps its y of 20; cursor 2 keeps its x of 3 but loses its y of 150, so each place is judged
    // by itself.
    EXPECT_DOUBLE_EQ(splitcursors::ReadNumber(cursor(1).get(), 1), 0) << "the first frame";
    EXPECT_DOUBLE_EQ(splitcursors::ReadNumber(cursor(1).get(), 2), 20);
    EXPECT_DOUBLE_EQ(splitcursors::ReadNumber(cursor(2).get(), 1), 3);
    EXPECT_DOUBLE_EQ(splitcursors::ReadNumber(cursor(2).get(), 2), 25) << "the default of 0 … 100";
    view.CMeterViewBase::DestroyWindow();
}

// Apart, each cursor's label takes the side its quadrant gives: right of the
// middle 4 above and 7 below, left of it 3 above and 6 below.
TEST_F(SplitLineSlot, ALabelTakesTheSideOfItsQuadrant) {
    ASSERT_EQ(Hr{S_OK}, Hr{object->SetCurrentView(E_VIEW_TYPE_SPLIT_LINE)});
    Record().SetCurrentView(kViewSplitLine);
    // Frames 0 … 4 (middle 2), 0 … 100 (middle 50).
    const struct {
        // The stored places of cursors A and B, followed by the label code expected for each.
        double ax, ay, bx, by;
        int codeA, codeB;
    } cases[] = {{3, 80, 1, 20, 4, 6}, {1, 80, 3, 20, 3, 7}};
    // The two cases together reach all four codes: (3, 80) lies right and above for 4, (1, 20)
    // left and below for 6, (1, 80) left and above for 3 and (3, 20) right and below for 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeA);
        // The entries are asked for again in each round, since a view has worked on the record in
        // between.
        std::vector<SplitLineEntry>* entries = nullptr;
        ASSERT_EQ(Hr{S_OK}, Hr{Record().GetSplitLineParameters(&entries, nullptr)});
        SplitLineEntry& e = (*entries)[0];
        e.Cursor = 1;
        e.Cursor1X = c.ax;
        e.Cursor1Y = c.ay;
        e.Cursor2X = c.bx;
        e.Cursor2Y = c.by;
        CSplitLineView view(*static_cast<IViewOwner*>(object.get()));
        ASSERT_TRUE(view.Create(m_frame, RECT{0, 0, 400, 200}));
        ASSERT_EQ(Hr{S_OK}, Hr{view.LoadData(0)});
        ::UpdateWindow(view.Window());
        // The view was made to paint just before; the label codes are read only after that.
        IDispatch* graph = view.GraphControl(0);
        ASSERT_NE(graph, nullptr);
        // Label k is an annotation of the graph. Its child object 6 is the caption, and the
        // caption's property 6 holds the side code, so the way there takes two steps.
        auto code = [&](int k) {
            kvcom::com_ptr<IDispatch> label, caption;
            kvdisplay::graph::Item(graph, kvdisplay::graphctl::kAnnotations, k, label.put());
            if (label)
                kvdisplay::calls::GetChildObject(label.get(), 6, caption.put());
            return splitcursors::ReadNumber(caption.get(), 6);
        };
        EXPECT_DOUBLE_EQ(code(1), c.codeA);
        EXPECT_DOUBLE_EQ(code(2), c.codeB);
        view.CMeterViewBase::DestroyWindow();
    }
}

// Two cursors at one point: their labels' boxes overlap, so label 1 takes
// the first of 6, 3, 7, 4 that clears label 2's box inside the ranges.
TEST_F(SplitLineSlot, TwoCursorsAtOnePointMoveTheFirstLabelAside) {
    ASSERT_EQ(Hr{S_OK}, Hr{object->SetCurrentView(E_VIEW_TYPE_SPLIT_LINE)});
    Record().SetCurrentView(kViewSplitLine);
    std::vector<SplitLineEntry>* entries = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{Record().GetSplitLineParameters(&entries, nullptr)});
    SplitLineEntry& e = (*entries)[0];
    e.Cursor = 1;
    // Both cursors stand at (0, 20), so both labels would get code 6 by their quadrant alone, and
    // the two boxes would cover each other.
    e.Cursor1X = e.Cursor2X = 0;
    e.Cursor1Y = e.Cursor2Y = 20;
    CSplitLineView view(*static_cast<IViewOwner*>(object.get()));
    ASSERT_TRUE(view.Create(m_frame, RECT{0, 0, 400, 200}));
    ASSERT_EQ(Hr{S_OK}, Hr{view.LoadData(0)});
    ::UpdateWindow(view.Window());
    IDispatch* graph = view.GraphControl(0);
    ASSERT_NE(graph, nullptr);
    auto code = [&](int k) {
        kvcom::com_ptr<IDispatch> label, caption;
        kvdisplay::graph::Item(graph, kvdisplay::graphctl::kAnnotations, k, label.put());
        if (label)
            kvdisplay::calls::GetChildObject(label.get(), 6, caption.put());
        return splitcursors::ReadNumber(caption.get(), 6);
    };
    // Frames 0 … 4 (middle 2), 0 … 100 (middle 50): both below and left, 6.
    EXPECT_DOUBLE_EQ(code(1), 3) << "6 overlaps label 2; 3, below the point, clears it";
    // Only label 1 moves. Label 2 keeps the code of its quadrant.
    EXPECT_DOUBLE_EQ(code(2), 6);
    EXPECT_DOUBLE_EQ(code(3), 3) << "the difference label";
    view.CMeterViewBase::DestroyWindow();
}

// A plain TEST without the fixture: the function works on two texts and needs neither control nor
// window.
TEST(SplitLineTexts, AValueBoxShowsTheValueThenItsUnitsWithoutTheirOuterBlanks) {
    const struct {
        const wchar_t *value, *units, *shown;
    } cases[] = {{L"2850", L"rpm", L"2850 rpm"},
                 {L"47.5", L"", L"47.5 "},
                 {L"12.0", L"  % ", L"12.0 %"},
                 {L"ON", L"\t", L"ON "}};
    for (const auto& c : cases)
        EXPECT_EQ(splitcursors::ValueBoxText(c.value, c.units), c.shown) << c.shown;
}

} // namespace
