// The window of a section of free-text entries (Symptoms, RO Notes,
// DezaveDire, Tech Notes): entries are named by their position, a new entry
// is edited at once, an entry whose text is emptied goes, and every finished
// change marks the section's document modified.
#pragma once

#include "documents/KvDynamicRow.h"

#include <functional>

class CROWListSection : public CKvDynamicRow {
public:
    CROWListSection(IROViewerSite* site, IROSectionPage* page, UINT prefixId, UINT newItemId);

    void AppendItem(const CString& name, const CString& description, int where) override;
    void InsertItem(int where) override;
    void OnEditUpdate() override;
    void DeleteCurrentItem(int notify) override;
    void EndEdit() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const CString& GetItemPrefix() const { return m_itemPrefix; }
    const CString& GetNewItemText() const { return m_newItemText; }
    bool IsTextChanged() const { return m_textChanged; }
    // Writes a note's print flag to the partner system; without one nothing
    // is written and the tick goes back.
    std::function<bool(CROWPrintableNoteItem&)> m_writePrintFlag;

private:
    void Renumber();
    void TogglePrintOnRepairOrder();

    CString m_itemPrefix, m_newItemText;
    bool m_textChanged = false;
};
