#include "AnalyzerIoThread.h"

#include "AnalyzerIds.h"

#include <objbase.h>

namespace kvanalyzer {
namespace {

constexpr const wchar_t* kIoWindowClass = L"KvAnalyzerIoWindow";

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

} // namespace

CAnalyzerIoThread::CAnalyzerIoThread(AnalyzerLinkTargets& targets) : m_targets(targets) {}

CAnalyzerIoThread::~CAnalyzerIoThread() {
    Close(1000);
}

bool CAnalyzerIoThread::Start() {
    return CWorkerThread::Start(THREAD_PRIORITY_HIGHEST);
}

bool CAnalyzerIoThread::Close(DWORD milliseconds) {
    if (IsRunning())
        PostThreadMessageW(ThreadId(), WM_QUIT, 0, 0);
    return CWorkerThread::Close(milliseconds);
}

LRESULT CALLBACK CAnalyzerIoThread::WindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CAnalyzerIoThread*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && self->m_link) {
        try {
            if (self->m_link->OnMessage(msg, w, l))
                return 0;
        } catch (const std::exception&) {
            return 0; // the request's waiter ends by its time-out
        }
    }
    return DefWindowProcW(wnd, msg, w, l);
}

bool CAnalyzerIoThread::Initialize() {
    m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CAnalyzerIoThread::WindowProc;
    wc.hInstance = thisModule();
    wc.lpszClassName = kIoWindowClass;
    RegisterClassW(&wc); // already registered by an earlier control: fine
    m_window = CreateWindowExW(0, kIoWindowClass, kIoWindowTitle, WS_OVERLAPPEDWINDOW,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                               nullptr, wc.hInstance, this);
    if (!m_window)
        return false;
    m_link = std::make_unique<CAnalyzerLink>(m_targets, m_window);
    m_targets.ioWindow = m_window;
    return true;
}

void CAnalyzerIoThread::Run() {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void CAnalyzerIoThread::Uninitialize() {
    m_targets.ioWindow = nullptr;
    if (m_link)
        m_link->Shutdown();
    m_link.reset();
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
    if (m_com)
        CoUninitialize();
}

} // namespace kvanalyzer
