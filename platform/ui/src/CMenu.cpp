#include "kvui/CMenu.h"
#include "kvui/CWnd.h"

#include <memory>
#include <unordered_map>

BOOL CMenu::LoadMenu(LPCTSTR name) {
    return Attach(::LoadMenu(AfxGetResourceHandle(), name));
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    HMENU h = Detach();
    return m_owned ? ::DestroyMenu(h) : TRUE;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu)
        return nullptr;
    // Non-owning wrappers, one per handle, for the thread's life.
    thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> wrappers;
    auto& w = wrappers[menu];
    if (!w) {
        w = std::make_unique<CMenu>();
        w->m_owned = false;
    }
    w->m_hMenu = menu;
    return w.get();
}

void CMenu::RemoveAll() {
    while (::GetMenuItemCount(m_hMenu) > 0)
        ::DeleteMenu(m_hMenu, 0, MF_BYPOSITION);
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
    int n = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
    if (n <= 0) {
        text.Empty();
        return 0;
    }
    ::GetMenuString(m_hMenu, id, text.GetBufferSetLength(n + 1), n + 1, flags);
    text.ReleaseBuffer();
    return text.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    HWND h = owner ? owner->m_hWnd : nullptr;
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, h, nullptr);
}
