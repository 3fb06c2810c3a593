// The multi-line view of the control's own class on a live recording, with
// the display kit's call log: a repaint without a new frame draws again but
// appends nothing, the next frame appends one point per curve, and a jump
// of several frames reloads the curves from the record; a graph that could
// not be made is made at the next resize.
#include "InProcessSupport.h"
#include "KitViewTestSupport.h"

#include "kvatlwin/AxHost.h"
#include "kvdisplay/GraphControlIds.h"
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
    HWND View(const char* cls = "KvMultiLineView") const {
        HWND surface = ::GetWindow(m_host, GW_CHILD);
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            char name[64] = {};
            ::GetClassNameA(c, name, sizeof name);
            if (std::string(name) == cls)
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

// A class object of the graph that makes nothing, registered for this
// thread while it lives: the graph cannot be created.
class RefusingGraphClass : public IClassFactory {
public:
    RefusingGraphClass() {
        m_hr = ::CoRegisterClassObject(kvdisplay::graphctl::kClsid, this, CLSCTX_INPROC_SERVER,
                                       REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~RefusingGraphClass() { Revoke(); }
    void Revoke() {
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
        m_cookie = 0;
    }
    HRESULT Result() const { return m_hr; }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** out) override {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    DWORD m_cookie = 0;
    HRESULT m_hr = E_FAIL;
};

TEST_F(LineViewLive, AGraphThatCouldNotBeMadeIsMadeAtTheNextResize) {
    Feed(3);
    RefusingGraphClass refusing;
    ASSERT_EQ(Hr{S_OK}, Hr{refusing.Result()});
    object->SwitchView(kViewMultiLine);
    kvtest::PumpFor(20);
    HWND view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::GetDlgItem(view, 174), nullptr) << "no graph while its class refuses";
    EXPECT_EQ(::SendMessageA(view, WM_PAINT, 0, 0), 1) << "the paint still ends";

    refusing.Revoke();
    RECT r{};
    ::GetWindowRect(view, &r);
    ::SetWindowPos(view, nullptr, 0, 0, r.right - r.left - 20, r.bottom - r.top - 20,
                   SWP_NOMOVE | SWP_NOZORDER);
    kvtest::PumpFor(20);
    EXPECT_NE(::GetDlgItem(view, 174), nullptr) << "made at the resize";
    log.Clear();
    Feed(1);
    Repaint(view);
    EXPECT_GT(CountOf(log.All(), "plot 23 1 5:"), 0) << "and it follows the live data";
}

// A slot's command reaches the control through the custom data view as it
// came: "Enable Current Parameter" with the parameter index of the slot.
TEST_F(LineViewLive, ACommandFromASlotReachesTheControlWithItsParameter) {
    Feed(3);
    object->SwitchView(kViewCustomData);
    kvtest::PumpFor(20);
    HWND view = View("KvCustomDataView");
    ASSERT_NE(view, nullptr);
    OwnedList<CParameterInfo>* params = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{Record().GetParameterInfoList(&params)});
    ASSERT_EQ(params->size(), 2u);
    EXPECT_FALSE((*params)[1].AutoScale);
    ::SendMessageA(view, WM_COMMAND, 32796, 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return (*params)[1].AutoScale; }));
    EXPECT_FALSE((*params)[0].AutoScale) << "only the parameter the slot named";
}

} // namespace
