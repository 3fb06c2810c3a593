#include "kvatlwin/WindowImpl.h"

#include "kvcom/ThreadSlot.h"

#include <exception>
#include <utility>

namespace kvatl {

namespace {

// The object whose window is being created on this thread; taken by the
// first message the new window receives. Windows and dialogs apart, since a
// dialog's children are made before its procedure sees its first message.
kvcom::ThreadSlot<CWindowImplRoot*> t_pendingWindow;
kvcom::ThreadSlot<CWindowImplRoot*> t_pendingDialog;

LONG_PTR GetProc(HWND hWnd, bool unicode) {
    return unicode ? ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)
                   : ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
}

void SetProc(HWND hWnd, bool unicode, void* proc) {
    auto value = reinterpret_cast<LONG_PTR>(proc);
    if (unicode)
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, value);
    else
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, value);
}

// Dialog messages whose answer is the procedure's return value itself.
bool ReturnsDirectly(UINT msg) {
    switch (msg) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
    }
}

} // namespace

CWindowImplRoot::~CWindowImplRoot() {
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    // The object goes before its window: hand the window to the procedure
    // beneath ours first, so nothing reaches this half-destroyed object.
    HWND hWnd = std::exchange(m_hWnd, nullptr);
    if (m_isDialog) {
        ::SetWindowLongPtrA(hWnd, DWLP_DLGPROC, 0);
        ::DestroyWindow(hWnd);
        return;
    }
    void* ours = m_thunk.Entry();
    void* beneath = m_superProc ? reinterpret_cast<void*>(m_superProc)
                    : m_unicode ? reinterpret_cast<void*>(&::DefWindowProcW)
                                : reinterpret_cast<void*>(&::DefWindowProcA);
    if (GetProc(hWnd, m_unicode) == reinterpret_cast<LONG_PTR>(ours))
        SetProc(hWnd, m_unicode, beneath);
    else
        m_thunk.Orphan(beneath);
    if (!m_subclassed)
        ::DestroyWindow(hWnd);
}

bool CWindowImplRoot::Bind(HWND hWnd) {
    void* target = m_isDialog ? reinterpret_cast<void*>(&ThunkedDialogProc)
                              : reinterpret_cast<void*>(&ThunkedWindowProc);
    if (!m_thunk.Init(target, this))
        return false;
    m_hWnd = hWnd;
    m_unicode = ::IsWindowUnicode(hWnd) != FALSE;
    m_finished = false;
    return true;
}

HWND CWindowImplRoot::CreateImpl(ATOM atom, WNDPROC superProc, HWND parent, const RECT& rc,
                                 const char* text, DWORD style, DWORD exStyle, UINT id,
                                 void* param) {
    if (m_hWnd) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    m_superProc = superProc;
    m_subclassed = false;
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    CWindowImplRoot* outer = t_pendingWindow.exchange(this);
    HWND hWnd = ::CreateWindowExA(exStyle, MAKEINTATOM(atom), text ? text : "", style, rc.left,
                                  rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, menu,
                                  ModuleInstance(), param);
    t_pendingWindow.set(outer);
    return hWnd;
}

LRESULT CALLBACK CWindowImplRoot::StartWindowProc(HWND hWnd, UINT msg, WPARAM wParam,
                                                  LPARAM lParam) {
    CWindowImplRoot* self = t_pendingWindow.exchange(nullptr);
    if (!self || !self->Bind(hWnd))
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    SetProc(hWnd, self->m_unicode, self->m_thunk.Entry());
    return self->GetThunkProc()(hWnd, msg, wParam, lParam);
}

void CWindowImplRoot::SetPendingDialog(CWindowImplRoot* self) {
    t_pendingDialog.set(self);
}

