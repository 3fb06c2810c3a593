#include "documents/ROWListSection.h"

#include "areas/kelvarin_ids.h"
#include "shell/TextFunctions.h"

#include <iterator>

CROWListSection::CROWListSection(IROViewerSite* site, IROSectionPage* page, UINT prefixId,
                                 UINT newItemId)
    : CKvDynamicRow(site, page) {
    m_itemPrefix.LoadString(prefixId);
    m_newItemText.LoadString(newItemId);
}

void CROWListSection::Renumber() {
    if (!m_record)
        return;
    const long row = m_grid.GetRow(), col = m_grid.GetCol();
    int i = 0;
    for (auto& item : m_record->Items) {
        item->Name.Format("%s %d", static_cast<LPCSTR>(m_itemPrefix), i + 1);
        if (i < m_grid.GetRows() && i < m_itemCount) {
            m_grid.SetRow(i);
            m_grid.SetCol(0);
            m_grid.SetText(item->Name);
        }
        ++i;
    }
    m_grid.SetRow(row);
    m_grid.SetCol(col);
}

void CROWListSection::AppendItem(const CString& name, const CString& description, int where) {
    auto item = std::make_unique<CROWNoteItem>();
    item->Name = name;
    item->Description = CleanPrintableText(description);
    const long row = AddGridRow(item->Name, item->Description, where);
    if (m_record) {
        const long at =
            where == 2 ? m_record->GetItemCount() : std::min<long>(row, m_record->GetItemCount());
        auto it = m_record->Items.begin();
        std::advance(it, at);
        m_record->Items.insert(it, std::move(item));
    }
    UpdateHeight();
    if (m_site)
        m_site->OnSectionResized(m_sectionType, 2, 0);
    Renumber();
    m_summaryText = m_record ? SummaryOf(*m_record) : CString();
    m_summary.SetWindowText(m_summaryText);
}

void CROWListSection::InsertItem(int where) {
    long row = 0;
    m_grid.SetRedraw(FALSE);
    try {
        Unhighlight();
        std::unique_ptr<CROWItem> item;
        if (m_sectionType == kROWRONotes)
            item = std::make_unique<CROWPrintableNoteItem>();
        else
            item = std::make_unique<CROWNoteItem>();
        item->Name = m_newItemText;
        row = AddGridRow(m_newItemText, CString(), where);
        if (m_record) {
            const long at = where == 2 ? m_record->GetItemCount()
                                       : std::min<long>(row, m_record->GetItemCount());
            auto it = m_record->Items.begin();
            std::advance(it, at);
            m_record->Items.insert(it, std::move(item));
        }
        UpdateHeight();
        if (m_site)
            m_site->OnSectionResized(m_sectionType, 2, 0);
        Highlight();
    } catch (const _com_error&) {
        m_grid.SetRedraw(TRUE);
        throw;
    }
    m_grid.SetRedraw(TRUE);
    SetFocusToSection();
    m_grid.SetRow(row);
    m_grid.SetCol(1);
    m_grid.SetRowSel(row);
    m_grid.SetColSel(1);
    BeginEdit();
    m_textChanged = false;
}

void CROWListSection::OnEditUpdate() {
    if (!m_editing)
        return;
    if (StoreEdit()) {
        m_textChanged = true;
        if (auto* note = dynamic_cast<CROWNoteItem*>(m_record->GetItemAt(m_editRow)))
            note->Modified = true;
    }
}

void CROWListSection::DeleteCurrentItem(int notify) {
    if (m_itemCount <= 0)
        return;
    // The owner hears of a deleted note; the document is marked modified by
    // the resize notification, nothing saves behind the user's back.
    if (m_sectionType == kROWRONotes && notify && m_site)
        m_site->OnNoteDeleted(m_sectionType, m_grid.GetRow());
    CKvDynamicRow::DeleteCurrentItem(notify);
    Renumber();
}

void CROWListSection::EndEdit() {
    const CEditEnding ending(*this);
    if (!ending)
        return;
    const CString& text = ending.Text();
    CROWItem* item = m_record ? m_record->GetItemAt(m_editRow) : nullptr;
    if (!text.IsEmpty()) {
        if (item)
            item->Description = text;
        ShowEditedText(text);
        Renumber();
        if (text != m_editStartText) {
            if (auto* note = dynamic_cast<CROWNoteItem*>(item))
                note->Modified = true;
            if (m_site)
                m_site->OnSectionModified(m_sectionType);
        }
        m_summaryText = m_record ? SummaryOf(*m_record) : CString();
        m_summary.SetWindowText(m_summaryText);
        return;
    }
    m_grid.SetRow(m_editRow);
    DeleteCurrentItem(m_editStartText.IsEmpty() ? 0 : 1);
}

void CROWListSection::TogglePrintOnRepairOrder() {
    if (!m_record)
        return;
    auto* note = dynamic_cast<CROWPrintableNoteItem*>(m_record->GetItemAt(m_grid.GetRow()));
    if (!note)
        return;
    const bool before = note->PrintOnRepairOrder;
    note->PrintOnRepairOrder = !before;
    if (!m_writePrintFlag || !m_writePrintFlag(*note))
        note->PrintOnRepairOrder = before;
}

BOOL CROWListSection::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_ROW_PRINT_ON_RO && !lParam) {
        try {
            TogglePrintOnRepairOrder();
        } catch (const _com_error&) {
        }
        return TRUE;
    }
    return CKvDynamicRow::OnCommand(wParam, lParam);
}
