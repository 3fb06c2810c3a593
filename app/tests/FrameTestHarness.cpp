#include "FrameTestHarness.h"

#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

CKelvarinApp& TestApp() {
    static CKelvarinApp app; // the one application object of this process
    static bool built = false;
    if (!built) {
        built = true;
        app.BuildTemplates();
    }
    return app;
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        PumpMessages();
        ::Sleep(10);
    }
    return true;
}

CMainFrame* FrameHarness::Create(BOOL homePage) {
    CKelvarinApp& app = TestApp();
    CKelvarinSettings* settings = GetAppSettings();
    settings->WriteInt(kvreg::kSettings, kvreg::kSplashPageEnabled, homePage ? 1 : 0);
    for (const char* flag : {"Toolbar Visible", "Status Bar Visible", "Doc Toolbar Visible"})
        settings->WriteInt(kvreg::kSettings, flag, 1);
    settings->SetVerticalToolbarState(2);
    if (!app.CreateMainFrame())
        return nullptr;
    m_frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    if (m_frame) {
        m_frame->ShowWindow(SW_SHOWNORMAL);
        m_frame->UpdateWindow();
    }
    PumpMessages();
    return m_frame;
}

void FrameHarness::Destroy() {
    if (!m_frame)
        return;
    CKelvarinApp& app = TestApp();
    app.CloseAllDocuments(TRUE);
    if (::IsWindow(m_frame->m_hWnd))
        m_frame->DestroyWindow(); // the frame deletes itself
    app.m_pMainWnd = nullptr;
    m_frame = nullptr;
    PumpMessages();
}
