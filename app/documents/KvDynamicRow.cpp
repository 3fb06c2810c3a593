/*
 * Implements one section of a record page as a two-column grid of item names and descriptions,
 * which collapses to a one-line summary. Grid rows and record items correspond by index, so
 * inserting and deleting change both; m_itemCount distinguishes an empty section from the one
 * blank row the grid then still has. A single editor is laid over a description cell: StoreEdit
 * copies its text to the record as it changes, and EndEdit closes it and fits the row height. Grid
 * events, posted private messages and WM_COMMAND drive all this, and the page and site are told
 * about focus, highlighting, scrolling and size changes. The record must be bound and the header
 * images set before the window is created, because OnInitDialog reads them.
 */
#include "documents/KvDynamicRow.h"

#include "documents/AddItemDialog.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

#include "kvui/CDC.h"
#include "kvui/CMenu.h"

#include <olectl.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
// Bits of the shift argument in the grid's KeyDown event, so a value of 3 means Shift and Ctrl
// together.
constexpr short kShiftMask = 1, kControlMask = 2;

// Grid drawing off for a batch of changes, on again however the batch ends.
class RedrawOff {
public:
    explicit RedrawOff(CMSFlexGrid& grid) : m_grid(grid) { m_grid.SetRedraw(FALSE); }
    ~RedrawOff() {
        // The destructor may run while another _com_error is unwinding the stack, and an exception
        // leaving it would end the process, so a failure here is dropped.
        try {
            m_grid.SetRedraw(TRUE);
        } catch (const _com_error&) {
        }
    }
    // A copy would switch drawing on again when it died, in the middle of the batch.
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    CMSFlexGrid& m_grid;
};

// Row and column of the grid put back as they were.
class KeepCell {
public:
    // Reading the current cell can throw; then no object exists and nothing is put back.
    explicit KeepCell(CMSFlexGrid& grid)
        : m_grid(grid), m_row(grid.GetRow()), m_col(grid.GetCol()) {}
    ~KeepCell() {
        // If the saved row can no longer be set, for instance because it was removed, the error is
        // swallowed and the current cell stays where it is.
        try {
            m_grid.SetRow(m_row);
            m_grid.SetCol(m_col);
        } catch (const _com_error&) {
        }
    }
    KeepCell(const KeepCell&) = delete;
    KeepCell& operator=(const KeepCell&) = delete;

private:
    CMSFlexGrid& m_grid;
    long m_row, m_col;
};

// Works on its own copy of the string. A CR LF pair turns into two spaces, since each character is
// replaced separately.
CString WithoutLineBreaks(CString text) {
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    return text;
}

} // namespace

// --- the section's grid

CSectionGrid::CSectionGrid() = default;

// A notification from a control whose parent is the grid window arrives here. It is sent on
// unchanged to the grid's own parent, so that the section's OnCommand handles it like one from its
// direct children. Menu commands, which have a zero lParam, and notifications from other windows
// go to the base class.
BOOL CSectionGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND parent = ::GetParent(m_hWnd);
    if (!lParam || !parent || ::GetParent(reinterpret_cast<HWND>(lParam)) != m_hWnd)
        return CMSFlexGrid::OnCommand(wParam, lParam);
    ::SendMessage(parent, WM_COMMAND, wParam, lParam);
    return TRUE;
}

// --- the section window

CKvDynamicRow::CKvDynamicRow(IROViewerSite* site, IROSectionPage* page)
    : CPropertyPage(IDD_KV_DYNAMIC_ROW), m_page(page) {
    Init(site, GetAppSettings(), nullptr);
    // The two grid events come through the control's event interface, identified by DISPID; the
    // remaining handlers are for window messages, some of them private ones the section posts to
    // itself.
    MapEvent(IDC_ROW_GRID, DISPID_MOUSEUP, &CKvDynamicRow::OnGridMouseUp);
    MapEvent(IDC_ROW_GRID, DISPID_KEYDOWN, &CKvDynamicRow::OnGridKeyDown);
    MapMessage(WM_CTLCOLORDLG, &CKvDynamicRow::OnCtlColor);
    MapMessage(WM_CTLCOLOREDIT, &CKvDynamicRow::OnCtlColor);
    MapMessage(kEndEditMessage, &CKvDynamicRow::OnEndEditMessage);
    MapMessage(kMoveSectionMessage, &CKvDynamicRow::OnMoveSection);
    MapMessage(kExpandMessage, &CKvDynamicRow::OnExpandMessage);
    MapMessage(kSelectFirstMessage, &CKvDynamicRow::OnSelectFirst);
    MapMessage(kScrollPageMessage, &CKvDynamicRow::OnScrollPageMessage);
    MapMessage(WM_RBUTTONDOWN, &CKvDynamicRow::OnRButtonDown);
    MapMessage(WM_LBUTTONDOWN, &CKvDynamicRow::OnLButtonDown);
    // The brushes live as long as the section because OnCtlColor hands out their handles, which
    // the system uses after the handler has returned.
    m_sectionBrush.CreateSolidBrush(kSectionBack);
    m_editorBrush.CreateSolidBrush(kWhite);
}

CKvDynamicRow::~CKvDynamicRow() {
    // The link is cleared only while it still points here; another section may have been bound to
    // the same record since. The record must therefore still exist at this point if one is bound.
    if (m_record && m_record->Section == this)
        m_record->Section = nullptr;
    // The window goes while the members are still alive, since messages sent during its
    // destruction can reach handlers that use them.
    if (m_hWnd)
        DestroyWindow();
}

// Resets the state of display and editing without touching the bound record or any window. A
// highlight row of -1 means that no grid cell is highlighted, and m_collapsed is the opposite of
// m_expanded, as ToggleExpanded keeps it.
void CKvDynamicRow::Init(IROViewerSite* site, CKelvarinSettings* settings, CWnd* mainWnd) {
    m_expanded = true;
    m_collapsed = false;
    m_caption.Empty();
    m_summaryText.Empty();
    m_itemCount = 0;
    m_editing = false;
    m_inEndEdit = false;
    m_editRow = 0;
    m_notePrintOption = 0;
    m_highlightRow = -1;
    m_site = site;
    m_settings = settings;
    m_mainWnd = mainWnd;
}

// Links section and record in both directions without taking ownership. Passing null drops the
// record but leaves type, caption and submenu as they were. The caption is read when the header
// buttons are created, so a later call does not change their text.
void CKvDynamicRow::BindRecord(CROWInfo* record) {
    m_record = record;
    if (!record)
        return;
    m_sectionType = record->Type;
    m_caption = record->GetCaption();
    // The context submenu of the type; the page may choose another (the
    // Vehicle section's is the owning view's).
    if (m_sectionType == kROWTechnician)
        m_submenuIndex = 2;
    else if (m_sectionType == kROWDezaveDire)
        m_submenuIndex = 8;
    else
        m_submenuIndex = 0;
    record->Section = this;
}

