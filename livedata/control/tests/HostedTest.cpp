// The control hosted by ProgID under Xvfb, in our "KvAxWin" host and in
// atl.dll's "AtlAxWin": its defaults and setting rules, live mode and its
// events, stock colour properties with the site's request-edit, and the
// repaint after a change of the ambient back colour.
#include "LinkTestSupport.h"

#include "LinkController.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/SystemAtl.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/RecordingSink.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <olectl.h>

using namespace linktest;

namespace {

constexpr HRESULT kInvalidParameter = static_cast<HRESULT>(0x8004040B);
constexpr HRESULT kLiveMode = static_cast<HRESULT>(0x80040408);

enum class Host { Ours, SystemAtl };

class HostedLink : public ::testing::TestWithParam<Host> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_real = std::make_unique<RealClassObject>();
        ASSERT_EQ(Hr{S_OK}, Hr{m_real->Result()});
        const bool ours = GetParam() == Host::Ours;
        ASSERT_TRUE(ours ? kvatl::AxWinInit() : kvatl::SystemAtl::Available());
        frame = ::CreateWindowExA(0, "STATIC", "live-data host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  30, 30, 700, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        host = ::CreateWindowExA(0, ours ? kvatl::kAxHostClassName : kvatl::kSystemAxHostClassName,
                                 "KvLinkController.KelvarinLinkController",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 680, 460, frame,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        ASSERT_EQ(Hr{S_OK}, Hr{ours ? kvatl::AxGetControl(host, unknown.put())
                                    : kvatl::SystemAtl::AxGetControl(host, unknown.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
    }
    void TearDown() override {
        control.reset();
        if (frame)
            ::DestroyWindow(frame);
        kvtest::PumpFor(50);
        m_real.reset();
        ::OleUninitialize();
    }
    HRESULT Advise(const IID& iid, IUnknown* sink, DWORD* cookie) {
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        HRESULT hr = control.query(cpc);
        kvcom::com_ptr<IConnectionPoint> point;
        if (SUCCEEDED(hr))
            hr = cpc->FindConnectionPoint(iid, point.put());
        return SUCCEEDED(hr) ? point->Advise(sink, cookie) : hr;
    }

    HWND frame = nullptr, host = nullptr;
    kvcom::com_ptr<IKelvarinLinkController2> control;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_P(HostedLink, StartsWithItsDefaultsAndKeepsItsSettingRules) {
    SHORT port = 0;
    LONG baud = 0, live = -1, mode = -1, vciPort = -1;
    _TESTERTYPE tester = TYPE_FENNICK;
    _KVW_S2_CONNECTION_STATUS status = KVW_S2_COMM_ERROR;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_COMPort(&port)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_BaudRate(&baud)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterType(&tester)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_ConnectionStatus(&status)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&live)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_VCIMode(&mode)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_VCIPortNumber(&vciPort)});
    EXPECT_EQ(port, 1);
    EXPECT_EQ(baud, 9600);
    EXPECT_EQ(tester, TYPE_PAX1);
    EXPECT_EQ(status, KVW_S2_STATUS_NOT_CONNECTED);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(vciPort, 0);
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    LONG state = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(state, 2);

    EXPECT_EQ(Hr{kInvalidParameter}, Hr{control->put_COMPort(5)});
    EXPECT_EQ(LastError().description, L"Invalid Parameter");
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_COMPort(4)});
    for (LONG bad : {109L, 115201L})
        EXPECT_EQ(Hr{kInvalidParameter}, Hr{control->put_BaudRate(bad)}) << bad;
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_BaudRate(115200)});
    EXPECT_EQ(Hr{kInvalidParameter}, Hr{control->put_TesterType(static_cast<_TESTERTYPE>(3))});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_COMPort(&port)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_BaudRate(&baud)});
    EXPECT_EQ(port, 4);
    EXPECT_EQ(baud, 115200);

    ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(1)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(2)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_VCIMode(&mode)});
    EXPECT_EQ(mode, 1) << "both nonzero: nothing changes";

    VARIANT_BOOL connected = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{control->IsConnected(&connected)});
    EXPECT_EQ(connected, 0);
}

