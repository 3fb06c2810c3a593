/*
 * Draws the past visits as a table under a header control, one block per visit that opens and
 * closes at its plus or minus picture. Reload fills the model; DrawContent walks it and has
 * DrawVisit place each visit's text and pictures through DrawCell and DrawImage. The same code
 * measures and paints: while m_measuring is set, only positions are worked out and nothing is
 * painted. Positions are kept in content coordinates, and the scroll offset is taken off just
 * before drawing. Painting also records m_hotSpots, the picture rectangles that OnClick searches.
 */
#include "AGVehicleHistoryPage.h"

#include "areas/shopmgmt_ids.h"
#include "style/StylePresets.h"

#include <algorithm>

namespace {

constexpr int kImageSize = 18;
// An entry's picture starts one pixel below the top of its row and is 18 high, so 19 is the least
// height that holds it.
constexpr int kMinRowHeight = 19;
// DT_SINGLELINE also steers DrawCell: with it a cell is one line high, without it, as in kWrapped,
// the text is measured. DT_NOPREFIX keeps an ampersand in the data from turning into an underline.
constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
constexpr UINT kWrapped = DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP;

struct Column {
    UINT caption; // 0: a picture column without text
    int width;
    int format;
};
const Column kColumns[] = {
    {0, 25, HDF_CENTER},
    {IDS_HISTORY_DATE, 100, HDF_LEFT},
    {IDS_HISTORY_RO_NUMBER, 100, HDF_LEFT},
    {IDS_HISTORY_ODOMETER_IN, 75, HDF_RIGHT},
    {0, 25, HDF_CENTER},
    {IDS_HISTORY_ITEM, 250, HDF_LEFT},
    {IDS_HISTORY_LABOR, 125, HDF_LEFT},
    {IDS_HISTORY_PART_BRAND, 100, HDF_LEFT},
    {IDS_HISTORY_PART_NUMBER, 100, HDF_LEFT},
    {IDS_HISTORY_QUANTITY, 75, HDF_LEFT},
};
// These are indexes into kColumns and, since InitColumns inserts in array order, into the header
// as well. A column added or moved in one list has to be added or moved in the other.
enum : int {
    kExpandColumn = 0,
    kDateColumn = 1,
    kRONumberColumn = 2,
    kOdometerColumn = 3,
    kPictureColumn = 4,
    kItemColumn = 5,
    kLaborColumn = 6,
    kBrandColumn = 7,
    kPartNumberColumn = 8,
    kQuantityColumn = 9,
};

} // namespace

// A type outside 0 to 6 gives -1, for which DrawImage draws nothing.
int CAGVehicleHistoryPage::PictureOf(long type) {
    static const int pictures[] = {8, 4, 3, 5, 2, 6, 7};
    return type >= 0 && type < 7 ? pictures[type] : -1;
}

CAGVehicleHistoryPage::CAGVehicleHistoryPage(IVehicleHistoryOwner* owner)
    : CAGVehicleHistoryPage(owner, std::make_unique<CAGVehicleHistoryModel>()) {}

CAGVehicleHistoryPage::CAGVehicleHistoryPage(IVehicleHistoryOwner* owner,
                                             std::unique_ptr<CVehicleHistoryModel> model)
    : CVehicleHistoryPage(owner), m_model(std::move(model)) {
    LOGFONT font{};
    FillNoteFont(font);
    m_font.CreateFontIndirect(&font);
    m_firstBand.CreateSolidBrush(GetNoteBackColor());
    m_secondBand.CreateSolidBrush(GetNoteTextBackColor());
    // The bitmap is a strip of pictures 18 pixels wide; pixels of the given colour become
    // transparent, so the band behind shows through.
    m_images.Create(IDB_VEHICLE_HISTORY, kImageSize, 0, RGB(177, 198, 176));
    m_emptyText.LoadString(IDS_HISTORY_NONE);
}

CAGVehicleHistoryPage::~CAGVehicleHistoryPage() = default;

void CAGVehicleHistoryPage::InitColumns() {
    m_header.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
    int index = 0;
    for (const Column& column : kColumns) {
        CString caption;
        if (column.caption)
            caption.LoadString(column.caption);
        HDITEM item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.cxy = column.width;
        // The pointer leads into caption's own buffer, so ReleaseBuffer has to wait until
        // InsertItem has copied the text.
        item.pszText = caption.GetBuffer(0);
        item.cchTextMax = caption.GetLength();
        item.fmt = column.format | HDF_STRING;
        m_header.InsertItem(index++, &item);
        caption.ReleaseBuffer();
    }
}

void CAGVehicleHistoryPage::Reload(BOOL keepExpansion) {
    std::vector<BOOL> expanded;
    if (keepExpansion)
        for (CVehicleHistoryVisit* visit = m_model->GetFirst(); visit; visit = m_model->GetNext())
            expanded.push_back(visit->expanded);
    m_model->RemoveAll();
    // The spots hold pointers to visits that RemoveAll has just dropped; left in place, a click
    // before the next paint would follow them.
    m_hotSpots.clear();
    if (m_owner)
        m_model->Load(m_owner->GetROIdText());
    size_t n = 0;
    // Flags go back by position, not by visit. With three saved flags and four visits loaded, the
    // fourth keeps the state it was loaded with; with two visits, the third flag is dropped.
    for (CVehicleHistoryVisit* visit = m_model->GetFirst(); visit && n < expanded.size();
         visit = m_model->GetNext())
        visit->expanded = expanded[n++];
    // The content changed: measure it again for the scroll bars.
    if (m_hWnd) {
        RecalcLayout();
        Invalidate(FALSE);
    }
}

