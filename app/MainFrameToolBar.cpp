/*
 * Runs a tool bar that hides the buttons it has no room for and offers commands through a "..."
 * drop-down menu. Each button has a record: always-shown buttons stay, the others hold a position
 * in a use order, where 0 is the last to be hidden. Adding or fixing a button recounts the totals
 * and then renumbers the order. A size change or a menu choice leads to LayoutForWidth, which
 * compares the width with those totals and hides or shows buttons. A menu choice also moves its
 * button to the front before the command is posted to the main window.
 */
#include "MainFrameToolBar.h"

#include "resource.h"

#include <algorithm>
#include <set>

namespace {

// The tool bar's text list takes double-NUL-terminated strings.
int AddToolbarString(CWnd& bar, LPCSTR text) {
    CString texts(text ? text : "");
    // This NUL and the CString's own terminator make the two that end the list.
    texts += '\0';
    return static_cast<int>(
        bar.SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(texts))));
}

} // namespace

CMainFrmToolBar::CMainFrmToolBar() {
    m_dropDownMenu.reset(::CreatePopupMenu());
    m_menu.LoadToolbar(IDR_MENU_IMAGES_MAIN);
    m_menu.AddToolbar(IDR_MENU_IMAGES_DOC);
    m_menu.AddToolbar(IDR_MENU_IMAGES_VIEW);
    // Only a capacity; further buttons may move the records in memory.
    m_buttons.reserve(10);
    AddMessage(WM_DRAWITEM, [this](WPARAM, LPARAM l, LRESULT& r) {
        r = OnDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(l));
        return r != 0;
    });
    AddMessage(WM_MEASUREITEM, [this](WPARAM, LPARAM l, LRESULT& r) {
        r = m_menu.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(l));
        return r != 0;
    });
    // The "..." menu is complete when it is built; nothing to update.
    AddMessage(WM_INITMENUPOPUP, [](WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return TRUE;
    });
}

int CMainFrmToolBar::AddButton(UINT command, UINT style, int image, LPCSTR text) {
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = static_cast<int>(command);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = static_cast<BYTE>(LOWORD(style));
    // An index of -1 gives the button no text.
    b.iString = (text && *text) ? AddToolbarString(*this, text) : -1;
    SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
    int index = GetCount() - 1;
    ButtonRecord record;
    record.index = index;
    record.command = command;
    m_buttons.push_back(record);
    // Recount takes m_highestOrder from the orders as they stand, so Renumber has to follow it to
    // settle the new button's position and the final value.
    Recount();
    Renumber();
    return index;
}

int CMainFrmToolBar::AddDropDownButton(UINT command, int image) {
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = static_cast<int>(command);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
    b.iString = AddToolbarString(*this, "...");
    SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
    ButtonRecord record;
    record.index = GetCount() - 1;
    record.command = command;
    // This order is never used: counting, numbering and moving all skip the drop-down record, so
    // no Renumber is needed.
    record.order = 0;
    record.dropDown = TRUE;
    m_buttons.push_back(record);
    Recount();
    return record.index;
}

void CMainFrmToolBar::AddMenuItem(UINT command, LPCSTR text) {
    if (!m_dropDownMenu)
        return;
    // The record's address becomes the item's data and comes back in the measure and draw
    // messages, so it must stay valid as long as the menu item does.
    COwnerDrawMenuItem* record = m_menu.AddItem(text, static_cast<int>(command));
    ::InsertMenuA(m_dropDownMenu.get(), static_cast<UINT>(::GetMenuItemCount(m_dropDownMenu.get())),
                  MF_BYPOSITION | MF_OWNERDRAW, command, reinterpret_cast<LPCSTR>(record));
}

void CMainFrmToolBar::SetAlwaysShown(int index) {
    for (ButtonRecord& b : m_buttons)
        if (b.index == index && !b.dropDown) {
            b.alwaysShown = TRUE;
            // Order -1 takes the button out of the use order; Renumber then fills the position it
            // leaves.
            b.order = -1;
        }
    Recount();
    Renumber();
}

