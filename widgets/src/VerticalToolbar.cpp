/*
 * Stacks buttons, menu buttons and thin separator lines downward in one child window and scrolls
 * them when they outgrow it. m_next, in client coordinates, is the slot for the next item: adding,
 * laying out and scrolling move it, so it must stay in step with the child windows. Adding also
 * grows m_totalHeight, from which UpdateScrollBars decides on the vertical bar. WM_SIZE runs
 * Layout and then UpdateScrollBars, and messages the toolbar does not take itself go to the
 * owner's map 1. Removing items destroys their windows but keeps objects still handling a message
 * in m_retired.
 */
#include "kvwidgets/VerticalToolbar.h"

#include "kvwidgets/ToolbarButton.h"
#include "kvwidgets/ToolbarMenuButton.h"
#include "kvwidgets/WidgetStyle.h"

#include <new>

namespace kvwidgets {
namespace {

// GetWindowRect answers in screen coordinates; mapping from a null window turns them into the
// parent's client coordinates, with the RECT passed as two points.
RECT ChildRect(HWND parent, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int ClientWidth(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r.right - r.left;
}

} // namespace

// Relies on an item holding one of the three; AddButton and AddSeparator each fill just one.
HWND CVerticalToolbar::Item::Window() const {
    if (button)
        return button->m_hWnd;
    if (menuButton)
        return menuButton->m_hWnd;
    return separator;
}

// A separator has no object that could be in the middle of a message. While this is true the item
// must not be freed.
bool CVerticalToolbar::Item::InMessage() const {
    return (button && button->IsInMessage()) || (menuButton && menuButton->IsInMessage());
}

// The owner is a plain pointer and may be null; otherwise it must outlive the toolbar's window,
// which forwards messages to it.
CVerticalToolbar::CVerticalToolbar(kvatl::CMessageMap* owner) : m_owner(owner) {}

CVerticalToolbar::~CVerticalToolbar() {
    DestroyItems();
}

// Does nothing unless m_next is empty, so both adding methods can call it without losing the
// running position. A client 150 wide gives {1, 1, 149, 40}.
void CVerticalToolbar::StartNextRect() {
    if (!::IsRectEmpty(&m_next))
        return;
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    if (::IsRectEmpty(&client))
        m_next = RECT{1, 1, 39, 40};
    else
        m_next = RECT{client.left + 1, client.top + 1, client.right - 1, client.top + 40};
}

HRESULT CVerticalToolbar::AddButton(HINSTANCE captionModule, HBITMAP sizeBitmap, HBITMAP normal,
                                    HBITMAP pressed, UINT commandId, UINT captionId, UINT tooltipId,
                                    long kind) {
    // Separators have their own method and are turned away here with unknown kinds, before
    // anything is created.
    if (!m_hWnd || (kind != kButton && kind != kMenuButton))
        return E_FAIL;
    try {
        StartNextRect();
        const int width = ClientWidth(m_hWnd);
        const bool compact = width <= kCompactWidth;
        // Only this copy is centred; m_next keeps the plain left edge, or each further button
        // would shift again. With width 100 and button height 40, left goes from 1 to 31 and right
        // stays.
        RECT at = m_next;
        if (compact)
            at.left += (width - kButtonHeight) / 2;
        Item item;
        item.kind = kind;
        item.id = commandId;
        if (kind == kButton) {
            item.button = std::make_unique<CToolbarButton>(this);
            // On failure the local item frees the button object, and neither m_next nor
            // m_totalHeight has moved yet.
            if (FAILED(item.button->Create(m_hWnd, captionModule, sizeBitmap, normal, pressed,
                                           commandId, at.left, at.top, at.right, at.bottom,
                                           captionId, tooltipId, TRUE)))
                return E_FAIL;
            if (compact)
                item.button->SetCompact(TRUE);
        } else {
            item.menuButton = std::make_unique<CToolbarMenuButton>();
            if (FAILED(item.menuButton->Create(m_hWnd, captionModule, sizeBitmap, normal, pressed,
                                               commandId, at.left, at.top, at.right, at.bottom,
                                               captionId, tooltipId)))
                return E_FAIL;
            if (compact)
                item.menuButton->SetCompact(TRUE);
        }
        HWND made = item.Window();
        try {
            m_items.push_back(std::move(item));
        } catch (const std::bad_alloc&) {
            // Unrecorded, the button's window would outlive its object.
            if (::IsWindow(made))
                ::DestroyWindow(made);
            return E_OUTOFMEMORY;
        }
        ::OffsetRect(&m_next, 0, kButtonPitch);
        // Must precede UpdateScrollBars, which copies the total into the content height.
        m_totalHeight += kButtonPitch;
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        UpdateScrollBars(client.bottom - client.top);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CVerticalToolbar::AddSeparator() {
    if (!m_hWnd)
        return E_FAIL;
    try {
        StartNextRect();
        ::OffsetRect(&m_next, 0, -kButtonPitch);
        HWND line = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, m_next.left,
                                      m_next.bottom + 3, m_next.right - m_next.left, 3, m_hWnd,
                                      nullptr, kvatl::ModuleInstance(), nullptr);
        if (!line)
            return E_FAIL;
        ::EnableWindow(line, FALSE);
        Item item;
        item.kind = kSeparator;
        item.separator = line;
        m_items.push_back(std::move(item));
        ::OffsetRect(&m_next, 0, 49);
        m_totalHeight += 9;
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        UpdateScrollBars(client.bottom - client.top);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Buttons win over separators with the same id, wherever they stand. The second pass can only
// return a separator, which lets EnableButton and the methods like it answer E_FAIL instead of
// treating the id as unknown.
CVerticalToolbar::Item* CVerticalToolbar::Find(UINT commandId) {
    for (Item& item : m_items)
        if (item.id == commandId && item.kind != kSeparator)
            return &item;
    for (Item& item : m_items)
        if (item.id == commandId)
            return &item;
    return nullptr;
}

const CVerticalToolbar::Item* CVerticalToolbar::Find(UINT commandId) const {
    return const_cast<CVerticalToolbar*>(this)->Find(commandId);
}

// An id that no item has is not an error: nothing happens and S_OK comes back. HideButton and
// SetButtonDown answer the same way.
HRESULT CVerticalToolbar::EnableButton(UINT commandId, BOOL enable) {
    Item* item = Find(commandId);
    if (!item)
        return S_OK;
    if (item->kind != kButton && item->kind != kMenuButton)
        return E_FAIL;
    ::EnableWindow(item->Window(), enable);
    return S_OK;
}

HRESULT CVerticalToolbar::HideButton(UINT commandId, BOOL hide) {
    Item* item = Find(commandId);
    if (!item)
        return S_OK;
    if (item->kind != kButton && item->kind != kMenuButton)
        return E_FAIL;
    ::ShowWindow(item->Window(), hide ? SW_HIDE : SW_SHOW);
    return S_OK;
}

HRESULT CVerticalToolbar::SetButtonDown(UINT commandId, BOOL down) {
    Item* item = Find(commandId);
    if (!item)
        return S_OK;
    if (item->kind == kButton)
        item->button->SetDown(down);
    else if (item->kind == kMenuButton)
        item->menuButton->SetDown(down);
    else
        return E_FAIL;
    return S_OK;
}

HMENU CVerticalToolbar::ButtonMenu(UINT commandId) const {
    const Item* item = Find(commandId);
    if (!item)
        return nullptr;
    if (item->button)
        return item->button->Menu();
    return item->menuButton ? item->menuButton->Menu() : nullptr;
}

HWND CVerticalToolbar::ButtonWindow(UINT commandId) const {
    const Item* item = Find(commandId);
    return item ? item->Window() : nullptr;
}

// Objects retired by an earlier call are freed here once their message has ended. The live list
// ends up empty, so Find no longer reaches a removed button even while its object lives on.
void CVerticalToolbar::DestroyItems() {
    std::erase_if(m_retired, [](const Item& item) { return !item.InMessage(); });
    for (Item& item : m_items) {
        HWND window = item.Window();
        if (window && ::IsWindow(window))
            ::DestroyWindow(window);
        // A button clicked whose command removes the buttons (a view
        // switch during its sequence) returns into its object afterwards.
        if (item.InMessage())
            m_retired.push_back(std::move(item));
    }
    m_items.clear();
    m_items.shrink_to_fit();
}

void CVerticalToolbar::RemoveAllButtons() {
    DestroyItems();
    m_totalHeight = 0;
    m_contentWidth = 0;
    m_contentHeight = 0;
    if (m_hWnd) {
        // m_vBar still has its old value, so a visible bar is set to 0 as well before it is
        // hidden.
        ScrollTo(0);
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    }
    m_vBar = m_hBar = false;
    // Empty again, so StartNextRect puts the next item at the top.
    m_next = RECT{};
}

// Refits widths and the compact state. Items keep the top and height read back from their windows,
// so a scrolled toolbar stays scrolled, and m_next ends up below the last item.
void CVerticalToolbar::Layout(int width, int) {
    const bool compact = width <= kCompactWidth;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    for (Item& item : m_items) {
        HWND window = item.Window();
        if (!window)
            continue;
        RECT r = ChildRect(m_hWnd, window);
        const int height = r.bottom - r.top;
        r.left = client.left + 1;
        r.right = client.right - 1;
        if (item.kind == kSeparator) {
            ::MoveWindow(window, r.left, r.top, r.right - r.left, height, TRUE);
            m_next = RECT{r.left, r.top + height + 8, r.right, r.top + height + 8 + 40};
            continue;
        }
        // The right edge is kept: at width 60 a compact button spans 11 to 59.
        if (compact)
            r.left += (width - kButtonHeight) / 2;
        if (item.button)
            item.button->SetCompact(compact);
        else
            item.menuButton->SetCompact(compact);
        ::MoveWindow(window, r.left, r.top, r.right - r.left, height, TRUE);
        // From the toolbar's own left: AddButton centres a compact button itself.
        m_next = RECT{client.left + 1, r.top + height + 5, r.right, r.top + height + 45};
    }
}

void CVerticalToolbar::UpdateScrollBars(int clientHeight) {
    m_contentHeight = m_totalHeight;
    SCROLLINFO info{sizeof info};
    if (clientHeight < m_contentHeight) {
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = m_contentHeight + (m_hBar ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
        info.nPage = static_cast<UINT>(clientHeight);
        // Set before ShowScrollBar, which narrows the client and can send WM_SIZE back into this
        // method.
        m_vBar = true;
        ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
        // A shorter page may leave the position past the end.
        info.fMask = SIF_POS;
        ::GetScrollInfo(m_hWnd, SB_VERT, &info);
        // Windows has already limited the bar's position, and this moves the content to match.
        // With content 360 high at position 161, growing from 200 to 300 gives 61.
        ScrollTo(info.nPos);
    } else {
        // With the flag cleared first, ScrollTo moves the content and leaves the bar alone.
        m_vBar = false;
        ScrollTo(0);
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    }
}

// Takes the position as given; limiting it is up to the callers. Going from 0 to 5 gives a delta
// of -5, which moves the child windows and m_next up together, so a button added while scrolled
// still lands below the last one.
void CVerticalToolbar::ScrollTo(int position) {
    const int delta = m_scrollY - position;
    m_scrollY = position;
    if (m_vBar) {
        SCROLLINFO info{sizeof info, SIF_POS};
        info.nPos = position;
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    if (delta) {
        ::ScrollWindowEx(m_hWnd, 0, delta, nullptr, nullptr, nullptr, nullptr,
                         SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
        ::OffsetRect(&m_next, 0, delta);
    }
}

void CVerticalToolbar::OnVScroll(int code) {
    if (code > SB_ENDSCROLL - 1)
        return; // codes above 7
    SCROLLINFO info{sizeof info, SIF_ALL};
    if (!::GetScrollInfo(m_hWnd, SB_VERT, &info))
        return;
    int position = m_scrollY;
    switch (code) {
    case SB_LINEUP:
        position -= kLineStep;
        break;
    case SB_LINEDOWN:
        position += kLineStep;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The full 32-bit position; the message itself carries only 16 bits of it.
        position = info.nTrackPos;
        break;
    default:
        return;
    }
    const int last = info.nMax - static_cast<int>(info.nPage) + 1;
    if (position > last)
        position = last;
    // Checked last, so a page larger than the range, which makes last negative, ends at 0.
    if (position < 0)
        position = 0;
    ScrollTo(position);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

// TRUE means the message is finished and lResult is its answer. Map 0 belongs to the toolbar's own
// window.
BOOL CVerticalToolbar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0) {
        // A key released on one of the buttons (they keep the focus a click
        // gave them) is the owner's, as a key released on the toolbar is.
        if (mapId == 1 && msg == WM_KEYUP && m_owner)
            return m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1);
        return FALSE;
    }
    switch (msg) {
    case WM_CREATE:
        StartNextRect();
        m_contentHeight = m_totalHeight;
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT box{};
        ::GetClipBox(dc, &box);
        HBRUSH fill = ::CreateSolidBrush(kToolbarColor);
        // The old brush is kept because fill must leave the DC before it is deleted.
        HGDIOBJ old = ::SelectObject(dc, fill);
        ::PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATCOPY);
        ::SelectObject(dc, old);
        ::DeleteObject(fill);
        lResult = 1;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Sent back to the control that asked for it, so the buttons paint themselves.
        lResult = item && item->hwndItem
                      ? ::SendMessageW(item->hwndItem, WM_DRAWITEM, wParam, lParam)
                      : FALSE;
        return TRUE;
    }
    case WM_SIZE:
        if (!m_items.empty()) {
            Layout(LOWORD(lParam), HIWORD(lParam));
        }
        UpdateScrollBars(HIWORD(lParam));
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        // A parent gets WM_DESTROY before its children do, so the buttons' windows still exist
        // here.
        DestroyItems();
        lResult = 0;
        return TRUE;
    default:
        break;
    }
    // The owner sees the rest (its buttons' commands among it) first.
    if (m_owner && m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1))
        return TRUE;
    // Reached only if the owner declined, so an owner can replace the scrolling by returning TRUE.
    if (msg == WM_VSCROLL) {
        OnVScroll(LOWORD(wParam));
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}

} // namespace kvwidgets
