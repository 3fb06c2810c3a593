/*
 * Measures the sections, stacks them in the host window and moves them as the page scrolls.
 * SetLayout supplies the host and has to come before AddSection, which refuses without a host
 * window. Layout alone works out heights, tops and the scroll range; the other layout methods lead
 * to it, and ScrollTo only shifts the windows by the numbers it left. The sections call back
 * through the methods at the end: a new size leads to another layout, and changes go on to the
 * owner unless the page is read-only.
 */
#include "documents/ROViewerPage.h"

#include "documents/ROWListSection.h"
#include "documents/ROWVehicleSection.h"
#include "areas/kelvarin_ids.h"

#include <algorithm>

namespace {

// Header images per section type: expanded normal, pressed, hover, then
// collapsed normal, pressed, hover.
constexpr UINT kHeaderImages[9][6] = {
    {182, 206, 183, 191, 268, 192}, {212, 214, 213, 215, 266, 216}, {207, 210, 211, 208, 269, 209},
    {277, 278, 279, 282, 281, 280}, {271, 273, 272, 274, 275, 276}, {218, 219, 220, 221, 289, 222},
    {283, 285, 284, 286, 288, 287}, {415, 426, 419, 427, 418, 429}, {458, 456, 457, 455, 454, 453}};

CROWInfo* FirstRecordOfType(const std::vector<std::unique_ptr<CKvDynamicRow>>& sections, int type) {
    for (const auto& s : sections)
        if (s->GetRecord() && s->GetRecord()->Type == type)
            return s->GetRecord();
    return nullptr;
}

} // namespace

CROViewerPage::CROViewerPage() : CROViewerPage(nullptr) {
    m_repaintParentOnLayout = true;
}

CROViewerPage::CROViewerPage(IROViewerOwner* owner) : m_owner(owner) {
    // A page without an owner repaints the host's parent after a new layout; a page with an owner
    // leaves that out.
    m_repaintParentOnLayout = owner == nullptr;
    // Layout takes this width off before it measures, and RecalcLayout adds it back to the client
    // width while the bar is shown.
    m_scrollBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // A negative height asks for the character height, without the internal leading that a
    // positive cell height includes.
    m_textFont.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Verdana");
}

CROViewerPage::~CROViewerPage() {
    // Both pointers refer to sections that are about to be destroyed, so they are cleared first: a
    // call that comes back to the page meanwhile finds null and not a dead section.
    m_active = m_highlighted = nullptr;
    // Front first, as they were made.
    while (!m_sections.empty())
        m_sections.erase(m_sections.begin());
    if (m_hWnd)
        DestroyWindow();
}

std::unique_ptr<CKvDynamicRow> CROViewerPage::MakeSection(int type) {
    switch (type) {
    case kROWVehicle:
        return std::make_unique<CROWVehicleSection>(this, this, &m_textFont);
    case kROWSymptoms:
        return std::make_unique<CROWListSection>(this, this, IDS_LIST_SYMPTOM_PREFIX,
                                                 IDS_LIST_NEW_SYMPTOM);
    case kROWRONotes:
        return std::make_unique<CROWListSection>(this, this, IDS_LIST_NOTE_PREFIX,
                                                 IDS_LIST_NEW_NOTE);
    case kROWDezaveDire:
        return std::make_unique<CROWListSection>(this, this, IDS_LIST_DEZAVEDIRE_PREFIX,
                                                 IDS_LIST_NEW_DEZAVEDIRE);
    case kROWTechNotes:
        return std::make_unique<CROWListSection>(this, this, IDS_LIST_TECH_NOTES_PREFIX,
                                                 IDS_LIST_NEW_TECH_NOTE);
    default:
        return std::make_unique<CKvDynamicRow>(this, this);
    }
}

