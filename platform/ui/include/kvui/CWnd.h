// Window objects. One window procedure binds each object to its window at
// creation (a creation hook, so system classes are bound too) and hands every
// message to the object's virtual WindowProc -> OnWndMsg, which tries the
// object's message table (MapMessage, MapNotify, ...), then the cracked
// virtual handlers (OnCreate, OnSize, ...), then DefWindowProc.
#pragma once

#include "kvui/CCmdTarget.h"
#include "kvui/CString.h"
#include "kvui/CDC.h"
#include "kvui/Types.h"

#include <commctrl.h>

class CFrameWnd;
class CFile;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to hWnd; FromHandle makes a temporary wrapper (freed at
    // idle) for windows without one.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Routes hWnd's messages through this object from now on.
    BOOL SubclassWindow(HWND hWnd);
    // Called by SubclassWindow once the object is bound, before any further message.
    virtual void PreSubclassWindow() {}
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Creation; className NULL = the framework's default class.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                  int cx, int cy, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Message processing
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being processed.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification the parent reflected back to this child; TRUE when handled.
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    virtual void PostNcDestroy() {}
    virtual void OnFinalRelease() {}

    // Cracked handlers; each default passes the message on (Default()).
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnPaint();
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
    virtual LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnEraseBkgnd(HDC dc);

    // Update-UI of this window's own children (dialog bars, dialogs).
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);
    void SendMessageToDescendants(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // Thin wrappers
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, msg, wParam, lParam);
    }
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessage(m_hWnd, msg, wParam, lParam);
    }
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    // Centres the window on its owner (a child on its parent), else on the
    // main window, kept inside the work area of the owner's monitor.
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, cx, cy, repaint);
    }
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    void ScreenToClient(LPRECT r) const {
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2);
    }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* SetParent(CWnd* parent) {
        return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr));
    }
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* GetTopLevelParent() const;
    // The nearest frame above this window (the MDI child before the main frame).
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    virtual BOOL IsFrameWnd() const { return FALSE; }
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    // The message this thread's window procedure is handling now, or NULL.
    static const MSG* GetCurrentMessage();

    // An ActiveX control by ProgID or CLSID as this object's window (child id
    // of parent), fresh or loaded from a persisted stream (COleControlSite.h).
    BOOL CreateControl(LPCTSTR progId, LPCTSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id, CFile* persist = nullptr, BOOL storage = FALSE,
                       BSTR licenseKey = nullptr);
    BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id, CFile* persist = nullptr, BOOL storage = FALSE,
                       BSTR licenseKey = nullptr);
    // The control of an ActiveX control window (borrowed), or NULL.
    IUnknown* GetControlUnknown() const;

    // Frees the temporary wrappers this thread made (called at idle).
    static void DeleteTempMap();

protected:
    template <class T> void MapMessage(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
        T* self = static_cast<T*>(this);
        AddMessage(msg, [self, fn](WPARAM w, LPARAM l, LRESULT& r) {
            r = (self->*fn)(w, l);
            return TRUE;
        });
    }
    // WM_NOTIFY from child id with this code.
    template <class T> void MapNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*)) {
        MapNotifyRange(code, id, id, fn);
    }
    template <class T>
    void MapNotifyRange(UINT code, UINT first, UINT last, void (T::*fn)(NMHDR*, LRESULT*)) {
        T* self = static_cast<T*>(this);
        AddNotify(code, first, last, false, [self, fn](NMHDR* h, LRESULT* r) {
            (self->*fn)(h, r);
            return TRUE;
        });
    }
    // A notification the parent reflects back to this control.
    template <class T> void MapNotifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
        T* self = static_cast<T*>(this);
        AddNotify(code, 0, 0xFFFFFFFF, true, [self, fn](NMHDR* h, LRESULT* r) {
            (self->*fn)(h, r);
            return TRUE;
        });
    }
    // A WM_COMMAND control notification reflected back to this control.
    template <class T> void MapControlReflect(UINT code, void (T::*fn)()) {
        T* self = static_cast<T*>(this);
        m_reflectedCommands.push_back({code, [self, fn]() { (self->*fn)(); }});
    }

    using MessageFn = std::function<BOOL(WPARAM, LPARAM, LRESULT&)>;
    using NotifyFn = std::function<BOOL(NMHDR*, LRESULT*)>;
    void AddMessage(UINT msg, MessageFn fn) { m_messages.push_back({msg, std::move(fn)}); }
    void AddNotify(UINT code, UINT first, UINT last, bool reflected, NotifyFn fn) {
        m_notifies.push_back({code, first, last, reflected, std::move(fn)});
    }

    // The next window this thread creates is bound to wnd (for creation by
    // other means than CreateEx, such as WM_MDICREATE or dialog templates).
    static void HookCreation(CWnd* wnd);
    static void UnhookCreation();

    WNDPROC m_pfnSuper = nullptr;
    CWnd* m_pOwner = nullptr;

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct KvuiWndBinder;
    BOOL DispatchCracked(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void UpdatePopupItem(CCmdUI& ui);

    struct MsgEntry {
        UINT msg;
        MessageFn fn;
    };
    struct NotifyEntry {
        UINT code, first, last;
        bool reflected;
        NotifyFn fn;
    };
    struct ReflectedCommand {
        UINT code;
        std::function<void()> fn;
    };
    std::vector<MsgEntry> m_messages;
    std::vector<NotifyEntry> m_notifies;
    std::vector<ReflectedCommand> m_reflectedCommands;
};

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window classes of the framework ("AfxWnd", frames and views, MDI frames).
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
extern const TCHAR kvuiWndClass[];
extern const TCHAR kvuiFrameClass[];
extern const TCHAR kvuiMDIFrameClass[];
extern const TCHAR kvuiViewClass[];
