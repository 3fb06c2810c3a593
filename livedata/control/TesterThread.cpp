/*
 * Runs a link on its own COM apartment thread. Initialize enters COM, makes the link and its
 * window and attaches the owner last; Run dispatches messages until WM_QUIT; Uninitialize destroys
 * the window before it leaves COM.
 */
#include "TesterThread.h"

#include <objbase.h>

namespace kvlink {

CTesterThread::CTesterThread(LinkFactory factory, ITesterOwner& owner)
    : m_factory(std::move(factory)), m_owner(owner) {}

CTesterThread::~CTesterThread() {
    Close(kThreadEndMs);
}

bool CTesterThread::Close(DWORD milliseconds) {
    if (m_link) {
        // The owner is detached before the wait, so a link that outlasts it has no owner left to
        // call.
        m_link->SetOwner(nullptr);
        if (IsRunning() && m_link->Window())
            ::PostMessageW(m_link->Window(), WM_DESTROY, 0, 0);
    }
    return CWorkerThread::Close(milliseconds);
}

bool CTesterThread::Initialize() {
    // S_FALSE counts as success too and needs its own CoUninitialize, so the flag covers both.
    m_comInitialized = SUCCEEDED(::CoInitialize(nullptr));
    if (m_comInitialized && m_factory)
        m_link = m_factory();
    if (!m_link || !m_link->CreateLinkWindow()) {
        m_link.reset();
        if (m_comInitialized)
            ::CoUninitialize();
        m_comInitialized = false;
        return false;
    }
    // The queue exists before anyone posts to the window.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    m_link->SetOwner(&m_owner);
    return true;
}

void CTesterThread::Run() {
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void CTesterThread::Uninitialize() {
    if (m_link)
        m_link->DestroyLinkWindow();
    if (m_comInitialized)
        ::CoUninitialize();
    m_comInitialized = false;
}

} // namespace kvlink