BOOL CROViewerPage::AddSection(CROWInfo* record) {
    // The record is not copied here: the section is bound to the caller's object, and later edits
    // and pastes change that object.
    if (!record || !m_host || !m_host->m_hWnd)
        return FALSE;
    std::unique_ptr<CKvDynamicRow> section = MakeSection(record->Type);
    if (record->Type == kROWRONotes)
        section->SetNotePrintOption(m_notePrintOption);
    section->BindRecord(record);
    // Read-only and preview are taken over when a section is made; switching them later doesn't
    // alter the sections already there.
    const bool plain = m_readOnly || m_preview;
    section->SetEditable(!plain && record->Editable);
    section->SetHasContextMenu(!plain && record->HasContextMenu);
    section->SetExpanded(record->ExpandedState);
    // The first three images of a row serve the expanded header and the next three the collapsed
    // one: type 0 gets 182, 206, 183 and then 191, 268, 192. The range check keeps an unknown type
    // from reading past the table.
    if (record->Type >= 0 && record->Type < 9)
        section->SetHeaderImages(kHeaderImages[record->Type], kHeaderImages[record->Type] + 3);
    CKvDynamicRow* raw = section.get();
    // The section is in the list before its window is made, so calls back to the page during
    // creation can find it. If creation fails it is taken out and destroyed again.
    m_sections.push_back(std::move(section));
    if (!raw->CreateSection(m_host)) {
        m_sections.pop_back();
        return FALSE;
    }
    // A failed Reload gives FALSE, but the section stays on the page.
    return raw->Reload();
}

CKvDynamicRow* CROViewerPage::GetSection(int index) const {
    // Callers rely on null for a bad index, among them the paste, which passes -1 for an unknown
    // caption.
    if (index < 0 || index >= GetSectionCount())
        return nullptr;
    return m_sections[static_cast<size_t>(index)].get();
}

CKvDynamicRow* CROViewerPage::FindSection(int type) const {
    for (const auto& s : m_sections)
        if (s->GetSectionType() == type)
            return s.get();
    return nullptr;
}

BOOL CROViewerPage::GetSectionRecord(CROWInfo& out, int type) const {
    // If no section fits, out keeps its former content.
    for (const auto& s : m_sections)
        if (s->GetRecord() && s->GetSectionType() == type) {
            out = *s->GetRecord();
            return TRUE;
        }
    return FALSE;
}

// --- layout

int CROViewerPage::SetLayout(int cx, int cy, CWnd* host) {
    // The host is kept even if Layout then returns early, for instance for a width of 0; the
    // answer is in that case the height of the last layout.
    m_host = host;
    Layout(cx, cy);
    return m_contentHeight;
}

void CROViewerPage::Layout(int cx, int cy) {
    // A section that reports a new size while it is measured or moved comes back here through
    // OnSectionResized. The flag ends that inner call at once, before it could clear the lists the
    // outer one is still filling.
    if (m_inLayout || cx <= 0 || cy <= 0 || !m_host || !m_host->m_hWnd)
        return;
    m_inLayout = true;
    // The flag is reset on every way out, an exception included; if it stayed set, no later layout
    // would run.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inLayout};
    // Heights are measured for the width beside a scroll bar even if none is needed in the end.
    // The need for a bar thus follows from heights that don't themselves depend on the bar.
    const int narrow = cx - m_scrollBarWidth;
    m_heights.clear();
    m_tops.clear();
    int sum = 0;
    for (const auto& s : m_sections) {
        int h = 0;
        try {
            h = s->HeightForWidth(narrow);
        } catch (const _com_error&) {
            // A section that can't be measured counts with its header alone, so the others still
            // get their places.
            h = s->GetHeaderHeight();
        }
        // Heights of 100, 50 and 80 give tops of 0, 100 and 150 and a content height of 230.
        m_tops.push_back(sum);
        m_heights.push_back(h);
        sum += h;
        if (s->m_hWnd)
            s->Invalidate(FALSE);
    }
    m_contentHeight = sum;
    RECT window{};
    m_host->GetWindowRect(&window);
    m_hostHeight = window.bottom - window.top;
    if (m_hostHeight < m_contentHeight) {
        // After the content shrinks or the host grows, the old position may lie past the end. With
        // content 500, host 300 and position 250, 500 is less than 550, so the position becomes
        // 200.
        if (m_contentHeight < m_hostHeight + m_scrollPos)
            m_scrollPos = std::max(0, m_contentHeight - m_hostHeight);
        m_scrollBarShown = true;
        ApplyScrollInfo();
        PlaceSections(narrow);
    } else {
        m_scrollPos = 0;
        m_scrollBarShown = false;
        ApplyScrollInfo();
        PlaceSections(cx);
    }
    // ScrollTo places the sections again with this width, without a new layout.
    m_width = m_scrollBarShown ? narrow : cx;
}

void CROViewerPage::ApplyScrollInfo() {
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS};
    if (m_scrollBarShown) {
        // Windows lets the thumb reach nMax - nPage + 1, which is 201 for content 500 and host
        // 300. ScrollTo limits that to MaxScroll, here 200.
        info.nMax = m_contentHeight;
        info.nPage = static_cast<UINT>(m_hostHeight);
        info.nPos = m_scrollPos;
    }
    ::SetScrollInfo(m_host->m_hWnd, SB_VERT, &info, TRUE);
    if (!m_scrollBarShown)
        ::ShowScrollBar(m_host->m_hWnd, SB_VERT, FALSE);
}

