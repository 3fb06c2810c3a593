// The report list's class, creation, columns, rows and cells.
#include "ReportCtrl.h"

#include "obdgdi/DrawHelpers.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace obdcontrol {

using kvatl::CWndClassInfo;
using kvatl::MessageMap;

namespace {

// Class-wide texts of the text-line form.
CWString& LineSeparator() {
    static CWString text(L"\t");
    return text;
}
CWString& LineIndent() {
    static CWString text(L"  ");
    return text;
}

// The first count characters of a caller's text (no more than max).
CWString Bounded(const wchar_t* text, std::size_t max) {
    if (!text)
        return CWString();
    return CWString(text, wcsnlen(text, max + 1) > max ? max : wcsnlen(text, max + 1));
}

} // namespace

CWndClassInfo& CReportCtrl::GetWndClassInfo() {
    static CWndClassInfo info{kvatl::WndClassSpec{"ReportCtrl", nullptr,
                                                  CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW,
                                                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)}};
    return info;
}

const CWString& CReportCtrl::ClassName() {
    static const CWString name(L"ReportCtrl");
    return name;
}
const CWString& CReportCtrl::HeaderClassName() {
    static const CWString name(L"ReportHeaderCtrl");
    return name;
}
const CWString& CReportCtrl::TipClassName() {
    static const CWString name(L"ReportTipCtrl");
    return name;
}

CReportCtrl::CReportCtrl() {
    m_root.item = -2;
    m_root.expanded = true;
    m_root.level = 0;
    m_entryRow.cells.clear();
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    m_font.reset(::CreateFontIndirectW(&lf));
    lf.lfWeight = FW_BOLD;
    m_boldFont.reset(::CreateFontIndirectW(&lf));
    m_wheelLines = 3;
    (void)ReportCellText::EmptyCell();
}

CReportCtrl::~CReportCtrl() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    FreeTree(&m_root);
}

void CReportCtrl::FreeTree(ReportTreeNode* node) {
    node->firstChild = nullptr;
    if (node == &m_root)
        m_nodes.clear();
}

BOOL CReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD mapId) {
    using M = CReportCtrl;
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_SIZE, &M::OnSize)
                                         .Message(WM_PAINT, &M::OnPaint)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd)
                                         .Message(WM_SYSCOLORCHANGE, &M::OnSysColorChange)
                                         .Message(WM_SETFONT, &M::OnSetFont)
                                         .Message(WM_GETFONT, &M::OnGetFont)
                                         .Message(WM_SETFOCUS, &M::OnSetFocus)
                                         .Message(WM_KILLFOCUS, &M::OnKillFocus)
                                         .Message(WM_HSCROLL, &M::OnHScroll)
                                         .Message(WM_VSCROLL, &M::OnVScroll)
                                         .Message(WM_LBUTTONDOWN, &M::OnLButtonDown)
                                         .Message(WM_LBUTTONDBLCLK, &M::OnLButtonDblClk)
                                         .Message(WM_RBUTTONDOWN, &M::OnRButtonDown)
                                         .Message(WM_MOUSEWHEEL, &M::OnMouseWheel)
                                         .Message(WM_MOUSEMOVE, &M::OnMouseMove)
                                         .Message(WM_KEYDOWN, &M::OnKeyDown)
                                         .Message(WM_CHAR, &M::OnChar)
                                         .Message(WM_GETDLGCODE, &M::OnGetDlgCode)
                                         .Message(WM_NOTIFY, &M::OnNotify)
                                         .Message(WM_NOTIFYFORMAT, &M::OnNotifyFormat)
                                         .Message(WM_SETREDRAW, &M::OnSetRedraw)
                                         .Message(WM_WININICHANGE, &M::OnWinIniChange);
    return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
}

LRESULT CReportCtrl::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (!m_ownHeader) {
        m_header = std::make_unique<CReportCtrlHeader>(this);
        if (!m_header->Create(m_hWnd, RECT{}, nullptr,
                              WS_CHILD | HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG | CCS_TOP)) {
            m_header.reset();
            return -1;
        }
        ::SendMessageW(m_header->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), 0);
        ::ShowWindow(m_header->m_hWnd, SW_SHOW);
    }
    GetSysColors();
    m_style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
    m_wheelLines = GetWheelScrollLines();
    if (IsVirtual()) {
        m_cache.clear();
        m_cacheTag.assign(kCacheSize, -2);
        for (int i = 0; i < kCacheSize; ++i)
            m_cache.push_back(std::make_unique<ReportRow>());
    }
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    return 0;
}

LRESULT CReportCtrl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    DeleteAllItems();
    if (m_header) {
        if (m_header->m_hWnd && ::IsWindow(m_header->m_hWnd))
            ::DestroyWindow(m_header->m_hWnd);
        m_header.reset();
    }
    return 0;
}

CReportHeaderCtrl* CReportCtrl::GetHeaderCtrl() const {
    return m_header && m_header->m_hWnd && ::IsWindow(m_header->m_hWnd) ? m_header.get() : nullptr;
}

