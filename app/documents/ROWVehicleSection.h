// The Vehicle section's window: Year, Make and Model are chosen in three
// drop-down combo boxes over the value cells of rows 0 to 2, filled from the
// vehicle database, with type-ahead. With the boxes hidden the first five
// rows (the vehicle data) cannot be changed.
#pragma once

#include "documents/KvDynamicRow.h"

#include "kvui/CCommonCtrls.h"

class CROWVehicleSection : public CKvDynamicRow {
public:
    static constexpr UINT kYearComboId = 106, kMakeComboId = 107, kModelComboId = 108;

    CROWVehicleSection(IROViewerSite* site, IROSectionPage* page, CFont* textFont);

    BOOL OnInitDialog() override;
    void BeginEdit() override;
    void OnGridKeyDown(short* key, short shift) override;
    void OnGridMouseUp(short button, short shift, long x, long y) override;
    void DeleteCurrentItem(int notify) override;
    void SelectCell(long row, long col) override;
    void UpdateHeight() override;
    void OnSize(UINT type, int cx, int cy) override;
    void RefreshValues() override;
    void OnColorsChanged() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL AreVehicleCombosShown() const { return m_combosShown; }
    void ShowVehicleCombos(BOOL show);
    CColorComboBox& Combo(int index) { return m_combos[index]; }

protected:
    // The vehicle database's years (0), makes (1) or models of a make (2).
    virtual void ReadList(int index, const CString& make, CStringArray& list) const;

private:
    int LimitRow() const { return m_combosShown ? 2 : 4; }
    void FillList(int index);
    void PutText(int index, const CString& text);
    void PositionCombos();
    // TRUE when the record changed.
    BOOL Commit(int index);
    void OnEditChange(int index);
    bool FocusInCombo() const;
    // An empty list says under its box how the vehicle database gets entries.
    void ShowEmptyListHint(int index);
    void HideEmptyListHint();
    CString ItemText(int index) const;

    CColorComboBox m_combos[3];
    CColorEdit m_edits[3];
    CString m_lastText[3];
    bool m_combosShown = true;
    CFont* m_textFont = nullptr;
    CToolTipCtrl m_hint;
    CString m_hintText;
};
