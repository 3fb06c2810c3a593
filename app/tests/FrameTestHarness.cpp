/*
 * Runs a real main frame inside the test process and answers everything that would otherwise wait
 * for a person. TestApp builds the single application object and puts test views into its
 * templates; FrameHarness::Create then clears the recorded boxes, fills in the settings and loads
 * the frame, and Destroy takes it down again. Message boxes and folder choices are answered from
 * queues on the calling thread. A modal dialog keeps that thread busy, so DialogAnswer watches for
 * it from a second one and must be constructed before the command that opens it.
 */
#include "FrameTestHarness.h"
#include "TestGenericOBDView.h"

#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include <string>

namespace {

// The scan tool control's double, whose scripted events the frame's S2 view
// tests need: the real control holds the class id in the prefix's registry,
// so the double's class object is registered in this process for its life.
void RegisterScanControlDouble() {
#ifdef KV_SCANCONTROL_DOUBLE_DLL
    // The static makes the body run once per process, however many frames are created.
    static const bool registered = [] {
        constexpr CLSID kScanControl = {
            0xD091159D, 0x2C74, 0x4DE8, {0x9B, 0xEC, 0xB2, 0xA6, 0x9E, 0xB4, 0x16, 0x8E}};
        ::OleInitialize(nullptr); // kept for the process, as the program keeps its own
        std::string path = std::string("Z:") + KV_SCANCONTROL_DOUBLE_DLL;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        // Never freed, because the registered class object's code lives in this library.
        HMODULE dll = ::LoadLibraryA(path.c_str());
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        // The step through void* avoids the compiler's warning about casting between unlike
        // function types.
        auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(::GetProcAddress(dll, "DllGetClassObject")));
        IUnknown* factory = nullptr;
        // The cookie would be needed only to revoke the registration, which is never done.
        DWORD cookie = 0;
        return get &&
               SUCCEEDED(
                   get(kScanControl, IID_IClassFactory, reinterpret_cast<void**>(&factory))) &&
               SUCCEEDED(::CoRegisterClassObject(kScanControl, factory, CLSCTX_INPROC_SERVER,
                                                 REGCLS_MULTIPLEUSE, &cookie));
    }();
    (void)registered;
#endif
}

} // namespace

// Records the text and takes the next scripted answer; when none is left, it answers OK. With
// answers {IDNO}, the first box gets No and each later one OK.
int CTestKelvarinApp::DoMessageBox(LPCTSTR prompt, UINT, UINT) {
    shown.push_back(prompt ? prompt : "");
    if (answers.empty())
        return IDOK;
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

CTestKelvarinApp& TestApp() {
    static CTestKelvarinApp app; // the one application object of this process
    static bool built = false;
    if (!built) {
        // Set before the build starts, so a call to TestApp from within it would not build a
        // second time.
        built = true;
        // The templates must exist before their view classes can be replaced, and the replacement
        // must come before a document is opened, since a template creates its views from
        // m_pViewClass.
        app.BuildTemplates();
        // The main frame's tests leave the generic OBD chain out.
        app.Template(KvTemplate::LiveGenericOBD)->m_pViewClass = RUNTIME_CLASS(CTestGenericOBDView);
        // ... and the serial devices' controls.
        app.Template(KvTemplate::LiveGas)->m_pViewClass = RUNTIME_CLASS(CTestGasAnalyzerView);
        app.Template(KvTemplate::LiveScanTool)->m_pViewClass = RUNTIME_CLASS(CTestScanToolView);
        app.Template(KvTemplate::LiveN6)->m_pViewClass = RUNTIME_CLASS(CTestN6View);
    }
    return app;
}

// Empties the queue without waiting for more. It does not call PreTranslateMessage, so accelerator
// keys have no effect through it, and no idle work runs.
void PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue; // a closed main frame ends no loop of the tests
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Tests the condition before anything else, so one that already holds pumps nothing. Returns false
// once more than ms milliseconds have passed.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 0x20, that is 32 ms.
        if (::GetTickCount() - start > ms)
            return false;
        PumpMessages();
        ::Sleep(10);
    }
    return true;
}

namespace {
// Carries the caption into the enumeration and the window out of it. The caption is only borrowed
// and must outlive the EnumWindows call.
struct FindDialog {
    const char* caption;
    HWND found = nullptr;
};

BOOL CALLBACK FindDialogProc(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<FindDialog*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    char text[256] = {}, cls[64] = {};
    ::GetWindowTextA(wnd, text, sizeof(text));
    ::GetClassNameA(wnd, cls, sizeof(cls));
    // The process check keeps a test from answering the dialog of another one running at the same
    // time; "#32770" is the window class of standard dialogs.
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(wnd) && std::string(cls) == "#32770" &&
        std::string(text) == find->caption) {
        find->found = wnd;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}
} // namespace