void CMainFrmToolBar::SetButtonSizes(int width, int height, int imageWidth, int imageHeight) {
    m_buttonWidth = width;
    // The control may size buttons between half and double the given width: 40 allows 20 to 80.
    SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(width / 2, width * 2));
    SetSizes(CSize(width, height), CSize(imageWidth, imageHeight));
}

// The least width the bar asks for: up to two buttons in full, otherwise the always-shown ones
// plus one more place. With width 40, five buttons and two always shown, that is 3 * 40 = 120;
// with all five always shown, the minimum caps it at 200.
int CMainFrmToolBar::GetRequiredWidth() const {
    if (m_ordinaryCount <= 2)
        return m_ordinaryCount * m_buttonWidth;
    if (m_alwaysCount == 0)
        return 2 * m_buttonWidth;
    return m_buttonWidth * std::min(m_alwaysCount + 1, m_ordinaryCount);
}

int CMainFrmToolBar::GetFirstButtonHeight() const {
    RECT r{};
    if (!SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
        return 0;
    return r.bottom - r.top;
}

BOOL CMainFrmToolBar::IsButtonShown(UINT command) const {
    // A command that is not on the bar counts as not shown, without asking the control about it.
    if (CommandToIndex(command) < 0)
        return FALSE;
    return !SendMessage(TB_ISBUTTONHIDDEN, command, 0);
}

void CMainFrmToolBar::Recount() {
    // Once the window exists the control's real button width replaces the one set by
    // SetButtonSizes.
    if (m_hWnd)
        m_buttonWidth = LOWORD(SendMessage(TB_GETBUTTONSIZE));
    m_alwaysCount = m_ordinaryCount = 0;
    m_highestOrder = -1;
    for (const ButtonRecord& b : m_buttons) {
        if (b.dropDown)
            continue;
        ++m_ordinaryCount;
        if (b.alwaysShown)
            ++m_alwaysCount;
        else
            m_highestOrder = std::max(m_highestOrder, b.order);
    }
    m_alwaysWidth = m_alwaysCount * m_buttonWidth;
    m_ordinaryWidth = m_ordinaryCount * m_buttonWidth;
}

// Gives the buttons of the use order the positions 0 to n-1: a button keeps
// its position when it is the first to hold it; a free position goes to the
// last button whose order lies beyond it, so new buttons take the next ones.
void CMainFrmToolBar::Renumber() {
    // The pointers stay valid because no record is added or removed in here.
    std::vector<ButtonRecord*> ordered;
    std::set<int> seen;
    for (ButtonRecord& b : m_buttons) {
        if (b.dropDown || b.alwaysShown || b.order < 0)
            continue;
        if (!seen.insert(b.order).second)
            b.order = kNewOrder; // a second holder of a position goes to the end
        ordered.push_back(&b);
    }
    const int count = static_cast<int>(ordered.size());
    for (int j = 0; j < count; ++j) {
        bool held = std::any_of(ordered.begin(), ordered.end(),
                                [j](const ButtonRecord* b) { return b->order == j; });
        if (held)
            continue;
        // Relative order is not kept when a gap is filled. If orders 1 and 2 remain, in that
        // sequence, after 0 was freed, the search from the back gives 0 to the button that had 2,
        // and 1 stays where it is.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
            if ((*it)->order > j) {
                (*it)->order = j;
                break;
            }
    }
    m_highestOrder = count - 1;
}

void CMainFrmToolBar::MoveToFront(ButtonRecord& chosen) {
    if (chosen.alwaysShown || chosen.dropDown || chosen.order == 0)
        return;
    for (ButtonRecord& b : m_buttons) {
        if (&b == &chosen || b.dropDown || b.alwaysShown)
            continue;
        // Only buttons ahead of the chosen one move back; if it had no position, all of them do.
        // Choosing order 2 among 0, 1, 2, 3 turns 0 into 1 and 1 into 2, and leaves 3 alone.
        if (chosen.order < 0 ? b.order >= 0 : (b.order >= 0 && b.order < chosen.order))
            ++b.order;
    }
    chosen.order = 0;
    Renumber();
}

void CMainFrmToolBar::LayoutForWidth(int width) {
    Recount();
    if (!m_hWnd || width < m_buttonWidth)
        return;
    auto shown = [&](const ButtonRecord& b) -> bool {
        // Half a button of shortfall is tolerated: six buttons of 40 need 240, but from 220 on all
        // are shown and the "..." button is hidden.
        if (m_ordinaryWidth - m_buttonWidth / 2 <= width)
            return !b.dropDown;
        if (width < m_alwaysWidth)
            return b.alwaysShown != FALSE;
        // With width 200, one always-shown button and buttons of 40, (200 - 40 - 10) / 40 gives 3,
        // so orders 0 to 2 are shown. When the width just equals the always-shown part, the
        // division truncates to 0 and no ordered button is shown.
        int fits = (width - m_alwaysWidth - m_buttonWidth / 4) / m_buttonWidth;
        return b.alwaysShown || b.dropDown || (b.order >= 0 && b.order < fits);
    };
    // Only the buttons that change: each change lays the bar out again, and
    // the rebar sizes every band whenever one is added.
    for (const ButtonRecord& b : m_buttons) {
        BOOL hide = shown(b) ? FALSE : TRUE;
        if ((SendMessage(TB_ISBUTTONHIDDEN, b.command, 0) != 0) != (hide != FALSE))
            SendMessage(TB_HIDEBUTTON, b.command, MAKELPARAM(hide, 0));
    }
}

void CMainFrmToolBar::OnSize(UINT type, int cx, int cy) {
    // An empty client area, as when minimized, leaves the present choice of buttons alone.
    if (cx > 0 && cy > 0)
        LayoutForWidth(cx);
    CToolBar::OnSize(type, cx, cy);
}

BOOL CMainFrmToolBar::OnEraseBkgnd(HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

// The pointer leads into m_buttons and must not be kept across the adding of a button.
CMainFrmToolBar::ButtonRecord* CMainFrmToolBar::FindByCommand(UINT command) {
    for (ButtonRecord& b : m_buttons)
        if (b.command == command && !b.dropDown)
            return &b;
    return nullptr;
}

BOOL CMainFrmToolBar::IsCommandEnabled(UINT command) const {
    LRESULT state = SendMessage(TB_GETSTATE, command, 0);
    // For an unknown command the state is -1, which has every bit set and would pass the mask test
    // by itself.
    return state != -1 && (state & TBSTATE_ENABLED) != 0;
}

void CMainFrmToolBar::TrackDropDownMenu(const RECT& buttonRect) {
    if (!m_dropDownMenu || ::GetMenuItemCount(m_dropDownMenu.get()) <= 0)
        return;
    // TPM_RETURNCMD hands the choice back instead of sending WM_COMMAND, so the button can be
    // moved first; 0 means nothing was chosen. The rectangle must be in screen coordinates.
    UINT chosen =
        static_cast<UINT>(::TrackPopupMenu(m_dropDownMenu.get(), TPM_RETURNCMD | TPM_VERTICAL,
                                           buttonRect.left, buttonRect.bottom, 0, m_hWnd, nullptr));
    if (chosen)
        OnDropDownChoice(chosen);
}

// A disabled command still brings its button to the front but is not sent. A command without a
// button is sent without that test.
void CMainFrmToolBar::OnDropDownChoice(UINT command) {
    if (ButtonRecord* button = FindByCommand(command)) {
        MoveToFront(*button);
        CRect client;
        GetClientRect(&client);
        LayoutForWidth(client.Width());
        if (!IsCommandEnabled(command))
            return;
    }
    CWnd* main = AfxGetMainWnd();
    HWND target = main && main->m_hWnd ? main->m_hWnd : ::GetAncestor(m_hWnd, GA_ROOT);
    // Posted, not sent, so the command runs only after the menu handling has returned.
    if (target)
        ::PostMessage(target, WM_COMMAND, command, 0);
}

BOOL CMainFrmToolBar::OnDrawItem(LPDRAWITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_MENU)
        return FALSE;
    // The menu item looks as its button is: a disabled button's item is
    // drawn disabled whatever the menu says.
    if (CommandToIndex(item->itemID) >= 0) {
        if (IsCommandEnabled(item->itemID))
            item->itemState &= ~static_cast<UINT>(ODS_DISABLED);
        else
            item->itemState |= ODS_DISABLED;
    }
    return m_menu.DrawItem(item);
}