// Reads exactly three ids from each array. They take effect when OnInitDialog creates the header
// buttons, so they have to be set before CreateSection.
void CKvDynamicRow::SetHeaderImages(const UINT expanded[3], const UINT collapsed[3]) {
    std::copy(expanded, expanded + 3, m_expandedImages);
    std::copy(collapsed, collapsed + 3, m_collapsedImages);
}

BOOL CKvDynamicRow::CreateSection(CWnd* host) {
    if (!Create(IDD_KV_DYNAMIC_ROW, host))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CKvDynamicRow::IsEditable() const {
    return m_record && m_record->Editable;
}

// The flag is kept in the record, so it outlasts this window. Without a record the call does
// nothing and IsEditable stays FALSE.
void CKvDynamicRow::SetEditable(BOOL editable) {
    if (m_record)
        m_record->Editable = editable != FALSE;
}

BOOL CKvDynamicRow::HasContextMenu() const {
    return m_record && m_record->HasContextMenu;
}

void CKvDynamicRow::SetHasContextMenu(BOOL has) {
    if (m_record)
        m_record->HasContextMenu = has != FALSE;
}

// Without settings nobody counts as an administrator.
BOOL CKvDynamicRow::IsAdministrator() const {
    return m_settings && m_settings->IsCurrentUserAdministrator();
}

// True for the grid window itself and for windows inside it. OnCommand uses this to tell a move
// from the editor into the grid from a move elsewhere.
bool CKvDynamicRow::FocusIsInGrid() const {
    const HWND focus = ::GetFocus();
    return focus && m_grid.m_hWnd && (focus == m_grid.m_hWnd || ::IsChild(m_grid.m_hWnd, focus));
}

// The width comes from a placeholder control in the dialog template. If that control is missing
// the rectangle stays zero and the grid starts at the left edge.
int CKvDynamicRow::HeaderWidth() const {
    RECT rc{};
    if (HWND size = ::GetDlgItem(m_hWnd, IDC_ROW_HEADER_SIZE))
        ::GetWindowRect(size, &rc);
    return rc.right - rc.left;
}

// Joins the descriptions with single spaces and skips empty ones, so no gap is left for them. The
// items "Oil", "" and "Brake\nfluid" give "Oil Brake fluid".
CString CKvDynamicRow::SummaryOf(const CROWInfo& record) {
    CString text;
    for (const auto& item : record.Items) {
        if (!item || item->Description.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += ' ';
        text += item->Description;
    }
    return WithoutLineBreaks(text);
}

BOOL CKvDynamicRow::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The resolution is needed before the grid is set up below, where twips are turned into pixels
    // for the header height.
    if (HDC dc = ::GetDC(m_hWnd)) {
        m_dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
        m_dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
        ::ReleaseDC(m_hWnd, dc);
    }
    m_scrollBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_grid.SubclassDlgItem(IDC_ROW_GRID, this);
    m_editor.SubclassDlgItem(IDC_ROW_EDITOR, this);
    m_editor.Colors().SetColors(kBlack, kWhite);
    m_summary.SubclassDlgItem(IDC_ROW_SUMMARY, this);
    m_summary.SetTextColor(kBlack);
    m_summary.SetBackColor(kWhite);

    // A negative height asks for characters 13 units high, rather than a cell of that height with
    // its internal leading.
    m_headerFont.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Verdana");
    m_summaryFont.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Verdana");
    // The control gets the bare handle, so m_summaryFont has to outlive its use there.
    m_summary.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_summaryFont.m_hObject), FALSE);
    m_summary.ModifyStyle(0, SS_LEFTNOWORDWRAP);

    // The header buttons: the expanded one the size of control 1036, the
    // collapsed one as wide and as high as the summary line.
    RECT size{}, summary{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_ROW_HEADER_SIZE), &size);
    // Window rectangles are in screen coordinates, while the buttons are placed as children in the
    // section's client coordinates.
    ScreenToClient(&size);
    ::GetWindowRect(m_summary.m_hWnd, &summary);
    ScreenToClient(&summary);
    // The button takes four image ids while the section stores three; the second one is passed
    // again as the fourth.
    const UINT expandedIds[4] = {m_expandedImages[0], m_expandedImages[1], m_expandedImages[2],
                                 m_expandedImages[1]};
    const UINT collapsedIds[4] = {m_collapsedImages[0], m_collapsedImages[1], m_collapsedImages[2],
                                  m_collapsedImages[1]};
    HRGN expandedRegion = ::CreateRectRgn(0, 0, size.right - size.left, size.bottom - size.top);
    m_expandedHeader.m_centeredCaption = true;
    m_expandedHeader.Create(m_caption, WS_VISIBLE, size.left, size.top, expandedRegion, this,
                            IDC_ROW_HEADER, 1, nullptr, expandedIds,
                            static_cast<HFONT>(m_headerFont.m_hObject));
    ::DeleteObject(expandedRegion);
    HRGN collapsedRegion =
        ::CreateRectRgn(0, 0, size.right - size.left, summary.bottom - summary.top);
    // Both buttons have the same control id, so OnCommand treats a click on either one alike. This
    // one is created hidden; ApplyVisibility chooses between them.
    m_collapsedHeader.m_drawEdges = true;
    m_collapsedHeader.Create(m_caption, 0, size.left, size.top, collapsedRegion, this,
                             IDC_ROW_HEADER, 1, nullptr, collapsedIds,
                             static_cast<HFONT>(m_headerFont.m_hObject));
    ::DeleteObject(collapsedRegion);

    try {
        // Grid widths are in twips, 1440 to the inch: 3000 is 200 pixels at 96 dpi. The 12000 for
        // the description column is a starting value, which OnSize replaces by the space that is
        // left.
        m_grid.SetColWidth(0, 3000);
        m_grid.SetColWidth(1, 12000);
        m_grid.SetWordWrap(TRUE);
        m_grid.SetSelectionMode(0);
        m_grid.SetAllowBigSelection(FALSE);
        m_grid.SetBackColorBkg(kWhite);
        // Least height of an expanded section in pixels. With a minimum row of 240 twips at 96
        // dpi, 240 * 96 / 1440 is 16, and 16 * 4 + 3 gives 67. The division is cut to whole pixels
        // before the multiplication.
        m_headerHeight = static_cast<int>(m_grid.GetRowHeightMin() * m_dpiY / 1440) * 4 + 3;
        // Comes after the header height is known, because the UpdateHeight it ends with uses that
        // value as its lower limit.
        ApplyVisibility();
    } catch (const _com_error&) {
        // Without its grid the section shows its header only.
    }
    return TRUE;
}

BOOL CKvDynamicRow::OnSetActive() {
    const BOOL active = CPropertyPage::OnSetActive();
    // Posted rather than called, so the first cell is selected and focused after the activation
    // has finished.
    PostMessage(kSelectFirstMessage);
    return active;
}