LRESULT CReportCtrl::Notify(NMHDR* hdr) {
    if (!hdr)
        return 0;
    const int code = static_cast<int>(hdr->code);
    const unsigned bit = static_cast<unsigned>(-code) & 31u;
    if (!(m_notifyMask & (1u << bit)))
        return 0;
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    return ::SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

LRESULT CReportCtrl::NotifyItem(int code, int item, int column, UINT value, ReportTreeNode* node,
                                const ReportHitTest* hit, UINT keyFlags) {
    ReportNotify nm{};
    nm.hdr.code = static_cast<UINT>(code);
    nm.keyFlags = keyFlags;
    nm.item = item;
    nm.column = column;
    nm.value = value;
    nm.node = node;
    if (hit) {
        nm.pt = hit->pt;
        nm.hitFlags = hit->flags;
        nm.rect = hit->rect;
        nm.node = hit->node;
    }
    if (item >= -1 && item < GetItemCount())
        if (ReportRow* row = GetRow(item))
            nm.data = row->data;
    return Notify(&nm.hdr);
}

int CReportCtrl::GetWheelScrollLines() {
    HKEY key = nullptr;
    int lines = 3;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return lines;
    wchar_t text[32] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    DWORD type = 0;
    if (::RegQueryValueExW(key, L"WheelScrollLines", nullptr, &type, reinterpret_cast<BYTE*>(text),
                           &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        text[31] = 0;
        wchar_t* end = nullptr;
        long v = std::wcstol(text, &end, 10);
        if (end != text)
            lines = static_cast<int>(std::clamp<long>(v, -1, 1000));
    }
    ::RegCloseKey(key);
    return lines;
}

LRESULT CReportCtrl::OnWinIniChange(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    m_wheelLines = GetWheelScrollLines();
    return 0;
}

// ---- Columns ---------------------------------------------------------------

void CReportCtrl::ReadHeaderOrder() {
    m_headerOrder.clear();
    CReportHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return;
    const int count = header->GetItemCount();
    if (count <= 0)
        return;
    m_headerOrder.resize(static_cast<size_t>(count));
    ::SendMessageW(header->m_hWnd, HDM_GETORDERARRAY, count,
                   reinterpret_cast<LPARAM>(m_headerOrder.data()));
}

void CReportCtrl::RecalcTotalWidth() {
    m_totalWidth = 0;
    for (int pos = 0; pos < GetActiveColumnCount(); ++pos) {
        const int col = GetColumnAtPosition(pos);
        if (col >= 0)
            m_totalWidth += m_columns[static_cast<size_t>(col)].width;
    }
}

int CReportCtrl::InsertColumn(int index, const ReportColumn& column) {
    if (index < 0)
        return -1;
    if (index > GetColumnCount())
        index = GetColumnCount();
    ReportColumn def = column;
    if (def.width < 0)
        def.width = m_defaultWidth;
    if (!(def.format & kColHeaderImage))
        def.image = -1;
    def.caption = Bounded(column.caption.c_str(), kHeaderCaptionMax);
    m_columns.insert(m_columns.begin() + index, def);
    if (CReportHeaderCtrl* header = GetHeaderCtrl()) {
        const int count = header->GetItemCount();
        for (int i = 0; i < count; ++i) {
            HDITEMW item{};
            item.mask = HDI_LPARAM;
            ::SendMessageW(header->m_hWnd, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            if (item.lParam >= index) {
                ++item.lParam;
                ::SendMessageW(header->m_hWnd, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
            }
        }
    }
    ReportCellText::InsertEmpty(m_entryRow.cells, index);
    if (!IsVirtual())
        for (auto& row : m_rows)
            ReportCellText::InsertEmpty(row->cells, index);
    else
        InvalidateCachedRow(-2);
    return index;
}

int CReportCtrl::GetColumnAtPosition(int position) const {
    if (position < 0 || position >= GetActiveColumnCount())
        return -1;
    CReportHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return -1;
    HDITEMW item{};
    item.mask = HDI_LPARAM;
    if (!::SendMessageW(header->m_hWnd, HDM_GETITEMW, m_headerOrder[static_cast<size_t>(position)],
                        reinterpret_cast<LPARAM>(&item)))
        return -1;
    return static_cast<int>(item.lParam);
}

int CReportCtrl::GetColumnPosition(int column) const {
    for (int pos = 0; pos < GetActiveColumnCount(); ++pos)
        if (GetColumnAtPosition(pos) == column)
            return pos;
    return -1;
}

bool CReportCtrl::IsActiveColumn(int column) const {
    return column >= 0 && GetColumnPosition(column) >= 0;
}

void CReportCtrl::ApplyFirstIndent(bool on) {
    if (m_firstIndent == 0 || on == m_indentApplied)
        return;
    const int col = GetColumnAtPosition(0);
    m_indentApplied = on;
    if (col < 0)
        return;
    const int d = on ? m_firstIndent : -m_firstIndent;
    ReportColumn& c = m_columns[static_cast<size_t>(col)];
    c.width += d;
    c.minWidth += d;
    if (c.maxWidth > 0)
        c.maxWidth += d;
    if (CReportHeaderCtrl* header = GetHeaderCtrl()) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = c.width;
        ::SendMessageW(header->m_hWnd, HDM_SETITEMW, m_headerOrder[0],
                       reinterpret_cast<LPARAM>(&item));
        header->SetItemLimits(m_headerOrder[0], c.minWidth, c.maxWidth);
    }
}

int CReportCtrl::ActivateColumn(int column, int position) {
    CReportHeaderCtrl* header = GetHeaderCtrl();
    if (!header || column < 0 || column >= GetColumnCount() || IsActiveColumn(column))
        return -1;
    if (position < 0)
        position = 0;
    if (position > GetActiveColumnCount())
        position = GetActiveColumnCount();
    EndEdit(TRUE, nullptr);
    ApplyFirstIndent(false);
    ReportColumn& def = m_columns[static_cast<size_t>(column)];
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM | HDI_ORDER | HDI_TEXT;
    item.cxy = def.width;
    item.fmt = static_cast<int>(def.format & 0xFFFF) | HDF_STRING;
    item.lParam = column;
    item.iOrder = position;
    item.pszText = const_cast<wchar_t*>(def.caption.c_str());
    if ((def.format & kColHeaderImage) && def.image >= 0) {
        item.mask |= HDI_IMAGE;
        item.fmt |= HDF_IMAGE;
        item.iImage = def.image;
    }
    const int count = header->GetItemCount();
    const int index = static_cast<int>(
        ::SendMessageW(header->m_hWnd, HDM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) {
        ApplyFirstIndent(true);
        return -1;
    }
    HeaderItemInfo info;
    info.flags = (def.format & kColInfoFlagsMask) >> 16;
    info.minWidth = def.minWidth;
    info.maxWidth = def.maxWidth;
    if (def.format & kColHeaderTip) {
        info.tip.Format(m_tipFormat.c_str(), def.caption.c_str());
        info.flags |= kHiTip;
    }
    header->SetItemInfo(index, info);
    HDITEMW back{};
    back.mask = HDI_WIDTH;
    ::SendMessageW(header->m_hWnd, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&back));
    def.width = back.cxy;
    ReadHeaderOrder();
    ApplyFirstIndent(true);
    RecalcTotalWidth();
    if (m_hWnd) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        Invalidate(FALSE);
    }
    return index;
}

BOOL CReportCtrl::DeactivateColumn(int column) {
    CReportHeaderCtrl* header = GetHeaderCtrl();
    const int pos = GetColumnPosition(column);
    if (!header || pos < 0)
        return FALSE;
    EndEdit(TRUE, nullptr);
    ApplyFirstIndent(false);
    bool ascending = true;
    int sortPos = header->GetSortIndicator(&ascending);
    if (sortPos == pos)
        header->SetSortIndicator(-1, ascending);
    else if (sortPos > pos)
        header->SetSortIndicator(sortPos - 1, ascending);
    const int index = m_headerOrder[static_cast<size_t>(pos)];
    const BOOL ok = static_cast<BOOL>(::SendMessageW(header->m_hWnd, HDM_DELETEITEM, index, 0));
    ReadHeaderOrder();
    if (m_focusCol >= GetActiveColumnCount())
        m_focusCol = GetActiveColumnCount() - 1;
    ApplyFirstIndent(true);
    RecalcTotalWidth();
    if (m_hWnd) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        Invalidate(FALSE);
    }
    return ok;
}

BOOL CReportCtrl::DeactivateAllColumns() {
    while (GetActiveColumnCount() > 0) {
        if (!DeactivateColumn(GetColumnAtPosition(0)))
            return FALSE;
    }
    return TRUE;
}

DWORD CReportCtrl::GetColumnId(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return m_columns[static_cast<size_t>(column)].format;
}

int CReportCtrl::GetColumnWidth(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return 0;
    int w = m_columns[static_cast<size_t>(column)].width;
    if (m_indentApplied && GetColumnPosition(column) == 0)
        w -= m_firstIndent;
    return w;
}

BOOL CReportCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    ReportColumn& c = m_columns[static_cast<size_t>(column)];
    if (width < 0)
        width = m_defaultWidth;
    if (width < c.minWidth)
        width = c.minWidth;
    if (c.maxWidth > 0 && width > c.maxWidth)
        width = c.maxWidth;
    c.width = width;
    const int pos = GetColumnPosition(column);
    if (pos >= 0) {
        if (CReportHeaderCtrl* header = GetHeaderCtrl()) {
            HDITEMW item{};
            item.mask = HDI_WIDTH;
            item.cxy = width;
            ::SendMessageW(header->m_hWnd, HDM_SETITEMW, m_headerOrder[static_cast<size_t>(pos)],
                           reinterpret_cast<LPARAM>(&item));
        }
        RecalcTotalWidth();
        UpdateScrollBars();
        if (m_hWnd)
            Invalidate(FALSE);
    }
    return TRUE;
}

