// An ActiveX control inside a dialog template: made before OnInitDialog with
// the state its DLGINIT entry persists, sited in the window layer's host,
// its events delivered to the dialog's event map with typed and by-reference
// arguments; the same on a second UI thread. Also CWnd::CreateControl.
#include "TestIds.h"
#include "kvtesting/TestSupport.h"

#include "kvui/CDialog.h"
#include "kvui/COleAdviseSink.h"
#include "kvui/COleDispatchDriver.h"
#include "kvui/COleDispatchSink.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <string>
#include <thread>

namespace {

// Places a test ActiveX control in dialogs and plain windows, calls it late-bound by dispid and
// checks that what it fires back arrives intact. HostedDlg makes its calls while it initialises,
// its event handlers store what they receive, and the tests compare those members after DoModal.
// The later tests reach the same control through a dispatch-map sink, a driver wrapper and a data
// advise sink. Each thread that hosts a control must initialise OLE first: the fixture does it for
// the test thread, the second UI thread for itself.
constexpr DISPID kCounter = 1, kFireTyped = 10, kFireByRef = 11, kLastText = 12;
constexpr UINT WM_TAKE_SHOT = WM_APP + 7;

// Late-bound calls on the control (what a program's driver class does).
HRESULT Call(IUnknown* control, DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* out) {
    IDispatch* disp = nullptr;
    // Success adds a reference, given back by the Release after Invoke; on failure there is none
    // to release.
    HRESULT hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
    if (FAILED(hr))
        return hr;
    // There are no named arguments, and the array holds the positional ones last to first, so
    // callers fill it backwards.
    DISPPARAMS params{args, nullptr, count, 0};
    // The caller owns the result and must clear it; out may be null when no result is wanted.
    // Exception details are not asked for, so the HRESULT is all a failure reports.
    hr = disp->Invoke(id, IID_NULL, 0, flags, &params, out, nullptr, nullptr);
    disp->Release();
    return hr;
}

class HostedDlg : public CDialog {
public:
    explicit HostedDlg(bool shot) : CDialog(IDD_HOSTED), m_shot(shot) {
        // Ties the control's events 1 and 2 to the two handlers. This happens in the constructor,
        // so the map is complete before the control exists and can fire.
        MapEvent(IDC_CONTROL, 1, &HostedDlg::OnTyped);
        MapEvent(IDC_CONTROL, 2, &HostedDlg::OnByRef);
        MapMessage(WM_TAKE_SHOT, &HostedDlg::OnTakeShot);
    }
    void OnTyped(short s, long l, double d, bool b, BSTR text, long shade) {
        // Compared later with m_dialogThread, to show that the event arrived on the thread that
        // runs the dialog.
        m_typedThread = ::GetCurrentThreadId();
        // Joins the arguments into one text, so a single comparison covers value, type and order.
        // std::to_string prints six decimals, so 2.5 becomes 2.500000.
        m_typed = std::to_string(s) + "/" + std::to_string(l) + "/" + std::to_string(d) + "/" +
                  (b ? "true" : "false") + "/" + std::string(CStringA(KvAnsiFromWide(text))) + "/" +
                  std::to_string(shade);
    }
    void OnByRef(long* value, BSTR* text, VARIANT* any, short* cancel) {
        // The incoming value is noted before it is overwritten: 5 is kept in m_byRefSeen and 51
        // goes back to the control.
        m_byRefSeen = *value;
        *value = *value * 10 + 1;
        ::SysFreeString(*text);
        *text = ::SysAllocString(L"from dialog");
        ::VariantClear(any);
        // The variant is cleared before it is retyped, because it may hold a string or an object
        // that would otherwise leak. The text above is freed before replacement for the same
        // reason.
        any->vt = VT_R8;
        any->dblVal = 0.5;
        *cancel = VARIANT_TRUE;
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_dialogThread = ::GetCurrentThreadId();
        IUnknown* control = GetDlgItemUnknown(IDC_CONTROL);
        m_hadControl = control != nullptr;
        COleControlSite* site = GetControlSite(IDC_CONTROL);
        m_advised = site && site->IsAdvised();
        // Without a control the members keep their initial values, and ExpectHostedWorks reports
        // the failure after the dialog has closed normally.
        if (control) {
            // One variant serves all the reads below. It is cleared after each, since a result may
            // own a string that the next call would overwrite.
            VARIANT v;
            ::VariantInit(&v);
            if (SUCCEEDED(Call(control, kCounter, DISPATCH_PROPERTYGET, nullptr, 0, &v)))
                m_counter = v.lVal;
            ::VariantClear(&v);
            // The type is checked before bstrVal is read, as a successful call may still return
            // something other than a string.
            if (SUCCEEDED(Call(control, DISPID_CAPTION, DISPATCH_PROPERTYGET, nullptr, 0, &v)) &&
                v.vt == VT_BSTR)
                m_caption = std::string(CStringA(KvAnsiFromWide(v.bstrVal)));
            ::VariantClear(&v);
            if (SUCCEEDED(Call(control, DISPID_BACKCOLOR, DISPATCH_PROPERTYGET, nullptr, 0, &v)))
                m_back = v.lVal;
            ::VariantClear(&v);
            // FireTyped(s, l, d, b, text, shade): arguments go in reverse order.
            VARIANT typed[6];
            for (VARIANT& a : typed)
                ::VariantInit(&a);
            // Index 5 is the first parameter and index 0 the last: s = 7, l = 70000, d = 2.5, b =
            // true, text = hello, shade = 70000.
            typed[5].vt = VT_I2;
            typed[5].iVal = 7;
            typed[4].vt = VT_I4;
            // Too large for 16 bits: cut down to a short it would arrive as 4464, so the
            // comparison would notice a narrowed argument.
            typed[4].lVal = 70000;
            typed[3].vt = VT_R8;
            typed[3].dblVal = 2.5;
            typed[2].vt = VT_BOOL;
            typed[2].boolVal = VARIANT_TRUE;
            typed[1].vt = VT_BSTR;
            // The caller still owns an input string after Invoke, hence the clear that follows the
            // call.
            typed[1].bstrVal = ::SysAllocString(L"hello");
            typed[0].vt = VT_I4;
            typed[0].lVal = 70000; // SHADE_DEEP
            m_typedResult = Call(control, kFireTyped, DISPATCH_METHOD, typed, 6, nullptr);
            ::VariantClear(&typed[1]);
            VARIANT value;
            ::VariantInit(&value);
            value.vt = VT_I4;
            value.lVal = 5;
            // The result shows what the control found in its by-reference arguments once OnByRef
            // had returned.
            if (SUCCEEDED(Call(control, kFireByRef, DISPATCH_METHOD, &value, 1, &v)))
                m_written = v.lVal;
            ::VariantClear(&v);
            // Asks the control for the text it holds after the event; it must be the string that
            // OnByRef put in place of the original.
            if (SUCCEEDED(Call(control, kLastText, DISPATCH_PROPERTYGET, nullptr, 0, &v)) &&
                v.vt == VT_BSTR)
                m_lastText = std::string(CStringA(KvAnsiFromWide(v.bstrVal)));
            ::VariantClear(&v);
        }
        // Lets initialisation finish first. The message is also what ends the dialog, so it is
        // posted with or without a picture.
        PostMessage(WM_TAKE_SHOT);
        return TRUE;
    }
    LRESULT OnTakeShot(WPARAM, LPARAM) {
        if (m_shot) {
            ShowWindow(SW_SHOW); // before the modal loop's first idle moment would
            auto shot = kvtest::CaptureWindow(m_hWnd);
            m_saved = kvtest::SaveCapture(shot, "kvui_hosted_control");
            // The control paints its persisted back colour inside its place.
            RECT r;
            ::GetWindowRect(GetDlgItemHandle(IDC_CONTROL), &r);
            RECT me;
            ::GetWindowRect(m_hWnd, &me);
            // Both rectangles are in screen coordinates, while the capture counts from the
            // window's own corner. With the control at x 130 and the window at x 100 the sample is
            // taken at 35, five pixels inside the control and clear of its edge.
            m_pixel = shot.At(r.left - me.left + 5, r.top - me.top + 5);
        }
        EndDialog(IDOK);
        return 0;
    }

