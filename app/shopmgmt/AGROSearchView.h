// The Ashgrove RO browser's search form (template 332): a modeless child in
// the browser's left pane that finds closed orders by invoice number or by
// vehicle, license, symptom and dates, keeps its last criteria in the
// settings and feeds what its search worker finds into the browser's
// search list.
#pragma once

#include "ROItemTree.h"
#include "ROSearchWorker.h"
#include "areas/shopmgmt_ids.h"
#include "shell/ROSearchCriteria.h"

#include "kvui/CComboBox.h"
#include "kvui/CDialog.h"
#include "kvui/kvui.h"

#include <memory>

class CKelvarinSettings;
class CROBrowserView;

class CAGROSearchView : public CDialog {
public:
    static constexpr int kFormHeight = 700;

    explicit CAGROSearchView(CWnd* parent);
    ~CAGROSearchView() override;

    // Makes the window from the template, hidden.
    BOOL CreateForm();
    void SetItemTree(CROItemTree* tree) { m_pItemTree = tree; }
    void SetOwnerView(CROBrowserView* view) { m_pOwner = view; }
    // The pane gave the form this height: the scroll bar covers what does
    // not fit, or goes when everything does.
    void FitToPaneHeight(int height);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}

    // What tests and the browser read back.
    BOOL IsSearchRunning() const { return m_pWorker && m_searching; }
    int GetMode() const { return m_mode; }
    int GetScrollPosition() const { return m_scrollPos; }
    // TRUE until a form of this class starts its first search in the process.
    static BOOL IsFirstDisplay() { return s_firstDisplay; }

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

    // Criteria, checks and the search.
    void LoadCriteria();
    void SaveCriteria();
    BOOL CheckCriteria(BOOL silent);
    BOOL Refuse(UINT textId, UINT focusId, BOOL silent);
    void OnSearchNow();
    void OnNewSearch();
    void OnHelpButton();
    LRESULT OnSearchResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpMessage(WPARAM, LPARAM);
    LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
    void ScrollTo(int position);

    static BOOL s_firstDisplay;

    CWnd* m_pParent;
    CROItemTree* m_pItemTree = nullptr;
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
    std::unique_ptr<CROSearchWorker> m_pWorker;
    BOOL m_searching = FALSE;
    LPARAM m_serial = 0;
    CROBrowserView* m_pOwner = nullptr;
    int m_resultCount = 0;
    HCURSOR m_waitCursor = nullptr, m_arrowCursor = nullptr;
};