DialogAnswer::DialogAnswer(const char* caption, UINT button) {
    // Copied for the thread, which may still be polling after the caller's caption is gone.
    std::string title = caption;
    m_thread = std::thread([this, title, button] {
        while (!m_stop) {
            FindDialog find{title.c_str()};
            ::EnumWindows(&FindDialogProc, reinterpret_cast<LPARAM>(&find));
            if (find.found) {
                // Set before the click is posted: once the dialog closes, the test thread goes on
                // and may read it at once. The thread then ends, so one object answers one dialog.
                m_seen = true;
                ::PostMessageA(find.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                return;
            }
            ::Sleep(20);
        }
    });
}

DialogAnswer::~DialogAnswer() {
    // Must come before the join; if the dialog never appeared, the thread would otherwise poll for
    // ever and the join would not return.
    m_stop = true;
    m_thread.join();
}

// Counts each request, even one that gets no folder. An exhausted list and an empty entry both act
// as Cancel and leave chosen untouched, but the entry is used up: {"", "C:\a"} cancels first and
// picks on the second request.
BOOL CTestMainFrame::PickSaveDirectory(const CString&, CString& chosen) {
    ++foldersAsked;
    if (folderChoices.empty())
        return FALSE;
    const std::string next = folderChoices.front();
    folderChoices.erase(folderChoices.begin());
    if (next.empty())
        return FALSE;
    chosen = next.c_str();
    return TRUE;
}

CKelvarinDocArchDoc* CTestMainFrame::OpenNewEventFile() {
    return refuseNewFiles ? nullptr : CMainFrame::OpenNewEventFile();
}

CTestMainFrame* FrameHarness::Create(BOOL homePage) {
    RegisterScanControlDouble();
    CTestKelvarinApp& app = TestApp();
    // The application object is shared by the tests of a process, so what an earlier one recorded
    // or left unanswered is dropped here.
    app.shown.clear();
    app.answers.clear();
    CKelvarinSettings* settings = GetAppSettings();
    // The settings are written before LoadFrame, so that the frame finds them while it is being
    // created.
    settings->WriteInt(kvreg::kSettings, kvreg::kSplashPageEnabled, homePage ? 1 : 0);
    for (const char* flag : {"Toolbar Visible", "Status Bar Visible", "Doc Toolbar Visible"})
        settings->WriteInt(kvreg::kSettings, flag, 1);
    settings->SetVerticalToolbarState(2);
    // The devices' settings are there, so no first opening asks for them.
    if (settings->GetGasAnalyzerPort() == 0)
        settings->SetGasAnalyzerPort(1);
    if (settings->GetScanToolPort() == 0)
        settings->SetScanToolPort(1);
    if (settings->GetN6Port() == 0)
        settings->SetN6Port(1);
    // Only a missing or non-positive rate is replaced; a missing one reads as the default 0.
    for (const char* baud : {kvreg::kGasAnalyzerBaud, kvreg::kScanToolBaud, kvreg::kN6Baud})
        if (settings->ReadInt(kvreg::kSettings, baud, 0) <= 0)
            settings->WriteInt(kvreg::kSettings, baud, 9600);
    if (settings->GetScanToolType() == 0)
        settings->SetScanToolType(1);
    if (DWORD address = 0; !settings->GetEngineAnalyzerPort(address))
        settings->SetEngineAnalyzerPort(0x0A000007);
    // The TWAIN kit's stand-in offers the stored camera, unless a test says otherwise.
    if (::GetEnvironmentVariableA("KV_TWAIN_SOURCES", nullptr, 0) == 0) {
        // Reached only while the variable is unset. It then stays set for the process, so later
        // frames keep the camera name found first.
        CString camera;
        settings->GetCameraDeviceName(camera);
        if (camera.IsEmpty())
            settings->SetCameraDeviceName(camera = "Shop Camera 2");
        ::SetEnvironmentVariableA("KV_TWAIN_SOURCES", camera);
    }
    settings->LoadGeneral();
    auto* frame = new CTestMainFrame; // the frame deletes itself with its window
    // Set before LoadFrame, so code running during creation already finds the main window, and
    // taken back if loading fails.
    app.m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        app.m_pMainWnd = nullptr;
        return nullptr;
    }
    m_frame = frame;
    // Kept beside the pointer because the frame object dies with its window: the pointer then
    // dangles, while a handle can still be tested.
    m_hwnd = frame->m_hWnd;
    m_frame->ShowWindow(SW_SHOWNORMAL);
    m_frame->UpdateWindow();
    PumpMessages();
    return m_frame;
}

// Can be called again, as the pointer is null after the first time. Documents are closed while the
// frame still exists, and the window is destroyed only if the test has not already closed it.
void FrameHarness::Destroy() {
    if (!m_frame)
        return;
    CKelvarinApp& app = TestApp();
    app.CloseAllDocuments(TRUE);
    if (IsAlive())
        m_frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    m_frame = nullptr;
    m_hwnd = nullptr;
    // Drains what the destruction left in the queue, a WM_QUIT included, so the next frame does
    // not start with it.
    PumpMessages();
}