TEST_P(HostedLink, LiveModeFiresPrintReadyAndRefusesTheDataSet) {
    kvtest::RecordingSink events(DIID__IKelvarinLinkControllerEvents);
    kvtest::RecordingSink toolbarEvents(DIID_IVerticalToolbarEvents);
    DWORD cookie = 0, toolbarCookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{Advise(DIID__IKelvarinLinkControllerEvents, &events, &cookie)});
    ASSERT_EQ(Hr{S_OK}, Hr{Advise(DIID_IVerticalToolbarEvents, &toolbarEvents, &toolbarCookie)});
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(cpc)});
    kvcom::com_ptr<IConnectionPoint> none;
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION}, Hr{cpc->FindConnectionPoint(IID_IDataSet, none.put())});

    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    const auto seen = events.Events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 4) << "PrintReady";
    EXPECT_EQ(seen[0].vt, VT_I2);
    EXPECT_EQ(seen[0].value, 0);
    LONG live = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&live)});
    EXPECT_EQ(live, 1);
    kvcom::com_ptr<IDataSet> set;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
    EXPECT_EQ(Hr{kLiveMode}, Hr{set->Initialize()});
    EXPECT_EQ(LastError().description, L"Unable to process the request. Control in Live Mode.");
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
    EXPECT_EQ(Hr{kLiveMode}, Hr{info->SetRecordDataType(0)});
    EXPECT_TRUE(toolbarEvents.Events().empty());
}

INSTANTIATE_TEST_SUITE_P(BothHosts, HostedLink, ::testing::Values(Host::Ours, Host::SystemAtl),
                         [](const auto& info) {
                             return info.param == Host::Ours ? "KvAxWin" : "AtlAxWin";
                         });

// A site's property sink that refuses or accepts edits, and a data-advise sink.
class PropertySink : public IPropertyNotifySink, public IAdviseSink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IPropertyNotifySink)
            *out = static_cast<IPropertyNotifySink*>(this);
        else if (iid == IID_IAdviseSink)
            *out = static_cast<IAdviseSink*>(this);
        else
            return *out = nullptr, E_NOINTERFACE;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnChanged(DISPID id) override {
        changed.push_back(id);
        return S_OK;
    }
    STDMETHODIMP OnRequestEdit(DISPID id) override {
        requested.push_back(id);
        return refuse ? S_FALSE : S_OK;
    }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++dataChanges; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}

    bool refuse = true;
    std::vector<DISPID> changed, requested;
    int dataChanges = 0;
};

class LinkInOurHost : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    LinkInOurHost()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override { m_real.reset(); }

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(LinkInOurHost, BackColorAsksTheSiteFirst) {
    PropertySink sink;
    DWORD cookie = 0, dataCookie = 0;
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(cpc)});
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(IID_IPropertyNotifySink, point.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(static_cast<IPropertyNotifySink*>(&sink), &cookie)});
    kvcom::com_ptr<IDataObject> data;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(data)});
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    ASSERT_EQ(Hr{S_OK}, Hr{data->DAdvise(&format, ADVF_NODATA, static_cast<IAdviseSink*>(&sink),
                                         &dataCookie)});
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    OLE_COLOR before = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_BackColor(&before)});

    EXPECT_EQ(Hr{S_FALSE}, Hr{control->put_BackColor(RGB(10, 20, 30))});
    OLE_COLOR now = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_BackColor(&now)});
    EXPECT_EQ(now, before) << "a refused edit changes nothing";
    EXPECT_TRUE(sink.changed.empty());
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});

    sink.refuse = false;
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_BackColor(RGB(10, 20, 30))});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_BackColor(&now)});
    EXPECT_EQ(now, static_cast<OLE_COLOR>(RGB(10, 20, 30)));
    EXPECT_EQ(sink.requested, (std::vector<DISPID>{DISPID_BACKCOLOR, DISPID_BACKCOLOR}));
    EXPECT_EQ(sink.changed, (std::vector<DISPID>{DISPID_BACKCOLOR}));
    EXPECT_EQ(Hr{S_OK}, Hr{persist->IsDirty()});
    EXPECT_GE(sink.dataChanges, 1);
    point->Unadvise(cookie);
    data->DUnadvise(dataCookie);
}

// The middle pixel of the window as it paints itself into a memory DC (the
// shared display may have other tests' windows on top of it).
COLORREF PaintedCentre(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                   PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    const COLORREF centre = ::GetPixel(memory, r.right / 2, r.bottom / 2);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return centre;
}

TEST_F(LinkInOurHost, ChangedAmbientBackColourRepaints) {
    HWND window = ControlWindow();
    ASSERT_NE(window, nullptr);
    kvcom::com_ptr<IUnknown> hostObject;
    ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetHost(host, hostObject.put())});
    kvcom::com_ptr<kvatl::IKvAxHost> ambient;
    ASSERT_EQ(Hr{S_OK}, Hr{hostObject.query(ambient)});
    for (COLORREF colour : {RGB(0, 128, 0), RGB(200, 40, 40)}) {
        ASSERT_TRUE(kvtest::PumpUntil([&] { return !::GetUpdateRect(window, nullptr, FALSE); }));
        ASSERT_EQ(Hr{S_OK}, Hr{ambient->SetAmbientBackColor(colour)});
        EXPECT_TRUE(::GetUpdateRect(window, nullptr, FALSE)) << "the window is to be repainted";
        EXPECT_EQ(PaintedCentre(window), colour) << "the new brush paints it";
    }
}

} // namespace

