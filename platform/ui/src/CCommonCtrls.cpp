/*
 * Wraps the progress, address, date, animation and tooltip controls by packing arguments into the
 * structures their messages expect. The tooltip calls share FillInfo, which names a tool by window
 * and id; the delete, text and rectangle calls find nothing unless given the pair the tool was
 * added with.
 */
#include "kvui/CCommonCtrls.h"

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE r{};
    // FALSE affects only the message's return value; both limits come back through the structure.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&r));
    lower = r.iLow;
    upper = r.iHigh;
}

int CIPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const {
    DWORD a = 0;
    int n = GetAddress(a);
    // The first field is the top byte: 0xC0A80105 splits into 192, 168, 1 and 5.
    f0 = static_cast<BYTE>(FIRST_IPADDRESS(a));
    f1 = static_cast<BYTE>(SECOND_IPADDRESS(a));
    f2 = static_cast<BYTE>(THIRD_IPADDRESS(a));
    f3 = static_cast<BYTE>(FOURTH_IPADDRESS(a));
    return n;
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime) {
    // Slot 0 is the minimum and slot 1 the maximum. The flags tell the control which slots count,
    // so a null pointer leaves its slot zeroed and unflagged.
    SYSTEMTIME both[2] = {};
    WPARAM flags = 0;
    if (minTime) {
        both[0] = *minTime;
        flags |= GDTR_MIN;
    }
    if (maxTime) {
        both[1] = *maxTime;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(both)));
}

BOOL CAnimateCtrl::Open(LPCTSTR nameOrFile) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_OPEN,
                                           reinterpret_cast<WPARAM>(AfxGetResourceHandle()),
                                           reinterpret_cast<LPARAM>(nameOrFile)));
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    HWND owner = parent ? parent->m_hWnd : nullptr;
    // The parent becomes the owner of this popup, so Windows destroys the tooltip along with it.
    BOOL ok = CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | style,
                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr);
    if (ok)
        SetOwner(parent);
    return ok;
}

void CToolTipCtrl::FillInfo(TOOLINFO& ti, CWnd* window, UINT_PTR toolId) const {
    ti = TOOLINFO{};
    // The size without the newest fields (44 bytes): every version understands it.
#ifdef UNICODE
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
#else
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
#endif
    ti.hwnd = window ? window->m_hWnd : nullptr;
    // Id 0 stands for the whole window, named by its handle; another id names an area inside it.
    // TTF_SUBCLASS lets the tooltip watch the window's mouse messages itself, so nobody has to
    // relay them.
    if (toolId == 0 && window) {
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
    } else {
        ti.uFlags = TTF_SUBCLASS;
        ti.uId = toolId;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCTSTR text, LPCRECT rect, UINT_PTR toolId) {
    TOOLINFO ti;
    FillInfo(ti, window, rect && toolId == 0 ? 0 : toolId);
    if (rect) {
        // A rectangle means an area, not the whole window, so the handle no longer serves as the
        // id and toolId takes its place.
        ti.uFlags &= ~TTF_IDISHWND;
        if (ti.uId == reinterpret_cast<UINT_PTR>(ti.hwnd))
            ti.uId = toolId;
        ti.rect = *rect;
    } else if (window && !(ti.uFlags & TTF_IDISHWND)) {
        ::GetClientRect(window->m_hWnd, &ti.rect);
    }
    ti.lpszText = const_cast<LPTSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT textId, LPCRECT rect, UINT_PTR toolId) {
    TOOLINFO ti;
    FillInfo(ti, window, toolId);
    if (rect)
        ti.rect = *rect;
    // The text is a string resource id here, which the control loads from this module, so both
    // fields are needed.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCE(textId);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR toolId) {
    TOOLINFO ti;
    FillInfo(ti, window, toolId);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* window, UINT_PTR toolId) {
    TOOLINFO ti;
    FillInfo(ti, window, toolId);
    ti.lpszText = const_cast<LPTSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR toolId, LPCRECT rect) {
    TOOLINFO ti;
    FillInfo(ti, window, toolId);
    if (rect)
        ti.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}
