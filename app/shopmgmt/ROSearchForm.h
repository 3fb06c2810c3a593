// The RO search form both partners' browsers show in their left pane
// (template 332): a modeless child that finds orders by number or by
// vehicle, license, symptom and dates. It fills the vehicle lists from an
// item tree, completes what is typed, checks the criteria and keeps them in
// the settings; how a search runs and where its rows go is the partner's.
#pragma once

#include "ROItemTree.h"
#include "areas/shopmgmt_ids.h"
#include "shell/ROSearchCriteria.h"

#include "kvui/CComboBox.h"
#include "kvui/CDialog.h"
#include "kvui/kvui.h"

class CKelvarinSettings;

class CROSearchForm : public CDialog {
public:
    static constexpr int kFormHeight = 700;

    explicit CROSearchForm(CWnd* parent);
    ~CROSearchForm() override;

    // Makes the window from the template, hidden.
    BOOL CreateForm();
    // The tree the vehicle lists come from.
    void SetItemTree(CROItemTree* tree) { m_pItemTree = tree; }
    // The pane gave the form this height: the scroll bar covers what does
    // not fit, or goes when everything does.
    void FitToPaneHeight(int height);
    // The introduction and the number option's caption.
    void SetDescriptionText(const CString& text);
    void SetNumberOptionText(const CString& text);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}

    // What tests and the browser read back.
    int GetMode() const { return m_mode; }
    int GetScrollPosition() const { return m_scrollPos; }

protected:
    // Search Now (the button and Enter in a field).
    virtual void OnSearchNow() = 0;
    // The partner form class's own first-display flag: TRUE until a form of
    // that class starts its first search in the process.
    virtual BOOL& FirstDisplay() = 0;
    // The order type the saved criteria carry.
    virtual int CriteriaOrderType() { return 0; }

    // Reads the fields; on failure shows why (unless silent) and puts the
    // focus on the field named.
    BOOL CheckCriteria(BOOL silent);
    // Stores what CheckCriteria read under the partner's search key.
    void SaveCriteria();
    const CROSearchCriteria& Criteria() const { return m_criteria; }
    void EnableSearchNow(BOOL enable);
    // Ends the window; a partner form calls it once its own work has
    // stopped, so that nothing reaches its handlers half destroyed.
    void DestroyForm();

    CROItemTree* m_pItemTree = nullptr;
    HCURSOR m_waitCursor = nullptr, m_arrowCursor = nullptr;

private:
    enum Field {
        kInvoice = 0,
        kYear,
        kMake,
        kModel,
        kEngine,
        kLicense,
        kSymptom,
        kFrom,
        kTo,
        kBody
    };
    enum Level { kLevelYear = 0, kLevelMake, kLevelModel, kLevelBody, kLevelEngine, kLevels };

    void EnableForMode(int mode);
    void OnNumberOption();
    void OnCombinationOption();
    void OnSearchNowClicked() { OnSearchNow(); }

    // The vehicle combo boxes.
    CComboBox& Combo(int level);
    CString& StoredText(int level);
    static int FieldOf(int level);
    long ItemId(int level, int index);
    int IndexOf(int level);
    void FillYears();
    void FillLevel(int level, const int* above);
    void FillBelow(int level);
    void OnComboSelChange(int level);
    void OnComboKillFocus(int level);
    void OnComboEditChange(int level);
    void TypeAhead(int level);
    void OnYearSelChange() { OnComboSelChange(kLevelYear); }
    void OnMakeSelChange() { OnComboSelChange(kLevelMake); }
    void OnModelSelChange() { OnComboSelChange(kLevelModel); }
    void OnBodySelChange() { OnComboSelChange(kLevelBody); }
    void OnEngineSelChange() { OnComboSelChange(kLevelEngine); }
    void OnYearKillFocus() { OnComboKillFocus(kLevelYear); }
    void OnMakeKillFocus() { OnComboKillFocus(kLevelMake); }
    void OnModelKillFocus() { OnComboKillFocus(kLevelModel); }
    void OnBodyKillFocus() { OnComboKillFocus(kLevelBody); }
    void OnEngineKillFocus() { OnComboKillFocus(kLevelEngine); }
    void OnYearEditChange() { OnComboEditChange(kLevelYear); }
    void OnMakeEditChange() { OnComboEditChange(kLevelMake); }
    void OnModelEditChange() { OnComboEditChange(kLevelModel); }
    void OnBodyEditChange() { OnComboEditChange(kLevelBody); }
    void OnEngineEditChange() { OnComboEditChange(kLevelEngine); }

    // The edits.
    CString ControlText(UINT id) const;
    void OnCriterionChanged(const CString& text, int field);
    void OnInvoiceChange() { OnCriterionChanged(ControlText(IDC_AGS_INVOICE), kInvoice); }
    void OnLicenseChange() { OnCriterionChanged(ControlText(IDC_AGS_LICENSE), kLicense); }
    void OnSymptomChange() { OnCriterionChanged(ControlText(IDC_AGS_SYMPTOM), kSymptom); }
    void OnFromChange() { OnCriterionChanged(ControlText(IDC_AGS_FROM), kFrom); }
    void OnToChange() { OnCriterionChanged(ControlText(IDC_AGS_TO), kTo); }
    void OnInvoiceKillFocus();
    void OnLicenseKillFocus();
    void OnSymptomKillFocus();
    void OnFromKillFocus() { LeaveDateEdit(IDC_AGS_FROM, m_from); }
    void OnToKillFocus() { LeaveDateEdit(IDC_AGS_TO, m_to); }
    void LeaveDateEdit(UINT id, DATE& date);

    // Criteria, help and scrolling.
    void LoadCriteria();
    BOOL Refuse(UINT textId, UINT focusId, BOOL silent);
    void OnNewSearch();
    void OnHelpButton();
    LRESULT OnHelpMessage(WPARAM, LPARAM);
    LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
    void ScrollTo(int position);

    CWnd* m_pParent;
    CComboBox m_combos[kLevels];
    int m_scrollPos = 0;
    int m_lastPage = 0;
    int m_mode = 1;
    CString m_lastTyped[kLevels];
    int m_invoiceNumber = 0;
    CString m_texts[kLevels];
    CString m_license, m_symptom;
    DATE m_from = 0, m_to = 0; // 0: none
    CKelvarinSettings* m_pSettings;
    CROSearchCriteria m_criteria;
};