void CROViewerPage::PlaceSections(int width) {
    // A section added since the last layout has no top or height yet and is passed over until the
    // next one.
    for (size_t i = 0; i < m_sections.size() && i < m_tops.size(); ++i)
        if (m_sections[i]->m_hWnd)
            ::SetWindowPos(m_sections[i]->m_hWnd, nullptr, 0, m_tops[i] - m_scrollPos, width,
                           m_heights[i], SWP_NOZORDER | SWP_NOACTIVATE);
}

int CROViewerPage::RecalcLayout() {
    if (!m_host || !m_host->m_hWnd)
        return 0;
    RECT client{};
    m_host->GetClientRect(&client);
    // The client width leaves out a visible bar, while Layout expects the full width and subtracts
    // the bar itself. A client width of 283 beside a bar of 17 is therefore passed as 300.
    const int cx = client.right - client.left + (m_scrollBarShown ? m_scrollBarWidth : 0);
    // This is the difference from RelayoutKeepingPosition: the page goes back to its top.
    m_scrollPos = 0;
    // Layout ignores a height of 0, so a host squeezed flat is passed as 1 and the sections are
    // still measured.
    Layout(cx, std::max(1L, client.bottom - client.top));
    InvalidateParentBelowOrigin();
    return m_contentHeight;
}

void CROViewerPage::RelayoutKeepingPosition() {
    if (!m_host || !m_host->m_hWnd)
        return;
    RECT client{};
    m_host->GetClientRect(&client);
    Layout(client.right + (m_scrollBarShown ? m_scrollBarWidth : 0), std::max(1L, client.bottom));
    InvalidateParentBelowOrigin();
}

void CROViewerPage::InvalidateParentBelowOrigin() {
    if (!m_repaintParentOnLayout || !m_host || !m_host->m_hWnd)
        return;
    // The null rectangle marks the whole parent for repainting, not just a part of it.
    if (HWND parent = ::GetParent(m_host->m_hWnd))
        ::InvalidateRect(parent, nullptr, TRUE);
}

// --- scrolling

void CROViewerPage::ScrollTo(int position) {
    // Every scroll ends here, so callers may pass positions outside the range.
    position = std::max(0, std::min(position, MaxScroll()));
    if (position == m_scrollPos)
        return;
    m_scrollPos = position;
    if (m_host && m_host->m_hWnd) {
        SCROLLINFO info{sizeof(info), SIF_POS};
        info.nPos = m_scrollPos;
        ::SetScrollInfo(m_host->m_hWnd, SB_VERT, &info, TRUE);
    }
    PlaceSections(m_width);
}

void CROViewerPage::OnHostVScroll(UINT code, int thumb) {
    const int range = MaxScroll();
    // A line step is a fifth of the scroll range. With a range of 200 it is 40; from position 170
    // a step down is cut to the remaining 30.
    const int step = range / 5;
    switch (code) {
    case SB_LINEUP:
        ScrollTo(m_scrollPos - std::min(step, m_scrollPos));
        break;
    case SB_LINEDOWN:
        ScrollTo(m_scrollPos + std::min(step, range - m_scrollPos));
        break;
    case SB_PAGEUP:
        // The page codes of the bar go straight to the top or the end; moving by one host height
        // is done by ScrollPage.
        ScrollTo(0);
        break;
    case SB_PAGEDOWN:
        ScrollTo(range);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(thumb);
        break;
    default:
        break;
    }
}

