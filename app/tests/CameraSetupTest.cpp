// The camera in the real main frame over the TWAIN kit's stand-in (its
// sources come from KV_TWAIN_SOURCES) and the image viewer's double: the
// source count, the Camera Setup dialog's list, stored name and kit errors,
// the Camera and Camera Setup commands, and the camera view's control and
// events.
#include "FrameTestHarness.h"
#include "resource.h"

#include "liveviews/CameraSetupDlg.h"
#include "liveviews/LiveViews.h"
#include "liveviews/TwainEventSink.h"
#include "shell/KelvarinSettings.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/ClassObjectRegistration.h"
#include "kvkits/TwainKit.h"

#include "ContractSim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using F = CMainFrame;
using kvcom::com_ptr;

constexpr char kNoSources[] =
    "Twain drivers are not installed in the system.\nCheck the help or contact technical support.";

void SetEnv(const char* name, const char* value) {
    ::SetEnvironmentVariableA(name, value && *value ? value : nullptr);
}

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* c = text; c && *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

VARIANT Bool(VARIANT_BOOL value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value;
    return v;
}

// What a modal dialog of this process showed, read from another thread while
// it ran; then the button is pressed.
struct DialogSeen {
    bool seen = false;
    bool okEnabled = false;
    std::vector<std::string> sources;
    std::string selected;
};

HWND FindOwnDialog(const char* caption) {
    HWND wnd = nullptr;
    while ((wnd = ::FindWindowExA(nullptr, wnd, "#32770", caption)) != nullptr) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(wnd, &pid);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(wnd))
            return wnd;
    }
    return nullptr;
}

class DialogWatch {
public:
    DialogWatch(const char* caption, UINT button, int selectIndex = -1)
        : m_thread([this, caption = std::string(caption), button, selectIndex] {
              const DWORD deadline = ::GetTickCount() + 20000;
              while (!m_stop && ::GetTickCount() < deadline) {
                  if (HWND dlg = FindOwnDialog(caption.c_str())) {
                      Read(dlg);
                      if (selectIndex >= 0) {
                          ::SendDlgItemMessageA(dlg, IDC_CAMERA_SOURCES, CB_SETCURSEL, selectIndex,
                                                0);
                          ::SendMessageA(
                              dlg, WM_COMMAND, MAKEWPARAM(IDC_CAMERA_SOURCES, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_CAMERA_SOURCES)));
                      }
                      ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                      m_done = true;
                      return;
                  }
                  ::Sleep(20);
              }
          }) {}
    ~DialogWatch() {
        m_stop = true;
        m_thread.join();
    }
    // Valid once the dialog was answered.
    const DialogSeen& Seen() const { return m_seen; }
    bool Done() const { return m_done; }

private:
    void Read(HWND dlg) {
        m_seen.seen = true;
        m_seen.okEnabled = ::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE;
        HWND list = ::GetDlgItem(dlg, IDC_CAMERA_SOURCES);
        const LRESULT count = list ? ::SendMessageA(list, CB_GETCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < count; ++i) {
            char text[256] = {};
            ::SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            m_seen.sources.push_back(text);
        }
        char text[256] = {};
        if (list)
            ::GetWindowTextA(list, text, 256);
        m_seen.selected = text;
    }

    DialogSeen m_seen;
    std::atomic<bool> m_stop{false}, m_done{false};
    std::thread m_thread;
};

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        settings = GetAppSettings();
        SetEnv("KV_TWAIN_FAIL", nullptr);
        SetEnv("KV_TWAIN_FAIL_HR", nullptr);
    }
    void TearDown() override {
        harness.Destroy();
        SetEnv("KV_TWAIN_FAIL", nullptr);
        SetEnv("KV_TWAIN_FAIL_HR", nullptr);
        SetEnv("KV_TWAIN_SOURCES", "Shop Camera 2");
        settings->SetCameraDeviceName("Shop Camera 2");
    }
    void Sources(const char* names) { SetEnv("KV_TWAIN_SOURCES", names); }
    std::string StoredName() const {
        CString name;
        settings->GetCameraDeviceName(name);
        return static_cast<LPCSTR>(name);
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id);
        PumpMessages();
    }
    bool Shown(const std::string& text) const {
        for (const std::string& shown : TestApp().shown)
            if (shown == text)
                return true;
        return false;
    }
    CLiveImageCaptureView* CameraView() const {
        CLiveViewChildFrame* f = frame->GetDeviceFrame(F::Camera);
        return f ? dynamic_cast<CLiveImageCaptureView*>(f->GetLiveView()) : nullptr;
    }

    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    CKelvarinSettings* settings = nullptr;
};

