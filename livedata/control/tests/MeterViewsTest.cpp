// Views 2, 3 and 5 of the real control hosted by ProgID and fed a snapshot
// through IDataSet, on the display kit's stand-ins: the bars' and gauges'
// host windows where the layout puts them, the controls set up as the kit's
// call log shows, a boolean as a state label window, the digital panels
// drawn by the view, and the page image printed (deferred once, then
// shrunk) and exported.
#include "KitViewTestSupport.h"
#include "LinkTestSupport.h"

#include "kvcom/Variant.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::Picture;
using linktest::ReadDib;
using linktest::RealClassObject;
using namespace kitviews;

struct Param {
    const wchar_t* label;
    _PARAMTYPE type;
    float value;
    const wchar_t* text;
};

class MeterViews : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    MeterViews()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override { m_real.reset(); }

    // A snapshot (or freeze frame) whose view `type` shows the parameters.
    void Feed(_VIEWTYPES_ type, const std::vector<Param>& params, const char* viewClass,
              long dataType = 0) {
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(dataType)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        for (UINT i = 0; i < params.size(); ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddParameterInfo(FORMAT_TYPE_DECIMAL, params[i].type, i, 0,
                                                         1000, Bstr(params[i].label).get(),
                                                         Bstr(L"ON").get(), Bstr(L"OFF").get())});
        ULONG n = 99;
        if (dataType == 2)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddFreezeFrameSample(0, &n)});
        else
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddSnapshotSample(0, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n)});
        for (const Param& p : params)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddSampleValue(n, 1, p.value, Bstr(p.text).get())});
        for (UINT i = 0; i < params.size(); ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddViewParameter(type, i)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->SetCurrentView(type)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        PumpPending();
        HWND surface = ::GetWindow(host, GW_CHILD);
        view = nullptr;
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == viewClass)
                view = c;
        ASSERT_NE(view, nullptr) << viewClass;
        PumpPending();
    }

    // The view's client made w x h (it lays itself out again).
    void SizeClient(long w, long h) {
        RECT r{0, 0, w, h};
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(view, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongA(view, GWL_EXSTYLE)));
        ::SetWindowPos(view, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::UpdateWindow(view);
        PumpPending();
        RECT c{};
        ::GetClientRect(view, &c);
        ASSERT_EQ(c.right, w);
        ASSERT_EQ(c.bottom, h);
    }

    Picture Exported() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        if (!exporter)
            return {};
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
        kvcom::unique_variant data;
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->Export(1, data.put())});
        Picture p;
        if (data.get()->vt == VT_I4 && data.get()->lVal)
            p = ReadDib(reinterpret_cast<const BYTE*>(static_cast<INT_PTR>(data.get()->lVal)));
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
        return p;
    }

    HWND view = nullptr;
    KitLog log;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(MeterViews, ThreeBarsLieInTheirColumnsSetUpAsTheKitLogShowsWithABooleanAsStateLabels) {
    ::MoveWindow(host, 0, 0, 900, 600, TRUE);
    Feed(E_VIEW_TYPE_BAR_GRAPH,
         {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"},
          {L"Coolant", PARAM_TYPE_NUMERIC, 90, L"C"},
          {L"MIL", PARAM_TYPE_BOOLEAN, 1, L""}},
         "KvBarGraphView");
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    log.Clear();
    // 600 x 420 takes the content height (3 x 135 + 20 by 420) without bars:
    // columns 200 wide, inner 180 x 400, bars 140 wide 30 in, from y 10 +
    // 400 / 50 for 400 x 84 / 100.
    SizeClient(600, 420);
    EXPECT_FALSE(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HWND child = ::GetDlgItem(view, 116 + i);
        ASSERT_NE(child, nullptr);
        const RECT r = ChildRect(view, child);
        EXPECT_EQ(r.left, i * 200 + 30);
        EXPECT_EQ(r.right - r.left, 140);
        EXPECT_EQ(r.top, 18);
        EXPECT_EQ(r.bottom, 18 + 336);
    }
    EXPECT_EQ(ClassOf(::GetDlgItem(view, 118)), "KvStateLabelWnd");
    HWND labels = ::GetDlgItem(view, 118);
    // Stacked: a 28-wide caption column, then the two labels above and below the middle.
    HWND first = ::GetDlgItem(labels, 194), second = ::GetDlgItem(labels, 195);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(::GetWindowLongA(first, GWL_STYLE) & WS_DLGFRAME);
    EXPECT_EQ(ChildRect(labels, first).bottom, ChildRect(labels, second).top);

    const std::string calls = log.All();
    EXPECT_TRUE(Has(calls, " 15 1 3:17")) << calls.substr(0, 2000);
    EXPECT_TRUE(Has(calls, " 5 4 3:8454143")) << "lit colour 0x80FFFF";
    EXPECT_TRUE(Has(calls, " 6 4 3:16777215"));
    EXPECT_TRUE(Has(calls, " 2 4 11:True")) << "the boolean's first label lit";
    EXPECT_TRUE(Has(calls, " 267 1 3:11")) << "a bar at 16 bpp or more";
    EXPECT_TRUE(Has(calls, " -513 4 3:16777215"));
    EXPECT_TRUE(Has(calls, " 9 4 3:65280")) << "the minimum marker";
    EXPECT_TRUE(Has(calls, " 4 4 3:13349801")) << "its edge 0xCBB3A9";
    EXPECT_TRUE(Has(calls, " 9 4 3:255")) << "the maximum marker";
    EXPECT_TRUE(Has(calls, " 257 4 5:1500")) << "the value";
    EXPECT_TRUE(Has(calls, " 4 4 3:8421376")) << "bar 1 is 0x808000";
}