BOOL CReportCtrl::SetColumn(int column, const ReportColumn& def) {
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    ReportColumn& c = m_columns[static_cast<size_t>(column)];
    c.format = def.format;
    c.minWidth = def.minWidth;
    c.maxWidth = def.maxWidth;
    c.image = (def.format & kColHeaderImage) ? def.image : -1;
    c.caption = Bounded(def.caption.c_str(), kHeaderCaptionMax);
    const int pos = GetColumnPosition(column);
    if (pos >= 0) {
        if (CReportHeaderCtrl* header = GetHeaderCtrl()) {
            HDITEMW item{};
            item.mask = HDI_FORMAT | HDI_TEXT | HDI_IMAGE;
            item.fmt = static_cast<int>(c.format & 0xFFFF) | HDF_STRING;
            item.iImage = c.image;
            if (c.image >= 0)
                item.fmt |= HDF_IMAGE;
            item.pszText = const_cast<wchar_t*>(c.caption.c_str());
            ::SendMessageW(header->m_hWnd, HDM_SETITEMW, m_headerOrder[static_cast<size_t>(pos)],
                           reinterpret_cast<LPARAM>(&item));
        }
    }
    return SetColumnWidth(column, def.width);
}

BOOL CReportCtrl::GetColumn(int column, ReportColumn& def) const {
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    def = m_columns[static_cast<size_t>(column)];
    return TRUE;
}

