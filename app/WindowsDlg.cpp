/*
 * Lists the visible MDI children and runs commands on the selected ones. Each row carries its
 * window handle as item data, so a command goes from selected rows to handles, and for closing and
 * saving on to a role that decides whether the window takes part. Closing and saving rebuild the
 * list from the live windows and select the active one again. Activating ends the dialog, while
 * cascading and tiling leave it open with the list unchanged.
 */
#include "WindowsDlg.h"

#include "MainFrame.h"
#include "SplashScreen.h"
#include "liveviews/LiveViews.h"
#include "resource.h"
#include "shell/PathFunctions.h"

#include "kvui/CDocument.h"

#include <algorithm>

namespace {

// The live device views whose frames the main frame keeps.
constexpr CMainFrame::Device kDeviceViews[] = {
    CMainFrame::Gas,        CMainFrame::Engine, CMainFrame::ScanTool, CMainFrame::Camera,
    CMainFrame::GenericOBD, CMainFrame::N6,     CMainFrame::S2};

// Stops a window's drawing for a scope.
class FrozenDrawing {
public:
    // A null window is accepted; the destructor then does nothing either.
    explicit FrozenDrawing(HWND wnd) : m_wnd(wnd) {
        if (m_wnd)
            ::SendMessageA(m_wnd, WM_SETREDRAW, FALSE, 0);
    }
    // Turning drawing on again does not repaint what changed meanwhile, so the window and its
    // children are invalidated here.
    ~FrozenDrawing() {
        if (!m_wnd)
            return;
        ::SendMessageA(m_wnd, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_wnd, nullptr, nullptr,
                       RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    // A copy would turn drawing on again at its own end, while the first object still needs it
    // off.
    FrozenDrawing(const FrozenDrawing&) = delete;
    FrozenDrawing& operator=(const FrozenDrawing&) = delete;

private:
    HWND m_wnd;
};

} // namespace

CWindowsDlg::CWindowsDlg(CMDIFrameWnd* frame, CKelvarinSettings* settings)
    : CDialog(IDD_WINDOWS, frame), m_pFrame(frame), m_pSettings(settings),
      m_listId(IDC_WINDOWS_LIST) {
    MapControl(LBN_SELCHANGE, IDC_WINDOWS_LIST, &CWindowsDlg::UpdateButtons);
    MapControl(LBN_DBLCLK, IDC_WINDOWS_LIST, &CWindowsDlg::OnActivate);
    MapCommand(IDC_WINDOWS_ACTIVATE, &CWindowsDlg::OnActivate);
    MapCommand(IDOK, &CWindowsDlg::OnEnd);
    MapCommand(IDC_WINDOWS_SAVE, &CWindowsDlg::OnSave);
    MapCommand(IDC_WINDOWS_CLOSE, &CWindowsDlg::OnCloseWindows);
    MapCommand(IDC_WINDOWS_CASCADE, &CWindowsDlg::OnCascade);
    MapCommand(IDC_WINDOWS_TILE, &CWindowsDlg::OnTile);
    MapMessage(WM_DRAWITEM, &CWindowsDlg::OnDrawItem);
    MapMessage(WM_HELP, &CWindowsDlg::OnHelp);
}

CWindowsDlg::~CWindowsDlg() = default;

// The list must be filled before a row can be selected. Selecting by message sends no
// LBN_SELCHANGE, so the buttons are updated by hand.
BOOL CWindowsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillWindowList();
    SelectActiveWindow();
    UpdateButtons();
    return TRUE;
}

HWND CWindowsDlg::Client() const {
    return m_pFrame ? m_pFrame->m_hWndMDIClient : nullptr;
}

// The handle was stored when the list was filled and its window may be gone by now, which is why
// callers test it with IsWindow before activating or closing.
HWND CWindowsDlg::RowWindow(int row) const {
    return reinterpret_cast<HWND>(::SendMessageA(List(), LB_GETITEMDATA, row, 0));
}

std::vector<int> CWindowsDlg::SelectedRows() const {
    std::vector<int> rows;
    // The count is LB_ERR for a single-selection list, so the list has to allow multiple selection
    // for any row to be reported.
    int count = static_cast<int>(::SendMessageA(List(), LB_GETSELCOUNT, 0, 0));
    if (count <= 0)
        return rows;
    rows.resize(static_cast<size_t>(count));
    ::SendMessageA(List(), LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(rows.data()));
    return rows;
}

// Tests from the most special role to the most general: anything that is neither the start page
// nor a kept device frame counts as a document, even a window without a permanent CWnd. When the
// frame is not a CMainFrame, no window gets the DeviceFrame role.
CWindowsDlg::WindowRole CWindowsDlg::RoleOf(HWND window) const {
    if (dynamic_cast<CSplashScreenFrame*>(CWnd::FromHandlePermanent(window)))
        return WindowRole::StartPage;
    if (auto* main = dynamic_cast<CMainFrame*>(m_pFrame))
        for (CMainFrame::Device device : kDeviceViews)
            if (CLiveViewChildFrame* frame = main->GetDeviceFrame(device))
                if (frame->m_hWnd == window)
                    return WindowRole::DeviceFrame;
    return WindowRole::Document;
}

void CWindowsDlg::FillWindowList() {
    HWND list = List();
    FrozenDrawing frozen(list);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    HWND client = Client();
    for (HWND child = client ? ::GetWindow(client, GW_CHILD) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Owned windows are skipped because the MDI client can also hold the title windows of
        // minimized children, which are owned by those children.
        if (!::IsWindowVisible(child) || ::GetWindow(child, GW_OWNER))
            continue;
        // Longer titles are cut to 255 characters. OnDrawItem reads them back into a buffer of the
        // same size with LB_GETTEXT, which takes no length, so the two sizes must change together.
        char title[256] = {};
        ::GetWindowTextA(child, title, sizeof(title));
        int row = static_cast<int>(
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title)));
        if (row >= 0)
            ::SendMessageA(list, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(child));
    }
}