// Returns the cell's bottom in content coordinates, whether measuring or drawing. The sides come
// from the header, so cells follow a resized column. At the initial widths the item column runs
// from 325 to 575, which gives a cell from 326 to 574; with spanToLast the cell ends at 974, one
// short of the last column's edge.
int CAGVehicleHistoryPage::DrawCell(CDC* dc, int column, int top, const CString& text, UINT format,
                                    BOOL spanToLast) {
    RECT item{};
    m_header.GetItemRect(column, &item);
    if (spanToLast) {
        RECT last{};
        if (m_header.GetItemRect(m_header.GetItemCount() - 1, &last))
            item.right = last.right;
    }
    CRect cell(item.left + 1, top, item.right - 1, top + m_lineHeight);
    // The inner max covers a column dragged almost shut: at width 0 the cell's right side lies two
    // pixels left of its left side, and the text is then measured at width 0.
    if (!(format & DT_SINGLELINE)) {
        // Measured at the width it is drawn at, so the text fits its row.
        CRect needed(cell.left, 0, std::max<int>(cell.right, cell.left), 0);
        dc->DrawText(text, &needed, format | DT_CALCRECT);
        cell.bottom = top + needed.Height();
    }
    if (!m_measuring) {
        CRect shown(cell);
        shown.OffsetRect(-m_scrollX, -m_scrollY);
        dc->DrawText(text, &shown, format);
    }
    return cell.bottom;
}

// Centres the picture in its column: 18 pixels in a column of 25 leave 7, so it starts 3 from the
// left. In a narrower column the picture is cut to the column's width, and at width 0 none is
// drawn. The rectangle in drawn already has the scroll offset taken off, so it can be compared
// with a mouse position.
void CAGVehicleHistoryPage::DrawImage(CDC* dc, int column, int top, int height, int image,
                                      CRect* drawn) {
    RECT item{};
    m_header.GetItemRect(column, &item);
    const int cx = std::min<int>(kImageSize, item.right - item.left);
    const int cy = std::min(kImageSize, height);
    const int x = item.left + (item.right - item.left - cx) / 2 - m_scrollX;
    const int y = top - m_scrollY;
    if (drawn)
        *drawn = CRect(x, y, x + cx, y + cy);
    if (!m_measuring && cx > 0 && cy > 0 && image >= 0)
        ::ImageList_DrawEx(m_images, image, dc->m_hDC, x, y, cx, cy, CLR_NONE, CLR_NONE,
                           ILD_TRANSPARENT);
}

int CAGVehicleHistoryPage::ItemColumn() {
    return kItemColumn;
}

int CAGVehicleHistoryPage::DrawLaborText(CDC* dc, const CVehicleHistoryVisit&,
                                         const CVehicleHistoryEntry& entry, int top) {
    return DrawCell(dc, kItemColumn, top, entry.text, kOneLine);
}

