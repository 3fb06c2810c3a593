/*
 * Starts the application and ends it again. InitInstance runs the steps in a fixed order: the
 * single-instance check, OLE and settings, partner detection and selection, the templates, the
 * main frame, and then the command line. Later steps build on what earlier ones leave in the
 * members, such as the installed and selected flags of the partner systems, the template table and
 * m_pMainWnd. While the program runs, PreTranslateMessage records the time of the last input for
 * IsIdleTimeElapsed. ExitInstance balances the OLE start.
 */
#include "KelvarinApp.h"

#include "shell/ControlContainment.h"
#include "MainFrame.h"
#include "ShellFileTypes.h"
#include "SplashScreen.h"
#include "resource.h"

#include "corvel/CorvelROBrowserFrame.h"
#include "corvel/CorvelROBrowserView.h"
#include "corvel/CorvelShopData.h"
#include "documents/ChildFrame.h"
#include "mainview/FileOnlyView.h"
#include "documents/KelvarinDocArchDoc.h"
#include "documents/KvFileDocument.h"
#include "liveviews/ImgKelvarinDoc.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"
#include "shopmgmt/ShopMgmt.h"

#include "kvcom/ComPtr.h"

#include <clocale>
#include <ctime>

#include <shellapi.h>

namespace {
// How long a second start looks for the first instance's window, and
// waits for the mutex to be let go, before it gives up.
constexpr DWORD kInstanceSearchMs = 10000;
constexpr DWORD kInstancePollMs = 250;

// Has the form of an EnumWindows callback: FALSE means stop, TRUE means go on. The window is known
// by a property named after the instance, which InitInstance sets only near its end, so a first
// instance that is still starting is not found yet.
BOOL CALLBACK FindInstanceWindow(HWND wnd, LPARAM param) {
    auto* found = reinterpret_cast<HWND*>(param);
    if (::GetPropA(wnd, CKelvarinApp::kInstanceName)) {
        *found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindFirstInstance() {
    // The top-level windows: the desktop's children.
    HWND found = nullptr;
    for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w && !found;
         w = ::GetWindow(w, GW_HWNDNEXT))
        FindInstanceWindow(w, reinterpret_cast<LPARAM>(&found));
    return found;
}
} // namespace

CKelvarinApp* GetKelvarinApp() {
    return dynamic_cast<CKelvarinApp*>(AfxGetApp());
}

CKelvarinApp::CKelvarinApp() {
    // The index equals the Partner value, which is also the position in the array. The names are
    // loaded later from nameId, in LoadSettingsAndTitle.
    m_shopMgtSystems[Ashgrove].index = 0;
    m_shopMgtSystems[Ashgrove].nameId = IDS_PARTNER_ASHGROVE;
    m_shopMgtSystems[Corvel].index = 1;
    m_shopMgtSystems[Corvel].nameId = IDS_PARTNER_CORVEL;
    m_lastInputTime = ::time(nullptr);
    m_windowsVersion = GetWindowsVersion();
    MapCommand(ID_FILE_NEW, &CKelvarinApp::OnFileNew);
    MapCommand(ID_FILE_OPEN, &CKelvarinApp::OnFileOpen);
    MapCommand(ID_FILE_PRINT_SETUP, &CKelvarinApp::OnFilePrintSetup);
    MapUpdate(ID_FILE_PRINT_SETUP, &CKelvarinApp::OnUpdateFilePrintSetup);
    MapCommandEx(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CKelvarinApp::OnOpenRecentFile);
}

CKelvarinApp::~CKelvarinApp() {
    m_keptTemplates.clear();
    // Set only when Corvel's shop data was initialised; Release comes before the delete, as on the
    // failure path of DetectShopManagement.
    if (m_pCorvelShopData) {
        m_pCorvelShopData->Release();
        delete m_pCorvelShopData;
        m_pCorvelShopData = nullptr;
    }
    m_openFileKeys.RemoveAll();
    m_openShopDocKeys.RemoveAll();
    m_openShopROs.RemoveAll();
}

CMainFrame* CKelvarinApp::GetMainFrame() const {
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

BOOL CKelvarinApp::InitInstance() {
    // TRUE means this start must end. The check runs first so that a second start touches neither
    // the settings nor the partner servers.
    if (CheckSingleInstance())
        return FALSE;
    ::SetPriorityClass(::GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    InitOleAndControls();
    // The key must be set before LoadStdProfileSettings, which reads the recent-file list (8
    // entries) from under it.
    SetRegistryKey(_T("Darnovel"));
    LoadStdProfileSettings(8);
    LoadSettingsAndTitle();
    DetectAGShopManagement();
    DetectShopManagement();
    // Needs the installed flags from both detections above; the selected flag it sets is what the
    // cleanup offer and file opening test.
    SelectPartner();
    // The templates must exist before the frame, which creates the home page while it loads.
    BuildTemplates();
    if (!CreateMainFrame())
        return FALSE;
    OfferCrossRefCleanup();
    ::DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
    EnableShellOpen();
    RegisterShellFileTypesIfOurs();
    if (!ProcessCommandLine())
        return FALSE;
    CString saveDirectory;
    GetAppSettings()->GetSaveDirectory(saveDirectory);
    ShowMainFrame();
    ::SetPropA(m_pMainWnd->m_hWnd, m_instanceName, reinterpret_cast<HANDLE>(1));
    ::setlocale(LC_ALL, "english-us");
    DetectAGRepairInfoViewer();
    return TRUE;
}

BOOL CKelvarinApp::CheckSingleInstance() {
    lstrcpynA(m_instanceName, kInstanceName, sizeof(m_instanceName));
    HANDLE mutex = ::CreateMutexA(nullptr, TRUE, m_instanceName);
    // Read at once: a later call may overwrite the error code, and CreateMutexA returns a valid
    // handle also when the name exists.
    const DWORD created = ::GetLastError();
    m_instanceMutex.reset(mutex);
    if (m_instanceMutex && created != ERROR_ALREADY_EXISTS)
        return FALSE;
    // Another process holds the name. It may be a running instance (bring
    // it to the front), one still starting (its window comes soon), or one
    // that died or hangs without a window: then the mutex is let go, or
    // after a bounded wait the user is told instead of being left with nothing.
    DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 0x200, 512 ms.
    while (::GetTickCount() - start < kInstanceSearchMs) {
        if (HWND first = FindFirstInstance()) {
            if (::IsIconic(first))
                ::ShowWindow(first, SW_RESTORE);
            ::SetForegroundWindow(first);
            // A modal dialog open in the first instance disables its frame, so the popup is
            // brought forward as well.
            if (HWND popup = ::GetLastActivePopup(first); popup && popup != first)
                ::SetForegroundWindow(popup);
            return TRUE;
        }
        if (!m_instanceMutex)
            break;
        // The wait doubles as the pause between two searches. Getting the mutex, abandoned or not,
        // makes this process its owner; a timeout starts the next search.
        DWORD wait = ::WaitForSingleObject(m_instanceMutex.get(), kInstancePollMs);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            return FALSE; // the other holder is gone: this is the first instance now
    }
    CString text, caption;
    text.LoadString(IDS_INSTANCE_NOT_RESPONDING);
    caption.LoadString(IDS_PRODUCT_TITLE);
    ::MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

void CKelvarinApp::InitOleAndControls() {
    // S_FALSE (already initialised on this thread) counts as success too and also needs its
    // OleUninitialize, which ExitInstance makes only when this flag is set.
    m_oleInitialised = SUCCEEDED(::OleInitialize(nullptr));
    EnableControlContainer();
    // The program registers no COM classes of its own: its module is only
    // marked ready, so ExitInstance knows to end it.
    m_comModuleInitialised = TRUE;
    // A repeated call does no work: it returns the stored result of the first.
    EnableControlContainer();
    DisableOleBusyDialogs();
}

void CKelvarinApp::LoadSettingsAndTitle() {
    CKelvarinSettings* settings = GetAppSettings();
    settings->Load();
    m_productTitle.LoadString(IDS_PRODUCT_TITLE);
    settings->RegisterSoundEvent("DingEvent", "Ding", "ding.wav");
    // Start page 1 still at the maker's former address moves to the current one.
    CString page, former, current;
    settings->GetSplashPage(page, 1);
    settings->ReadMachineString(kvreg::kSettings, "Splash Page Former Default", former);
    settings->ReadMachineString(kvreg::kSettings, "Splash Page Default1", current);
    // If either default is empty, nothing moves; a page that differs from the former default was
    // set otherwise and stays.
    if (!former.IsEmpty() && !current.IsEmpty() && page.CompareNoCase(former) == 0)
        settings->SetSplashPage(current, 1);
    for (CShopMgtSystemInfo& info : m_shopMgtSystems)
        info.name.LoadString(static_cast<UINT>(info.nameId));
}

void CKelvarinApp::DetectAGShopManagement() {
    // Installed only when the server object was created and gave its
    // interface: a broken or half-removed installation is not installed.
    CShopMgtSystemInfo& info = m_shopMgtSystems[Ashgrove];
    info.installed = false;
    kvcom::com_ptr<IAGRepairOrder> server;
    const HRESULT hr =
        CreateAGServerObject(CLSID_AGRepairOrder, IID_IAGRepairOrder, server.put_void());
    if (SUCCEEDED(hr) && server)
        info.installed = true;
}

void CKelvarinApp::DetectShopManagement() {
    CShopMgtSystemInfo& info = m_shopMgtSystems[Corvel];
    {
        CCorvelConnection test;
        info.installed = test.TestConnection() != FALSE;
    }
    if (!info.installed)
        return;
    m_pCorvelShopData = new CCorvelShopDataPtr;
    // Zero means success. On failure the pointer goes back to null and the partner counts as not
    // installed, so SelectPartner cannot choose it.
    if (m_pCorvelShopData->Initialize() != 0) {
        m_pCorvelShopData->Release();
        delete m_pCorvelShopData;
        m_pCorvelShopData = nullptr;
        info.installed = false;
    }
}

void CKelvarinApp::SelectPartner() {
    CKelvarinSettings* settings = GetAppSettings();
    if (settings->ReadInt(kvreg::kSettings, "Setup Option Database Enable", 0) == 0)
        return;
    // The default -2 matches neither partner. The value is compared with both before it is used as
    // an index, so a stray stored number such as 7 selects none.
    int chosen = settings->ReadInt(kvreg::kSettings, kvreg::kDatabaseSelected, -2);
    if ((chosen == Ashgrove || chosen == Corvel) && m_shopMgtSystems[chosen].installed)
        m_shopMgtSystems[chosen].selected = true;
}

// Makes a template and enters it in the table at the place given by which. Registered ones are
// found by the framework's own search for a file's template and by GetFirstDocTemplatePosition;
// the others are reached through Template and owned by m_keptTemplates.
CMultiDocTemplate* CKelvarinApp::AddTemplate(KvTemplate which, UINT id, CRuntimeClass* doc,
                                             CRuntimeClass* frame, CRuntimeClass* view,
                                             bool registered) {
    auto* tmpl = new CMultiDocTemplate(id, doc, frame, view);
    m_templates[static_cast<size_t>(which)] = tmpl;
    if (registered)
        AddDocTemplate(tmpl); // the framework owns it from here
    else
        m_keptTemplates.emplace_back(tmpl);
    return tmpl;
}

// Five document templates and seven image templates are registered, twelve in all; the eleven with
// no document class are kept outside the framework's list, so searches through that list pass them
// by.
void CKelvarinApp::BuildTemplates() {
    using T = KvTemplate;
    AddTemplate(T::EventFile, IDR_KVFILE, RUNTIME_CLASS(CKvFileDocument),
                RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CFileOnlyView), true);
    AddTemplate(T::AGShopMgt, IDR_SHOPMGT, RUNTIME_CLASS(CAGShopMgtDocument),
                RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CAGShopMgtView), true);
    AddTemplate(T::CorvelShopMgt, IDR_SHOPMGT, RUNTIME_CLASS(CCorvelShopMgtDocument),
                RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CCorvelShopMgtView), true);
    AddTemplate(T::AGFile, IDR_AGFILE, RUNTIME_CLASS(CAGFileDocument), RUNTIME_CLASS(CChildFrame),
                RUNTIME_CLASS(CAGFileOnlyView), true);
    AddTemplate(T::CorvelFile, IDR_CORVELFILE, RUNTIME_CLASS(CCorvelFileDocument),
                RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CCorvelFileOnlyView), true);
    const std::pair<T, UINT> images[] = {{T::ImageBmp, IDR_IMG_BMP}, {T::ImageJpg, IDR_IMG_JPG},
                                         {T::ImageTif, IDR_IMG_TIF}, {T::ImageTga, IDR_IMG_TGA},
                                         {T::ImagePng, IDR_IMG_PNG}, {T::ImagePcx, IDR_IMG_PCX},
                                         {T::ImageWpg, IDR_IMG_WPG}};
    for (const auto& [which, id] : images)
        AddTemplate(which, id, RUNTIME_CLASS(CImgKelvarinDoc), RUNTIME_CLASS(CImgChildFrame),
                    RUNTIME_CLASS(CImgKelvarin), true);
    AddTemplate(T::LiveGas, IDR_LIVE_GAS, nullptr, RUNTIME_CLASS(CLiveGasAnalyzerChildFrame),
                RUNTIME_CLASS(CLiveGasAnalyzerView), false);
    AddTemplate(T::LiveEngine, IDR_LIVE_ENGINE, nullptr,
                RUNTIME_CLASS(CLiveEngineAnalyzerChildFrame),
                RUNTIME_CLASS(CLiveEngineAnalyzerView), false);
    AddTemplate(T::LiveScanTool, IDR_LIVE_SCANTOOL, nullptr, RUNTIME_CLASS(CLiveScanToolChildFrame),
                RUNTIME_CLASS(CLiveScanToolView), false);
    AddTemplate(T::HomePage, IDR_HOMEPAGE, nullptr, RUNTIME_CLASS(CSplashScreenFrame),
                RUNTIME_CLASS(CSplashScreenView), false);
    AddTemplate(T::LiveCamera, IDR_LIVE_CAMERA, nullptr, RUNTIME_CLASS(CLiveImageCaptureChildFrame),
                RUNTIME_CLASS(CLiveImageCaptureView), false);
    AddTemplate(T::LiveGenericOBD, IDR_LIVE_GENERICOBD, nullptr,
                RUNTIME_CLASS(CLiveGenericOBDChildFrame), RUNTIME_CLASS(CLiveGenericOBDView),
                false);
    AddTemplate(T::LiveN6, IDR_LIVE_N6, nullptr, RUNTIME_CLASS(CLiveN6ChildFrame),
                RUNTIME_CLASS(CLiveN6View), false);
    AddTemplate(T::AGROBrowser, IDR_AG_ROBROWSER, nullptr, RUNTIME_CLASS(CAGROBrowserFrame),
                RUNTIME_CLASS(CAGROBrowserView), false);
    AddTemplate(T::CorvelROBrowser, IDR_CORVEL_ROBROWSER, nullptr,
                RUNTIME_CLASS(CCorvelROBrowserFrame), RUNTIME_CLASS(CCorvelROBrowserView), false);
    AddTemplate(T::LiveS2, IDR_LIVE_S2, nullptr, RUNTIME_CLASS(CLiveS2ChildFrame),
                RUNTIME_CLASS(CLiveS2View), false);
    AddTemplate(T::LiveBrava, IDR_LIVE_BRAVA, nullptr, RUNTIME_CLASS(CLiveBrava_B5ChildFrame),
                RUNTIME_CLASS(CLiveBrava_B5View), false);
}