void CROViewerPage::OnHostMouseWheel(WPARAM wParam, LPARAM) {
    const UINT keys = LOWORD(wParam);
    if (keys & (MK_SHIFT | MK_CONTROL) || !m_host || !m_host->m_hWnd)
        return;
    if (!(m_host->GetStyle() & WS_VSCROLL) && !m_scrollBarShown)
        return;
    UINT lines = 3;
    if (!::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    // The high word is unsigned, so a notch towards the user arrives as 65416 and only the cast to
    // short makes it -120 again.
    const int delta = static_cast<short>(HIWORD(wParam));
    // The wheel counts away from the user as positive while scroll positions grow downwards, hence
    // the minus: a delta of 120 with 3 lines gives -3.
    const int d = -::MulDiv(delta, static_cast<int>(lines), WHEEL_DELTA);
    const int step = MaxScroll() / 5;
    int move = 0;
    // WHEEL_PAGESCROLL becomes -1 as an int and would turn the sign of d round, so the direction
    // is taken from delta here.
    if (d == -1 || lines == WHEEL_PAGESCROLL)
        move = delta < 0 ? step : -std::min(step, m_scrollPos);
    else
        move = std::min(step, d * step);
    ScrollTo(m_scrollPos + move);
}

void CROViewerPage::OnSectionMouseWheel(const MSG& msg) {
    OnHostMouseWheel(msg.wParam, msg.lParam);
}

void CROViewerPage::ScrollPage(int kind) {
    const int last = MaxScroll();
    int target = m_scrollPos;
    switch (kind) {
    // Kinds 1 and 2 move back and on by one host height, 3 and 4 go to the top and the end. With
    // host 300, range 700 and position 250, kind 2 leads to 550.
    case 1:
        target = m_scrollPos - m_hostHeight;
        break;
    case 2:
        target = m_scrollPos + m_hostHeight;
        break;
    case 3:
        target = 0;
        break;
    case 4:
        target = last;
        break;
    default:
        return;
    }
    target = std::max(0, std::min(target, last));
    const bool back = kind == 1 || kind == 3;
    if ((back && target < m_scrollPos) || (!back && target > m_scrollPos))
        ScrollTo(target);
}

void CROViewerPage::EnsureVisible(CKvDynamicRow* section, const RECT& rect, int margin) {
    if (!section || !section->m_hWnd || !m_host || !m_host->m_hWnd || !m_scrollBarShown)
        return;
    RECT r = rect;
    ::MapWindowPoints(section->m_hWnd, m_host->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // Adding the scroll position turns host coordinates into content coordinates. With position
    // 100 and host 300, a rectangle from 350 to 370 in the host ends at 470, past the visible end
    // of 400, so delta is 72 and the target 172.
    const int top = r.top + m_scrollPos, bottom = r.bottom + m_scrollPos;
    const int end = std::min(m_scrollPos + m_hostHeight, m_contentHeight);
    int delta = 0;
    if (top < m_scrollPos)
        delta = top - m_scrollPos - 2;
    else if (bottom > end)
        delta = bottom - end + 2;
    else
        return;
    const int last = MaxScroll();
    int target = std::max(0, std::min(m_scrollPos + delta, last));
    // A target closer to an end than the margin goes right to that end: with a margin of 20, a
    // target of 15 becomes 0.
    if (target < margin)
        target = 0;
    else if (target > last - margin)
        target = last;
    // Going to an end may turn the target against the wanted direction; the page then stays where
    // it is.
    if ((delta < 0 && target < m_scrollPos) || (delta > 0 && target > m_scrollPos))
        ScrollTo(target);
}

// --- focus and sections

void CROViewerPage::MoveToAdjacentSection(int direction) {
    int index = -1;
    for (int i = 0; i < GetSectionCount(); ++i)
        if (m_sections[static_cast<size_t>(i)].get() == m_active)
            index = i;
    // Without an active section on this page there is no neighbour to go to.
    if (index < 0)
        return;
    try {
        const long col = m_active->Grid().m_hWnd ? m_active->Grid().GetCol() : 0;
        if (direction <= 0) {
            if (index < 1)
                return;
            // The highlights go only once a neighbour is known to exist, so at either end of the
            // page the current cell keeps its own.
            ClearHighlights();
            CKvDynamicRow* target = GetSection(index - 1);
            // Going up selects the last row in the column the upper section had itself; going down
            // selects row 0 in the column being left.
            const long keep = target->Grid().GetCol();
            target->SelectCell(std::max(0L, target->Grid().GetRows() - 1), keep);
        } else {
            if (index >= GetSectionCount() - 1)
                return;
            ClearHighlights();
            GetSection(index + 1)->SelectCell(0, col);
        }
    } catch (const _com_error&) {
    }
}

void CROViewerPage::ClearHighlights() {
    // The try stands inside the loop, so a section that fails doesn't keep the others from being
    // cleared.
    for (const auto& s : m_sections)
        try {
            s->Unhighlight();
        } catch (const _com_error&) {
        }
}

void CROViewerPage::OnSetFocus(CWnd* oldWnd) {
    CWnd::OnSetFocus(oldWnd);
    // The page passes the focus on to the active section, or to the first one while none is
    // active.
    if (m_active && m_active->m_hWnd)
        m_active->SetFocusToSection();
    else if (!m_sections.empty() && m_sections.front()->m_hWnd)
        m_sections.front()->SetFocusToSection();
}

BOOL CROViewerPage::ReloadSection(int type) {
    for (const auto& s : m_sections)
        if (s->GetSectionType() == type) {
            // TRUE means that the section was found, even if refilling it threw an error. The
            // layout follows in either case, because the grid's height may have changed.
            try {
                s->ClearGrid();
                s->Refill(TRUE);
                s->RefreshValues(); // the Vehicle combo boxes too
            } catch (const _com_error&) {
            }
            RelayoutKeepingPosition();
            return TRUE;
        }
    return FALSE;
}

BOOL CROViewerPage::ReloadSectionNoLayout(int type) {
    for (const auto& s : m_sections)
        if (s->GetSectionType() == type) {
            try {
                s->ClearGrid();
                // Heights and positions stay as they were, so a caller for whom the size matters
                // has to lay the page out afterwards.
                s->Refill(FALSE);
                s->RefreshValues();
            } catch (const _com_error&) {
            }
            return TRUE;
        }
    return FALSE;
}

void CROViewerPage::EndActiveEdit() {
    if (m_active)
        try {
            m_active->EndEdit();
        } catch (const _com_error&) {
        }
}

void CROViewerPage::CancelActiveEdit() {
    if (m_active)
        try {
            m_active->CancelEdit();
        } catch (const _com_error&) {
        }
}

void CROViewerPage::BroadcastToSections(BOOL show) {
    for (const auto& s : m_sections)
        if (s->GetRecord() && s->GetRecord()->Type == kROWVehicle)
            if (auto* vehicle = dynamic_cast<CROWVehicleSection*>(s.get()))
                vehicle->ShowVehicleCombos(show);
}

void CROViewerPage::SetVehicleItem(int index, const CString& text) {
    // Only the record changes here; the grid shows the new text after a refresh such as
    // ReloadSection.
    if (CROWInfo* record = FirstRecordOfType(m_sections, kROWVehicle))
        if (CROWItem* item = record->GetItemAt(index))
            item->Description = text;
}

BOOL CROViewerPage::ChangeTechnicianSection() {
    if (CKvDynamicRow* s = FindSection(kROWTechnician)) {
        // The answer tells that the section exists, not that a technician was chosen.
        s->SendMessage(WM_COMMAND, ID_ROW_CHANGE_TECHNICIAN_KEY);
        return TRUE;
    }
    return FALSE;
}

void CROViewerPage::GetDezaveDireFields(std::vector<CString>& names,
                                        std::vector<CString>& descriptions) const {
    CROWInfo record;
    if (!GetSectionRecord(record, kROWDezaveDire))
        return;
    // Both lists are cleared only when the section exists, and afterwards the same index in each
    // belongs to the same item.
    names.clear();
    descriptions.clear();
    for (const auto& item : record.Items) {
        names.push_back(item->Name);
        descriptions.push_back(item->Description);
    }
}

void CROViewerPage::AddDezaveDireItem(const CString& name, const CString& description) {
    if (CKvDynamicRow* s = FindSection(kROWDezaveDire))
        try {
            s->AppendItem(name, description, 2);
        } catch (const _com_error&) {
        }
}

// --- the sections' site

void CROViewerPage::OnSectionModified(int type) {
    if (!m_readOnly && m_owner)
        m_owner->OnSectionModified(type);
}

void CROViewerPage::OnSectionResized(int type, int, int notify) {
    // The layout comes first, so the owner hears of the change when the sections already stand in
    // their new places. With notify 0 only the layout happens.
    RelayoutKeepingPosition();
    if (notify)
        OnSectionModified(type);
}

void CROViewerPage::SaveSectionDefaults(int type) {
    // Unlike the other notifications here, this one reaches the owner from a read-only page too.
    if (m_owner)
        m_owner->SaveSectionDefaults(type);
}

void CROViewerPage::ChangeTechnician() {
    if (!m_readOnly && m_owner)
        m_owner->ChangeTechnician();
}

void CROViewerPage::ModifyVehicle() {
    if (!m_readOnly && m_owner)
        m_owner->ModifyVehicle();
}

void CROViewerPage::OnNoteDeleted(int type, int row) {
    if (!m_readOnly && m_owner)
        m_owner->OnNoteDeleted(type, row);
}