    bool m_shot;
    bool m_hadControl = false, m_advised = false, m_saved = false;
    long m_counter = 0, m_back = 0, m_written = 0, m_byRefSeen = 0;
    // Starts as a failure, so a call that was never made cannot pass for S_OK.
    HRESULT m_typedResult = E_FAIL;
    std::string m_caption, m_typed, m_lastText;
    DWORD m_typedThread = 0, m_dialogThread = 0;
    COLORREF m_pixel = 0;
};

// Shared by the test-thread and second-thread runs, so both are held to the same results.
void ExpectHostedWorks(const HostedDlg& dlg) {
    EXPECT_TRUE(dlg.m_hadControl);
    EXPECT_TRUE(dlg.m_advised);
    EXPECT_EQ(42, dlg.m_counter) << "persisted state from DLGINIT";
    EXPECT_EQ("Persisted", dlg.m_caption);
    // A colour value is laid out as blue, green, red from the high byte down, so this is the same
    // colour as the RGB(0xC0, 0xFF, 0xC0) expected of the painted pixel.
    EXPECT_EQ(0x00C0FFC0, dlg.m_back);
    EXPECT_EQ(S_OK, dlg.m_typedResult);
    EXPECT_EQ("7/70000/2.500000/true/hello/70000", dlg.m_typed);
    EXPECT_EQ(dlg.m_dialogThread, dlg.m_typedThread);
    EXPECT_EQ(5, dlg.m_byRefSeen);
    // The handler turned 5 into 51, and the minus sign shows that the control also saw the cancel
    // flag. The driver test below, with no handler attached, gets its 6 back unchanged.
    EXPECT_EQ(-51, dlg.m_written) << "value and cancel written back by the handler";
    EXPECT_EQ("from dialog", dlg.m_lastText);
}

class Ole : public ::testing::Test {
protected:
    // OleInitialize answers S_FALSE when the thread is already initialised; SUCCEEDED accepts that
    // as well as S_OK.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override { ::OleUninitialize(); }
};

TEST_F(Ole, TemplateControlWithPersistedStateAndEventMap) {
    HostedDlg dlg(true);
    ASSERT_EQ(IDOK, dlg.DoModal());
    ExpectHostedWorks(dlg);
    EXPECT_TRUE(dlg.m_saved);
    EXPECT_EQ(RGB(0xC0, 0xFF, 0xC0), dlg.m_pixel);
}

TEST_F(Ole, TemplateControlOnASecondUiThread) {
    std::unique_ptr<HostedDlg> dlg;
    INT_PTR result = 0;
    // OLE is initialised per thread, so the fixture's call does not cover this one. The dialog is
    // created and run between this thread's own OleInitialize and OleUninitialize.
    std::thread ui([&] {
        ::OleInitialize(nullptr);
        dlg = std::make_unique<HostedDlg>(false);
        result = dlg->DoModal();
        ::OleUninitialize();
    });
    // The join comes before result and dlg are read, so neither needs a lock. The dialog object
    // outlives its thread, which leaves its recorded members available here.
    ui.join();
    ASSERT_EQ(IDOK, result);
    ExpectHostedWorks(*dlg);
    EXPECT_NE(::GetCurrentThreadId(), dlg->m_dialogThread);
}

TEST_F(Ole, CreateControlByProgIdAndClsidAsChildWindows) {
    CWnd host;
    LPCTSTR cls = AfxRegisterWndClass(0);
    ASSERT_TRUE(host.CreateEx(0, cls, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr));
    CWnd byProgId, byClsid, missing;
    ASSERT_TRUE(byProgId.CreateControl("KvAtlTest.TestCtl", nullptr, WS_VISIBLE,
                                       CRect(0, 0, 100, 50), &host, 1141));
    EXPECT_EQ(1141, byProgId.GetDlgCtrlID());
    EXPECT_EQ(host.m_hWnd, ::GetParent(byProgId.m_hWnd));
    IUnknown* control = byProgId.GetControlUnknown();
    ASSERT_NE(nullptr, control);
    VARIANT v;
    ::VariantInit(&v);
    EXPECT_EQ(S_OK, Call(control, kCounter, DISPATCH_PROPERTYGET, nullptr, 0, &v));
    // The same property reads 42 in the dialog tests, where the template's stored state is loaded.
    EXPECT_EQ(0, v.lVal) << "fresh state without persistence";

    const CLSID composite = {
        0x26065E33, 0xA251, 0x4742, {0x90, 0xBC, 0xD7, 0xE3, 0x36, 0xC4, 0x32, 0x52}};
    // CreateControl takes a CLSID here instead of a ProgID. The style is 0, without WS_VISIBLE.
    ASSERT_TRUE(byClsid.CreateControl(composite, nullptr, 0, CRect(0, 60, 200, 160), &host, 1130));
    EXPECT_NE(nullptr, byClsid.GetControlUnknown());
    // A child also counts as invisible when its parent is hidden. The host was created with
    // WS_VISIBLE, so the answer reflects the control's own style.
    EXPECT_FALSE(byClsid.IsWindowVisible()) << "made invisible when asked";

    EXPECT_FALSE(missing.CreateControl("No.Such.Control", nullptr, WS_VISIBLE, CRect(0, 0, 1, 1),
                                       &host, 100));
    EXPECT_EQ(nullptr, missing.m_hWnd);

    // Destroying the window tears the control down.
    HWND h = byProgId.m_hWnd;
    EXPECT_TRUE(byProgId.DestroyWindow());
    // The handle was saved because DestroyWindow resets m_hWnd. It serves only as a lookup key
    // here, and the lookup must no longer find a site.
    EXPECT_EQ(nullptr, COleControlSite::FromHandle(h));
    host.DestroyWindow();
}

} // namespace