BOOL CReportCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    DeactivateColumn(column);
    m_columns.erase(m_columns.begin() + column);
    if (CReportHeaderCtrl* header = GetHeaderCtrl()) {
        const int count = header->GetItemCount();
        for (int i = 0; i < count; ++i) {
            HDITEMW item{};
            item.mask = HDI_LPARAM;
            ::SendMessageW(header->m_hWnd, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            if (item.lParam > column) {
                --item.lParam;
                ::SendMessageW(header->m_hWnd, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
            }
        }
    }
    ReportCellText::Remove(m_entryRow.cells, column);
    if (!IsVirtual())
        for (auto& row : m_rows)
            ReportCellText::Remove(row->cells, column);
    else
        InvalidateCachedRow(-2);
    if (m_secondaryColumn == column)
        m_secondaryColumn = -1;
    else if (m_secondaryColumn > column)
        --m_secondaryColumn;
    return TRUE;
}

void CReportCtrl::DeleteAllColumns() {
    while (GetColumnCount() > 0)
        DeleteColumn(0);
}

void CReportCtrl::SetFirstColumnIndent(int pixels) {
    ApplyFirstIndent(false);
    m_firstIndent = pixels;
    ApplyFirstIndent(true);
    RecalcTotalWidth();
}

// ---- Rows and cells ---------------------------------------------------------

int CReportCtrl::GetItemCount() const {
    return IsVirtual() ? m_virtualCount : static_cast<int>(m_rows.size());
}

int CReportCtrl::GetRowCount() const {
    return IsVirtual() ? m_virtualCount : static_cast<int>(m_order.size());
}

int CReportCtrl::GetItemOfRow(int row) const {
    if (row == -1)
        return -1;
    if (row < 0 || row >= GetRowCount())
        return -2;
    return IsVirtual() ? row : m_order[static_cast<size_t>(row)];
}

void CReportCtrl::RebuildRowMap() const {
    m_rowOfItem.assign(m_rows.size(), -2);
    for (size_t r = 0; r < m_order.size(); ++r) {
        const int item = m_order[r];
        if (item >= 0 && static_cast<size_t>(item) < m_rowOfItem.size())
            m_rowOfItem[static_cast<size_t>(item)] = static_cast<int>(r);
    }
    m_mapStale = false;
}

int CReportCtrl::GetRowOfItem(int item) const {
    if (item == -1)
        return -1;
    if (IsVirtual())
        return item >= 0 && item < m_virtualCount ? item : -2;
    if (item < 0 || item >= static_cast<int>(m_rows.size()))
        return -2;
    if (m_mapStale)
        RebuildRowMap();
    return m_rowOfItem[static_cast<size_t>(item)];
}

ReportRow* CReportCtrl::GetRow(int item, int column, UINT mask) {
    if (IsVirtual()) {
        if (item == -1 && !m_entryCached) {
            if (m_entryRow.cells.empty())
                m_entryRow.cells = ReportCellText::EmptyRow(GetColumnCount());
            RequestRow(&m_entryRow, -1, column, mask);
            m_entryCached = m_rowCaching;
            return &m_entryRow;
        }
        if (item == -1)
            return &m_entryRow;
        if (item < 0 || item >= m_virtualCount)
            return nullptr;
        if (m_rowCaching) {
            if (ReportRow* cached = GetCachedRow(item)) {
                ReportCell cell;
                if (column < 0 ||
                    (ReportCellText::Read(cached->cells, column, cell) && !cell.IsEmpty()))
                    return cached;
                RequestRow(cached, item, column, mask);
                return cached;
            }
        }
        ReportRow* row = CacheRow(item);
        if (!row)
            return nullptr;
        RequestRow(row, item, column, mask);
        return row;
    }
    if (item == -1)
        return &m_entryRow;
    if (item < 0 || item >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(item)].get();
}

BOOL CReportCtrl::SetRow(int item, const ReportRow& row) {
    ReportRow* target = nullptr;
    if (item == -1)
        target = &m_entryRow;
    else if (!IsVirtual() && item >= 0 && item < static_cast<int>(m_rows.size()))
        target = m_rows[static_cast<size_t>(item)].get();
    if (!target)
        return FALSE;
    const UINT owned = target->state & kRsOwned;
    ReportTreeNode* node = target->node;
    target->cells = row.cells;
    target->rowColor = row.rowColor;
    target->previewHeight = row.previewHeight;
    target->indent = row.indent;
    target->state = (row.state & ~kRsOwned) | owned;
    target->data = row.data;
    target->node = node;
    RedrawItems(item, item);
    return TRUE;
}

bool CReportCtrl::ReadCell(int item, int column, ReportCell& cell, ReportRow** rowOut) {
    cell = ReportCell{};
    if (item < -1 || item >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return false;
    ReportRow* row = GetRow(item, column, kRiText);
    if (!row)
        return false;
    if (rowOut)
        *rowOut = row;
    return ReportCellText::Read(row->cells, column, cell);
}

void CReportCtrl::FillItem(const ReportRow& row, const ReportCell& cell, ReportItem& out,
                           UINT askMask) {
    UINT mask = kRiState | kRiData;
    if (askMask & kRiText) {
        if (out.text && out.textMax > 0) {
            const int n = std::min<int>(static_cast<int>(cell.text.size()), out.textMax - 1);
            std::wmemcpy(out.text, cell.text.c_str(), static_cast<size_t>(n));
            out.text[n] = 0;
        }
        if (cell.hasText && !cell.text.empty())
            mask |= kRiText;
    }
    out.color = cell.color;
    out.image = cell.image;
    out.check = cell.check;
    out.overlay = cell.overlay;
    const size_t tipLen = std::min<size_t>(cell.tip.size(), kReportTipMax);
    std::wmemcpy(out.tip, cell.tip.c_str(), tipLen);
    out.tip[tipLen] = 0;
    out.tipMode = cell.tipMode;
    out.rowColor = row.rowColor;
    out.previewHeight = row.previewHeight;
    out.indent = row.indent;
    out.state = row.state;
    out.data = row.data;
    if (cell.color != -1)
        mask |= kRiTextColor;
    if (cell.image != -1)
        mask |= kRiImage;
    if (cell.check != -1)
        mask |= kRiCheck;
    if (cell.overlay != -1)
        mask |= kRiOverlay;
    if (row.rowColor != -1)
        mask |= kRiRowColor;
    if (row.indent != -1)
        mask |= kRiIndent;
    if (row.previewHeight != 0)
        mask |= kRiPreview;
    if (tipLen > 0)
        mask |= kRiTip;
    out.mask = mask;
}

BOOL CReportCtrl::GetItem(ReportItem& item) {
    ReportCell cell;
    ReportRow* row = nullptr;
    if (!ReadCell(item.item, item.column, cell, &row) || !row)
        return FALSE;
    FillItem(*row, cell, item, item.mask);
    return TRUE;
}

BOOL CReportCtrl::SetItem(const ReportItem& item, bool rowFieldsOnly) {
    if (IsVirtual())
        return FALSE;
    if (item.item < -1 || item.item >= GetItemCount() || item.column < 0 ||
        item.column >= GetColumnCount())
        return FALSE;
    ReportRow* row = GetRow(item.item);
    if (!row)
        return FALSE;
    ReportCell cell;
    ReportCellText::Read(row->cells, item.column, cell); // a damaged cell starts empty
    const UINT m = item.mask;
    if (m & kRiText) {
        cell.hasText = item.text != nullptr;
        cell.text = Bounded(item.text, kReportTextMax);
    }
    if (!rowFieldsOnly) {
        if (m & kRiTip) {
            cell.tipMode = item.tipMode;
            cell.tip = CWString(item.tip, wcsnlen(item.tip, kReportTipMax));
        }
        if (m & kRiTextColor)
            cell.color = item.color;
        if (m & kRiImage)
            cell.image = item.image;
        if (m & kRiOverlay)
            cell.overlay = item.overlay;
        if (m & kRiCheck)
            cell.check = item.check;
        if (m & kRiPreview)
            row->previewHeight = std::max(0, item.previewHeight);
        if (m & kRiIndent)
            row->indent = item.indent;
    }
    if (m & kRiRowColor)
        row->rowColor = item.rowColor;
    if (m & kRiState)
        row->state = (item.state & ~kRsOwned) | (row->state & kRsOwned);
    if (m & kRiData)
        row->data = item.data;
    ReportCellText::Write(row->cells, item.column, cell);
    if (m_pixelScroll)
        RecalcTotalHeight();
    if (m_redraw && m_hWnd) {
        UpdateScrollBars();
        RedrawItems(item.item, item.item);
    }
    return TRUE;
}

void CReportCtrl::ShiftForInsert(int item) {
    for (int& v : m_order)
        if (v >= item)
            ++v;
    for (int& v : m_selected)
        if (v >= item)
            ++v;
    if (m_editItem >= item)
        ++m_editItem;
}

int CReportCtrl::InsertItem(const ReportItem* record, bool inTree) {
    if (!record || IsVirtual() || ((m_style & kRsTreeEdit) && !inTree))
        return -2;
    const int item = record->item;
    if (item < 0 || item > static_cast<int>(m_rows.size()))
        return -2;
    auto row = std::make_unique<ReportRow>();
    row->cells = ReportCellText::EmptyRow(GetColumnCount());
    const bool append = item == static_cast<int>(m_rows.size());
    m_rows.insert(m_rows.begin() + item, std::move(row));
    if (!append) {
        ShiftForInsert(item);
        if (IsTree())
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i]->node)
                    m_rows[i]->node->item = static_cast<int>(i);
    }
    if (!inTree) {
        const int pos = std::min<int>(item, static_cast<int>(m_order.size()));
        m_order.insert(m_order.begin() + pos, item);
        if (m_focusRow >= pos)
            ++m_focusRow;
        if (m_anchor >= pos)
            ++m_anchor;
    }
    m_mapStale = true;
    if (GetColumnCount() > 0) {
        ReportItem copy = *record;
        copy.item = item;
        const bool redraw = m_redraw;
        m_redraw = false;
        SetItem(copy);
        m_redraw = redraw;
    } else {
        ReportRow* r = m_rows[static_cast<size_t>(item)].get();
        if (record->mask & kRiData)
            r->data = record->data;
        if (record->mask & kRiState)
            r->state = record->state & ~kRsOwned;
    }
    if (m_pixelScroll || inTree)
        RecalcTotalHeight();
    else
        m_totalHeight += m_rowHeight;
    if (m_redraw && m_hWnd) {
        UpdateScrollBars();
        RedrawRows(0, 1, false); // rows below move down
    }
    return item;
}