// ---- the number of sources

struct CountCase {
    const char* name;
    const char* sources;
    const char* failing;
    int count;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceCount : public Camera, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SourceCount, IsWhatTheKitListsAndNoneOnAFailure) {
    const CountCase& c = GetParam();
    Sources(c.sources);
    SetEnv("KV_TWAIN_FAIL", c.failing);
    CCameraSetupDlg dialog(frame);
    EXPECT_EQ(dialog.GetTwainSourceCount(), c.count);
    // Asked again on the same object, the kit is loaded and freed again.
    EXPECT_EQ(dialog.GetTwainSourceCount(), c.count);
    EXPECT_TRUE(TestApp().shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kit, SourceCount,
    ::testing::Values(CountCase{"None", "", nullptr, 0}, CountCase{"One", "Cam", nullptr, 1},
                      CountCase{"Several", "Cam A|Cam B|Cam C", nullptr, 3},
                      CountCase{"ListFails", "Cam A|Cam B", "PrepareSourceList", 0},
                      CountCase{"CountFails", "Cam A", "get_SourceCount", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Camera, TheKitIsLoadedByItsFullPathBesideTheRegisteredImagingKit) {
    // The imaging kit's registration names the folder every kit comes from.
    char registered[MAX_PATH] = {};
    DWORD size = sizeof(registered);
    ASSERT_EQ(::RegGetValueA(HKEY_LOCAL_MACHINE,
                             "Software\\Classes\\CLSID\\{4BD5A3A1-7FFE-11D4-A13A-004005FA6275}"
                             "\\InprocServer32",
                             nullptr, RRF_RT_REG_SZ, nullptr, registered, &size),
              ERROR_SUCCESS);
    std::string folder(registered);
    folder.erase(folder.find_last_of('\\') + 1);
    CTwainKitLibrary kit;
    ASSERT_TRUE(kit.Load());
    EXPECT_EQ(_stricmp(kit.Path().c_str(), (folder + "twnpro3.dll").c_str()), 0) << kit.Path();
    kit.Free();
    EXPECT_FALSE(kit.IsLoaded());
}

// ---- the dialog

TEST_F(Camera, SetupListsTheSourcesSortedPreselectsTheStoredOneAndOKKeepsIt) {
    Sources("Cam B|Cam A|Cam C");
    settings->SetCameraDeviceName("Cam B");
    CCameraSetupDlg dialog(frame);
    ASSERT_TRUE(dialog.Create(IDD_CAMERA_SETUP, frame));
    HWND list = dialog.GetDlgItemHandle(IDC_CAMERA_SOURCES);
    ASSERT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
    char first[64] = {};
    ::SendMessageA(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "Cam A");
    EXPECT_EQ(std::string(dialog.GetDlgItem(IDC_CAMERA_SOURCES)->GetWindowText()), "Cam B");
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItemHandle(IDOK));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(StoredName(), "Cam B");
    EXPECT_TRUE(TestApp().shown.empty());
    dialog.DestroyWindow();
}

TEST_F(Camera, AStoredNameNoLongerAmongTheSourcesIsClearedAndOKStartsDisabled) {
    Sources("Cam A|Cam B");
    settings->SetCameraDeviceName("Old Camera");
    CCameraSetupDlg dialog(frame);
    ASSERT_TRUE(dialog.Create(IDD_CAMERA_SETUP, frame));
    EXPECT_EQ(StoredName(), "") << "the stale name stays stored";
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(std::string(dialog.GetDlgItem(IDC_CAMERA_SOURCES)->GetWindowText()), "");
    // Choosing a source enables OK, which stores it.
    dialog.SendDlgItemMessage(IDC_CAMERA_SOURCES, CB_SETCURSEL, 1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CAMERA_SOURCES, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItemHandle(IDC_CAMERA_SOURCES)));
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(StoredName(), "Cam B");
    dialog.DestroyWindow();
}

TEST_F(Camera, SetupWithoutSourcesTellsSoAndLeavesTheListEmpty) {
    Sources("");
    settings->SetCameraDeviceName("Cam A");
    CCameraSetupDlg dialog(frame);
    ASSERT_TRUE(dialog.Create(IDD_CAMERA_SETUP, frame));
    EXPECT_EQ(TestApp().shown, std::vector<std::string>{kNoSources});
    EXPECT_EQ(dialog.SendDlgItemMessage(IDC_CAMERA_SOURCES, CB_GETCOUNT), 0);
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(StoredName(), "Cam A") << "a name is only cleared against a list";
    dialog.DestroyWindow();
}

struct KitErrorCase {
    const char* name;
    const char* failing;
    const char* hr; // hex; null: the kit's own error (low word 1000)
    const char* shown;
};

void PrintTo(const KitErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class KitErrors : public Camera, public ::testing::WithParamInterface<KitErrorCase> {};

TEST_P(KitErrors, AreShownOnceAndTheDialogStaysUsable) {
    const KitErrorCase& c = GetParam();
    Sources("Cam A|Cam B");
    SetEnv("KV_TWAIN_FAIL", c.failing);
    SetEnv("KV_TWAIN_FAIL_HR", c.hr);
    CCameraSetupDlg dialog(frame);
    ASSERT_TRUE(dialog.Create(IDD_CAMERA_SETUP, frame));
    EXPECT_EQ(TestApp().shown, std::vector<std::string>{c.shown});
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitErrors,
    ::testing::Values(KitErrorCase{"KitCodeAndText", "GetSourceName", nullptr,
                                   "24: The source manager could not open the data source."},
                      KitErrorCase{"KitCodeOnTheList", "PrepareSourceList", "800403E8",
                                   "24: The source manager could not open the data source."},
                      KitErrorCase{"OtherCodeWithTheDescriptionOnOneLine", "get_SourceCount",
                                   "80004005", "16389: The TWAIN kit failed. Try again."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the kit's event sink

TEST_F(Camera, TheKitSinkAnswersTheKitsEventsCountsReferencesAndDropsEvents) {
    CTwainEventSink sink(frame, nullptr);
    com_ptr<IUnknown> unknown;
    EXPECT_EQ(sink.QueryInterface(IID_IUnknown, unknown.put_void()), S_OK);
    IDispatch* events = nullptr;
    EXPECT_EQ(sink.QueryInterface(kvkits::DIID_TwainKitEvents, reinterpret_cast<void**>(&events)),
              S_OK);
    EXPECT_EQ(sink.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events)), E_NOINTERFACE);
    EXPECT_EQ(sink.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(sink.RefCount(), 2);
    unknown.reset();
    sink.Release();
    EXPECT_EQ(sink.RefCount(), 0) << "the sink is its owner's, references only count";
    VARIANT arg = Bool(VARIANT_TRUE);
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXPECT_EQ(sink.Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(sink.Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    // Set callbacks get the events, the second with its 16-bit value.
    struct Heard {
        int first = 0;
        short value = 0;
    } heard;
    sink.SetCallbacks([](void* d) { ++static_cast<Heard*>(d)->first; }, &heard,
                      [](void* d, short v) { static_cast<Heard*>(d)->value = v; }, &heard);
    sink.Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink.Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    EXPECT_EQ(heard.first, 1);
    EXPECT_EQ(heard.value, -1);
}

// ---- the Camera commands

TEST_F(Camera, TheCameraCommandWithoutSourcesShowsNoTwainDriverAndOpensNothing) {
    Sources("");
    DialogWatch noDriver("No TWAIN Driver Installed", IDOK);
    Command(ID_TOOLS_CAMERA);
    EXPECT_TRUE(noDriver.Seen().seen);
    EXPECT_EQ(frame->GetDeviceFrame(F::Camera), nullptr);
}

TEST_F(Camera, TheCameraCommandWithNoStoredNameAsksFirstAndCancelMakesNoControl) {
    Sources("Cam A|Cam B");
    settings->SetCameraDeviceName("");
    {
        DialogWatch setup("Camera Setup", IDCANCEL);
        Command(ID_TOOLS_CAMERA);
        EXPECT_TRUE(setup.Seen().seen);
        EXPECT_FALSE(setup.Seen().okEnabled);
        EXPECT_EQ(setup.Seen().sources, (std::vector<std::string>{"Cam A", "Cam B"}));
    }
    EXPECT_EQ(frame->GetDeviceFrame(F::Camera), nullptr);
    EXPECT_EQ(::FindWindowExA(nullptr, nullptr, "#32770", "Camera Setup"), nullptr);
    // Choosing a source opens the view on it.
    {
        DialogWatch setup("Camera Setup", IDOK, 0);
        Command(ID_TOOLS_CAMERA);
        EXPECT_TRUE(setup.Seen().seen);
    }
    EXPECT_EQ(StoredName(), "Cam A");
    ASSERT_NE(CameraView(), nullptr);
    EXPECT_NE(CameraView()->GetControlUnknown(), nullptr);
}

// The view asks for a source itself when it is made without one.
TEST_F(Camera, AViewWithoutAStoredSourceAsksForOneAndCancelLeavesItWithoutAControl) {
    Sources("Cam A|Cam B");
    settings->SetCameraDeviceName("");
    auto* own = new CLiveImageCaptureChildFrame; // deletes itself with its window
    own->m_pMainFrame = frame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CLiveImageCaptureView);
    ASSERT_TRUE(own->LoadFrame(IDR_LIVE_CAMERA, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame,
                               &context));
    own->InitialUpdateFrame(nullptr, TRUE);
    auto* view = dynamic_cast<CLiveImageCaptureView*>(own->GetLiveView());
    ASSERT_NE(view, nullptr);
    {
        DialogWatch setup("Camera Setup", IDCANCEL);
        own->ShowAndConnect();
        EXPECT_TRUE(setup.Seen().seen);
    }
    EXPECT_EQ(view->GetControlUnknown(), nullptr);
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, IDC_LIVE_CAMERA_VIEW), nullptr);
    EXPECT_EQ(view->GetRecordDataType(), 8);
    EXPECT_FALSE(view->IsConnected());
    {
        DialogWatch setup("Camera Setup", IDOK, 1);
        own->ShowAndConnect();
        EXPECT_TRUE(setup.Seen().seen);
    }
    EXPECT_EQ(StoredName(), "Cam B");
    EXPECT_NE(view->GetControlUnknown(), nullptr);
    own->MDIDestroy();
    PumpMessages();
}

class CameraView : public Camera {
protected:
    // The view's side is tested over the viewer's double (its calls logged,
    // its events fired on request), made here in the real control's place.
    void SetUp() override {
        Camera::SetUp();
        m_viewerDouble.emplace(KV_CONTRACTSIM_DLL, CLSID_ImageViewerCtrl);
        ASSERT_TRUE(m_viewerDouble->registered());
    }
    void TearDown() override {
        m_viewerDouble.reset();
        Camera::TearDown();
    }
    CLiveImageCaptureView* Open() {
        Sources("Shop Camera 2|Bench Camera");
        settings->SetCameraDeviceName("Bench Camera");
        Command(ID_TOOLS_CAMERA);
        CLiveImageCaptureView* view = Camera::CameraView();
        if (view && view->GetControlUnknown())
            view->GetControlUnknown()->QueryInterface(IID_IContractScript, script.put_void());
        return view;
    }
    std::vector<std::string> ViewerCalls() {
        std::vector<std::string> calls;
        long count = 0;
        script->get_LogCount(&count);
        for (long i = 0; i < count; ++i) {
            BSTR name = nullptr;
            script->get_LogName(i, &name);
            const std::string call = Narrow(name);
            ::SysFreeString(name);
            if (call.rfind("IImageViewerCtrl2::put_", 0) == 0 ||
                call.rfind("IImageViewerCtrl2::FreezeDisplay", 0) == 0 ||
                call == "IVerticalToolbar::SetState")
                calls.push_back(call);
        }
        script->ClearLog();
        return calls;
    }
    void Fire(long dispid, VARIANT_BOOL value) {
        ASSERT_HRESULT_SUCCEEDED(script->FireDeviceEvent(dispid, Bool(value)));
        PumpMessages();
    }
    std::optional<kvtest::ClassObjectRegistration> m_viewerDouble;
    com_ptr<IContractScript> script;
};

TEST_F(CameraView, HostsTheViewerInCameraModeOnTheStoredSource) {
    CLiveImageCaptureView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script) << "the image viewer double was made by its class id";
    EXPECT_EQ(view->GetDlgCtrlID(), IDC_LIVE_CAMERA_VIEW);
    HWND control = ::GetDlgItem(view->m_hWnd, IDC_LIVE_CAMERA_VIEW);
    ASSERT_NE(control, nullptr) << "the control's window";
    EXPECT_TRUE(::IsWindowVisible(control));
    EXPECT_EQ(ViewerCalls(), (std::vector<std::string>{
                                 "IVerticalToolbar::SetState", "IImageViewerCtrl2::put_Mode 1",
                                 "IImageViewerCtrl2::put_ImageCaptureDevice Bench Camera"}));
    EXPECT_FALSE(view->IsConnected());
    EXPECT_FALSE(view->IsPrintReady());
    view->FreezeDisplay();
    view->UnfreezeDisplay();
    EXPECT_EQ(ViewerCalls(), (std::vector<std::string>{"IImageViewerCtrl2::FreezeDisplay 1",
                                                       "IImageViewerCtrl2::FreezeDisplay 0"}));
    // Opening it again makes no second control.
    Command(ID_TOOLS_CAMERA);
    EXPECT_EQ(ViewerCalls(), std::vector<std::string>{});
}

TEST_F(CameraView, ItsEventsSetConnectedPrintReadyAndDataValid) {
    CLiveImageCaptureView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script);
    Fire(1, VARIANT_TRUE);
    EXPECT_TRUE(view->IsConnected());
    EXPECT_TRUE(frame->GetDeviceFrame(F::Camera)->IsViewConnected());
    Fire(3, VARIANT_TRUE);
    EXPECT_TRUE(view->IsPrintReady());
    Fire(2, VARIANT_TRUE);
    EXPECT_TRUE(frame->IsActiveDeviceDataValid());
    Fire(2, VARIANT_FALSE);
    EXPECT_FALSE(frame->IsActiveDeviceDataValid());
    Fire(3, VARIANT_FALSE);
    EXPECT_FALSE(view->IsPrintReady());
    Fire(1, VARIANT_FALSE);
    EXPECT_FALSE(view->IsConnected());
    EXPECT_FALSE(frame->GetDeviceFrame(F::Camera)->IsViewConnected());
}

TEST_F(CameraView, SetupIsRefusedWhileConnectedAndGivesTheOpenViewTheNewSource) {
    CLiveImageCaptureView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script);
    Fire(1, VARIANT_TRUE);
    ViewerCalls();
    {
        // Connected, the command returns without a dialog.
        DialogWatch setup("Camera Setup", IDCANCEL);
        Command(ID_SETUP_CAMERA);
        EXPECT_FALSE(setup.Done());
    }
    Fire(1, VARIANT_FALSE);
    {
        DialogWatch setup("Camera Setup", IDOK, 1);
        Command(ID_SETUP_CAMERA);
        EXPECT_TRUE(setup.Seen().seen);
        EXPECT_EQ(setup.Seen().selected, "Bench Camera");
    }
    EXPECT_EQ(StoredName(), "Shop Camera 2");
    EXPECT_EQ(ViewerCalls(),
              std::vector<std::string>{"IImageViewerCtrl2::put_ImageCaptureDevice Shop Camera 2"});
}

} // namespace