// --- heights

long CKvDynamicRow::MeasureRow(int width) {
    // Returns the height in twips that the current cell's text needs when wrapped to the given
    // width in pixels. The caller must have made the wanted cell current. A minimum of zero or
    // less is returned as it is, which also keeps the division below from dividing by zero.
    const long minimum = m_grid.GetRowHeightMin();
    if (minimum <= 0)
        return minimum;
    const CString text = m_grid.GetText();
    const int left = HeaderWidth() + ToPixelsX(m_grid.GetColWidth(0));
    // In a very narrow section the width can come out negative; at least one pixel keeps the
    // rectangle valid.
    RECT rc{left, 0, left + std::max(width, 1), 0};
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return minimum;
    // Measured in the font the section's template gives its grid.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    ::DrawText(dc, text, text.GetLength(), &rc,
               DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_EXTERNALLEADING |
                   DT_NOCLIP | DT_VCENTER);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The measured pixels become twips and are rounded up to whole minimum rows, with half a row
    // added from two lines on. With a minimum of 240 at 96 dpi, 40 pixels are 600 twips, (600 +
    // 239) / 240 gives 3 lines, and the result is 720 + 120 = 840. A measured height of zero still
    // counts as one line.
    const long twips = ::MulDiv(rc.bottom - rc.top, 1440, m_dpiY);
    long lines = (twips + minimum - 1) / minimum;
    if (lines < 1)
        lines = 1;
    return minimum * lines + (lines >= 2 ? minimum / 2 : 0);
}

// Tells how high the section would be at another width without resizing anything: the texts are
// measured again, whereas UpdateHeight adds up the heights the rows already have. Collapsed, the
// width plays no part.
int CKvDynamicRow::HeightForWidth(int width) {
    if (!m_expanded) {
        RECT rc{};
        ::GetClientRect(m_collapsedHeader.m_hWnd, &rc);
        return rc.bottom + 2;
    }
    // MeasureRow reads the current cell, so the loop has to move it; the user's cell comes back at
    // the end.
    KeepCell keep(m_grid);
    m_grid.SetCol(1);
    // What remains for the description text. A width of 900 with a scroll bar of 17, a header of
    // 150 and a name column of 200 leaves 533 pixels.
    const int textWidth =
        width - m_scrollBarWidth - HeaderWidth() - ToPixelsX(m_grid.GetColWidth(0));
    int total = 0;
    const long rows = m_grid.GetRows();
    for (long r = 0; r < rows; ++r) {
        m_grid.SetRow(r);
        m_grid.SetCol(1);
        total += ToPixelsY(MeasureRow(textWidth));
    }
    return std::max(total + 5, m_headerHeight);
}