namespace {

// A stopped snapshot of ten frames, 250 ms apart, saved by a control of
// this process: the stream a host keeps in its event file.
kvcom::com_ptr<IStream> SavedSnapshot() {
    kvcom::com_ptr<kvlink::CKelvarinLinkController> made;
    if (FAILED(kvlink::CKelvarinLinkController::Create(made)))
        return {};
    auto snap = std::make_unique<kvlink::CSnapshotContent>();
    snap->PlayState = 1;
    snap->SampleTimesValid = true;
    for (long k = 0; k < 10; ++k) {
        auto s = std::make_unique<kvlink::CSample>();
        s->Time = 1000 + 250 * k;
        snap->Samples.Append(std::move(s));
    }
    made->GetDataRecord().AdoptContent(std::move(snap), kvlink::kDataSnapshot);
    kvcom::com_ptr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return {};
    kvcom::com_ptr<IPersistStreamInit> persist;
    if (FAILED(made.query(persist)) || FAILED(persist->Save(stream.get(), TRUE)))
        return {};
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

TEST_P(HostedLink, AReopenedSnapshotShowsItsViewAndAStoppedPlaybackBarAtItsFirstFrame) {
    kvcom::com_ptr<IStream> stream = SavedSnapshot();
    ASSERT_TRUE(stream);
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(stream.get())});
    HWND surface = ::GetWindow(host, GW_CHILD);
    ASSERT_NE(surface, nullptr);
    HWND bar = ::GetDlgItem(surface, 231);
    ASSERT_NE(bar, nullptr) << "the playback bar";
    EXPECT_TRUE(::IsWindowVisible(bar));
    const struct {
        int id;
        bool enabled;
    } buttons[] = {{1007, true},  {1014, true},   {32835, true}, {32832, false},
                   {1013, false}, {32830, false}, {32831, false}};
    for (const auto& b : buttons)
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bar, b.id)) != 0, b.enabled) << b.id;
    EXPECT_EQ(kvtest::WindowTextOf(::GetDlgItem(bar, 1011)), L"Frame: +0    Time: 00.000 sec");
    // The view of the record's view type stands above the bar.
    HWND view = nullptr;
    for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (c != bar && ::IsWindowVisible(c))
            view = c;
    ASSERT_NE(view, nullptr);
    char name[64] = {};
    ::GetClassNameA(view, name, sizeof name);
    EXPECT_STREQ(name, "KvTesterPictureView") << "the saved record's view type 11";
}

} // namespace

namespace {

// The frame number the playback bar's time text shows ("Frame: +k ...").
long ShownFrame(HWND bar) {
    const std::wstring text = kvtest::WindowTextOf(::GetDlgItem(bar, 1011));
    const size_t plus = text.find(L"Frame: +");
    return plus == std::wstring::npos ? -1 : std::wcstol(text.c_str() + plus + 8, nullptr, 10);
}

TEST_P(HostedLink, AHeldStepButtonStepsOnceThenRepeatsUntilReleasedOrTheEnd) {
    kvcom::com_ptr<IStream> stream = SavedSnapshot();
    ASSERT_TRUE(stream);
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(stream.get())});
    HWND bar = ::GetDlgItem(::GetWindow(host, GW_CHILD), 231);
    ASSERT_NE(bar, nullptr);
    HWND next = ::GetDlgItem(bar, 1014);
    ASSERT_EQ(ShownFrame(bar), 0);

    // A press steps at once; the repeat waits 500 ms before its first step.
    ::SendMessageW(next, BM_SETSTATE, TRUE, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ShownFrame(bar) == 1; }, 2000));
    kvtest::PumpFor(300);
    EXPECT_EQ(ShownFrame(bar), 1) << "no repeat before 500 ms";
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ShownFrame(bar) >= 3; }, 5000));
    ::SendMessageW(next, BM_SETSTATE, FALSE, 0);
    kvtest::PumpFor(50);
    const long released = ShownFrame(bar);
    kvtest::PumpFor(400);
    EXPECT_EQ(ShownFrame(bar), released) << "the release ends the repeat";

    // Held to the end, the repeat stops at the last frame.
    ::SendMessageW(next, BM_SETSTATE, TRUE, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ShownFrame(bar) == 9; }, 10000));
    kvtest::PumpFor(300);
    EXPECT_EQ(ShownFrame(bar), 9);
    ::SendMessageW(next, BM_SETSTATE, FALSE, 0);
    EXPECT_FALSE(::IsWindowEnabled(next)) << "Next at the last frame";

    // First and Last run their steps from the bar's buttons.
    ::SendMessageW(::GetDlgItem(bar, 32832), BM_CLICK, 0, 0);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return ShownFrame(bar) == 0; }, 2000));
    ::SendMessageW(::GetDlgItem(bar, 32835), BM_CLICK, 0, 0);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return ShownFrame(bar) == 9; }, 2000));
}

} // namespace

