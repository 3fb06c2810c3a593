#include "kvui/CWnd.h"
#include "kvui/CFrameWnd.h"
#include "kvui/CWinApp.h"

#include <memory>
#include <mutex>
#include <unordered_map>

const TCHAR kvuiWndClass[] = _T("AfxWnd");
const TCHAR kvuiFrameClass[] = _T("AfxFrameOrView");
const TCHAR kvuiMDIFrameClass[] = _T("AfxMDIFrame");
const TCHAR kvuiViewClass[] = _T("AfxView");

namespace {

// Permanent bindings, shared by all threads: a window made on one thread can
// be found from another (a record thread's child under a main-thread parent).
struct HandleMap {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> map;
};
HandleMap& Permanent() {
    static HandleMap m;
    return m;
}

// Temporary wrappers, per thread. Kept in a shared table by thread id: a
// thread_local with a destructor breaks thread-local storage of the other
// threads once such a thread ends (mingw emulated TLS).
struct TempMaps {
    std::mutex lock;
    std::unordered_map<DWORD, std::unordered_map<HWND, std::unique_ptr<CWnd>>> byThread;
};
TempMaps& Temporary() {
    static TempMaps maps;
    return maps;
}

struct CurrentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local CurrentMessage t_current{};

// The object waiting to be bound to the next window this thread creates.
thread_local CWnd* t_wndInit = nullptr;
thread_local HHOOK t_cbtHook = nullptr;

void MapPermanent(HWND h, CWnd* w) {
    std::lock_guard<std::mutex> hold(Permanent().lock);
    Permanent().map[h] = w;
}

void UnmapPermanent(HWND h) {
    std::lock_guard<std::mutex> hold(Permanent().lock);
    Permanent().map.erase(h);
}

} // namespace

struct KvuiWndBinder {
    static void Bind(CWnd* wnd, HWND h) {
        wnd->m_hWnd = h;
        MapPermanent(h, wnd);
        WNDPROC old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        if (old != &AfxWndProc)
            wnd->m_pfnSuper = old;
    }
    static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && t_wndInit) {
            CWnd* wnd = t_wndInit;
            t_wndInit = nullptr;
            Bind(wnd, reinterpret_cast<HWND>(wParam));
        }
        return ::CallNextHookEx(t_cbtHook, code, wParam, lParam);
    }
    static void Hook(CWnd* wnd) {
        if (!t_cbtHook)
            t_cbtHook = ::SetWindowsHookEx(WH_CBT, &CbtProc, nullptr, ::GetCurrentThreadId());
        t_wndInit = wnd;
    }
    static void Unhook() {
        t_wndInit = nullptr;
        if (t_cbtHook) {
            ::UnhookWindowsHookEx(t_cbtHook);
            t_cbtHook = nullptr;
        }
    }
};

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // One class per distinct set of attributes, named after them.
    static std::mutex lock;
    static std::unordered_map<std::basic_string<TCHAR>, std::unique_ptr<CString>> names;
    CString name;
    name.Format(_T("Afx:%p:%x:%p:%p:%p"), AfxGetInstanceHandle(), classStyle, cursor, background,
                icon);
    std::lock_guard<std::mutex> hold(lock);
    auto it = names.find(name.str());
    if (it != names.end())
        return *it->second;
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    ::RegisterClass(&wc);
    auto stored = std::make_unique<CString>(name);
    LPCTSTR result = *stored;
    names.emplace(name.str(), std::move(stored));
    return result;
}

