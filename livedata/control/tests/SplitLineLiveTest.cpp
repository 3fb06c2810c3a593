// The split-line view over a live recording, in the control's own window
// on the graph stand-in: one point per new frame, a jump of frames reloads
// the plot, and a repaint without a new frame adds nothing.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/DisplayKitLog.h"
#include "kvtesting/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using namespace kvlink;

// The kit's logged calls that begin with prefix.
std::vector<std::string> LinesOf(const kvtest::DisplayKitLog& log, const std::string& prefix) {
    // A line shorter than the prefix simply does not match. A blank at the end of the prefix
    // closes its last number: "plot 23 1 " does not take in a method called with 10.
    std::vector<std::string> out;
    for (const std::string& l : log.Lines())
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

// Holds a real control in a host window inside a frame and feeds its record directly, without a
// live connection. The tests read the result from the kit's call log.
class SplitLineLive : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame =
            ::CreateWindowExA(0, "STATIC", "split line live", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                              20, 800, 600, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 780, 560, m_frame,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(
                                static_cast<IKelvarinLinkController2*>(object.get()), m_host)});
        // The one parameter that each fed sample has a value for.
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = PARAM_TYPE_NUMERIC;
        p->Label = L"RPM";
        p->PlotMax = 8000;
        m_params.Append(std::move(p));
    }
    void TearDown() override {
        // Destroying the frame takes the host and the view with it. It comes before the base's
        // TearDown, and the pump lets messages still queued be handled first.
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    // The count goes on over several calls, so the samples form one recording: after Feed(5) the
    // next sample has time 500 and value 805. An ASSERT that fails in here leaves only this
    // helper, not the test.
    void Feed(long frames) {
        for (long k = 0; k < frames; ++k, ++m_fed) {
            auto s = std::make_unique<CSample>();
            s->Time = 100 * m_fed;
            CSampleValue v;
            v.Value = 800 + m_fed;
            v.Flags = 1;
            s->Values.Append(v);
            ASSERT_EQ(Hr{S_OK}, Hr{Record().AddLiveSample(std::move(s), m_params, m_header)});
        }
    }
    // The view is a grandchild of the host, below the control's surface window. It is looked up at
    // each call, and the result is null until the control has made it.
    HWND View() {
        HWND surface = ::GetWindow(m_host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            char name[64] = {};
            ::GetClassNameA(c, name, sizeof name);
            if (std::string(name) == "KvSplitLineView")
                return c;
        }
        return nullptr;
    }
    void Paint() {
        ::UpdateWindow(View());
        kvtest::PumpFor(20);
    }

    HWND m_frame = nullptr, m_host = nullptr;
    OwnedList<CParameterInfo> m_params;
    CDataContent m_header;
    // Samples fed so far, which is also the frame number of the next one.
    long m_fed = 0;
    kvtest::DisplayKitLog log;
};

TEST_F(SplitLineLive, OnePointPerNewFrameAJumpReloadsAndARepaintAddsNothing) {
    // Frames 0 to 4 are in the record before the view exists, so it finds them all when it loads.
    Feed(5);
    ::SendMessageW(object->m_hWnd, WM_COMMAND, IDM_VIEW_SPLIT_LINE, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return View() != nullptr; }));
    Paint();
    EXPECT_TRUE(LinesOf(log, "plot 4 4 ") == std::vector<std::string>{"plot 4 4 2:1"})
        << "a live plot";
    // Clearing between the steps lets each check see only the calls of its own step.
    log.Clear();

    Feed(1);
    Paint();
    const auto one = LinesOf(log, "plot 23 1 ");
    ASSERT_EQ(one.size(), 1u) << "one new point";
    // In the log a value stands behind its variant type, and 5 is VT_R8: a single point goes to
    // the plot as two plain doubles. The sixth sample has the value 800 + 5 = 805.
    EXPECT_EQ(one[0].substr(0, 12), "plot 23 1 5:");
    EXPECT_NE(one[0].find(" 5:805"), std::string::npos) << one[0];
    log.Clear();

    ::InvalidateRect(View(), nullptr, FALSE);
    Paint();
    EXPECT_TRUE(LinesOf(log, "plot 23 ").empty()) << "the same frame again adds nothing";
    EXPECT_TRUE(LinesOf(log, "plot 19 ").empty());

    // Frames 6, 7 and 8 arrive before the view paints, so it finds three new frames at its next
    // paint and not one.
    Feed(3);
    Paint();
    EXPECT_EQ(LinesOf(log, "plot 19 1").size(), 1u) << "three frames at once: the plot is reloaded";
    const auto reload = LinesOf(log, "plot 23 1 ");
    ASSERT_EQ(reload.size(), 1u);
    // 8197 is VT_ARRAY | VT_R8 (8192 + 5): the reload hands over the x and the y values as two
    // arrays in one call instead of adding three single points.
    EXPECT_EQ(reload[0], "plot 23 1 8197:- 8197:-");
}

} // namespace