BOOL CKelvarinApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    // The frame is the main window already while it creates its children
    // (the home page frame finds its MDI parent through it).
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame that fails to load has destroyed and deleted itself.
        m_pMainWnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CKelvarinApp::OfferCrossRefCleanup() {
    if (!IsAshgrovePresent() && !IsCorvelPresent())
        return;
    CCrossRefCleanupDlg dialog(nullptr,
                               IsAshgrovePresent() ? kAGCrossRefFileName : kCorvelCrossRefFileName,
                               dynamic_cast<IROBrowserOwner*>(m_pMainWnd));
    if (dialog.IsCrossRefCleanupDue())
        dialog.DoModal();
}

void CKelvarinApp::RegisterShellFileTypesIfOurs() {
    TCHAR exe[MAX_PATH] = {};
    ::GetModuleFileName(m_hInstance, exe, MAX_PATH);
    // Only templates known to the framework are listed, so the live and browser views are not
    // passed on.
    std::vector<CDocTemplate*> registered;
    for (POSITION p = GetFirstDocTemplatePosition(); p;)
        registered.push_back(GetNextDocTemplate(p));
    RegisterOwnShellFileTypes(registered, exe);
}

BOOL CKelvarinApp::ProcessCommandLine() {
    CCommandLineInfo info;
    ParseCommandLine(info);
    // A start without arguments parses as FileNew; this turns it into a start with no empty
    // document.
    if (info.m_nShellCommand == CCommandLineInfo::FileNew)
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        // A file from the shell or the command line opens by its kind, the
        // same way as from File > Open; a bad file is reported and the
        // program goes on running.
        OpenPathByKind(info.m_strFileName);
        return TRUE;
    }
    // Other commands, such as printing, go to the framework; a FALSE from it ends InitInstance and
    // with it the program.
    return ProcessShellCommand(info);
}