namespace {

void RegisterFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        HINSTANCE inst = AfxGetInstanceHandle();
        WNDCLASS wc{};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = inst;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = kvuiWndClass;
        ::RegisterClass(&wc);
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kvuiViewClass;
        ::RegisterClass(&wc);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
        wc.lpszClassName = kvuiFrameClass;
        ::RegisterClass(&wc);
        wc.hbrBackground = nullptr;
        wc.lpszClassName = kvuiMDIFrameClass;
        ::RegisterClass(&wc);
    });
}

} // namespace

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd)
        return ::DefWindowProc(hWnd, msg, wParam, lParam);
    CurrentMessage saved = t_current;
    t_current = CurrentMessage{hWnd, msg, wParam, lParam};
    LRESULT result = 0;
    // No exception may leave a window procedure.
    try {
        result = wnd->WindowProc(msg, wParam, lParam);
    } catch (...) {
        result = 0;
    }
    t_current = saved;
    if (msg == WM_NCDESTROY) {
        UnmapPermanent(hWnd);
        if (wnd->m_pfnSuper)
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
        wnd->m_hWnd = nullptr;
        wnd->m_pfnSuper = nullptr;
        // Destroying a thread's main window ends that thread's message loop.
        CWinThread* thread = AfxGetThread();
        if (thread && thread->m_pMainWnd == wnd) {
            thread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        try {
            wnd->PostNcDestroy(); // may delete wnd
        } catch (...) {
        }
    }
    return result;
}

const MSG* CWnd::GetCurrentMessage() {
    thread_local MSG current{};
    if (!t_current.hwnd)
        return nullptr;
    current = MSG{t_current.hwnd, t_current.msg, t_current.wParam, t_current.lParam, 0, {}};
    return &current;
}

void CWnd::HookCreation(CWnd* wnd) {
    KvuiWndBinder::Hook(wnd);
}
void CWnd::UnhookCreation() {
    KvuiWndBinder::Unhook();
}

CWnd::~CWnd() {
    if (m_hWnd) {
        HWND h = m_hWnd;
        UnmapPermanent(h);
        if (m_pfnSuper)
            ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_hWnd = nullptr;
        ::DestroyWindow(h);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    std::lock_guard<std::mutex> hold(Permanent().lock);
    auto it = Permanent().map.find(hWnd);
    return it == Permanent().map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    if (CWnd* w = FromHandlePermanent(hWnd))
        return w;
    TempMaps& maps = Temporary();
    std::lock_guard<std::mutex> hold(maps.lock);
    auto& temp = maps.byThread[::GetCurrentThreadId()][hWnd];
    if (!temp) {
        temp = std::make_unique<CWnd>();
        temp->m_hWnd = hWnd;
    }
    return temp.get();
}

void CWnd::DeleteTempMap() {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> mine;
    {
        TempMaps& maps = Temporary();
        std::lock_guard<std::mutex> hold(maps.lock);
        auto it = maps.byThread.find(::GetCurrentThreadId());
        if (it == maps.byThread.end())
            return;
        mine.swap(it->second);
        maps.byThread.erase(it);
    }
    for (auto& [h, w] : mine)
        w->m_hWnd = nullptr; // never destroy a window we only wrapped
}

BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    MapPermanent(hWnd, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h)
        UnmapPermanent(h);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    KvuiWndBinder::Bind(this, hWnd);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    HWND h = m_hWnd;
    if (!h)
        return nullptr;
    if (m_pfnSuper)
        ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    RegisterFrameworkClasses();
    if (!cs.lpszClass)
        cs.lpszClass = kvuiWndClass;
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                    const RECT& r, CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    KvuiWndBinder::Hook(this);
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx,
                              cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    KvuiWndBinder::Unhook();
    // A refused creation (OnCreate -1) has already run PostNcDestroy.
    return h != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(msg, wParam, lParam, &result))
        result = DefWindowProc(msg, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, msg, wParam, lParam);
    return ::DefWindowProc(m_hWnd, msg, wParam, lParam);
}