// Fits the window to the row heights set in the grid, which must therefore be up to date. Rows of
// 20 and 35 pixels give 58, raised to m_headerHeight if that is more. A changed height brings a
// WM_SIZE and so runs OnSize, which calls EndEdit; the m_inEndEdit flag is what stops that from
// nesting when the call came from EndEdit itself.
void CKvDynamicRow::UpdateHeight() {
    int height = 0;
    if (m_expanded) {
        const long rows = m_grid.GetRows();
        for (long r = 0; r < rows; ++r)
            height += ToPixelsY(m_grid.GetRowHeight(r));
        height = std::max(height + 3, m_headerHeight);
    } else {
        RECT rc{};
        ::GetClientRect(m_collapsedHeader.m_hWnd, &rc);
        height = rc.bottom + 2;
    }
    RECT now{};
    ::GetWindowRect(m_hWnd, &now);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, now.right - now.left, height,
                   SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CKvDynamicRow::OnSize(UINT type, int cx, int cy) {
    CPropertyPage::OnSize(type, cx, cy);
    // Sizing can happen before OnInitDialog has attached the grid, and with an empty client area;
    // neither can be laid out.
    if (cx <= 0 || cy <= 0 || !m_grid.m_hWnd)
        return;
    try {
        // The edited text must be in its cell before the rows are measured, and the editor's
        // position would no longer match its row afterwards.
        EndEdit();
        RedrawOff off(m_grid);
        const int header = HeaderWidth();
        {
            KeepCell keep(m_grid);
            const int textWidth =
                cx + 2 - m_scrollBarWidth - header - ToPixelsX(m_grid.GetColWidth(0));
            const long rows = m_grid.GetRows();
            for (long r = 0; r < rows; ++r) {
                m_grid.SetRow(r);
                m_grid.SetCol(1);
                // Rows get their new height from the text width alone; the window's own height is
                // left to UpdateHeight, which would send another WM_SIZE.
                m_grid.SetRowHeight(r, MeasureRow(textWidth));
            }
        }
        RECT client{};
        GetClientRect(&client);
        ::MoveWindow(m_grid.m_hWnd, header, client.top - 1, client.right - header,
                     client.bottom - 2, TRUE);
        RECT summary{};
        ::GetWindowRect(m_summary.m_hWnd, &summary);
        ::MoveWindow(m_summary.m_hWnd, header, client.top, client.right - header,
                     summary.bottom - summary.top, TRUE);
        if (HWND line = ::GetDlgItem(m_hWnd, IDC_ROW_BOTTOM_LINE)) {
            RECT lr{};
            ::GetWindowRect(line, &lr);
            ::MoveWindow(line, 0, client.bottom - (m_expanded ? 3 : 2), client.right,
                         std::max(1L, lr.bottom - lr.top), TRUE);
        }
        // The description column takes the rest of the line. A client width of 950 less a name
        // column of 200 and a header of 150 leaves 600 pixels, or 9000 twips at 96 dpi. If nothing
        // is left the column keeps its old width.
        const int valuePixels = client.right - ToPixelsX(m_grid.GetColWidth(0)) - header;
        if (valuePixels > 0)
            m_grid.SetColWidth(1, ::MulDiv(valuePixels, 1440, m_dpiX));
        // After a resize the description column is current, whatever column was current before.
        m_grid.SetCol(1);
    } catch (const _com_error&) {
    }
}

// --- filling

long CKvDynamicRow::AddGridRow(const CString& name, const CString& description, int where) {
    // Adds a row to the grid alone; the record is the caller's business. The place is before the
    // current row for 0, after it for 1 and at the end for other values. The new row's description
    // cell is left current, and the row's index is returned so that InsertItem can put its item at
    // the same place.
    CString cleanName = name;
    BlankNonPrintable(cleanName);
    const CString cleanDescription = CleanPrintableText(description);
    long index = 0;
    // An empty section still has one blank row, so the first item fills that row instead of adding
    // one, and its index is 0 whatever place was asked for.
    if (m_itemCount == 0) {
        m_grid.SetRow(0);
        m_grid.SetCol(0);
        m_grid.SetCellFontBold(TRUE);
        m_grid.SetText(cleanName);
    } else {
        const long row = m_grid.GetRow();
        // With three items and row 1 current, 0 gives index 1, 1 gives index 2 and the end is 3.
        // Capping at the item count keeps the index from passing the end.
        index = where == 0   ? std::min<long>(row, m_itemCount)
                : where == 1 ? std::min<long>(std::max(row + 1, 0L), m_itemCount)
                             : m_itemCount;
        // The grid takes the position as a VARIANT. One holding a plain integer owns no memory, so
        // it needs no clearing.
        VARIANT at;
        at.vt = VT_I4;
        at.lVal = index;
        m_grid.AddItem(cleanName, at);
    }
    m_grid.SetRow(index);
    m_grid.SetCol(0);
    m_grid.SetCellFontBold(TRUE);
    m_grid.SetCol(1);
    m_grid.SetText(cleanDescription);
    m_grid.SetRowSel(index);
    m_grid.SetCellAlignment(1);
    m_grid.SetCellFontBold(FALSE);
    // Both the cell width and the measuring refer to the current cell, so this has to follow the
    // selection of the new row's description and the setting of its text.
    m_grid.SetRowHeight(index, MeasureRow(ToPixelsX(m_grid.GetCellWidth()) - m_scrollBarWidth));
    ++m_itemCount;
    return index;
}

// Empties the grid but not the record. One row stays, and the item count of 0 marks it as free for
// the next AddGridRow. Its colours and bold type are reset too, because cell formatting survives a
// change of text and an old highlight would show on the next item.
void CKvDynamicRow::ClearGrid() {
    m_grid.SetRows(1);
    m_grid.SetRow(0);
    for (long c = 0; c < 2; ++c) {
        m_grid.SetCol(c);
        m_grid.SetText("");
        m_grid.SetCellForeColor(kBlack);
        m_grid.SetCellBackColor(kWhite);
        m_grid.SetCellFontBold(FALSE);
    }
    m_grid.SetCol(0);
    m_itemCount = 0;
    m_highlightRow = -1;
}

// Appends the record's items to what the grid holds, so the grid must have been cleared first or
// rows would appear twice. Unlike Refill it also takes the focus.
BOOL CKvDynamicRow::Reload() {
    if (m_record)
        for (const auto& item : m_record->Items)
            AddGridRow(item->Name, item->Description, 2);
    UpdateHeight();
    m_summaryText = m_record ? SummaryOf(*m_record) : CString();
    // While the section is expanded the summary line is hidden, and ApplyVisibility writes its
    // text on collapsing, so the control needs updating here just when collapsed.
    if (!m_expanded)
        ApplyVisibility();
    SetFocusToSection();
    return TRUE;
}

// Needs a cleared grid like Reload, but leaves the focus alone. With relayout FALSE the window
// keeps its height until UpdateHeight runs again.
void CKvDynamicRow::Refill(BOOL relayout) {
    if (m_record)
        for (const auto& item : m_record->Items)
            AddGridRow(item->Name, item->Description, 2);
    if (relayout)
        UpdateHeight();
    m_summaryText = m_record ? SummaryOf(*m_record) : CString();
    m_summary.SetWindowText(m_summaryText);
}

// Rewrites the descriptions in place and leaves names, row heights and the number of rows as they
// are.
void CKvDynamicRow::RefreshValues() {
    if (!m_record)
        return;
    KeepCell keep(m_grid);
    m_grid.SetCol(1);
    // An empty record still has one grid row, so the smaller count is used: one row and no items
    // means no pass through the loop.
    const long rows = std::min<long>(m_grid.GetRows(), m_record->GetItemCount());
    for (long r = 0; r < rows; ++r) {
        m_grid.SetRow(r);
        m_grid.SetCol(1);
        m_grid.SetText(m_record->GetItemAt(r)->Description);
    }
    m_summaryText = SummaryOf(*m_record);
    m_summary.SetWindowText(m_summaryText);
}

// --- expanded and collapsed

void CKvDynamicRow::ApplyVisibility() {
    if (m_expanded) {
        m_grid.ShowWindow(SW_SHOW);
        m_expandedHeader.ShowWindow(SW_SHOW);
        m_summary.ShowWindow(SW_HIDE);
        m_collapsedHeader.ShowWindow(SW_HIDE);
    } else {
        // Built afresh from the record, since edits made in the grid do not update the summary.
        m_summaryText = m_record ? SummaryOf(*m_record) : CString();
        m_summary.SetWindowText(m_summaryText);
        m_summary.ShowWindow(SW_SHOW);
        m_collapsedHeader.ShowWindow(SW_SHOW);
        m_grid.ShowWindow(SW_HIDE);
        m_expandedHeader.ShowWindow(SW_HIDE);
        // The click that collapses the section may have left the mouse captured by the button just
        // hidden, which would then go on receiving mouse input. Capture held by another window is
        // left alone.
        if (::GetCapture() == m_expandedHeader.m_hWnd)
            ::ReleaseCapture();
    }
    UpdateHeight();
}

void CKvDynamicRow::ToggleExpanded() {
    // The highlight sits on a grid cell when expanded and on the summary line when collapsed. It
    // is therefore taken off before the state changes and drawn again afterwards on the part now
    // visible.
    const bool wasHighlighted = m_page && m_page->GetHighlightedSection() == this;
    {
        RedrawOff off(m_grid);
        if (wasHighlighted)
            Unhighlight();
        m_expanded = !m_expanded;
        ApplyVisibility();
        // Kept in the record so that the state outlasts the window.
        if (m_record)
            m_record->ExpandedState = m_expanded;
        m_collapsed = !m_expanded;
        if (m_site)
            m_site->OnSectionResized(m_sectionType, m_collapsed ? 1 : 0, 0);
        // The resize has made the description column current; an expanded section starts again in
        // the name column.
        if (m_expanded)
            m_grid.SetCol(0);
    }
    if (wasHighlighted)
        Highlight();
    // The focus goes to the page's active section, which need not be the one that was toggled.
    if (m_page && m_page->GetActiveSection())
        m_page->GetActiveSection()->SetFocusToSection();
}

void CKvDynamicRow::OnHeaderClicked() {
    // The editor is a window of its own, not part of the grid, so it has to be closed before the
    // grid under it is hidden.
    FinishEdit();
    ToggleExpanded();
}

// Marks the name cell of the current row, or the summary line when collapsed. The row is
// remembered because the current row can move before Unhighlight runs. Just one row is remembered,
// so a caller leaving a highlighted row must remove that highlight first.
void CKvDynamicRow::Highlight() {
    if (m_expanded) {
        m_highlightRow = m_grid.GetRow();
        const long col = m_grid.GetCol();
        m_grid.SetCol(0);
        m_grid.SetCellForeColor(kHighlightText);
        m_grid.SetCellBackColor(kHighlightBack);
        m_grid.SetCol(col);
    } else {
        m_summary.SetTextColor(kHighlightText);
        m_summary.SetBackColor(kHighlightBack);
        m_summary.Invalidate();
    }
    if (m_page)
        m_page->SetHighlightedSection(this);
}

// Resets the grid cell and the summary line alike, so it works whichever was marked. With no row
// remembered the grid is not asked at all, and a row beyond the present end is skipped. The page's
// note of the highlighted section is left unchanged.
void CKvDynamicRow::Unhighlight() {
    if (m_highlightRow >= 0 && m_highlightRow < m_grid.GetRows()) {
        KeepCell keep(m_grid);
        m_grid.SetRow(m_highlightRow);
        m_grid.SetCol(0);
        m_grid.SetCellForeColor(kBlack);
        m_grid.SetCellBackColor(kWhite);
    }
    m_summary.SetTextColor(kBlack);
    m_summary.SetBackColor(kWhite);
    if (m_summary.m_hWnd)
        m_summary.Invalidate();
    m_highlightRow = -1;
}

void CKvDynamicRow::SetFocusToSection() {
    if (!m_hWnd)
        return;
    SetFocus();
    if (m_expanded)
        m_grid.SetFocus();
    else
        m_summary.SetFocus();
}

// Makes a cell current, scrolls it into view, then highlights it and takes the focus. Highlight
// uses the current row, so the cell must be set before it. A collapsed section ignores row and
// column and brings its summary line into view.
void CKvDynamicRow::SelectCell(long row, long col) {
    if (m_expanded) {
        m_grid.SetColSel(col);
        m_grid.SetCol(col);
        m_grid.SetRowSel(row);
        m_grid.SetRow(row);
        if (m_page) {
            RECT grid{};
            ::GetWindowRect(m_grid.m_hWnd, &grid);
            ScreenToClient(&grid);
            // The grid gives cell positions in twips from its own corner; the page gets them as
            // pixels in the section's client area.
            const int left = grid.left + ToPixelsX(m_grid.GetCellLeft());
            const int top = grid.top + ToPixelsY(m_grid.GetCellTop());
            const int height = ToPixelsY(m_grid.GetCellHeight());
            const RECT cell{left, top, left + ToPixelsX(m_grid.GetCellWidth()), top + height};
            m_page->EnsureVisible(this, cell, height + 1);
        }
    } else if (m_page) {
        RECT line{};
        ::GetWindowRect(m_summary.m_hWnd, &line);
        ScreenToClient(&line);
        m_page->EnsureVisible(this, line, line.bottom - line.top + 1);
    }
    Highlight();
    if (m_page)
        m_page->SetActiveSection(this);
    SetFocusToSection();
}

// --- the in-place edit

void CKvDynamicRow::BeginEdit() {
    // An edit needs an editable record, an expanded section, at least one item and the selection
    // in the description column. The blank row of an empty section therefore cannot be edited. If
    // a condition fails the call has no effect.
    if (!IsEditable() || m_grid.GetColSel() != 1 || m_itemCount <= 0 || !m_expanded)
        return;
    if (m_sectionType == kROWShopInfo && !IsAdministrator())
        return;
    // Fixed here because a click may make another row current before the edit ends; StoreEdit and
    // EndEdit write to this row.
    m_editRow = m_grid.GetRowSel();
    const int minimum = ToPixelsY(m_grid.GetRowHeightMin());
    RECT rc;
    rc.left = HeaderWidth() + ToPixelsX(m_grid.GetColWidth(0));
    rc.top = ToPixelsY(m_grid.GetCellTop());
    rc.right = rc.left + ToPixelsX(m_grid.GetCellWidth());
    // The editor covers its own row only: a taller one would lie over the
    // rows below and take the click meant for them.
    const int height = std::max(ToPixelsY(m_grid.GetCellHeight()), minimum);
    rc.bottom = rc.top + height;
    RECT client{};
    GetClientRect(&client);
    // An editor that would reach below the section is moved up. With a client height of 100, a
    // cell at 85 and a height of 30, it runs from 70 to 100. If it is taller than the section, or
    // the cell starts below the visible part, it begins at the top edge instead.
    if (rc.bottom > client.bottom) {
        const int cellTop = rc.top;
        rc.bottom = client.bottom;
        rc.top = rc.bottom - height;
        if (rc.top < 0 || cellTop > client.bottom)
            rc.top = client.top;
    }
    if (m_page)
        m_page->EnsureVisible(this, rc, minimum + 1);
    m_editor.MoveWindow(&rc);
    m_editor.SetFocus();
    // EndEdit compares with this text to see whether the title needs refreshing, and CancelEdit to
    // see whether the row began empty.
    m_editStartText = m_grid.GetText();
    m_editor.SetText(m_editStartText);
    m_editor.ShowWindow(SW_SHOW);
    // Selects the whole text, so typing replaces it.
    m_editor.SendMessage(EM_SETSEL, 0, -1);
    // Set last: until then StoreEdit ignores notifications caused by filling the editor.
    m_editing = true;
}

// Runs while the user types and brings record and cell up to date, but not the row height, which
// EndEdit adjusts. Returns TRUE when the text has changed.
BOOL CKvDynamicRow::StoreEdit() {
    if (!m_editing || !IsEditable() || !m_expanded || !m_record)
        return FALSE;
    CROWItem* item = m_record->GetItemAt(m_editRow);
    if (!item)
        return FALSE;
    const CString text = CleanPrintableText(m_editor.GetWindowText());
    // EN_UPDATE and EN_CHANGE can both arrive for one keystroke. The second finds the text already
    // stored and stops here, so the site is told once per change.
    if (text == item->Description)
        return FALSE;
    item->Description = text;
    {
        KeepCell keep(m_grid);
        m_grid.SetRow(m_editRow);
        m_grid.SetCol(1);
        m_grid.SetText(text);
    }
    if (m_sectionType == kROWRepairOrder && m_page)
        m_page->RefreshDocumentTitle();
    if (m_site)
        m_site->OnSectionModified(m_sectionType);
    return TRUE;
}

void CKvDynamicRow::OnEditUpdate() {
    StoreEdit();
}

// Claims the ending of an edit. It does so for the first caller alone: with no edit running, or an
// ending under way, the object stays unstarted and EndEdit returns at once.
CKvDynamicRow::CEditEnding::CEditEnding(CKvDynamicRow& row) : m_row(row) {
    if (row.m_inEndEdit || !row.m_editing)
        return;
    // Both flags change before the editor is hidden, because hiding it can take away its focus and
    // so lead back to EndEdit through EN_KILLFOCUS.
    m_started = row.m_inEndEdit = true;
    row.m_editing = false;
    m_text = CleanPrintableText(row.m_editor.GetWindowText());
    row.m_editor.ShowWindow(SW_HIDE);
}

CKvDynamicRow::CEditEnding::~CEditEnding() {
    // A nested object that did not start the ending must leave the flag set, or the outer one
    // would lose its protection half way.
    if (m_started)
        m_row.m_inEndEdit = false;
}

void CKvDynamicRow::ShowEditedText(const CString& text) {
    // The cell the technician moved to (a click on another row ends the
    // edit) stays the current one, so that it is the one edited next.
    KeepCell keep(m_grid);
    m_grid.SetRow(m_editRow);
    m_grid.SetCol(1);
    m_grid.SetText(text);
    const long height = MeasureRow(ToPixelsX(m_grid.GetCellWidth()) - m_scrollBarWidth);
    // Small differences, such as those from rounding between pixels and twips, cause no new
    // layout. With a minimum of 240, a row going from one line to two grows from 240 to 600; the
    // difference of 360 exceeds 120, so row and window are resized.
    if (std::abs(height - m_grid.GetRowHeight(m_editRow)) > m_grid.GetRowHeightMin() / 2) {
        // The row height has to be set first, since UpdateHeight adds up the rows.
        m_grid.SetRowHeight(m_editRow, height);
        UpdateHeight();
        if (m_site)
            m_site->OnSectionResized(m_sectionType, 0, 0);
    }
}

void CKvDynamicRow::EndEdit() {
    // Lives until the function returns, so the resizing done by ShowEditedText cannot start a
    // second ending from OnSize.
    const CEditEnding ending(*this);
    if (!ending)
        return;
    const CString& text = ending.Text();
    if (m_record)
        if (CROWItem* item = m_record->GetItemAt(m_editRow))
            item->Description = text;
    ShowEditedText(text);
    if (text != m_editStartText && m_sectionType == kROWRepairOrder && m_page)
        m_page->RefreshDocumentTitle();
}

void CKvDynamicRow::FinishEdit() {
    EndEdit();
}

void CKvDynamicRow::CancelEdit() {
    if (!m_editing)
        return;
    // Cleared before the editor is hidden, so that the loss of focus does not end the edit as a
    // normal one would.
    m_editing = false;
    m_editor.ShowWindow(SW_HIDE);
    // A note that was blank when the edit began is removed again rather than left as an empty row.
    if (m_sectionType == kROWRONotes && m_editStartText.IsEmpty())
        DeleteCurrentItem(0);
}

// --- items

void CKvDynamicRow::DeleteCurrentItem(int notify) {
    if (m_itemCount <= 0)
        return;
    {
        RedrawOff off(m_grid);
        // Done while the remembered row still refers to the same item; after the removal the index
        // would mean the next one.
        Unhighlight();
        const long row = m_grid.GetRow();
        // The grid keeps its last row, so that row is blanked instead of removed. The item count
        // then falls to 0, and the next AddGridRow fills the row again.
        if (m_grid.GetRows() == 1) {
            m_grid.SetCol(0);
            m_grid.SetText("");
            m_grid.SetCol(1);
            m_grid.SetText("");
        } else {
            m_grid.RemoveItem(row);
        }
        --m_itemCount;
        // The record loses the item at the same index, which keeps rows and items matched. The
        // range check covers a record with fewer items than the grid has rows.
        if (m_record && row >= 0 && row < m_record->GetItemCount()) {
            auto it = m_record->Items.begin();
            std::advance(it, row);
            m_record->Items.erase(it);
        }
        UpdateHeight();
        if (m_site)
            m_site->OnSectionResized(m_sectionType, 2, notify);
        // Marks whichever row is current after the removal.
        Highlight();
    }
}

// Shows the dialog modally; if it is cancelled both strings keep their old values.
BOOL CKvDynamicRow::AskNewItem(CString& name, CString& description) {
    CAddItemDialog dialog(this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.m_strItemName;
    description = dialog.m_strItemDescription;
    return TRUE;
}

// The place is 0 before the current row, 1 after it and 2 at the end. The dialog comes before
// drawing is switched off, so the grid still paints while it is open.
void CKvDynamicRow::InsertItem(int where) {
    CString name, description;
    if (!AskNewItem(name, description)) {
        SetFocusToSection();
        return;
    }
    long row = 0;
    {
        RedrawOff off(m_grid);
        // Unhighlight restores the current cell, so the place asked for still refers to the row
        // the user chose.
        Unhighlight();
        auto item = std::make_unique<CROWItem>();
        // Record and grid receive the same cleaned texts, so a later comparison or refresh sees no
        // difference.
        item->Name = name;
        BlankNonPrintable(item->Name);
        item->Description = CleanPrintableText(description);
        row = AddGridRow(item->Name, item->Description, where);
        if (m_record) {
            // Uses the index the grid returned, limited to the record's end. In an empty section
            // both are 0 and the item becomes the first.
            long at = where == 2 ? m_record->GetItemCount()
                                 : std::min<long>(row, m_record->GetItemCount());
            auto it = m_record->Items.begin();
            std::advance(it, at);
            m_record->Items.insert(it, std::move(item));
        }
        UpdateHeight();
        if (m_site)
            m_site->OnSectionResized(m_sectionType, 2, 0);
        Highlight();
    }
    // Has to come before BeginEdit: taking the focus away from an open editor could end the edit
    // at once.
    SetFocusToSection();
    // An item without a description is opened for typing straight away, with its description cell
    // made current as BeginEdit requires.
    if (CleanPrintableText(description).IsEmpty()) {
        m_grid.SetRow(row);
        m_grid.SetCol(1);
        BeginEdit();
    }
}

// --- mouse, keys and the context menu

void CKvDynamicRow::OnGridMouseUp(short button, short, long x, long y) {
    try {
        if (m_page) {
            // Highlights of other sections go first, so the clicked one is left as the marked
            // section.
            m_page->ClearHighlights();
            m_page->SetActiveSection(this);
        }
        if (button == 1) {
            // Ending the old edit leaves the clicked cell current, so BeginEdit then opens the
            // editor there. A click in the name column selects the cell without editing.
            FinishEdit();
            Highlight();
            if (m_grid.GetMouseCol() != 0)
                BeginEdit();
            else
                SelectCell(m_grid.GetRow(), m_grid.GetCol());
            return;
        }
        if (button != 2 || !HasContextMenu())
            return;
        const int t = m_sectionType;
        // For these types every user gets the context menu; for the others it takes an
        // administrator.
        const bool anyone = t == kROWVehicle || t == kROWSymptoms || t == kROWTechnician ||
                            t == kROWRONotes || t == kROWDezaveDire || t == kROWTechNotes;
        if (!anyone && !IsAdministrator())
            return;
        FinishEdit();
        // The menu commands act on the current row, so the row under the mouse is made current
        // before the menu opens.
        m_grid.SetRow(m_grid.GetMouseRow());
        m_grid.SetCol(0);
        Highlight();
        ShowContextMenu(x, y);
    } catch (const _com_error&) {
        // The grid refused: the section stays as it was.
    }
}

void CKvDynamicRow::ShowContextMenu(long x, long y) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_ROW_MENU))
        return;
    int index = m_submenuIndex;
    // The other submenu is used just when the current item really is a printable note. The cast
    // gives null for other items and for a missing one, and then submenu 5 stays.
    CROWPrintableNoteItem* note = nullptr;
    if (index == 5 && m_notePrintOption && m_record) {
        note = dynamic_cast<CROWPrintableNoteItem*>(m_record->GetItemAt(m_grid.GetRow()));
        if (note)
            index = 6;
    }
    CMenu* sub = menu.GetSubMenu(index);
    if (!sub)
        return;
    if (note)
        sub->CheckMenuItem(ID_ROW_PRINT_ON_RO,
                           MF_BYCOMMAND | (note->PrintOnRepairOrder ? MF_CHECKED : MF_UNCHECKED));
    // Without items there is nothing to open, delete or insert beside, but inserting at the end
    // remains possible, so an empty section can be filled.
    const UINT withItems = MF_BYCOMMAND | (m_itemCount > 0 ? MF_ENABLED : MF_GRAYED);
    for (UINT id : {ID_ROW_OPEN, ID_ROW_DELETE, ID_ROW_INSERT_BEFORE, ID_ROW_INSERT_AFTER})
        sub->EnableMenuItem(id, withItems);
    sub->EnableMenuItem(ID_ROW_INSERT_LAST, MF_BYCOMMAND | MF_ENABLED);
    sub->EnableMenuItem(ID_ROW_SAVE_SETTINGS,
                        MF_BYCOMMAND | (IsAdministrator() ? MF_ENABLED : MF_GRAYED));
    // The mouse position is taken as relative to the first window inside the grid's window, or to
    // the grid's window itself if it has no child.
    POINT pt{x, y};
    ::ClientToScreen(::GetWindow(m_grid.m_hWnd, GW_CHILD) ? ::GetWindow(m_grid.m_hWnd, GW_CHILD)
                                                          : m_grid.m_hWnd,
                     &pt);
    TrackContextMenu(*sub, pt);
}

