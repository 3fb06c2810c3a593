/*
 * Fills and keeps up a nine-column report list of a repair order's parts and labor lines inside a
 * dialog page. The constructor settles captions and column widths, OnInitDialog builds the list
 * from them, and OnDestroy hands the widths back to the settings. FillPartsAndLabor walks a source
 * made by the derived page, reads each line into m_line and lets AddLine turn it into rows through
 * BuildRows, which InsertRow puts into the list. Filling needs the list window, so it does nothing
 * before OnInitDialog.
 */
#include "PartsLaborPage.h"

#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "areas/shopmgmt_ids.h"

#include <cstdlib>

namespace {

constexpr char kHelpTopic[] = "Parts_and_Labor_Tab.htm";
// Pixel widths in column order, used when the settings hold no complete set.
constexpr int kDefaultWidths[CPartsLaborPage::kColumnCount] = {52, 47, 156, 90, 295,
                                                               90, 88, 85,  102};
// One caption fewer than there are columns: the last one differs by partner and comes in through
// the constructor.
constexpr UINT kCaptionIds[CPartsLaborPage::kColumnCount - 1] = {
    IDS_PL_ITEM,        IDS_PL_PART_LABOR,     IDS_PL_PART_NUMBER_TECH, IDS_PL_LINE_CODE,
    IDS_PL_DESCRIPTION, IDS_PL_QUANTITY_UNITS, IDS_PL_INVENTORY,        IDS_PL_SALE_PRICE};
constexpr int kFontHeight = 16;
constexpr int kImageWidth = 17;

} // namespace

CPartsLaborPage::CPartsLaborPage(UINT lastCaptionId) : m_settings(GetAppSettings()) {
    for (int i = 0; i < kColumnCount - 1; ++i)
        m_captions[i].LoadString(kCaptionIds[i]);
    m_captions[kLastColumn].LoadString(lastCaptionId);
    if (m_settings)
        m_settings->GetListViewColumnWidths(m_widths);
    // Stored widths of another column set count as none.
    if (m_widths.GetCount() != kColumnCount) {
        // Eight stored widths, for example, are all discarded for the nine defaults, since they
        // could belong to other columns.
        m_widths.RemoveAll();
        for (int width : kDefaultWidths)
            m_widths.AddTail(width);
    }
    MapMessage(WM_HELP, &CPartsLaborPage::OnHelp);
}

BOOL CPartsLaborPage::OnInitDialog() {
    CRepairInfoPage::OnInitDialog();
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_EDITLABELS,
                       CRect(10, 10, 400, 200), this, IDC_PARTS_LABOR_LIST))
        return TRUE;
    if (m_images.Create(IDB_PARTS_LABOR, kImageWidth, 1, CLR_NONE))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    // Without this style a report list draws pictures in column 0 only, and the line's picture is
    // in column 1.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
    if (m_font.CreateFont(kFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, "Verdana"))
        m_list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
    if (m_widths.GetCount() == kColumnCount) {
        // GetNext returns the width and steps pos, so widths and columns advance together.
        POSITION pos = m_widths.GetHeadPosition();
        for (int column = 0; column < kColumnCount && pos; ++column)
            m_list.InsertColumn(column, m_captions[column],
                                column == kPriceColumn ? LVCFMT_RIGHT : LVCFMT_LEFT,
                                m_widths.GetNext(pos));
    }
    // Set last: OnSize and OnDestroy leave the list alone until then, and also when its creation
    // failed.
    m_initialised = TRUE;
    return TRUE;
}

void CPartsLaborPage::OnSize(UINT type, int cx, int cy) {
    CRepairInfoPage::OnSize(type, cx, cy);
    // All zero apart from size and mask: an empty range takes away the page's own vertical bar, as
    // the list scrolls itself.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    if (!m_initialised || !m_list.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_list.MoveWindow(&client);
}

// WM_DESTROY reaches a parent before its children, so the list still exists here and can be asked
// for its widths.
void CPartsLaborPage::OnDestroy() {
    CRepairInfoPage::OnDestroy();
    if (!m_initialised || !m_list.m_hWnd)
        return;
    // The widths the user dragged the columns to are those of the next page.
    m_widths.RemoveAll();
    for (int column = 0; column < kColumnCount; ++column)
        m_widths.AddTail(m_list.GetColumnWidth(column));
    if (m_settings)
        m_settings->SetListViewColumnWidths(m_widths);
}

LRESULT CPartsLaborPage::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic(kHelpTopic);
    return 0;
}

void CPartsLaborPage::FillPartsAndLabor() {
    if (!m_list.m_hWnd)
        return;
    std::unique_ptr<IPartsLaborSource> source = CreateSource();
    if (!source)
        return;
    // Cleared before Open, so an order that is not found leaves an empty list; without a source
    // the old rows stay.
    m_list.DeleteAllItems();
    // Text that is no number gives 0, the same as having no owner.
    const long roId = m_owner ? std::atol(m_owner->GetROIdText()) : 0;
    if (!source->Open(roId))
        return;
    // A fresh line each time keeps values of the previous one out of fields ReadLine does not set.
    m_line = CPartsLaborLine();
    source->ReadLine(m_line);
    // Rows count from 0, items from 1. If line A shows two rows, it takes rows 0 and 1 as item 1;
    // a line B without rows is stepped back over, and line C gets row 2 as item 2.
    int row = 0, item = 1;
    AddLine(&row, &item);
    while (source->MoveNext()) {
        m_line = CPartsLaborLine();
        source->ReadLine(m_line);
        ++row;
        ++item;
        AddLine(&row, &item);
    }
}

void CPartsLaborPage::AddLine(int* row, int* item) {
    const std::vector<Row> rows = BuildRows(m_line);
    if (rows.empty()) {
        // The next line takes this row and number.
        --*row;
        --*item;
        return;
    }
    CString number;
    number.Format("%d", *item);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            ++*row;
        // Further rows of the same line leave the number column blank.
        InsertRow(*row, i == 0 ? number : CString(), rows[i]);
    }
}

void CPartsLaborPage::InsertRow(int row, const CString& itemText, const Row& values) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(itemText));
    // The item number shows no picture; the line's picture is in column 1.
    item.iImage = I_IMAGENONE;
    const int index = m_list.InsertItem(&item);
    if (index < 0)
        return;
    LVITEM image{};
    image.mask = LVIF_IMAGE;
    image.iItem = index;
    image.iSubItem = kImageColumn;
    // kNoImage is -1, which the list control would take as I_IMAGECALLBACK and ask the parent for
    // a picture, so it is translated.
    image.iImage = values.image == kNoImage ? I_IMAGENONE : values.image;
    m_list.SetItem(&image);
    // Starts at column 2: texts in cells 0 and 1 are not shown.
    for (int column = kPartColumn; column < kColumnCount; ++column)
        if (!values.cells[column].IsEmpty())
            m_list.SetItemText(index, column, values.cells[column]);
}