LRESULT CWnd::Default() {
    return DefWindowProc(t_current.msg, t_current.wParam, t_current.lParam);
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (msg == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_COMPAREITEM ||
        msg == WM_DELETEITEM || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC)) {
        HWND child = nullptr;
        if (msg == WM_DRAWITEM)
            child = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        else if (msg >= WM_CTLCOLORMSGBOX)
            child = reinterpret_cast<HWND>(lParam);
        else if (msg != WM_MEASUREITEM)
            child = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
        else if (reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlType == ODT_LISTVIEW)
            // An owner-drawn report list measures its own rows.
            child = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
        if (CWnd* c = FromHandlePermanent(child))
            if (c->OnChildNotify(msg, wParam, lParam, result))
                return TRUE;
    }
    for (const MsgEntry& e : m_messages)
        if (e.msg == msg && e.fn(wParam, lParam, *result))
            return TRUE;
    return DispatchCracked(msg, wParam, lParam, result);
}

BOOL CWnd::DispatchCracked(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        *result = 0;
        return TRUE;
    case WM_CLOSE:
        OnClose();
        *result = 0;
        return TRUE;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        *result = 0;
        return TRUE;
    case WM_PAINT:
        OnPaint();
        *result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        *result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        *result = 0;
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        *result = 0;
        return TRUE;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        *result = 0;
        return TRUE;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        *result = 0;
        return TRUE;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
        *result = 0;
        return TRUE;
    case WM_IDLEUPDATECMDUI:
        *result = OnIdleUpdateCmdUI(wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
BOOL CWnd::OnEraseBkgnd(HDC) {
    return static_cast<BOOL>(Default());
}
LRESULT CWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    return Default();
}

void CWnd::OnInitMenuPopup(HMENU popup, UINT, BOOL sysMenu) {
    Default();
    if (sysMenu || !popup)
        return;
    CCmdUI ui;
    ui.m_hMenu = popup;
    ui.m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(popup));
    for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ++ui.m_nIndex) {
        ui.m_nID = ::GetMenuItemID(popup, static_cast<int>(ui.m_nIndex));
        if (ui.m_nID == 0 || ui.m_nID == static_cast<UINT>(-1))
            continue; // separators and popups
        UpdatePopupItem(ui);
        // A handler that adds or removes items (the recent-file list) moves
        // m_nIndex past them itself; the count is read again.
        ui.m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(popup));
    }
}

void CWnd::UpdatePopupItem(CCmdUI& ui) {
    if (IsFrameWnd()) {
        // The frame's own menus: an item no handler claims is greyed.
        ui.DoUpdate(this, TRUE);
        return;
    }
    // A context menu tracked by a window inside a frame: the window's own
    // update handlers first, then the frame's route. An item neither updates
    // keeps the state the window gave it before tracking, since the window
    // may carry the command in its own OnCommand, out of any table's sight.
    ui.m_bEnableChanged = FALSE;
    ui.m_bContinueRouting = FALSE;
    if (OnCmdMsg(ui.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr))
        return;
    if (CFrameWnd* frame = GetTopLevelFrame())
        ui.DoUpdate(frame, FALSE);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        if (CWnd* child = FromHandlePermanent(control)) {
            LRESULT r = 0;
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        }
    } else {
        // A menu or accelerator command that its update handler disabled is dropped.
        struct Probe : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL on) override {
                enabled = on;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetText(LPCTSTR) override {}
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(this, FALSE);
        if (!probe.enabled)
            return TRUE;
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    if (CWnd* child = FromHandlePermanent(hdr->hwndFrom))
        if (child->OnChildNotify(WM_NOTIFY, 0, lParam, result))
            return TRUE;
    for (const NotifyEntry& e : m_notifies)
        if (!e.reflected && e.code == hdr->code && hdr->idFrom >= e.first && hdr->idFrom <= e.last)
            if (e.fn(hdr, result))
                return TRUE;
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(msg, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_NOTIFY) {
        NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
        for (const NotifyEntry& e : m_notifies)
            if (e.reflected && e.code == hdr->code && e.fn(hdr, result))
                return TRUE;
        return FALSE;
    }
    if (msg == WM_COMMAND) {
        for (const ReflectedCommand& e : m_reflectedCommands)
            if (e.code == HIWORD(wParam)) {
                e.fn();
                return TRUE;
            }
        return FALSE;
    }
    // Drawing and colour messages go to this control's own message table
    // under their reflected numbers.
    constexpr UINT reflectBase = WM_USER + 0x1c00;
    for (const MsgEntry& e : m_messages)
        if (e.msg == reflectBase + msg && e.fn(wParam, lParam, *result))
            return TRUE;
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* c = FromHandlePermanent(child);
    LRESULT dummy = 0;
    return c ? c->OnChildNotify(t_current.msg, t_current.wParam, t_current.lParam,
                                result ? result : &dummy)
             : FALSE;
}