namespace {

// An automation sink by dispatch map, advised on the control's events.
class TypedListener {
public:
    // Maps event 1 to a member function whose parameters are a BOOL and an LPCTSTR, where
    // HostedDlg takes bool and BSTR; the sink has to convert both.
    TypedListener() : m_sink(kEvents) { m_sink.MapDispatch(1, this, &TypedListener::OnTyped); }
    void OnTyped(short s, long l, double d, BOOL b, LPCTSTR text, long shade) {
        // The flag is printed as a number, so a raw VARIANT_TRUE would show up as -1 instead of 1.
        m_seen = std::to_string(s) + "/" + std::to_string(l) + "/" + std::to_string(d) + "/" +
                 std::to_string(b) + "/" + text + "/" + std::to_string(shade);
    }
    static constexpr IID kEvents = {
        0x391962C7, 0xE8C5, 0x4DE3, {0x8B, 0x4C, 0x75, 0x36, 0x2D, 0xF3, 0x6A, 0x32}};
    COleDispatchSink m_sink;
    std::string m_seen;
};

TEST_F(Ole, DispatchMapSinkGetsNormalisedBoolAndAnsiText) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                              100, nullptr, nullptr));
    CWnd control;
    ASSERT_TRUE(
        control.CreateControl("KvAtlTest.TestCtl", nullptr, 0, CRect(0, 0, 100, 50), &host, 1041));
    TypedListener listener;
    // FALSE asks for the pointer without an added reference. The QueryInterface below does add
    // one, and the single Release balances it.
    IDispatch* me = listener.m_sink.GetIDispatch(FALSE);
    void* asSource = nullptr;
    ASSERT_EQ(S_OK, me->QueryInterface(TypedListener::kEvents, &asSource));
    EXPECT_EQ(static_cast<void*>(me), asSource) << "the source interface is the sink's IDispatch";
    me->Release();
    DWORD cookie = 0;
    ASSERT_TRUE(AfxConnectionAdvise(control.GetControlUnknown(), TypedListener::kEvents, me, FALSE,
                                    &cookie));
    EXPECT_NE(0u, cookie);
    VARIANT typed[6];
    for (VARIANT& a : typed)
        ::VariantInit(&a);
    typed[5].vt = VT_I2;
    // A negative value shows that the sign of the 16-bit argument survives the trip.
    typed[5].iVal = -3;
    typed[4].vt = VT_I4;
    typed[4].lVal = 12;
    typed[3].vt = VT_R8;
    typed[3].dblVal = 0.25;
    typed[2].vt = VT_BOOL;
    typed[2].boolVal = VARIANT_TRUE;
    typed[1].vt = VT_BSTR;
    // The last letter lies outside ASCII, so the text must really be converted: U+00E9 has to
    // arrive as the single byte E9.
    typed[1].bstrVal = ::SysAllocString(L"caf\x00e9");
    typed[0].vt = VT_I4;
    typed[0].lVal = 2;
    EXPECT_EQ(S_OK,
              Call(control.GetControlUnknown(), kFireTyped, DISPATCH_METHOD, typed, 6, nullptr));
    ::VariantClear(&typed[1]);
    EXPECT_EQ("-3/12/0.250000/1/caf\xe9/2", listener.m_seen) << "VARIANT_TRUE arrives as 1";
    EXPECT_TRUE(AfxConnectionUnadvise(control.GetControlUnknown(), TypedListener::kEvents, me,
                                      FALSE, cookie));
    // The first disconnect used up the cookie, so the same arguments must now give FALSE.
    EXPECT_FALSE(AfxConnectionUnadvise(control.GetControlUnknown(), TypedListener::kEvents, me,
                                       FALSE, cookie))
        << "a second disconnect fails quietly";
    // Unknown dispids are accepted and ignored.
    DISPPARAMS none{};
    // The map holds dispid 1 alone. A source may fire events the listener has no handler for, and
    // those must not come back to it as errors.
    EXPECT_EQ(S_OK, me->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    host.DestroyWindow();
}

} // namespace