int CReportCtrl::InsertItem(int item, const wchar_t* text, int image, int check, int colour) {
    ReportItem r;
    r.item = item;
    r.column = 0;
    r.mask = kRiText;
    r.text = const_cast<wchar_t*>(text);
    if (image >= 0) {
        r.mask |= kRiImage;
        r.image = image;
    }
    if (check >= 0) {
        r.mask |= kRiCheck;
        r.check = check;
    }
    if (colour >= 0) {
        r.mask |= kRiTextColor;
        r.color = colour;
    }
    return InsertItem(&r);
}

int CReportCtrl::AddItem(const wchar_t* text, int image, int check, int colour) {
    return InsertItem(GetItemCount(), text, image, check, colour);
}

int CReportCtrl::AddItem(const ReportItem* record) {
    if (record)
        return InsertItem(record);
    if (IsVirtual() || (m_style & kRsTreeEdit))
        return -2;
    ReportItem r;
    r.item = GetItemCount();
    r.mask = 0;
    const int item = InsertItem(&r);
    if (item < 0)
        return item;
    m_rows[static_cast<size_t>(item)]->cells = m_entryRow.cells;
    if (ReportCellText::CountCells(m_entryRow.cells) != GetColumnCount())
        m_rows[static_cast<size_t>(item)]->cells = ReportCellText::EmptyRow(GetColumnCount());
    RedrawItems(item, item);
    return item;
}

BOOL CReportCtrl::DeleteItem(int item) {
    if (IsVirtual() || (m_style & kRsTreeEdit))
        return -2;
    if (item < 0 || item >= static_cast<int>(m_rows.size()))
        return FALSE;
    ReportRow* row = m_rows[static_cast<size_t>(item)].get();
    NotifyItem(kRnDeleteItem, item, 0, 0, row->node, nullptr, 0);
    if (m_editItem == item)
        EndEdit(FALSE, nullptr);
    const int r = GetRowOfItem(item);
    m_rows.erase(m_rows.begin() + item);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->node)
            m_rows[i]->node->item = static_cast<int>(i);
    if (r >= 0)
        m_order.erase(m_order.begin() + r);
    for (int& v : m_order)
        if (v > item)
            --v;
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), item), m_selected.end());
    for (int& v : m_selected)
        if (v > item)
            --v;
    if (m_editItem > item)
        --m_editItem;
    m_mapStale = true;
    const int rows = GetRowCount();
    if (r >= 0 && m_focusRow >= r) {
        const bool wasFocused = m_focusRow == r;
        if (!wasFocused || m_focusRow > 0)
            --m_focusRow;
        if (m_focusRow >= rows)
            m_focusRow = rows - 1;
        if (rows == 0)
            m_focusRow = -2;
        if (wasFocused && m_focusRow >= 0)
            if (ReportRow* f = GetRow(GetItemOfRow(m_focusRow)))
                f->state |= kRsFocused;
    }
    if (m_anchor >= rows)
        m_anchor = rows - 1;
    RecalcTotalHeight();
    if (m_topRow > 0 && m_topRow >= rows)
        m_topRow = std::max(0, rows - 1);
    if (m_hWnd && m_redraw) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return TRUE;
}