void CKelvarinApp::ShowMainFrame() {
    auto* frame = static_cast<CFrameWnd*>(m_pMainWnd);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->OnUpdateFrameTitle(FALSE);
    frame->UpdateWindow();
}

void CKelvarinApp::DetectAGRepairInfoViewer() {
    // Assumes the viewer is there and takes that back at each failed step. The test creates the
    // control in a child window of size zero, so it needs the container from
    // EnableControlContainer and the main frame.
    m_agRepairInfoViewerInstalled = TRUE;
    if (!IsControlContainerReady() || !m_pMainWnd) {
        m_agRepairInfoViewerInstalled = FALSE;
        return;
    }
    HWND host =
        ::CreateWindowExA(0, "ATLAXWin", kAshgroveRIViewerProgID,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, 0,
                          0, 0, 0, m_pMainWnd->m_hWnd, nullptr, m_hInstance, nullptr);
    kvcom::com_ptr<IUnknown> control;
    if (host)
        control.attach(GetHostedControl(host));
    kvcom::com_ptr<IUnknown> viewer;
    if (!control || FAILED(control.query_to(IID_IAshgroveRIViewer, viewer.put_void())))
        m_agRepairInfoViewerInstalled = FALSE;
    // Both go before the window that hosts the control.
    viewer.reset();
    control.reset();
    if (host)
        ::DestroyWindow(host);
}