namespace {

TEST_F(Ole, DispatchDriverCallsByDispidAndRaisesOnFailure) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                              100, nullptr, nullptr));
    CWnd control;
    ASSERT_TRUE(control.CreateControl(_T("KvAtlTest.TestCtl"), nullptr, 0, CRect(0, 0, 100, 50),
                                      &host, 184));
    IDispatch* disp = nullptr;
    ASSERT_EQ(S_OK, control.GetControlUnknown()->QueryInterface(IID_IDispatch,
                                                                reinterpret_cast<void**>(&disp)));
    // The reference from QueryInterface now belongs to the driver, so there is no Release on disp
    // here; ReleaseDispatch at the end gives it back.
    COleDispatchDriver grid(disp); // takes the reference
    // The type code and the C++ argument have to agree: VT_I4 goes with a long, hence 17L, and
    // VT_BSTR with text.
    grid.SetProperty(kCounter, VT_I4, 17L);
    long counter = 0;
    grid.GetProperty(kCounter, VT_I4, &counter);
    EXPECT_EQ(17, counter);
    grid.SetProperty(DISPID_CAPTION, VT_BSTR, _T("Driven"));
    CString caption;
    grid.GetProperty(DISPID_CAPTION, VT_BSTR, &caption);
    EXPECT_STREQ(_T("Driven"), caption);
    long written = 0;
    // VT_I4 and &written describe the result, VTS_I4 the parameter list that 6L has to match.
    grid.InvokeHelper(kFireByRef, DISPATCH_METHOD, VT_I4, &written, VTS_I4, 6L);
    EXPECT_EQ(6, written) << "no sink changed the value";

    bool raised = false;
    // Caught by hand because the error code inside the exception is checked too, which
    // EXPECT_THROW cannot do.
    try {
        grid.InvokeHelper(4711, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
    } catch (COleException& e) {
        raised = true;
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, e.m_sc);
    }
    EXPECT_TRUE(raised);
    // A driver with no object attached must raise the same exception type, not call through a null
    // pointer.
    COleDispatchDriver empty;
    EXPECT_THROW(empty.GetProperty(kCounter, VT_I4, &counter), COleException);
    // The driver lets go of the control before the host window, and the control with it, is
    // destroyed.
    grid.ReleaseDispatch();
    host.DestroyWindow();
}

} // namespace