void CReportCtrl::DeleteSubtreeRows(ReportTreeNode* node) {
    for (ReportTreeNode* c = node->firstChild; c; c = c->nextSibling)
        DeleteSubtreeRows(c);
    if (node != &m_root && node->item >= 0)
        NotifyItem(kRnDeleteItem, node->item, 0, 0, node, nullptr, 0);
}

BOOL CReportCtrl::DeleteAllItems() {
    if (IsVirtual())
        return FALSE;
    EndEdit(FALSE, nullptr);
    if (IsTree() && m_root.firstChild) {
        DeleteSubtreeRows(&m_root);
    } else {
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
            NotifyItem(kRnDeleteItem, i, 0, 0, m_rows[static_cast<size_t>(i)]->node, nullptr, 0);
    }
    m_rows.clear();
    m_order.clear();
    m_selected.clear();
    FreeTree(&m_root);
    m_mapStale = true;
    m_focusRow = -2;
    m_anchor = -1;
    m_topRow = 0;
    m_scrollY = 0;
    m_totalHeight = 0;
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return TRUE;
}

int CReportCtrl::RecalcTotalHeight() {
    int total = 0;
    if (!IsVirtual()) {
        for (int item : m_order) {
            total += m_rowHeight;
            if (m_previews)
                total += m_rows[static_cast<size_t>(item)]->previewHeight;
        }
    } else {
        total = m_virtualCount * m_rowHeight;
    }
    m_totalHeight = total;
    return total;
}

CWString CReportCtrl::GetItemText(int item, int column) {
    ReportCell cell;
    if (!ReadCell(item, column, cell))
        return CWString();
    return cell.text;
}

