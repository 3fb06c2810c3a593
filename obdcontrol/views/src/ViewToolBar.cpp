#include "ViewToolBar.h"

#include "ViewIds.h"

#include <algorithm>

namespace obdcontrol {

kvatl::CWndClassInfo& CViewToolBar::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvObdViewToolBar"}};
    return info;
}

CViewToolBar::CViewToolBar(kvatl::CMessageMap* owner) : m_owner(owner) {}

CViewToolBar::~CViewToolBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyEntries();
}

HWND CViewToolBar::CreateBar(HWND parent) {
    return Create(parent, RECT{}, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN,
                  WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
}

void CViewToolBar::PrepareSlot() {
    if (m_slotSet)
        return;
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    if (client.right <= client.left || client.bottom <= client.top)
        m_slot = RECT{1, 1, 37, 38};
    else
        m_slot =
            RECT{client.left + 1, client.top + 1, client.right - 1, client.top + kButtonHeight};
    m_slotSet = true;
}

HRESULT CViewToolBar::AddButton(HINSTANCE module, HBITMAP pressed, HBITMAP normal, UINT id,
                                UINT label, UINT tip, int kind) {
    if ((kind != kButton && kind != kMenuButton) || !m_hWnd)
        return E_FAIL;
    // A button that cannot be made or recorded is not reported as added:
    // its window goes with its object and the next button takes its place.
    try {
        PrepareSlot();
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const bool compact = client.right <= kCompactWidth;
        const int x = m_slot.left + (compact ? (client.right - kButtonHeight) / 2 : 0);
        const RECT rc{x, m_slot.top, m_slot.right, m_slot.bottom};
        Entry entry;
        entry.kind = kind;
        entry.id = id;
        if (kind == kButton) {
            entry.button = std::make_unique<CViewToolBarButton>(m_owner);
            if (FAILED(entry.button->Make(module, m_hWnd, rc, id, normal, pressed, label, tip)))
                return E_FAIL;
            entry.button->SetCompact(compact);
        } else {
            entry.menuButton = std::make_unique<CViewToolBarMenuButton>(m_owner);
            if (FAILED(entry.menuButton->Make(module, m_hWnd, rc, id, normal, pressed, label, tip)))
                return E_FAIL;
            entry.menuButton->SetCompact(compact);
        }
        m_entries.push_back(std::move(entry));
        ::OffsetRect(&m_slot, 0, kPitch);
        m_contentHeight += kPitch;
        UpdateScrollBar(client.bottom);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CViewToolBar::AddSeparator() {
    if (!m_hWnd)
        return E_FAIL;
    PrepareSlot();
    const RECT before = m_slot;
    ::OffsetRect(&m_slot, 0, -kPitch);
    HWND separator = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_DISABLED,
                                       m_slot.left, m_slot.bottom + 2, m_slot.right - m_slot.left,
                                       3, m_hWnd, nullptr, nullptr, nullptr);
    m_slot = RECT{m_slot.left, m_slot.bottom + 7, m_slot.right, m_slot.bottom + 45};
    Entry entry;
    entry.kind = kSeparator;
    entry.separator = separator;
    try {
        m_entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        // Not recorded, not reported as added: the next button goes where
        // the separator would have been.
        if (separator)
            ::DestroyWindow(separator);
        m_slot = before;
        return E_OUTOFMEMORY;
    }
    m_contentHeight += 8;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    UpdateScrollBar(client.bottom);
    return S_OK;
}

CViewToolBar::Entry* CViewToolBar::Find(UINT id) {
    for (Entry& e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

const CViewToolBar::Entry* CViewToolBar::Find(UINT id) const {
    for (const Entry& e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

HRESULT CViewToolBar::SetButtonMenu(HINSTANCE, UINT id, HMENU menu) {
    for (Entry& e : m_entries)
        if (e.kind == kMenuButton && e.id == id) {
            e.menuButton->SetMenu(menu);
            return S_OK;
        }
    return E_FAIL;
}

HRESULT CViewToolBar::EnableButton(UINT id, BOOL enable) {
    Entry* e = Find(id);
    if (!e)
        return S_OK;
    if (e->kind == kSeparator)
        return E_FAIL;
    ::EnableWindow(e->Window(), enable);
    return S_OK;
}

HRESULT CViewToolBar::SetButtonChecked(UINT id, BOOL checked) {
    Entry* e = Find(id);
    if (!e)
        return S_OK;
    if (e->kind == kSeparator)
        return E_FAIL;
    if (e->button)
        e->button->SetChecked(checked != FALSE);
    return S_OK;
}

HRESULT CViewToolBar::ShowButton(UINT id, BOOL hide) {
    Entry* e = Find(id);
    if (!e)
        return S_OK;
    if (e->kind == kSeparator)
        return E_FAIL;
    ::ShowWindow(e->Window(), hide ? SW_HIDE : SW_SHOW);
    return S_OK;
}

BOOL CViewToolBar::HasButton(UINT id) const {
    return Find(id) != nullptr;
}

int CViewToolBar::EnableAll(bool enable) {
    for (Entry& e : m_entries)
        if (e.kind != kSeparator)
            ::EnableWindow(e.Window(), enable);
    return static_cast<int>(m_entries.size());
}

BOOL CViewToolBar::IsMenuOpen() const {
    for (const Entry& e : m_entries)
        if (e.menuButton && e.menuButton->IsMenuOpen())
            return TRUE;
    return FALSE;
}

void CViewToolBar::DestroyEntries() {
    for (Entry& e : m_entries)
        if (e.separator && ::IsWindow(e.separator))
            ::DestroyWindow(e.separator);
    m_entries.clear();
}

HRESULT CViewToolBar::RemoveAllButtons() {
    DestroyEntries();
    m_contentHeight = 0;
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
    }
    m_barShown = false;
    m_position = 0;
    m_slotSet = false;
    m_slot = RECT{};
    return S_OK;
}

void CViewToolBar::UpdateScrollBar(int clientHeight) {
    if (!m_hWnd)
        return;
    const int old = m_position;
    int position = 0;
    if (clientHeight < m_contentHeight) {
        ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        m_barShown = true;
        position = std::min(m_position, m_contentHeight - clientHeight + 1);
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      m_contentHeight,
                      static_cast<UINT>(clientHeight),
                      position,
                      0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    } else {
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        m_barShown = false;
    }
    ::ScrollWindow(m_hWnd, 0, old - position, nullptr, nullptr);
    m_position = position;
}

void CViewToolBar::Layout(int w, int h) {
    if (m_entries.empty())
        return;
    const bool compact = w <= kCompactWidth;
    int y = 1;
    // The entries are placed unscrolled; the scroll below moves them by
    // the change of the position only.
    const int old = m_position;
    m_position = 0;
    for (Entry& e : m_entries) {
        if (e.kind == kSeparator) {
            ::MoveWindow(e.separator, 1, y - 3 - old, w - 2, 4, TRUE);
            y += 5;
            continue;
        }
        const int x = 1 + (compact ? (w - kButtonHeight) / 2 : 0);
        if (e.button)
            e.button->SetCompact(compact);
        else
            e.menuButton->SetCompact(compact);
        ::MoveWindow(e.Window(), x, y - old, (w - 1) - x, kButtonHeight, TRUE);
        y += kPitch;
    }
    m_slot = RECT{1, y, w - 1, y + kButtonHeight - 1};
    m_position = old;
    UpdateScrollBar(h);
}

void CViewToolBar::OnScroll(WPARAM wParam) {
    const int code = LOWORD(wParam);
    if (code == SB_ENDSCROLL || code > SB_BOTTOM)
        return;
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    const int page = static_cast<int>(si.nPage);
    int position = m_position;
    switch (code) {
    case SB_LINEUP:
        position -= 5;
        break;
    case SB_LINEDOWN:
        position += 5;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_TOP:
        position = si.nMin;
        break;
    case SB_BOTTOM:
        position = si.nMax;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = si.nTrackPos;
        break;
    default:
        break;
    }
    position = std::max(0, std::min(position, si.nMax - page + 1));
    ::SetScrollPos(m_hWnd, SB_VERT, position, TRUE);
    ::ScrollWindow(m_hWnd, 0, m_position - position, nullptr, nullptr);
    m_position = position;
    ::UpdateWindow(m_hWnd);
}

BOOL CViewToolBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT clip{};
        ::GetClipBox(reinterpret_cast<HDC>(wParam), &clip);
        HBRUSH brush = ::CreateSolidBrush(kToolBarColour);
        ::FillRect(reinterpret_cast<HDC>(wParam), &clip, brush);
        ::DeleteObject(brush);
        lResult = 1;
        return TRUE;
    }
    case WM_PAINT:
        ::ValidateRect(hWnd, nullptr);
        lResult = 0;
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        lResult = item ? ::SendMessageW(item->hwndItem, WM_DRAWITEM, wParam, lParam) : 0;
        return TRUE;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        DestroyEntries();
        return FALSE;
    default:
        break;
    }
    if (m_owner && m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapToolBar))
        return TRUE;
    if (msg == WM_VSCROLL) {
        OnScroll(wParam);
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}

} // namespace obdcontrol