namespace {

// The toolbar's button windows by command id, top to bottom.
std::vector<int> ToolbarButtons(HWND surface, HWND* toolbar = nullptr) {
    struct Found {
        int id, top;
        bool enabled;
    };
    std::vector<Found> found;
    HWND strip = nullptr;
    for (HWND c = ::GetWindow(surface, GW_CHILD); c && !strip; c = ::GetWindow(c, GW_HWNDNEXT))
        for (HWND b = ::GetWindow(c, GW_CHILD); b; b = ::GetWindow(b, GW_HWNDNEXT))
            if (::GetDlgCtrlID(b) == 159 || ::GetDlgCtrlID(b) == 147 || ::GetDlgCtrlID(b) == 142 ||
                ::GetDlgCtrlID(b) == 196)
                strip = c;
    if (toolbar)
        *toolbar = strip;
    if (!strip)
        return {};
    for (HWND b = ::GetWindow(strip, GW_CHILD); b; b = ::GetWindow(b, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(b);
        if (id <= 0 || !::IsWindowVisible(b))
            continue;
        RECT r{};
        ::GetWindowRect(b, &r);
        found.push_back({id, static_cast<int>(r.top), ::IsWindowEnabled(b) != 0});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.top < b.top; });
    std::vector<int> ids;
    for (const Found& f : found)
        ids.push_back(f.enabled ? f.id : -f.id); // a disabled button as its negative id
    return ids;
}

struct ToolbarCase {
    const char* name;
    _TESTERTYPE type;
    long vciMode;
    std::vector<int> buttons; // top to bottom; negative: disabled
};

class LinkToolbarGroups : public ::testing::TestWithParam<ToolbarCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_real = std::make_unique<RealClassObject>();
        ASSERT_TRUE(kvatl::AxWinInit());
        frame = ::CreateWindowExA(0, "STATIC", "live-data host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  30, 30, 700, 700, nullptr, nullptr, nullptr, nullptr);
        host =
            ::CreateWindowExA(0, kvatl::kAxHostClassName, "KvLinkController.KelvarinLinkController",
                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 680, 660, frame,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetControl(host, unknown.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
    }
    void TearDown() override {
        control.reset();
        if (frame)
            ::DestroyWindow(frame);
        kvtest::PumpFor(50);
        m_real.reset();
        ::OleUninitialize();
    }
    HWND frame = nullptr, host = nullptr;
    kvcom::com_ptr<IKelvarinLinkController2> control;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_P(LinkToolbarGroups, LiveModeShowsTheTestersGroupOnAStripOfTheStatesWidth) {
    const ToolbarCase c = GetParam();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(c.type)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(c.vciMode)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    kvtest::PumpFor(50);
    HWND surface = ::GetWindow(host, GW_CHILD);
    HWND strip = nullptr;
    EXPECT_EQ(ToolbarButtons(surface, &strip), c.buttons);
    ASSERT_NE(strip, nullptr);
    // The strip on the left edge: 150, 68 or no pixels wide by the state,
    // hidden in state 0.
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    for (const auto& [state, width] : {std::pair{2L, 150L}, {1L, 68L}, {0L, 0L}, {2L, 150L}}) {
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(state)});
        RECT r{};
        ::GetWindowRect(strip, &r);
        ::MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, 0) << "state " << state;
        EXPECT_EQ(r.right - r.left, width) << "state " << state;
        EXPECT_EQ(::IsWindowVisible(strip) != 0, state != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Testers, LinkToolbarGroups,
    ::testing::Values(ToolbarCase{"Fennick", TYPE_FENNICK, 0, {147, 187}},
                      ToolbarCase{"FennickVci", TYPE_FENNICK, 1, {196, -197, 147}},
                      ToolbarCase{"Pax1", TYPE_PAX1, 0, {191, 187, 142, 143, 172}},
                      ToolbarCase{"Pax1Vci", TYPE_PAX1, 1, {196, -197, 142, 143}},
                      ToolbarCase{"GasAnalyzer", TYPE_GASANALYSER, 0, {142, 143, 187}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
