/*
 * Builds and maintains the strip of buttons along the control's left edge. Create makes the
 * window, then SetupForDataType empties it and adds button groups through AddGroup, whose buttons
 * get their pictures from a bitmap cache. The cache is separate from the window, so a strip
 * destroyed and created again reuses the loaded bitmaps. The public methods that work on buttons
 * or placement do nothing while there is no toolbar window, so callers need not test for it.
 */
#include "LinkToolbar.h"

#include "LinkToolbarIds.h"
#include "TesterStrings.h"
#include "ViewIds.h"

#include "KvLinkController.h"

#include "kvatlwin/Module.h"

namespace kvlink {

namespace {

using kvwidgets::CVerticalToolbar;

// One row per view button: command id, normal bitmap and caption string. The pressed bitmap is not
// listed because AddButton derives it.
struct ViewButton {
    UINT id, bitmap, caption;
};

// The view buttons 159-167 in their order: views 0, 1, 2, 5, 4, 3, 6, 7, 8.
constexpr ViewButton kViewButtons[] = {
    {159, 224, IDS_TB_ALL},        {160, 226, IDS_TB_LIST},       {161, 228, IDS_TB_BAR},
    {162, 238, IDS_TB_DIGITAL},    {163, 230, IDS_TB_ANALOG},     {164, 232, IDS_TB_GAUGE},
    {165, 234, IDS_TB_SPLIT_LINE}, {166, 240, IDS_TB_MULTI_LINE}, {167, 236, IDS_TB_CUSTOM},
};

} // namespace

// An existing strip is kept as it is and the new state is ignored; Place is what changes the width
// later. A failure leaves no toolbar object behind.
bool CLinkToolbar::Create(HWND parent, kvatl::CMessageMap* owner, long state) {
    if (Exists())
        return true;
    try {
        m_toolbar = std::make_unique<CVerticalToolbar>(owner);
    } catch (const std::bad_alloc&) {
        return false;
    }
    RECT client{};
    ::GetClientRect(parent, &client);
    // State 1 gives a strip 68 pixels wide and state 2 one of 150. State 0 gives width 0 and the
    // window stays hidden.
    const RECT rect{0, 0, Width(state), client.bottom};
    if (!m_toolbar->Create(parent, rect, nullptr, WS_CHILD | WS_CLIPCHILDREN)) {
        m_toolbar.reset();
        return false;
    }
    ::ShowWindow(m_toolbar->m_hWnd, state ? SW_SHOW : SW_HIDE);
    return true;
}

// The buttons are removed while the window still exists, and the window is destroyed before the
// object that handles its messages. The reset also runs when the window is already gone.
void CLinkToolbar::Destroy() {
    if (Exists()) {
        m_toolbar->RemoveAllButtons();
        ::DestroyWindow(m_toolbar->m_hWnd);
    }
    m_toolbar.reset();
}

// Loads each bitmap once and keeps ownership in the map; callers get a borrowed handle. A failed
// load is stored as null too, so that id is not tried again.
HBITMAP CLinkToolbar::Bitmap(UINT id) {
    auto found = m_bitmaps.find(id);
    if (found != m_bitmaps.end())
        return found->second.get();
    kvcom::unique_hbitmap loaded(static_cast<HBITMAP>(
        ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    // Taken before the move, because afterwards the map's entry owns the handle and `loaded` is
    // empty.
    HBITMAP raw = loaded.get();
    try {
        m_bitmaps.emplace(id, std::move(loaded));
    } catch (const std::bad_alloc&) {
        return nullptr; // the bitmap goes with `loaded`; the button shows none
    }
    return raw;
}

// The highlighted bitmap of a normal one: the next id, but for four pairs.
static UINT PressedBitmapOf(UINT normal) {
    switch (normal) {
    case 249:
        return 253;
    case 250:
        return 254;
    case 247:
        return 252;
    case 279:
        return 281;
    // So 224 gives 225, but 279 gives 281 through its case above. A new bitmap whose highlighted
    // picture is not the next id needs its own case.
    default:
        return normal + 1;
    }
}

// The normal bitmap fills two of the widget's three picture arguments; only the third differs.
// Caption and tooltip are string ids looked up with the module instance.
void CLinkToolbar::AddButton(UINT id, UINT bitmap, UINT caption, UINT tooltip) {
    HBITMAP normal = Bitmap(bitmap);
    HBITMAP pressed = Bitmap(PressedBitmapOf(bitmap));
    m_toolbar->AddButton(kvatl::ModuleInstance(), normal, normal, pressed, id, caption, tooltip,
                         CVerticalToolbar::kButton);
}

// Rebuilds the strip from nothing. Pushed, hidden and disabled states belong to the removed
// buttons, so callers have to apply them again afterwards, as SwitchView does with Check, Show and
// Enable.
void CLinkToolbar::SetupForDataType(long dataType, const ToolbarContext& c) {
    if (!Exists())
        return;
    m_toolbar->RemoveAllButtons();
    switch (dataType) {
    case 0: // live
        for (int g : {0, 4, 8})
            AddGroup(g, c);
        break;
    case 1: // snapshot
        AddGroup(0, c);
        AddGroup(4, c);
        // Only a snapshot with a trigger frame gets the time plot button, and it is added ahead of
        // the grid line and cursor buttons.
        if (c.HasTriggerFrame)
            AddGroup(9, c);
        AddGroup(8, c);
        break;
    case 2: // freeze frame
        // Group 7 has to come after 4: it adds nothing itself but disables two of the buttons that
        // 4 has just added.
        for (int g : {0, 4, 7})
            AddGroup(g, c);
        break;
    case 3: // OBD monitors
        AddGroup(0, c);
        AddGroup(6, c);
        break;
    case 4: // trouble codes
        AddGroup(0, c);
        AddGroup(5, c);
        break;
    default: // the tester's own group
        // Any type not listed above lands here, not just 5. A tester that is neither TYPE_FENNICK
        // nor TYPE_PAX1 gets group 3.
        AddGroup(c.TesterType == TYPE_FENNICK ? 2 : c.TesterType == TYPE_PAX1 ? 1 : 3, c);
        break;
    }
}

void CLinkToolbar::AddGroup(int group, const ToolbarContext& c) {
    if (!Exists())
        return;
    switch (group) {
    case 0:
        // Returning before the separator keeps a strip outside live mode from starting with a
        // stray dividing line.
        if (!c.LiveMode)
            return;
        if (c.VciMode) {
            AddButton(ID_TB_TOGGLE_VCI, 364, IDS_TB_TOGGLE, IDS_TB_TOGGLE);
            AddButton(ID_TB_CLEAR_VCI, 242, IDS_MENU_CLEAR, IDS_TB_CLEAR_VCI_TIP);
        } else {
            AddButton(ID_TB_CLEAR, 242, IDS_MENU_CLEAR, IDS_TB_CLEAR_TIP);
        }
        m_toolbar->AddSeparator();
        return;
    case 1:
        if (c.VciMode) {
            AddButton(ID_TB_TOGGLE_VCI, 364, IDS_TB_TOGGLE, IDS_TB_TOGGLE);
            AddButton(ID_TB_CLEAR_VCI, 242, IDS_MENU_CLEAR, IDS_TB_CLEAR_VCI_TIP);
            // The clear button is shown but disabled here, whereas group 0 leaves it enabled.
            // Enable must follow AddButton, since it addresses the button by id.
            Enable(ID_TB_CLEAR_VCI, false);
        } else {
            AddButton(ID_TB_AUTO_MODE, 358, IDS_TB_AUTO_MODE, IDS_TB_AUTO_MODE);
            AddButton(ID_TB_GET_SCREEN, 360, IDS_TB_GET_SCREEN, IDS_TB_GET_SCREEN);
        }
        m_toolbar->AddSeparator();
        AddButton(ID_TB_DATA_LIST, 249, IDS_TB_DATA_LIST, IDS_TB_DATA_LIST);
        AddButton(ID_TB_SNAPSHOT, 250, IDS_CAPTION_SNAPSHOT, IDS_CAPTION_SNAPSHOT);
        if (!c.VciMode)
            AddButton(ID_TB_DTCS, 247, IDS_CAPTION_DTCS, IDS_CAPTION_DTCS);
        return;
    case 2:
        if (c.VciMode) {
            AddButton(ID_TB_TOGGLE_VCI, 364, IDS_TB_TOGGLE, IDS_TB_TOGGLE);
            AddButton(ID_TB_CLEAR_VCI, 242, IDS_MENU_CLEAR, IDS_TB_CLEAR_VCI_TIP);
            Enable(ID_TB_CLEAR_VCI, false);
            AddButton(ID_TB_GET_DATA, 255, IDS_TB_GET_DATA, IDS_TB_GET_DATA);
        } else {
            AddButton(ID_TB_GET_DATA, 255, IDS_TB_GET_DATA, IDS_TB_GET_DATA);
            AddButton(ID_TB_GET_SCREEN, 360, IDS_TB_GET_SCREEN, IDS_TB_GET_SCREEN);
        }
        return;
    // The one tester group that looks at neither VciMode nor LiveMode: its buttons are the same in
    // every context.
    case 3:
        AddButton(ID_TB_DATA_LIST, 249, IDS_TB_DATA_LIST, IDS_TB_DATA_LIST);
        AddButton(ID_TB_SNAPSHOT, 318, IDS_CAPTION_SNAPSHOT, IDS_CAPTION_SNAPSHOT);
        m_toolbar->AddSeparator();
        AddButton(ID_TB_GET_SCREEN, 362, IDS_TB_GET_SCREEN, IDS_TB_GET_SCREEN);
        m_toolbar->AddSeparator();
        return;
    case 4:
        AddButton(ID_TB_SELECT, 222, IDS_TB_SELECT, IDS_TB_SELECT);
        m_toolbar->AddSeparator();
        // The caption string doubles as the tooltip. The table's order is the order in which the
        // buttons are added.
        for (const ViewButton& b : kViewButtons)
            AddButton(b.id, b.bitmap, b.caption, b.caption);
        m_toolbar->AddSeparator();
        return;
    // Both groups consist of Pause alone, and only in live mode; recorded data gets neither the
    // button nor the separator.
    case 5:
    case 6:
        if (!c.LiveMode)
            return;
        AddButton(ID_TB_PAUSE, 263, IDS_TB_PAUSE, IDS_TB_PAUSE);
        m_toolbar->AddSeparator();
        return;
    case 7:
        // These ids are the split-line and multi-line rows of kViewButtons. Renumbering the table
        // means changing them here as well.
        Enable(165, false);
        Enable(166, false);
        return;
    case 8:
        AddButton(ID_TB_GRID_LINES, 279, IDS_TB_GRID_LINES, IDS_TB_GRID_LINES);
        AddButton(ID_TB_CURSORS, 261, IDS_TB_CURSORS, IDS_TB_CURSORS);
        return;
    case 9:
        AddButton(ID_TB_TIME_PLOT, 284, IDS_TB_TIME_PLOT, IDS_TB_TIME_PLOT);
        return;
    default:
        return;
    }
}

void CLinkToolbar::Enable(UINT id, bool enable) {
    if (Exists())
        m_toolbar->EnableButton(id, enable ? TRUE : FALSE);
}

void CLinkToolbar::Check(UINT id, bool down) {
    if (Exists())
        m_toolbar->SetButtonDown(id, down ? TRUE : FALSE);
}

void CLinkToolbar::Show(UINT id, bool shown) {
    if (Exists())
        m_toolbar->ShowButton(id, shown ? FALSE : TRUE);
}

// Resizes to the parent's full client height and shows or hides by state. The views beside the
// strip are not moved here; SetToolbarState calls LayoutChildren afterwards for that.
void CLinkToolbar::Place(HWND parent, long state) {
    if (!Exists())
        return;
    RECT client{};
    ::GetClientRect(parent, &client);
    ::MoveWindow(m_toolbar->m_hWnd, 0, 0, Width(state), client.bottom, TRUE);
    ::ShowWindow(m_toolbar->m_hWnd, state ? SW_SHOW : SW_HIDE);
}

} // namespace kvlink