// The chosen command comes back as a WM_COMMAND with a zero lParam to this window, where OnCommand
// picks it up.
void CKvDynamicRow::TrackContextMenu(CMenu& menu, POINT screen) {
    ::TrackPopupMenu(menu.m_hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd,
                     nullptr);
}

void CKvDynamicRow::OnSaveSettings() {
    if (AfxMessageBox(IDS_ROW_SAVE_SETTINGS_PROMPT, MB_YESNO | MB_ICONQUESTION) == IDYES && m_site)
        m_site->SaveSectionDefaults(m_sectionType);
}

void CKvDynamicRow::OnOpenItem() {
    if (!m_record || !m_page)
        return;
    if (CROWItem* item = m_record->GetItemAt(m_grid.GetRow()))
        m_page->OpenWebPage(item->Description);
}

// The key comes by pointer: writing 0 tells the grid not to act on it itself, while an unchanged
// value leaves the key to the grid.
void CKvDynamicRow::OnGridKeyDown(short* key, short shift) {
    if (!key)
        return;
    try {
        if (m_page)
            m_page->SetActiveSection(this);
        // Remembered because FinishEdit clears m_editing, and moving down is to carry the edit on
        // to the next row.
        const bool wasEditing = m_editing;
        if (m_editing)
            FinishEdit();
        const long rows = m_grid.GetRows();
        const long row = m_grid.GetRow();
        const long col = m_grid.GetCol();
        const bool shifted = (shift & kShiftMask) != 0, control = (shift & kControlMask) != 0;
        short code = *key;
        if (code == VK_TAB && shifted)
            code = VK_UP; // Shift+Tab goes up
        if (code == VK_RETURN) {
            if (shifted) {
                *key = 0;
                ToggleExpanded();
                return;
            }
            // In the description column Return opens the editor; in the name column it moves down
            // like the arrow key.
            if (m_grid.GetColSel() == 1) {
                *key = 0;
                BeginEdit();
                return;
            }
            code = VK_DOWN;
        }
        switch (code) {
        case VK_DOWN:
        case VK_TAB:
            *key = 0;
            // Below the last row the move goes to the next section. It is posted, so the focus
            // changes after the grid's event has returned.
            if (row >= rows - 1) {
                PostMessage(kMoveSectionMessage, static_cast<WPARAM>(1));
            } else {
                // Needed before the move, because SelectCell highlights the new row and would
                // otherwise forget the old one.
                Unhighlight();
                SelectCell(row + 1, col);
                if (wasEditing)
                    BeginEdit();
            }
            return;
        case VK_UP:
            *key = 0;
            if (row <= 0) {
                PostMessage(kMoveSectionMessage, static_cast<WPARAM>(-1));
            } else {
                Unhighlight();
                SelectCell(row - 1, col);
            }
            return;
        case VK_RIGHT:
            *key = 0;
            // Left and right wrap within the row: with two columns, right from column 1 leads to
            // column 0, and left from column 0 to column 1.
            SelectCell(row, col + 1 < m_grid.GetCols() ? col + 1 : 0);
            return;
        case VK_LEFT:
            *key = 0;
            SelectCell(row, col > 0 ? col - 1 : m_grid.GetCols() - 1);
            return;
        case VK_DELETE:
            *key = 0;
            if (IsEditable() && m_itemCount >= 1)
                DeleteCurrentItem(1);
            return;
        case VK_NEXT:
        case VK_PRIOR:
            *key = 0;
            // The same scroll codes that PreTranslateMessage posts for a collapsed section; Ctrl
            // with Page Up or Page Down gives the same codes as Home and End.
            if (m_page)
                m_page->ScrollPage(control ? (code == VK_PRIOR ? 3 : 4)
                                           : (code == VK_PRIOR ? 1 : 2));
            return;
        case VK_HOME:
        case VK_END:
            *key = 0;
            if (m_page)
                m_page->ScrollPage(code == VK_HOME ? 3 : 4);
            return;
        default:
            return; // the grid keeps the focus
        }
    } catch (const _com_error&) {
        *key = 0;
    }
}