void CWindowsDlg::SelectActiveWindow() {
    HWND list = List();
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    // If no window is active, or the active one is not listed, nothing stays selected and
    // UpdateButtons disables all five buttons.
    HWND active = reinterpret_cast<HWND>(::SendMessageA(Client(), WM_MDIGETACTIVE, 0, 0));
    int rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        if (active && RowWindow(row) == active) {
            ::SendMessageA(list, LB_SETSEL, TRUE, row);
            ::SendMessageA(list, LB_SETCARETINDEX, row, FALSE);
        }
}

// One suitable row is enough to enable Close or Save, as their handlers skip the rows that do not
// fit. With the start page and a device frame selected, Close, Cascade and Tile are enabled, Save
// and Activate are not.
void CWindowsDlg::UpdateButtons() {
    bool closable = false, savable = false;
    const std::vector<int> rows = SelectedRows();
    for (int row : rows) {
        const WindowRole role = RoleOf(RowWindow(row));
        closable |= role != WindowRole::StartPage;
        savable |= role == WindowRole::Document;
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_WINDOWS_CLOSE), closable);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_WINDOWS_SAVE), savable);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_WINDOWS_CASCADE), rows.size() > 1);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_WINDOWS_TILE), rows.size() > 1);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_WINDOWS_ACTIVATE), rows.size() == 1);
}

