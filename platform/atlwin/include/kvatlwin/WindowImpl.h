// Window objects bound to their HWND by a thunk. CWindowImplRoot carries the
// routing every kind shares (own classes, subclassed and contained windows,
// dialogs); CWindowImpl<T> adds creation from T's class info.
#pragma once

#include "kvatlwin/MessageMap.h"
#include "kvatlwin/Module.h"
#include "kvatlwin/Window.h"
#include "kvatlwin/WindowThunk.h"
#include "kvatlwin/WndClassInfo.h"

namespace kvatl {

constexpr DWORD kDefaultChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

class CWindowImplRoot : public CWindow, public CMessageMap {
public:
    CWindowImplRoot() = default;
    virtual ~CWindowImplRoot();
    CWindowImplRoot(const CWindowImplRoot&) = delete;
    CWindowImplRoot& operator=(const CWindowImplRoot&) = delete;

    // Called once the window is gone (after WM_NCDESTROY, or after a
    // subclassed window was given back at WM_DESTROY); the object may delete
    // itself here.
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

    // The message being routed (null outside routing).
    const MSG* GetCurrentMessage() const { return m_currentMsg; }
    // Whether one of the window's messages is being routed now: its handler
    // is on the stack, so the object must outlive it.
    bool IsInMessage() const { return m_depth > 0; }
    // The procedure beneath ours: DefWindowProc, the superclass's or the
    // subclassed window's old one.
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc();

    // Routes an existing window's messages through this object.
    BOOL SubclassWindow(HWND hWnd);
    // Gives the old procedure back, only while ours is still current (or
    // always with force, which leaves a plain jump in place of our thunk).
    HWND UnsubclassWindow(BOOL force = FALSE);
    // The window procedure this object installs.
    WNDPROC GetThunkProc() const { return reinterpret_cast<WNDPROC>(m_thunk.Entry()); }
    BOOL IsOurProcCurrent() const;
    // The procedure our window classes are registered with: binds the
    // pending object at the window's first message.
    static WNDPROC StartProc() { return &StartWindowProc; }

protected:
    HWND CreateImpl(ATOM atom, WNDPROC superProc, HWND parent, const RECT& rc, const char* text,
                    DWORD style, DWORD exStyle, UINT id, void* param);
    // Dialogs: binds through the dialog procedure instead.
    void MakeDialog() { m_isDialog = true; }
    static void SetPendingDialog(CWindowImplRoot* self);
    static INT_PTR CALLBACK StartDialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    WNDPROC m_superProc = nullptr;

private:
    friend struct WindowRouting;
    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ThunkedWindowProc(HWND self, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK ThunkedDialogProc(HWND self, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Bind(HWND hWnd);
    LRESULT Route(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT CallSuper(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL SafeProcess(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

    WindowThunk m_thunk;
    const MSG* m_currentMsg = nullptr;
    int m_depth = 0;
    bool m_unicode = false;
    bool m_subclassed = false;
    bool m_isDialog = false;
    bool m_finished = false;
};

template <class T> class CWindowImpl : public CWindowImplRoot {
public:
    // T may hide this with its own to name its class or superclass another.
    static CWndClassInfo& GetWndClassInfo() {
        static CWndClassInfo info{WndClassSpec{}};
        return info;
    }

    HWND Create(HWND parent, const RECT& rc = RECT{}, const char* text = nullptr,
                DWORD style = kDefaultChildStyle, DWORD exStyle = 0, UINT id = 0,
                void* param = nullptr) {
        WNDPROC super = nullptr;
        ATOM atom = T::GetWndClassInfo().Register(&super);
        if (!atom)
            return nullptr;
        return CreateImpl(atom, super, parent, rc, text, style, exStyle, id, param);
    }
};

} // namespace kvatl
