// The hosting path of a format window: a hosted bar in a test format window
// with the window's key as host id, its sink advised under the key, a right
// click on the control asking for the window's menu; teardown; and a class
// that is not registered leaving the window blank.
#include "TestFormatWindow.h"

#include "kvdisplay/DisplayControlHost.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"

using namespace obdcontrol;

using namespace formattest;

namespace {

constexpr GUID kBarClsid = {
    0xD940E4C8, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kBarDispatch = {
    0xD940E4C9, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kBarEvents = {
    0xD940E4CA, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kLibId = {
    0xD940E4E4, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
// The blank-window test needs an id for which creation fails with REGDB_E_CLASSNOTREG, so it must
// not be registered on the test machine.
constexpr GUID kNotRegistered = {
    0x0F1E2D3C, 0x4B5A, 0x6978, {0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0}};

// A bar-chart window that hosts the bar control and asks for its menu on the
// control's right-button mouse-up.
class HostingWnd : public TestFormatWnd {
public:
    using TestFormatWnd::TestFormatWnd;
    // The sink's id equals the key given to SetKey, and that match is what lets the host advise
    // it. The next sink differs by one to show the opposite.
    kvatl::DispEventSink sink{kKey, kBarEvents, kLibId, 1, 6};
    kvatl::DispEventSink otherSink{kKey + 1, kBarEvents, kLibId, 1, 6};
    // Declared after the sinks, so it is destroyed before them, and a sink outlives the host that
    // may still be connected to it.
    kvdisplay::CDisplayControlHost host;
    // -607 is the stock MouseUp event, and button 2 is the right one. The handler captures this,
    // so the window object has to stay where it is while the sink is in use.
    void Wire() {
        sink.On(-607, [this](short button, short, long, long) {
            if (button == 2)
                PostContextRequest();
        });
    }
};

// Hosting a control needs OLE on the thread. SUCCEEDED also accepts S_FALSE, which OleInitialize
// returns when the thread is already initialised. Messages still queued are pumped before OLE is
// shut down.
class FormatHosting : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override {
        Pump();
        ::OleUninitialize();
    }
};

// Passed to Create as the set-up callback. Writing 42.0 to property 257 leaves a trace that the
// test reads back to see that the callback reached the live control.
HRESULT SetValue(IDispatch* bar) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = 42.0;
    return kvatl::DispatchDriver::PutProperty(bar, 257, v);
}

TEST_F(FormatHosting, TheControlIsHostedUnderTheKeyAndItsRightClickAsksForTheMenu) {
    Host h;
    HostingWnd w(&h.owner, nullptr, h.controller, h.data.ds, 3, 1, kKindCurrentData,
                 h.controller.ecus.Find(kEcuA), kDdp, TRUE, h.info);
    // The key has to be set before the host is created, because GetKey supplies both the host
    // window's id and the id a sink must match.
    w.SetKey(TestFormatWnd::kKey);
    w.Wire();
    w.Create(h.parent.m_hWnd, RECT{0, 0, 200, 150}, nullptr, WS_CHILD | WS_VISIBLE);
    ASSERT_EQ(w.host.Create(w.m_hWnd, RECT{0, 0, 200, 150}, WS_CHILD | WS_VISIBLE, w.GetKey(),
                            kBarClsid, kBarDispatch, &w.sink, SetValue),
              S_OK);
    ASSERT_TRUE(w.host.IsCreated());
    // Finding the window through GetDlgItem proves that the key really became its child id.
    HWND hostWindow = ::GetDlgItem(w.m_hWnd, TestFormatWnd::kKey);
    ASSERT_EQ(hostWindow, w.host.Host());
    EXPECT_TRUE(w.sink.IsAdvised());
    kvcom::unique_variant value;
    ASSERT_EQ(kvatl::DispatchDriver::GetProperty(w.host.Control(), 257, value.put()), S_OK);
    EXPECT_EQ(value.get()->dblVal, 42.0);
    kvcom::com_ptr<IUnknown> found;
    EXPECT_EQ(kvatl::AxGetControl(hostWindow, found.put()), S_OK);

    // Drops whatever creation routed to the owner, so that the count below covers the click alone.
    h.owner.routed.clear();
    // The control's own window is the child of the host window. The click goes there, so the
    // request can arise only through the control's event and the sink.
    HWND control = ::GetWindow(hostWindow, GW_CHILD);
    ASSERT_NE(control, nullptr);
    ::PostMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump();
    const auto requests = h.owner.Of(WM_SUBVIEW_CONTEXT_SEL);
    ASSERT_EQ(requests.size(), 1u);
    // The high word 2 is the bar chart's kind, and the low word 0xB2 is the key 178.
    EXPECT_EQ(static_cast<DWORD>(requests[0].lParam), 0x000200B2u);

    // Destroy has to undo all three steps of Create: the event connection, the host window and the
    // control reference.
    w.host.Destroy();
    EXPECT_FALSE(w.sink.IsAdvised());
    EXPECT_FALSE(::IsWindow(hostWindow));
    EXPECT_FALSE(w.host.IsCreated());
    ::DestroyWindow(w.m_hWnd);
}

// Create succeeds although the sink's id is one above the key. A mismatch merely leaves the sink
// unconnected, and a null set-up callback is accepted.
TEST_F(FormatHosting, OnlyTheSinkWhoseIdIsTheKeyIsAdvised) {
    Host h;
    HostingWnd w(&h.owner, nullptr, h.controller, h.data.ds, 3, 1, kKindCurrentData,
                 h.controller.ecus.Find(kEcuA), kDdp, TRUE, h.info);
    w.SetKey(TestFormatWnd::kKey);
    w.Create(h.parent.m_hWnd, RECT{0, 0, 200, 150}, nullptr, WS_CHILD | WS_VISIBLE);
    ASSERT_EQ(w.host.Create(w.m_hWnd, RECT{0, 0, 200, 150}, WS_CHILD | WS_VISIBLE, w.GetKey(),
                            kBarClsid, kBarDispatch, &w.otherSink, nullptr),
              S_OK);
    EXPECT_FALSE(w.otherSink.IsAdvised());
    w.host.Destroy();
    ::DestroyWindow(w.m_hWnd);
}

// The failure must be reported through the result and leave nothing half made: no control, no
// connected sink and no child window under the key.
TEST_F(FormatHosting, WithoutARegisteredKitTheWindowStaysBlankAndNothingFails) {
    Host h;
    HostingWnd w(&h.owner, nullptr, h.controller, h.data.ds, 3, 1, kKindCurrentData,
                 h.controller.ecus.Find(kEcuA), kDdp, TRUE, h.info);
    w.SetKey(TestFormatWnd::kKey);
    w.Wire();
    w.Create(h.parent.m_hWnd, RECT{0, 0, 200, 150}, nullptr, WS_CHILD | WS_VISIBLE);
    bool setUpRan = false;
    const HRESULT hr =
        w.host.Create(w.m_hWnd, RECT{0, 0, 200, 150}, WS_CHILD | WS_VISIBLE, w.GetKey(),
                      kNotRegistered, kBarDispatch, &w.sink, [&](IDispatch*) {
                          // The set-up callback expects a live control, so it must not run when
                          // creation failed.
                          setUpRan = true;
                          return S_OK;
                      });
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(w.host.IsCreated());
    EXPECT_EQ(w.host.Control(), nullptr);
    EXPECT_FALSE(setUpRan);
    EXPECT_FALSE(w.sink.IsAdvised());
    EXPECT_EQ(::GetDlgItem(w.m_hWnd, TestFormatWnd::kKey), nullptr);
    // Forces a paint of the window without a control, to show that painting does not depend on
    // one.
    w.Invalidate(FALSE);
    ::UpdateWindow(w.m_hWnd);
    ::DestroyWindow(w.m_hWnd);
}

} // namespace