int CReportCtrl::GetItemText(int item, int column, wchar_t* buffer, int maximum) {
    if (!buffer || maximum <= 0)
        return 0;
    buffer[0] = 0;
    ReportCell cell;
    if (!ReadCell(item, column, cell) || cell.text.empty())
        return 0;
    const int n = std::min<int>(static_cast<int>(cell.text.size()), maximum - 1);
    std::wmemcpy(buffer, cell.text.c_str(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

BOOL CReportCtrl::SetItemText(int item, int column, const wchar_t* text) {
    ReportItem r;
    r.mask = kRiText;
    r.item = item;
    r.column = column;
    r.text = const_cast<wchar_t*>(text);
    return SetItem(r);
}

int CReportCtrl::GetItemImage(int item, int column) {
    ReportCell cell;
    return ReadCell(item, column, cell) ? cell.image : -1;
}

BOOL CReportCtrl::SetItemImage(int item, int column, int image) {
    ReportItem r;
    r.mask = kRiImage;
    r.item = item;
    r.column = column;
    r.image = image;
    return SetItem(r);
}

int CReportCtrl::GetItemCheck(int item, int column) {
    ReportCell cell;
    return ReadCell(item, column, cell) ? cell.check : -1;
}

BOOL CReportCtrl::SetItemCheck(int item, int column, int check) {
    ReportItem r;
    r.mask = kRiCheck;
    r.item = item;
    r.column = column;
    r.check = check;
    return SetItem(r);
}

LPARAM CReportCtrl::GetItemData(int item) {
    if (item < -1 || item >= GetItemCount())
        return 0;
    ReportRow* row = GetRow(item);
    return row ? row->data : 0;
}

BOOL CReportCtrl::SetItemData(int item, LPARAM data) {
    if (IsVirtual() || item < -1 || item >= GetItemCount())
        return FALSE;
    ReportRow* row = GetRow(item);
    if (!row)
        return FALSE;
    row->data = data;
    return TRUE;
}

int CReportCtrl::FindItem(const ReportFindInfo& find, int column, int start) {
    const int count = GetItemCount();
    if (count <= 0 || column < 0 || column >= GetColumnCount())
        return -2;
    const bool back = (find.flags & kFindBackwards) != 0;
    const bool wrap = (find.flags & kFindWrap) != 0;
    const int lowest = wrap ? -1 : 0;
    if (start < -2 || start >= count)
        start = back ? count : -2;
    int item = start;
    const size_t textLen = find.text ? wcsnlen(find.text, kReportTextMax) : 0;
    for (int steps = 0; steps <= count + 1; ++steps) {
        item += back ? -1 : 1;
        if (item >= count || item < lowest) {
            if (!wrap)
                return -2;
            item = back ? count - 1 : -1;
        }
        if (item == start)
            return -2;
        ReportCell cell;
        ReportRow* row = nullptr;
        if (!ReadCell(item, column, cell, &row) || !row)
            continue;
        bool match = true;
        if (find.flags & kFindText) {
            const CWString& t = cell.text;
            if (find.flags & kFindPrefix)
                match = find.text && t.size() >= textLen &&
                        t.compare(0, textLen, find.text, textLen) == 0;
            else
                match = find.text && t.size() == textLen &&
                        t.compare(0, textLen, find.text, textLen) == 0;
        }
        if (match && (find.flags & kFindImage))
            match = cell.image != -1 && cell.image == find.image;
        if (match && (find.flags & kFindCheck))
            match = cell.check != -1 && cell.check == find.check;
        if (match && (find.flags & kFindData))
            match = row->data == find.data;
        if (match)
            return item;
    }
    return -2;
}

CWString CReportCtrl::GetItemLine(int item, const wchar_t* separator) {
    CWString line;
    ReportRow* row = GetRow(item);
    if (!row)
        return line;
    const wchar_t sep = ReportCellText::Separator();
    for (int pos = 0; pos < GetActiveColumnCount(); ++pos) {
        if (pos > 0 && separator)
            line += separator;
        const int col = GetColumnAtPosition(pos);
        ReportCell cell;
        ReportCellText::Read(row->cells, col, cell);
        if (pos == 0 && IsTree() && row->node) {
            for (int i = 1; i < row->node->level; ++i)
                line += LineIndent();
            line += row->node->firstChild ? (row->node->expanded ? L"-" : L"+") : L" ";
        }
        if (!cell.text.empty()) {
            CWString t = cell.text;
            std::replace(t.begin(), t.end(), sep, L' ');
            line += t;
        } else if (cell.image != -1) {
            CWString n;
            n.Format(L"%d", cell.image);
            line += n;
        } else if (cell.check != -1) {
            CWString n;
            n.Format(L"%d", cell.check);
            line += n;
        }
    }
    line += L"\n";
    return line;
}

BOOL CReportCtrl::CopyToClipboard() {
    CWString text;
    for (int r = 0; r < GetRowCount(); ++r) {
        const int item = GetItemOfRow(r);
        if (std::binary_search(m_selected.begin(), m_selected.end(), item))
            text += GetItemLine(item, LineSeparator().c_str());
    }
    if (!::OpenClipboard(m_hWnd))
        return FALSE;
    ::EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    BOOL ok = FALSE;
    if (mem) {
        if (void* p = ::GlobalLock(mem)) {
            std::memcpy(p, text.c_str(), bytes);
            ::GlobalUnlock(mem);
            ok = ::SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
        }
        if (!ok)
            ::GlobalFree(mem);
    }
    ::CloseClipboard();
    return ok;
}

BOOL CReportCtrl::SetRowOrder(const std::vector<int>& order) {
    if (IsVirtual() || order.size() != m_order.size())
        return FALSE;
    std::vector<int> check = order;
    std::sort(check.begin(), check.end());
    for (size_t i = 0; i < check.size(); ++i)
        if (check[i] != static_cast<int>(i) && !IsTree())
            return FALSE;
    const int focusItem = GetItemOfRow(m_focusRow);
    m_order = order;
    m_mapStale = true;
    if (focusItem >= 0)
        m_focusRow = GetRowOfItem(focusItem);
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CReportCtrl::MoveRowUp(int row) {
    if (IsVirtual() || row <= 0 || row >= static_cast<int>(m_order.size()))
        return FALSE;
    std::swap(m_order[static_cast<size_t>(row)], m_order[static_cast<size_t>(row - 1)]);
    if (m_focusRow == row)
        m_focusRow = row - 1;
    else if (m_focusRow == row - 1)
        m_focusRow = row;
    m_mapStale = true;
    RedrawRows(row - 1, row, false);
    return TRUE;
}

BOOL CReportCtrl::MoveRowDown(int row) {
    if (IsVirtual() || row < 0 || row + 1 >= static_cast<int>(m_order.size()))
        return FALSE;
    return MoveRowUp(row + 1);
}

// ---- Colours, images, options -------------------------------------------------

int CReportCtrl::AddColor(COLORREF colour) {
    m_colors.push_back(colour);
    RebuildPalette();
    if (m_hWnd)
        Invalidate(FALSE);
    return static_cast<int>(m_colors.size()) - 1;
}

BOOL CReportCtrl::RemoveColor(int index) {
    if (index < 0 || index >= static_cast<int>(m_colors.size()))
        return FALSE;
    m_colors.erase(m_colors.begin() + index);
    RebuildPalette();
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

void CReportCtrl::RemoveAllColors() {
    m_colors.clear();
    RebuildPalette();
    if (m_hWnd)
        Invalidate(FALSE);
}

COLORREF CReportCtrl::GetColor(int index) const {
    if (index < 0 || index >= static_cast<int>(m_colors.size()))
        return 0;
    return m_colors[static_cast<size_t>(index)];
}

BOOL CReportCtrl::SetColor(int index, COLORREF colour) {
    if (index < 0 || index >= static_cast<int>(m_colors.size()))
        return FALSE;
    m_colors[static_cast<size_t>(index)] = colour;
    RebuildPalette();
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

void CReportCtrl::SetBackgroundColor(COLORREF colour) {
    m_bkOverride = colour;
    m_clr[kClrBack] = colour;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CReportCtrl::RebuildPalette() {
    m_palette.reset();
    std::vector<COLORREF> colours = m_colors;
    if (m_bkImage) {
        DIBSECTION ds{};
        if (::GetObjectW(m_bkImage.get(), sizeof(ds), &ds) == sizeof(ds)) {
            int n = static_cast<int>(ds.dsBmih.biClrUsed);
            if (n == 0 && ds.dsBmih.biBitCount <= 8)
                n = 1 << ds.dsBmih.biBitCount;
            if (n > 0 && n <= 256) {
                HDC dc = ::CreateCompatibleDC(nullptr);
                if (dc) {
                    HGDIOBJ old = ::SelectObject(dc, m_bkImage.get());
                    RGBQUAD table[256];
                    const UINT got = ::GetDIBColorTable(dc, 0, static_cast<UINT>(n), table);
                    for (UINT i = 0; i < got; ++i)
                        colours.push_back(
                            RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
                    ::SelectObject(dc, old);
                    ::DeleteDC(dc);
                }
            } else if (n > 256) {
                colours.resize(257);
            }
        }
    }
    if (colours.empty())
        return;
    if (colours.size() > 256) {
        HDC dc = ::GetDC(nullptr);
        m_palette.reset(::CreateHalftonePalette(dc));
        ::ReleaseDC(nullptr, dc);
        return;
    }
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + colours.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        lp->palPalEntry[i] =
            PALETTEENTRY{GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
    m_palette.reset(::CreatePalette(lp));
}

BOOL CReportCtrl::SetImageLists(HIMAGELIST* images, HIMAGELIST* checks) {
    BOOL ok = TRUE;
    m_images = images ? *images : nullptr;
    m_checks = checks ? *checks : nullptr;
    m_imageSize = SIZE{0, 0};
    m_checkImageSize = SIZE{0, 0};
    if (m_images) {
        IMAGEINFO info{};
        if (ImageList_GetImageInfo(m_images, 0, &info)) {
            m_imageSize.cx = info.rcImage.right - info.rcImage.left;
            m_imageSize.cy = info.rcImage.bottom - info.rcImage.top;
        } else {
            ok = FALSE;
        }
        m_rowHeight = std::max<int>(m_rowHeight, m_imageSize.cy + 1);
    }
    if (CReportHeaderCtrl* header = GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    if (m_checks) {
        IMAGEINFO info{};
        if (ImageList_GetImageInfo(m_checks, 0, &info)) {
            m_checkImageSize.cx = info.rcImage.right - info.rcImage.left;
            m_checkImageSize.cy = info.rcImage.bottom - info.rcImage.top;
        } else {
            ok = FALSE;
        }
        m_rowHeight = std::max<int>(m_rowHeight, m_checkImageSize.cy + 1);
    }
    if (m_hWnd) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        Invalidate(FALSE);
    }
    return ok;
}

BOOL CReportCtrl::SetBkImage(const wchar_t* resourceName) {
    m_bkImage.reset();
    m_bkWidth = m_bkHeight = 0;
    if (resourceName) {
        HINSTANCE module = static_cast<HINSTANCE>(CWString::GetResourceModule());
        m_bkImage.reset(static_cast<HBITMAP>(
            ::LoadImageW(module, resourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        BITMAP bm{};
        if (m_bkImage && ::GetObjectW(m_bkImage.get(), sizeof(bm), &bm)) {
            m_bkWidth = bm.bmWidth;
            m_bkHeight = bm.bmHeight;
        }
    }
    RebuildPalette();
    if (m_hWnd)
        Invalidate(FALSE);
    return m_bkImage ? TRUE : FALSE;
}

void CReportCtrl::SetCompareFunction(ReportCompareFunc function, LPARAM user) {
    m_compare = function;
    m_compareUser = user;
}

DWORD CReportCtrl::GetStyle() const {
    const DWORD window = m_hWnd ? static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)) : 0;
    return (m_style & 0xFFFF) | (window & 0xFFFF0000);
}

BOOL CReportCtrl::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    const DWORD before = m_style;
    DWORD after = (before & ~remove) | add;
    if (after == before)
        return FALSE;
    EndEdit(TRUE, nullptr);
    m_style = after;
    if (m_hWnd) {
        // The window's own bits (visibility among them) stay as the window has them.
        const DWORD window = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((window & ~remove) | add));
        if (swpFlags)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           swpFlags | SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                               SWP_NOACTIVATE);
    }
    if ((after & kRsHGrid) && !(before & kRsHGrid))
        ++m_rowHeight;
    else if (!(after & kRsHGrid) && (before & kRsHGrid))
        --m_rowHeight;
    if (!(after & kRsCellFocus))
        m_focusCol = -1;
    if (m_hWnd) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        Invalidate(FALSE);
    }
    return TRUE;
}

int CReportCtrl::SetOption(int option, DWORD value) {
    switch (option) {
    case kRoMargin:
        m_margin = static_cast<int>(value);
        break;
    case kRoCheckSize:
        m_checkSize = SIZE{LOWORD(value), HIWORD(value)};
        break;
    case kRoEmptyText: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(value);
        m_emptyText = text && !CWString::IsId(text) ? Bounded(text, 1023) : CWString();
        break;
    }
    case kRoGridPen:
        if (value > 2)
            return 0;
        m_gridPen = static_cast<int>(value);
        break;
    case kRoHeaderTipFormat: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(value);
        m_tipFormat = text && !CWString::IsId(text) ? Bounded(text, 255) : CWString(L"%s");
        break;
    }
    case kRoNotifyMask:
        m_notifyMask = value;
        break;
    case kRoRowCache:
        m_rowCaching = value != 0;
        InvalidateCachedRow(-2);
        break;
    case kRoCellSeparator:
        if (value == 0 || value > 0xFFFF)
            return 0;
        ReportCellText::SetSeparator(static_cast<wchar_t>(value));
        break;
    case kRoPreview:
        m_previews = value != 0;
        break;
    case kRoHScroll:
        m_hscrollAllowed = value != 0;
        break;
    case kRoCheckLook:
        if (value > 2)
            return 0;
        m_checkLook = static_cast<int>(value);
        break;
    case kRoImageStyle:
        if (value > 3)
            return 0;
        m_imageStyle = static_cast<int>(value);
        break;
    case kRoBlendColor:
        m_blend = value;
        break;
    case kRoLineSeparator: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(value);
        LineSeparator() = text && !CWString::IsId(text) ? Bounded(text, 15) : CWString(L"\t");
        break;
    }
    case kRoLineIndent: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(value);
        LineIndent() = text && !CWString::IsId(text) ? Bounded(text, 63) : CWString(L"  ");
        break;
    }
    case kRoPixelScroll:
        m_pixelScroll = value != 0;
        RecalcTotalHeight();
        break;
    default:
        return 0;
    }
    if (m_hWnd) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        Invalidate(FALSE);
    }
    return 1;
}

DWORD CReportCtrl::GetOption(int option) const {
    switch (option) {
    case kRoMargin:
        return static_cast<DWORD>(m_margin);
    case kRoCheckSize:
        return MAKELONG(m_checkSize.cx, m_checkSize.cy);
    case kRoGridPen:
        return static_cast<DWORD>(m_gridPen);
    case kRoNotifyMask:
        return m_notifyMask;
    case kRoRowCache:
        return m_rowCaching;
    case kRoCellSeparator:
        return ReportCellText::Separator();
    case kRoPreview:
        return m_previews;
    case kRoHScroll:
        return m_hscrollAllowed;
    case kRoCheckLook:
        return static_cast<DWORD>(m_checkLook);
    case kRoImageStyle:
        return static_cast<DWORD>(m_imageStyle);
    case kRoBlendColor:
        return m_blend;
    case kRoPixelScroll:
        return m_pixelScroll;
    default:
        return 0;
    }
}

void CReportCtrl::SetRedraw(bool on) {
    if (m_hWnd)
        ::SendMessageW(m_hWnd, WM_SETREDRAW, on, 0);
    else
        m_redraw = on;
}

LRESULT CReportCtrl::OnSetRedraw(UINT, WPARAM wParam, LPARAM, BOOL&) {
    m_redraw = wParam != 0;
    if (m_redraw) {
        RecalcTotalHeight();
        UpdateScrollBars();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
    return 0;
}

} // namespace obdcontrol
