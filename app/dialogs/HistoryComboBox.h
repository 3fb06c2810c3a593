// A combo box with an edit field that remembers the last ten entries in the
// settings store and completes what is typed from them. Each combo box keeps
// its history under a section of its own, so two of them on one page do not
// overwrite each other's list.
#pragma once

#include "kvui/CArray.h"
#include "kvui/CComboBox.h"

class CKelvarinSettings;

class CHistoryComboBox : public CComboBox {
public:
    static constexpr int kMaxEntries = 10;
    // The section of the program's folder history.
    static const char kDefaultSection[];

    CHistoryComboBox();

    // The per-user section whose "Count" and "Item1".. hold the list; set
    // before LoadHistory/SaveHistory.
    void SetHistorySection(LPCSTR section) { m_section = section; }
    const CString& GetHistorySection() const { return m_section; }

    void AddToHistory(LPCSTR text);
    void SaveHistory();
    void LoadHistory();

    BOOL PreTranslateMessage(MSG* msg) override;

    bool IsAutoCompleteOn() const { return m_bAutoComplete; }

protected:
    void OnEditUpdate();

private:
    void ReadItems(CStringArray& items) const;
    void WriteItems(const CStringArray& items) const;

    bool m_bAutoComplete = true;
    CKelvarinSettings* m_pSettings;
    CString m_section;
};