// Returns the bottom of the visit's block. With top 100 and a line height of 16, the first line
// ends at 118, since the full picture height counts even when the picture is cut to the line. One
// labor entry of one line ends the block at 119, two end it at 138.
int CAGVehicleHistoryPage::DrawVisit(CDC* dc, CVehicleHistoryVisit& visit, int top) {
    // The visit's first line: the plus or minus picture and its keys.
    const int imageHeight = std::min(kImageSize, m_lineHeight);
    const int imageTop = top + (m_lineHeight - imageHeight) / 2;
    CRect spot;
    DrawImage(dc, kExpandColumn, imageTop, imageHeight, visit.expanded ? kMinusImage : kPlusImage,
              &spot);
    // A paint runs this method twice for each visit, measuring first; recording only on the
    // drawing run keeps one spot per visit.
    if (!m_measuring)
        m_hotSpots.emplace_back(&visit, spot);
    int firstLine = imageTop + kImageSize;
    firstLine = std::max(firstLine, DrawCell(dc, kDateColumn, top, visit.dateText, kOneLine));
    firstLine = std::max(firstLine, DrawCell(dc, kRONumberColumn, top, visit.roNumber, kOneLine));
    firstLine = std::max(firstLine,
                         DrawCell(dc, kOdometerColumn, top, visit.odometer, kOneLine | DT_RIGHT));

    // The entries start at the visit's own top, so the first one stands beside the date and RO
    // number and not below them.
    int row = top;
    bool shown = false;
    for (CVehicleHistoryEntry* entry = visit.GetFirst(); entry; entry = visit.GetNext()) {
        // A closed visit still lists its labor entries; the other types appear only when it is
        // open.
        if (!visit.expanded && entry->type != CVehicleHistoryEntry::kLabor)
            continue;
        shown = true;
        DrawImage(dc, kPictureColumn, row + 1, kImageSize, PictureOf(entry->type), nullptr);
        int bottom = row + kMinRowHeight;
        switch (entry->type) {
        case CVehicleHistoryEntry::kLabor: {
            bottom = std::max(bottom, DrawLaborText(dc, visit, *entry, row));
            CString labor;
            labor.Format("%s / %s", static_cast<LPCSTR>(entry->text3),
                         static_cast<LPCSTR>(entry->text4));
            bottom = std::max(bottom, DrawCell(dc, kLaborColumn, row, labor, kOneLine));
            break;
        }
        case CVehicleHistoryEntry::kMultiLineVisitText:
        case CVehicleHistoryEntry::kNote:
            bottom = std::max(bottom, DrawCell(dc, kItemColumn, row, entry->text, kWrapped, TRUE));
            break;
        case CVehicleHistoryEntry::kPart: {
            bottom = std::max(bottom, DrawCell(dc, kItemColumn, row, entry->text, kOneLine));
            bottom = std::max(bottom, DrawCell(dc, kBrandColumn, row, entry->text6, kOneLine));
            // With text8 "A1" and text7 "B2" the cell reads "A1/B2"; without text7 it is "A1"
            // alone.
            CString number(entry->text8);
            if (!entry->text7.IsEmpty())
                number.Format("%s/%s", static_cast<LPCSTR>(entry->text8),
                              static_cast<LPCSTR>(entry->text7));
            bottom = std::max(bottom, DrawCell(dc, kPartNumberColumn, row, number, kOneLine));
            bottom = std::max(bottom, DrawCell(dc, kQuantityColumn, row, entry->text9, kOneLine));
            break;
        }
        default:
            bottom = std::max(bottom, DrawCell(dc, kItemColumn, row, entry->text, kOneLine));
            break;
        }
        row = bottom;
    }
    return shown ? std::max(row, firstLine) : firstLine;
}

// Returns the bottom of the content, header height included, in content coordinates. The line
// height is set here from the selected font, so DrawVisit and DrawCell depend on being called from
// within this method.
int CAGVehicleHistoryPage::DrawContent(CDC* dc) {
    CFont* oldFont = dc->SelectObject(&m_font);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    m_lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    int top = kHeaderHeight;
    if (!m_measuring)
        dc->SetBkMode(TRANSPARENT);
    m_scrollX = GetScrollPos(SB_HORZ, FALSE);
    m_scrollY = GetScrollPos(SB_VERT, FALSE);
    // A run that only measures empties the list too and does not fill it again, so clicks find
    // nothing until the page has been painted.
    m_hotSpots.clear();
    const int clientRight = m_clientRect.right;
    const int clientBottom = m_clientRect.bottom;

    if (m_model->GetCount() > 0) {
        bool first = true;
        for (CVehicleHistoryVisit* visit = m_model->GetFirst(); visit; visit = m_model->GetNext()) {
            // The band has to lie under the text, but its height is known only after the visit was
            // laid out. So the visit is measured, its band filled, and then it is drawn on top. If
            // the whole run is a measuring one, the single call below is enough.
            if (!m_measuring) {
                m_measuring = TRUE;
                const int bottom = DrawVisit(dc, *visit, top);
                m_measuring = FALSE;
                CRect band(0, top - m_scrollY, clientRight, bottom - m_scrollY);
                dc->FillRect(&band, first ? &m_firstBand : &m_secondBand);
            }
            top = DrawVisit(dc, *visit, top);
            first = !first;
        }
        if (!m_measuring) {
            // Fills what is left below the last visit, down to the client's bottom at least, in
            // the colour the next visit would have had.
            CRect rest(0, top - m_scrollY, clientRight,
                       std::max<int>(m_contentHeight + kHeaderHeight, clientBottom));
            dc->FillRect(&rest, first ? &m_firstBand : &m_secondBand);
        }
    } else {
        if (!m_measuring) {
            CRect page(0, kHeaderHeight, clientRight, clientBottom);
            dc->FillRect(&page, &m_secondBand);
            CRect line(0, top - m_scrollY, clientRight, top - m_scrollY + m_lineHeight);
            dc->DrawText(m_emptyText, &line,
                         DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        top += m_lineHeight;
    }
    // The page's font must not stay selected in a device context that belongs to the caller.
    dc->SelectObject(oldFont);
    return top;
}

void CAGVehicleHistoryPage::OnClick(UINT, int x, int y) {
    const POINT point{x, y};
    // The spots are in client coordinates as of the last paint, like the click. PtInRect leaves
    // out the right and bottom edges: a spot from 3 to 21 is hit at 20 but not at 21.
    for (const auto& [visit, spot] : m_hotSpots) {
        if (!::PtInRect(&spot, point))
            continue;
        visit->expanded = !visit->expanded;
        ::InvalidateRect(m_hWnd, &m_clientRect, FALSE);
        RecalcLayout();
        // DrawContent empties the list being walked here, so after the layout neither visit nor
        // spot may be used and the loop must not go on.
        return;
    }
}