TEST_F(MeterViews, OneGaugeFillsItsCellAndFiveAnalogMetersAskForTheirContentSize) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    Feed(E_VIEW_TYPE_GAUGE, {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"}},
         "KvGaugeMeterView");
    log.Clear();
    SizeClient(400, 300);
    HWND meter = ::GetDlgItem(view, 124);
    ASSERT_NE(meter, nullptr);
    const RECT r = ChildRect(view, meter);
    EXPECT_EQ(r.left, 29);
    EXPECT_EQ(r.top, 52);
    EXPECT_EQ(r.right - r.left, 342);
    EXPECT_EQ(r.bottom - r.top, 182);
    EXPECT_TRUE(Has(log.All(), " 267 1 3:7")) << "a gauge at 16 bpp or more";
    const Picture p = Exported();
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.height, 300);
    EXPECT_EQ(p.At(10, 10), RGB(0, 0, 0)) << "the cell's frame";
    EXPECT_EQ(p.At(29 + 5, 239 + 20), RGB(255, 255, 255)) << "the value box";
}

TEST_F(MeterViews, FiveAnalogMetersInASmallerClientScrollOverTheirContent) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    std::vector<Param> five;
    for (int i = 0; i < 5; ++i)
        five.push_back({L"Load", PARAM_TYPE_NUMERIC, 10.0f * static_cast<float>(i), L"%"});
    Feed(E_VIEW_TYPE_ANALOG_METER, five, "KvGaugeMeterView");
    ::SetWindowPos(view, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
              WS_HSCROLL | WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_RANGE};
    ::GetScrollInfo(view, SB_HORZ, &si);
    EXPECT_GE(si.nMax, 1220);
    // Three meters on top, two below left, laid out over the content.
    EXPECT_EQ(ChildRect(view, ::GetDlgItem(view, 127)).left,
              ChildRect(view, ::GetDlgItem(view, 124)).left);
    EXPECT_GT(ChildRect(view, ::GetDlgItem(view, 127)).top,
              ChildRect(view, ::GetDlgItem(view, 124)).top);
}