namespace {
// Only a push button stands for a command; a tab control, list, edit or a
// check box, radio button or group box without a handler stays usable.
bool IsCommandButton(HWND child) {
    if ((::SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0)
        return false;
    const LONG kind = ::GetWindowLong(child, GWL_STYLE) & 0x0F;
    return kind != BS_AUTOCHECKBOX && kind != BS_AUTO3STATE && kind != BS_GROUPBOX &&
           kind != BS_AUTORADIOBUTTON;
}
} // namespace

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    CCmdUI ui;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ui.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        ui.m_pOther = FromHandle(child);
        // Static texts and unnamed controls have no command behind them.
        if (ui.m_nID == 0 || ui.m_nID == 0xFFFF || ui.m_nID == static_cast<UINT>(-1))
            continue;
        ui.DoUpdate(target, disableIfNoHandler && IsCommandButton(child));
    }
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!m_hWnd)
        return;
    const bool child = (GetStyle() & WS_CHILD) != 0;
    HWND center = alternateOwner ? alternateOwner->m_hWnd
                                 : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    auto usable = [](HWND h) { return h && ::IsWindowVisible(h) && !::IsIconic(h); };
    if (!child && !usable(center)) {
        CWnd* main = AfxGetMainWnd();
        center = main && main != this ? main->m_hWnd : nullptr;
    }
    RECT self{}, area{}, around{};
    ::GetWindowRect(m_hWnd, &self);
    if (child) {
        ::GetClientRect(center, &area);
        around = area;
    } else {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        HMONITOR monitor =
            ::MonitorFromWindow(usable(center) ? center : m_hWnd, MONITOR_DEFAULTTOPRIMARY);
        ::GetMonitorInfo(monitor, &mi);
        area = mi.rcWork;
        if (usable(center))
            ::GetWindowRect(center, &around);
        else
            around = area;
    }
    const int w = self.right - self.left, h = self.bottom - self.top;
    int x = (around.left + around.right - w) / 2, y = (around.top + around.bottom - h) / 2;
    // Whole on the screen, so that the caption stays reachable.
    if (x + w > area.right)
        x = area.right - w;
    if (x < area.left)
        x = area.left;
    if (y + h > area.bottom)
        y = area.bottom - h;
    if (y < area.top)
        y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SendMessageToDescendants(UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessage(child, msg, wParam, lParam);
        if (deep)
            CWnd::FromHandle(child)->SendMessageToDescendants(msg, wParam, lParam, TRUE);
    }
}

void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, text.GetBufferSetLength(n + 1), n + 1);
    text.ReleaseBuffer();
}

CString CWnd::GetWindowText() const {
    CString t;
    GetWindowText(t);
    return t;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetStyle();
    DWORD fresh = (style & ~remove) | add;
    if (style == fresh)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(fresh));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

CWnd* CWnd::GetOwner() const {
    return m_pOwner ? m_pOwner : GetParent();
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    for (HWND p; (p = ::GetParent(h)) != nullptr && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD);)
        h = p;
    return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->IsFrameWnd())
            return static_cast<CFrameWnd*>(w);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame =
        IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up)
            break;
        frame = up;
    }
    return frame;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    CString title;
    if (!caption) {
        if (CWinApp* app = AfxGetApp())
            title = app->m_pszAppName;
        caption = title;
    }
    return ::MessageBox(m_hWnd, text, caption, type);
}
