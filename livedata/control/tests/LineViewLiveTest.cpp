// The multi-line view of the control's own class on a live recording, with
// the display kit's call log: a repaint without a new frame draws again but
// appends nothing, the next frame appends one point per curve, and a jump
// of several frames reloads the curves from the record.
#include "InProcessSupport.h"
#include "KitViewTestSupport.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/TestSupport.h"

#include <memory>

namespace {

using kvtest::Hr;
using namespace kvlink;
using kitviews::CountOf;

class LineViewLive : public linktest::InProcessControl {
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
        for (const wchar_t* label : {L"RPM", L"Load"}) {
            auto p = std::make_unique<CParameterInfo>();
            p->ParamType = PARAM_TYPE_NUMERIC;
            p->Label = label;
            p->PlotMax = 8000;
            p->DisplayMax = 8000;
            m_params.Append(std::move(p));
        }
    }
    void TearDown() override {
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    void Feed(long frames) {
        for (long k = 0; k < frames; ++k, ++m_fed) {
            auto s = std::make_unique<CSample>();
            s->Time = 100 * m_fed;
            for (int i = 0; i < 2; ++i) {
                CSampleValue v;
                v.Value = 800 + m_fed + i;
                s->Values.Append(v);
            }
            ASSERT_EQ(Hr{S_OK}, Hr{Record().AddLiveSample(std::move(s), m_params, m_header)});
        }
    }
    HWND View() const {
        HWND surface = ::GetWindow(m_host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            char name[64] = {};
            ::GetClassNameA(c, name, sizeof name);
            if (std::string(name) == "KvMultiLineView")
                return c;
        }
        return nullptr;
    }
    void Repaint(HWND view) {
        ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        kvtest::PumpFor(10);
    }

    kitviews::KitLog log;
    HWND m_frame = nullptr, m_host = nullptr;
    OwnedList<CParameterInfo> m_params;
    CDataContent m_header;
    long m_fed = 0;
};

TEST_F(LineViewLive, ACurveGrowsByOnePointPerNewFrameAndIsReloadedAfterAJump) {
    Feed(5);
    object->SwitchView(kViewMultiLine);
    kvtest::PumpFor(20);
    HWND view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(::GetDlgItem(view, 174), nullptr) << "the graph";
    Repaint(view);

    log.Clear();
    Repaint(view);
    Repaint(view);
    std::string calls = log.All();
    EXPECT_EQ(CountOf(calls, "plot 23 1 5:"), 0) << "no new frame, no new point: " << calls;
    EXPECT_EQ(CountOf(calls, "plot 19 1"), 0);

    log.Clear();
    Feed(1);
    Repaint(view);
    calls = log.All();
    EXPECT_EQ(CountOf(calls, "plot 23 1 5:"), 2) << "one point on each curve: " << calls;
    EXPECT_EQ(CountOf(calls, "plot 19 1"), 0);

    log.Clear();
    Feed(3); // drawn only once the three are in
    Repaint(view);
    calls = log.All();
    EXPECT_EQ(CountOf(calls, "plot 23 1 5:"), 0) << calls;
    EXPECT_EQ(CountOf(calls, "plot 19 1"), 2) << "both curves reloaded";
    EXPECT_EQ(CountOf(calls, "plot 23 1 8197:- 8197:-"), 2);
}

} // namespace