INT_PTR CALLBACK CWindowImplRoot::StartDialogProc(HWND hWnd, UINT msg, WPARAM wParam,
                                                  LPARAM lParam) {
    CWindowImplRoot* self = t_pendingDialog.exchange(nullptr);
    if (!self || !self->Bind(hWnd))
        return FALSE;
    ::SetWindowLongPtrA(hWnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(self->m_thunk.Entry()));
    return reinterpret_cast<DLGPROC>(self->m_thunk.Entry())(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK CWindowImplRoot::ThunkedWindowProc(HWND self, UINT msg, WPARAM wParam,
                                                    LPARAM lParam) {
    return reinterpret_cast<CWindowImplRoot*>(self)->Route(msg, wParam, lParam);
}

INT_PTR CALLBACK CWindowImplRoot::ThunkedDialogProc(HWND self, UINT msg, WPARAM wParam,
                                                    LPARAM lParam) {
    return static_cast<INT_PTR>(
        reinterpret_cast<CWindowImplRoot*>(self)->Route(msg, wParam, lParam));
}

BOOL CWindowImplRoot::SafeProcess(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                  LRESULT& lResult) {
    // No exception may leave a window procedure: a failing handler counts as
    // not handled, so the default processing still answers.
    try {
        return ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 0);
    } catch (const std::exception& e) {
        ::OutputDebugStringA(e.what());
    } catch (...) {
        ::OutputDebugStringA("kvatlwin: unknown exception in a message handler");
    }
    lResult = 0;
    return FALSE;
}

LRESULT CWindowImplRoot::Route(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hWnd = m_hWnd;
    MSG current{hWnd, msg, wParam, lParam, 0, {}};
    const MSG* outer = std::exchange(m_currentMsg, &current);
    ++m_depth;

    LRESULT lResult = 0;
    BOOL handled = SafeProcess(hWnd, msg, wParam, lParam, lResult);
    if (m_isDialog) {
        if (!handled)
            lResult = FALSE;
        else if (!ReturnsDirectly(msg)) {
            ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, lResult);
            lResult = TRUE;
        }
    } else if (!handled) {
        lResult = CallSuper(hWnd, msg, wParam, lParam);
    }

    if (msg == WM_DESTROY && m_subclassed && IsOurProcCurrent()) {
        // A subclassed window is given back as it goes, while we are still on top.
        SetProc(hWnd, m_unicode, reinterpret_cast<void*>(m_superProc));
        m_finished = true;
    } else if (msg == WM_NCDESTROY) {
        m_finished = true;
    }

    --m_depth;
    m_currentMsg = outer;
    if (m_depth == 0 && m_finished) {
        // Last use of this object's members: OnFinalMessage may delete it.
        m_finished = false;
        m_subclassed = false;
        m_hWnd = nullptr;
        OnFinalMessage(hWnd);
    }
    return lResult;
}

LRESULT CWindowImplRoot::CallSuper(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_isDialog || !hWnd)
        return 0;
    if (m_superProc)
        return m_unicode ? ::CallWindowProcW(m_superProc, hWnd, msg, wParam, lParam)
                         : ::CallWindowProcA(m_superProc, hWnd, msg, wParam, lParam);
    return m_unicode ? ::DefWindowProcW(hWnd, msg, wParam, lParam)
                     : ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CWindowImplRoot::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallSuper(m_hWnd, msg, wParam, lParam);
}

LRESULT CWindowImplRoot::DefWindowProc() {
    if (!m_currentMsg)
        return 0;
    return DefWindowProc(m_currentMsg->message, m_currentMsg->wParam, m_currentMsg->lParam);
}

BOOL CWindowImplRoot::IsOurProcCurrent() const {
    return m_hWnd && m_thunk.Entry() &&
           GetProc(m_hWnd, m_unicode) == reinterpret_cast<LONG_PTR>(m_thunk.Entry());
}

BOOL CWindowImplRoot::SubclassWindow(HWND hWnd) {
    if (m_hWnd || !::IsWindow(hWnd) || m_isDialog) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!Bind(hWnd)) {
        m_hWnd = nullptr;
        return FALSE;
    }
    m_superProc = reinterpret_cast<WNDPROC>(GetProc(hWnd, m_unicode));
    m_subclassed = true;
    SetProc(hWnd, m_unicode, m_thunk.Entry());
    return TRUE;
}

HWND CWindowImplRoot::UnsubclassWindow(BOOL force) {
    if (!m_hWnd || !m_subclassed)
        return nullptr;
    if (!IsOurProcCurrent()) {
        if (!force)
            return nullptr;
        m_thunk.Orphan(reinterpret_cast<void*>(m_superProc));
    } else {
        SetProc(m_hWnd, m_unicode, reinterpret_cast<void*>(m_superProc));
    }
    m_subclassed = false;
    return std::exchange(m_hWnd, nullptr);
}

} // namespace kvatl