void CWindowsDlg::OnActivate() {
    const std::vector<int> rows = SelectedRows();
    // A double click also arrives here, without the button's enabled state as a guard.
    if (rows.size() != 1)
        return;
    HWND window = RowWindow(rows[0]);
    // A minimized window is restored first, as activation alone would leave it minimized. The
    // activation is posted, so it is handled after this method has returned and the dialog has
    // been told to end.
    if (::IsWindow(window)) {
        if (::IsIconic(window))
            ::SendMessageA(Client(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(window), 0);
        ::PostMessageA(Client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    }
    EndDialog(IDOK);
}

void CWindowsDlg::OnCloseWindows() {
    bool asked = false;
    {
        // The inner block ends the freeze before FillWindowList starts its own on the same list;
        // nested, the inner one would turn drawing on too early.
        FrozenDrawing frozen(List());
        // The list is not changed during the loop, so these row numbers stay valid while windows
        // disappear.
        std::vector<int> rows = SelectedRows();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            HWND window = RowWindow(*it);
            if (RoleOf(window) == WindowRole::StartPage || !::IsWindow(window))
                continue;
            // Set before the outcome is known, so the list is also rebuilt after a cancelled
            // close. WM_CLOSE is sent, not posted, so the test below already sees the result.
            asked = true;
            ::SendMessageA(window, WM_CLOSE, 0, 0);
            // The user kept it open (a save prompt cancelled): stop here.
            if (::IsWindow(window) && ::GetParent(window) == Client())
                break;
        }
    }
    if (asked) {
        FillWindowList();
        SelectActiveWindow();
        UpdateButtons();
    }
}

void CWindowsDlg::OnSave() {
    for (int row : SelectedRows()) {
        HWND window = RowWindow(row);
        if (RoleOf(window) != WindowRole::Document)
            continue;
        // A window without a permanent frame object or an active document is passed over.
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window));
        if (CDocument* doc = frame ? frame->GetActiveDocument() : nullptr)
            doc->OnFileSave();
    }
    // Saving can change a title, so the rows are read again. The earlier multiple selection is
    // replaced by the active window.
    FillWindowList();
    SelectActiveWindow();
    UpdateButtons();
}

// Tiling and cascading leave minimized windows out, so the rows not chosen are minimized first and
// only the chosen ones share the area. With rows 0 to 3 and 0 and 2 selected, 3 and 1 are
// minimized, 2 and 0 restored. Roles play no part, so the start page can be arranged too.
void CWindowsDlg::ArrangeWindows(bool tile) {
    HWND client = Client();
    {
        FrozenDrawing frozen(client);
        std::vector<int> selected = SelectedRows();
        int rows = static_cast<int>(::SendMessageA(List(), LB_GETCOUNT, 0, 0));
        for (int row = rows - 1; row >= 0; --row) {
            HWND window = RowWindow(row);
            bool chosen = std::find(selected.begin(), selected.end(), row) != selected.end();
            if (chosen)
                ::SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(window), 0);
            else
                ::ShowWindow(window, SW_MINIMIZE);
        }
        if (tile)
            ::SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        else
            ::SendMessageA(client, WM_MDICASCADE, 0, 0);
    }
}

LRESULT CWindowsDlg::OnDrawItem(WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // An item id of -1 means the list is empty and there is no row to draw.
    if (static_cast<int>(wParam) != m_listId || !item || item->itemID == static_cast<UINT>(-1))
        return FALSE;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int height = item->rcItem.bottom - item->rcItem.top;
    HDC dc = item->hDC;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
        ::FillRect(dc, &item->rcItem,
                   ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    char text[256] = {};
    ::SendMessageA(List(), LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    RECT textRect = item->rcItem;
    // The icon is a square of the row's height, drawn 2 pixels in. In a row 16 pixels high it
    // covers 2 to 18 and the text starts at 20. The indent stays when there is no icon, so titles
    // line up.
    textRect.left += height + 4;
    ::DrawTextA(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    HWND window = RowWindow(static_cast<int>(item->itemID));
    // The icon comes from the window's class, the small one first and the large one, scaled to the
    // row, as the fallback.
    HICON icon = reinterpret_cast<HICON>(::GetClassLongPtrA(window, GCLP_HICONSM));
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrA(window, GCLP_HICON));
    if (icon)
        ::DrawIconEx(dc, item->rcItem.left + 2, item->rcItem.top, icon, height, height, 0, nullptr,
                     DI_NORMAL);
    if (item->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &item->rcItem);
    return TRUE;
}

LRESULT CWindowsDlg::OnHelp(WPARAM, LPARAM) {
    ShowHelpFile(m_hWnd);
    return TRUE;
}