BOOL CKvDynamicRow::PreTranslateMessage(MSG* msg) {
    // Covers the section and all windows inside it, so keys and wheel are caught before the grid,
    // editor or summary sees them.
    const bool ours = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
    if (ours && msg->message == WM_MOUSEWHEEL && m_page) {
        m_page->OnSectionMouseWheel(*msg);
        return TRUE;
    }
    if (ours && msg->message == WM_KEYDOWN) {
        const bool shift = ::GetKeyState(VK_SHIFT) < 0, control = ::GetKeyState(VK_CONTROL) < 0,
                   alt = ::GetKeyState(VK_MENU) < 0;
        // Escape is used up in either case and goes no further. During an edit it posts the
        // ending, which keeps the typed text; otherwise it removes the highlight.
        if (msg->wParam == VK_ESCAPE) {
            if (m_editing)
                PostMessage(kEndEditMessage);
            else
                try {
                    Unhighlight();
                } catch (const _com_error&) {
                }
            return TRUE;
        }
        // When expanded, these keys go on to the grid and reach OnGridKeyDown. Collapsed, the grid
        // is hidden, so they are handled here, and by posting, since some of them move the focus.
        // Ctrl+Return is left to the base class.
        if (!m_expanded && !shift && !alt) {
            switch (msg->wParam) {
            case VK_RETURN:
                if (!control) {
                    PostMessage(kExpandMessage);
                    return TRUE;
                }
                break;
            case VK_PRIOR:
                PostMessage(kScrollPageMessage, control ? 3 : 1);
                return TRUE;
            case VK_NEXT:
                PostMessage(kScrollPageMessage, control ? 4 : 2);
                return TRUE;
            case VK_HOME:
                PostMessage(kScrollPageMessage, 3);
                return TRUE;
            case VK_END:
                PostMessage(kScrollPageMessage, 4);
                return TRUE;
            case VK_UP:
                PostMessage(kMoveSectionMessage, static_cast<WPARAM>(-1));
                return TRUE;
            case VK_DOWN:
                PostMessage(kMoveSectionMessage, static_cast<WPARAM>(1));
                return TRUE;
            default:
                break;
            }
        }
    }
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CKvDynamicRow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    try {
        // A control's notification has its window handle in lParam, while a menu command has zero;
        // this keeps equal numbers from being confused.
        if (id == IDC_ROW_EDITOR && lParam) {
            if (code == EN_UPDATE || code == EN_CHANGE)
                OnEditUpdate();
            else if (code == EN_KILLFOCUS && !FocusIsInGrid())
                FinishEdit(); // to the grid: its key or click ends the edit, remembering it
            return TRUE;
        }
        if (id == IDC_ROW_HEADER && lParam) {
            if (code == BN_CLICKED)
                OnHeaderClicked();
            return TRUE;
        }
        if (!lParam) {
            switch (id) {
            case ID_ROW_OPEN:
                OnOpenItem();
                return TRUE;
            case ID_ROW_DELETE:
                DeleteCurrentItem(1);
                return TRUE;
            case ID_ROW_INSERT_BEFORE:
            case ID_ROW_INSERT_AFTER:
            case ID_ROW_INSERT_LAST:
                // The three ids must be consecutive, because their distance from the first is the
                // place: before is 0, after is 1 and last is 2.
                InsertItem(static_cast<int>(id - ID_ROW_INSERT_BEFORE));
                return TRUE;
            case ID_ROW_SAVE_SETTINGS:
                OnSaveSettings();
                return TRUE;
            case ID_ROW_CHANGE_TECHNICIAN:
            case ID_ROW_CHANGE_TECHNICIAN_KEY:
                if (m_site)
                    m_site->ChangeTechnician();
                return TRUE;
            case ID_ROW_MODIFY_VEHICLE:
                if (m_site)
                    m_site->ModifyVehicle();
                return TRUE;
            default:
                break;
            }
        }
    } catch (const _com_error&) {
        // A command the grid refused still counts as handled and is not passed on.
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CKvDynamicRow::OnCtlColor(WPARAM wParam, LPARAM lParam) {
    // One handler serves two messages, so the current message shows whether an edit control or the
    // dialog background is being painted. The section keeps ownership of the brushes it returns.
    const MSG* current = GetCurrentMessage();
    if (current && current->message == WM_CTLCOLOREDIT) {
        if (reinterpret_cast<HWND>(lParam) == m_editor.m_hWnd) {
            ::SetBkColor(reinterpret_cast<HDC>(wParam), kWhite);
            return reinterpret_cast<LRESULT>(m_editorBrush.m_hObject);
        }
        return Default();
    }
    return reinterpret_cast<LRESULT>(m_sectionBrush.m_hObject);
}

LRESULT CKvDynamicRow::OnEndEditMessage(WPARAM, LPARAM) {
    try {
        EndEdit();
        SetFocusToSection();
    } catch (const _com_error&) {
    }
    return 0;
}

LRESULT CKvDynamicRow::OnMoveSection(WPARAM wParam, LPARAM) {
    // The direction was posted as an unsigned value; casting back to int restores -1 for the
    // previous section.
    if (m_page)
        m_page->MoveToAdjacentSection(static_cast<int>(wParam));
    return 0;
}

LRESULT CKvDynamicRow::OnExpandMessage(WPARAM, LPARAM) {
    try {
        // A collapsed section has no highlighted grid row, so the cursor goes to the first cell,
        // and Highlight then marks that row after expanding.
        if (m_highlightRow < 0) {
            m_grid.SetRow(0);
            m_grid.SetCol(0);
        }
        if (!m_expanded)
            ToggleExpanded();
        Highlight();
    } catch (const _com_error&) {
    }
    return 0;
}

LRESULT CKvDynamicRow::OnSelectFirst(WPARAM, LPARAM) {
    try {
        // A collapsed section is left unselected when its page becomes active.
        if (m_expanded)
            SelectCell(0, 0);
    } catch (const _com_error&) {
    }
    return 0;
}

LRESULT CKvDynamicRow::OnScrollPageMessage(WPARAM wParam, LPARAM) {
    if (m_page)
        m_page->ScrollPage(static_cast<int>(wParam));
    return 0;
}

LRESULT CKvDynamicRow::OnRButtonDown(WPARAM wParam, LPARAM lParam) {
    if (m_page)
        m_page->SetActiveSection(this);
    // A visible summary line means the section is collapsed. A right click on a technician section
    // then goes straight to changing the technician.
    if (m_sectionType == kROWTechnician && m_summary.IsWindowVisible()) {
        if (m_site)
            m_site->ChangeTechnician();
        return 0;
    }
    const LRESULT result = DefWindowProc(WM_RBUTTONDOWN, wParam, lParam);
    SetFocusToSection();
    return result;
}

LRESULT CKvDynamicRow::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    // The casts to short keep negative coordinates, which occur when the mouse is left of or above
    // the window.
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT line{};
    ::GetWindowRect(m_summary.m_hWnd, &line);
    ScreenToClient(&line);
    // The click arrives at the section window, so a hit on the summary line is worked out from its
    // rectangle. Such a click marks and activates the section but does not expand it.
    if (m_summary.IsWindowVisible() && ::PtInRect(&line, pt)) {
        try {
            if (m_page) {
                m_page->ClearHighlights();
                m_page->SetActiveSection(this);
            }
            Highlight();
            SetFocusToSection();
        } catch (const _com_error&) {
        }
        return 0;
    }
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}