namespace {

TEST_F(Ole, AdviseSinkHearsTheControlsDataChanges) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                              100, nullptr, nullptr));
    CWnd control;
    ASSERT_TRUE(control.CreateControl(_T("KvAtlTest.TestCtl"), nullptr, 0, CRect(0, 0, 100, 50),
                                      &host, 1130));
    COleAdviseSink sink;
    int changes = 0;
    // Set before DataAdvise, so a notification that arrives as soon as the connection stands
    // already finds the callback.
    sink.onDataChange = [&](FORMATETC*, STGMEDIUM*) { ++changes; };
    ASSERT_EQ(S_OK, sink.DataAdvise(control.GetControlUnknown()));
    EXPECT_NE(0u, sink.Cookie());
    COleDispatchDriver driver;
    IDispatch* disp = nullptr;
    ASSERT_EQ(S_OK, control.GetControlUnknown()->QueryInterface(IID_IDispatch,
                                                                reinterpret_cast<void**>(&disp)));
    // The driver takes over the reference from QueryInterface, as in the constructor form above.
    driver.AttachDispatch(disp);
    driver.SetProperty(kCounter, VT_I4, 3L);
    // The count is checked right after the call with no message pumping, so the notification must
    // arrive during SetProperty.
    EXPECT_EQ(1, changes) << "a modified control tells its data sinks";
    EXPECT_EQ(S_OK, sink.DataUnadvise(control.GetControlUnknown()));
    // Nothing is connected any more: the repeat answers S_FALSE, which is a success code and not
    // an error.
    EXPECT_EQ(S_FALSE, sink.DataUnadvise(control.GetControlUnknown()));
    // Going from 3 to 4 is a real change, so a count that stays at 1 shows that the disconnect
    // took effect.
    driver.SetProperty(kCounter, VT_I4, 4L);
    EXPECT_EQ(1, changes);
    driver.ReleaseDispatch();
    host.DestroyWindow();
}

} // namespace