TEST_F(MeterViews, ADigitalPanelHasItsValueMinimumAndMaximumBoxesWhereTheLayoutPutsThem) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    Feed(E_VIEW_TYPE_DIGITAL_METER, {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"}},
         "KvDigitalMeterView");
    SizeClient(400, 300);
    const Picture p = Exported();
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.height, 300);
    EXPECT_EQ(p.At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(p.At(11, 11), RGB(0, 0, 0));
    EXPECT_NE(p.At(12, 12), RGB(0, 0, 0)) << "a 2-pixel frame";
    // The value box 283 x 55 at (58, 77): its outline, white inside, black text.
    EXPECT_NE(p.At(58, 100), ::GetSysColor(COLOR_BTNFACE)) << "its sunken edge";
    EXPECT_EQ(p.At(57, 100), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(p.Count(RECT{62, 81, 337, 128}, RGB(255, 255, 255)), 0);
    EXPECT_GT(p.Count(RECT{62, 81, 337, 128}, RGB(0, 0, 0)), 0);
    // MIN 113 x 41 at (29, 177) in green, MAX at (258, 177) in red.
    EXPECT_GT(p.Count(RECT{31, 179, 140, 216}, RGB(0, 128, 0)), 0);
    EXPECT_GT(p.Count(RECT{260, 179, 369, 216}, RGB(255, 0, 0)), 0);
    EXPECT_EQ(p.At(371 + 3, 190), ::GetSysColor(COLOR_BTNFACE)) << "the MAX box ends at 371";
}

TEST_F(MeterViews, AFreezeFrameDigitalPanelHasNoMinimumOrMaximumBoxes) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    Feed(E_VIEW_TYPE_DIGITAL_METER, {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"}},
         "KvDigitalMeterView", 2);
    SizeClient(400, 300);
    const Picture frozen = Exported();
    ASSERT_EQ(frozen.width, 400);
    EXPECT_EQ(frozen.Count(RECT{31, 179, 140, 216}, RGB(255, 255, 255)), 0);
    EXPECT_EQ(frozen.Count(RECT{31, 179, 140, 216}, RGB(0, 128, 0)), 0);
}

struct PrintCase {
    _VIEWTYPES_ type;
    const char* cls;
};

class MeterPrinting : public MeterViews, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(MeterPrinting, TheViewPrintsItsPictureDeferringItOnceThenShrinkingItAndExportsIt) {
    const PrintCase c = GetParam();
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    {
        Feed(c.type,
             {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"},
              {L"Coolant", PARAM_TYPE_NUMERIC, 90, L"C"}},
             c.cls);
        SizeClient(600, 500);
        kvcom::com_ptr<IDiagnosticPrint> print;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
        PrintedPage p = PrintInto(print.get(), 1, 0, RECT{0, -100, 20000, -20000});
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_EQ(p.more, 0);
        ASSERT_EQ(p.content.pictures.size(), 1u);
        EXPECT_EQ(p.content.pictures[0].sourceWidth, 600);
        EXPECT_EQ(p.content.pictures[0].sourceHeight, 500);
        EXPECT_EQ(p.bottom, p.content.pictures[0].to.bottom);

        const RECT low{0, -100, 20000, -1100};
        p = PrintInto(print.get(), 1, 0, low);
        EXPECT_NE(p.more, 0) << "too low: another page";
        EXPECT_TRUE(p.content.pictures.empty());
        p = PrintInto(print.get(), 2, 0, low);
        EXPECT_EQ(p.more, 0) << "too low again: shrunk onto it";
        ASSERT_EQ(p.content.pictures.size(), 1u);
        EXPECT_EQ(std::labs(p.content.pictures[0].to.bottom - p.content.pictures[0].to.top), 1000);

        const Picture exported = Exported();
        EXPECT_EQ(exported.width, 600);
        EXPECT_EQ(exported.height, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, MeterPrinting,
                         ::testing::Values(PrintCase{E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView"},
                                           PrintCase{E_VIEW_TYPE_GAUGE, "KvGaugeMeterView"},
                                           PrintCase{E_VIEW_TYPE_DIGITAL_METER,
                                                     "KvDigitalMeterView"}));

} // namespace