BOOL CKelvarinApp::PreTranslateMessage(MSG* msg) {
    BOOL result = CWinApp::PreTranslateMessage(msg);
    // Messages that come without the user doing anything must not count as input, or the idle time
    // would not elapse; mouse movement is left out too. Others, such as keys and clicks, restart
    // the count.
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_TIMER:
    case WM_PAINT:
    case 0x0118: // the caret's system timer
    case WM_APP + 2:
    case WM_KV_PARTNER_REFRESH:
        break;
    default:
        m_lastInputTime = ::time(nullptr);
    }
    return result;
}

BOOL CKelvarinApp::IsIdleTimeElapsed() const {
    // In seconds: with the last input at 1000 this is true from 1120 on.
    return ::time(nullptr) - m_lastInputTime >= 120;
}

int CKelvarinApp::ExitInstance() {
    if (m_comModuleInitialised)
        m_comModuleInitialised = FALSE; // no class objects were registered to revoke
    int code = CWinApp::ExitInstance();
    // Only a successful OleInitialize is balanced. When CheckSingleInstance ended the start, the
    // flag is still false and nothing is undone.
    if (m_oleInitialised) {
        ::OleUninitialize();
        m_oleInitialised = false;
    }
    return code;
}

// AfxMessageBox ends up here. The caption is loaded on each call rather than taken from
// m_productTitle, so boxes shown before LoadSettingsAndTitle have a title as well; before there is
// a main window the box has no owner.
int CKelvarinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT) {
    CString caption;
    caption.LoadString(IDS_PRODUCT_TITLE);
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    return ::MessageBox(owner, prompt, caption, type);
}
