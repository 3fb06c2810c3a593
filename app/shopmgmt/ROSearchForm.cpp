/*
 * Drives a dialog with two search modes, by number (m_mode 0) and by combination (m_mode 1), and
 * turns its controls into a CROSearchCriteria. CreateForm leads to OnInitDialog, which attaches
 * the combo boxes, fills the years and restores saved criteria. The five vehicle boxes form a
 * chain in which a choice at one level refills the next from the item tree. Leaving a field stores
 * its value in a member, and Search Now is enabled from those members and the text being edited.
 * SaveCriteria writes the members out, so CheckCriteria, which rereads the controls, has to come
 * before it.
 */
#include "ROSearchForm.h"

#include "ROSearchWorker.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include <algorithm>

namespace {

// One scroll arrow click moves a fifth of the form: 700 / 5 = 140 pixels.
constexpr int kLineStep = CROSearchForm::kFormHeight / 5;
constexpr char kHelpWindow[] = "RO Browser Search Help";
constexpr DWORD kHelpContext = 11;

// The order must follow the Level enum, because OnInitDialog attaches kComboIds[level] to
// m_combos[level].
const UINT kComboIds[] = {IDC_AGS_YEAR, IDC_AGS_MAKE, IDC_AGS_MODEL, IDC_AGS_BODY, IDC_AGS_ENGINE};
// The nine controls of the combination search.
const UINT kCombinationIds[] = {IDC_AGS_YEAR,    IDC_AGS_MAKE,   IDC_AGS_MODEL,
                                IDC_AGS_BODY,    IDC_AGS_ENGINE, IDC_AGS_LICENSE,
                                IDC_AGS_SYMPTOM, IDC_AGS_FROM,   IDC_AGS_TO};

// Leading decimal digits; anything else gives 0.
int InvoiceNumber(const CString& text) {
    // Wider than the result, so the range test after each digit comes before any overflow:
    // "2147483648" gives 0, while "12a" gives 12.
    long long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF)
            return 0;
    }
    return static_cast<int>(value);
}

} // namespace

CROSearchForm::CROSearchForm(CWnd* parent)
    : CDialog(IDD_AG_ROSEARCH, parent), m_pParent(parent), m_pSettings(GetAppSettings()) {
    MapMessage(WM_HELP, &CROSearchForm::OnHelpMessage);
    MapMessage(WM_VSCROLL, &CROSearchForm::OnVScrollMessage);
    MapControl(BN_CLICKED, IDC_AGS_NUMBER_OPTION, &CROSearchForm::OnNumberOption);
    MapControl(BN_CLICKED, IDC_AGS_COMBINATION_OPTION, &CROSearchForm::OnCombinationOption);
    MapControl(BN_CLICKED, IDC_AGS_SEARCH_NOW, &CROSearchForm::OnSearchNowClicked);
    MapControl(BN_CLICKED, IDC_AGS_NEW_SEARCH, &CROSearchForm::OnNewSearch);
    MapControl(BN_CLICKED, IDC_AGS_HELP, &CROSearchForm::OnHelpButton);
    // Each vehicle box reports three events: a pick from the list refills the next level, typing
    // completes the text, and losing the focus stores it.
    MapControl(CBN_SELCHANGE, IDC_AGS_YEAR, &CROSearchForm::OnYearSelChange);
    MapControl(CBN_SELCHANGE, IDC_AGS_MAKE, &CROSearchForm::OnMakeSelChange);
    MapControl(CBN_SELCHANGE, IDC_AGS_MODEL, &CROSearchForm::OnModelSelChange);
    MapControl(CBN_SELCHANGE, IDC_AGS_BODY, &CROSearchForm::OnBodySelChange);
    MapControl(CBN_SELCHANGE, IDC_AGS_ENGINE, &CROSearchForm::OnEngineSelChange);
    MapControl(CBN_KILLFOCUS, IDC_AGS_YEAR, &CROSearchForm::OnYearKillFocus);
    MapControl(CBN_KILLFOCUS, IDC_AGS_MAKE, &CROSearchForm::OnMakeKillFocus);
    MapControl(CBN_KILLFOCUS, IDC_AGS_MODEL, &CROSearchForm::OnModelKillFocus);
    MapControl(CBN_KILLFOCUS, IDC_AGS_BODY, &CROSearchForm::OnBodyKillFocus);
    MapControl(CBN_KILLFOCUS, IDC_AGS_ENGINE, &CROSearchForm::OnEngineKillFocus);
    MapControl(CBN_EDITCHANGE, IDC_AGS_YEAR, &CROSearchForm::OnYearEditChange);
    MapControl(CBN_EDITCHANGE, IDC_AGS_MAKE, &CROSearchForm::OnMakeEditChange);
    MapControl(CBN_EDITCHANGE, IDC_AGS_MODEL, &CROSearchForm::OnModelEditChange);
    MapControl(CBN_EDITCHANGE, IDC_AGS_BODY, &CROSearchForm::OnBodyEditChange);
    MapControl(CBN_EDITCHANGE, IDC_AGS_ENGINE, &CROSearchForm::OnEngineEditChange);
    // For the edits, EN_CHANGE only updates Search Now; the value reaches its member on
    // EN_KILLFOCUS.
    MapControl(EN_CHANGE, IDC_AGS_INVOICE, &CROSearchForm::OnInvoiceChange);
    MapControl(EN_CHANGE, IDC_AGS_LICENSE, &CROSearchForm::OnLicenseChange);
    MapControl(EN_CHANGE, IDC_AGS_SYMPTOM, &CROSearchForm::OnSymptomChange);
    MapControl(EN_CHANGE, IDC_AGS_FROM, &CROSearchForm::OnFromChange);
    MapControl(EN_CHANGE, IDC_AGS_TO, &CROSearchForm::OnToChange);
    MapControl(EN_KILLFOCUS, IDC_AGS_INVOICE, &CROSearchForm::OnInvoiceKillFocus);
    MapControl(EN_KILLFOCUS, IDC_AGS_LICENSE, &CROSearchForm::OnLicenseKillFocus);
    MapControl(EN_KILLFOCUS, IDC_AGS_SYMPTOM, &CROSearchForm::OnSymptomKillFocus);
    MapControl(EN_KILLFOCUS, IDC_AGS_FROM, &CROSearchForm::OnFromKillFocus);
    MapControl(EN_KILLFOCUS, IDC_AGS_TO, &CROSearchForm::OnToKillFocus);
}

CROSearchForm::~CROSearchForm() {
    DestroyForm();
}

// The wrappers give up the combo box handles before the dialog goes, since the controls are its
// children and are destroyed with it. With no window and nothing attached this does nothing.
void CROSearchForm::DestroyForm() {
    for (CComboBox& combo : m_combos)
        if (combo.m_hWnd)
            combo.Detach();
    if (m_hWnd)
        DestroyWindow();
}

// The text is not kept, so a call before CreateForm has no effect.
void CROSearchForm::SetDescriptionText(const CString& text) {
    if (m_hWnd)
        SetDlgItemText(IDC_AGS_INTRO, text);
}

void CROSearchForm::SetNumberOptionText(const CString& text) {
    if (m_hWnd)
        SetDlgItemText(IDC_AGS_NUMBER_OPTION, text);
}

// OnInitDialog runs inside Create. The item tree should be set before this call, or the year list
// stays empty until the year box loses the focus.
BOOL CROSearchForm::CreateForm() {
    if (!Create(IDD_AG_ROSEARCH, m_pParent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CROSearchForm::OnInitDialog() {
    CDialog::OnInitDialog();
    // The boxes must be attached first, because FillYears and LoadCriteria work through them.
    for (int level = 0; level < kLevels; ++level)
        m_combos[level].Attach(::GetDlgItem(m_hWnd, kComboIds[level]));
    if (HWND intro = ::GetDlgItem(m_hWnd, IDC_AGS_INTRO)) {
        CRect client, text;
        GetClientRect(&client);
        ::GetWindowRect(intro, &text);
        ScreenToClient(&text);
        ::MoveWindow(intro, 10, 0, client.Width() - 10, text.Height(), TRUE);
        CString intro_text;
        CWnd::FromHandle(intro)->GetWindowText(intro_text);
        ::SetWindowTextA(intro, intro_text);
        ::ShowWindow(intro, SW_SHOW);
    }
    // These are shared system cursors, so nothing has to destroy them.
    m_waitCursor = ::LoadCursor(nullptr, IDC_WAIT);
    m_arrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    FillYears();
    if (FirstDisplay()) {
        ::CheckRadioButton(m_hWnd, IDC_AGS_NUMBER_OPTION, IDC_AGS_COMBINATION_OPTION,
                           IDC_AGS_COMBINATION_OPTION);
        m_mode = 1;
        m_invoiceNumber = 0;
        EnableForMode(1);
    } else {
        // EnableForMode comes after the load because it decides on Search Now from the members
        // LoadCriteria sets; it also overrides whatever the change notifications did to the button
        // while the fields were filled.
        LoadCriteria();
        EnableForMode(m_mode);
    }
    return TRUE;
}

// CDialog::OnOK is not called, because it would end the dialog while the form has to stay open.
void CROSearchForm::OnOK() {
    // Enter in a field runs the default button.
    OnSearchNow();
}

// --- modes ------------------------------------------------------------------

void CROSearchForm::EnableForMode(int mode) {
    auto enable = [this](UINT id, BOOL on) {
        if (HWND w = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(w, on);
    };
    // Search Now is off until the mode's own criteria prove that there is something to search for.
    enable(IDC_AGS_SEARCH_NOW, FALSE);
    if (mode == 0) {
        for (UINT id : kCombinationIds)
            enable(id, FALSE);
        enable(IDC_AGS_INVOICE, TRUE);
        enable(IDC_AGS_SEARCH_NOW, m_invoiceNumber != 0);
        return;
    }
    enable(IDC_AGS_INVOICE, FALSE);
    for (UINT id : kCombinationIds)
        enable(id, TRUE);
    BOOL any = !m_license.IsEmpty() || !m_symptom.IsEmpty() || m_from != 0 || m_to != 0;
    for (const CString& text : m_texts)
        any = any || !text.IsEmpty();
    enable(IDC_AGS_SEARCH_NOW, any);
}

void CROSearchForm::OnNumberOption() {
    // A click on the option already chosen must not recompute the button, since the members may
    // lag behind the text on screen.
    if (m_mode == 1)
        EnableForMode(0);
    m_mode = 0;
}

void CROSearchForm::OnCombinationOption() {
    if (m_mode == 0)
        EnableForMode(1);
    m_mode = 1;
}

// --- vehicle combo boxes -----------------------------------------------------

CComboBox& CROSearchForm::Combo(int level) {
    return m_combos[level];
}

CString& CROSearchForm::StoredText(int level) {
    return m_texts[level];
}

// Levels and fields are numbered differently: the body style is level 3 but field 9, and the
// engine is level 4 and field 4. A cast would therefore mix them up.
int CROSearchForm::FieldOf(int level) {
    static const int fields[] = {kYear, kMake, kModel, kBody, kEngine};
    return fields[level];
}

// The id was put in the item data when the list was filled. An entry added from typed or saved
// text had none set, so it yields 0.
long CROSearchForm::ItemId(int level, int index) {
    return static_cast<long>(Combo(level).GetItemData(index));
}

int CROSearchForm::IndexOf(int level) {
    const CString& text = StoredText(level);
    // FindString matches a prefix and ignores case, so the stored text "for" finds "Ford". The
    // result is -1 when nothing matches, which FillLevel reads as not chosen.
    return text.IsEmpty() ? -1 : Combo(level).FindString(-1, text);
}

void CROSearchForm::FillYears() {
    CComboBox& years = Combo(kLevelYear);
    // This clears the edit text too, so a caller that wants to keep the year must put it back.
    years.ResetContent();
    if (!m_pItemTree)
        return;
    for (const CIdStringItem& item : m_pItemTree->GetYearList()) {
        const int i = years.AddString(item.text);
        // The index comes from AddString, as a sorted list may insert the entry anywhere; a
        // negative value means that it was not added.
        if (i >= 0)
            years.SetItemData(i, static_cast<DWORD_PTR>(item.id));
    }
}

// Refills the list of one level from the choices above it. above holds the selected index of each
// higher level, -1 for none, and the entries from level on are not read. Afterwards the lists
// further down are emptied, because their contents depended on the old choice.
void CROSearchForm::FillLevel(int level, const int* above) {
    bool all = true;
    for (int l = 0; l < level; ++l)
        all = all && above[l] != -1;
    // The makes are emptied whatever the year; the lists below only change
    // with every level above chosen.
    if (level != kLevelMake && !all)
        return;
    CComboBox& combo = Combo(level);
    // ResetContent wipes the edit text, so it is saved here and selected again at the end if the
    // new list still offers it.
    CString remembered;
    combo.GetWindowText(remembered);
    combo.ResetContent();
    if (!all || !m_pItemTree)
        return;
    // Only the ids above the level are filled in: for the body style (level 3) these are ids[0] to
    // ids[2], the year, make and model.
    long ids[kLevels] = {};
    for (int l = 0; l < level; ++l)
        ids[l] = ItemId(l, above[l]);
    CIdStringList items;
    switch (level) {
    case kLevelMake:
        items = m_pItemTree->GetMakeList(ids[0]);
        break;
    case kLevelModel:
        items = m_pItemTree->GetModelList(ids[0], ids[1]);
        break;
    case kLevelBody:
        items = m_pItemTree->GetBodyStyleList(ids[0], ids[1], ids[2]);
        break;
    case kLevelEngine:
        items = m_pItemTree->GetEngineList(ids[0], ids[1], ids[2], ids[3]);
        break;
    default:
        return;
    }
    for (const CIdStringItem& item : items) {
        const int i = combo.AddString(item.text);
        if (i >= 0)
            combo.SetItemData(i, static_cast<DWORD_PTR>(item.id));
    }
    for (int l = level + 1; l < kLevels; ++l)
        Combo(l).ResetContent();
    // After a change of year, a make of "Ford" stays selected if the new list has an entry
    // starting with it; otherwise the box is left blank. SetCurSel sends no CBN_SELCHANGE, so this
    // does not set off a refill of the next level.
    if (!remembered.IsEmpty()) {
        const int i = combo.FindString(-1, remembered);
        if (i >= 0)
            combo.SetCurSel(i);
    }
}

// Looks up every level down to this one by its stored text, so those texts must be up to date
// before the call. The engine is the last level and has nothing below it.
void CROSearchForm::FillBelow(int level) {
    if (level + 1 >= kLevels)
        return;
    int indexes[kLevels] = {-1, -1, -1, -1, -1};
    for (int l = 0; l <= level; ++l)
        indexes[l] = IndexOf(l);
    FillLevel(level + 1, indexes);
}

void CROSearchForm::OnComboSelChange(int level) {
    CComboBox& combo = Combo(level);
    const int selected = combo.GetCurSel();
    // During CBN_SELCHANGE the edit part still shows the old text, so the new one is read from the
    // list.
    CString text;
    if (selected >= 0)
        combo.GetLBText(selected, text);
    OnCriterionChanged(text, FieldOf(level));
    // No list depends on the engine; its text is stored when the box loses the focus.
    if (level == kLevelEngine)
        return;
    StoredText(level) = text;
    int indexes[kLevels] = {-1, -1, -1, -1, -1};
    for (int l = 0; l < level; ++l)
        indexes[l] = IndexOf(l);
    // The picked index is used directly, as a prefix search by text could land on another entry.
    indexes[level] = selected;
    FillLevel(level + 1, indexes);
}

void CROSearchForm::OnComboKillFocus(int level) {
    CComboBox& combo = Combo(level);
    combo.GetWindowText(StoredText(level));
    if (level == kLevelEngine)
        return;
    if (level == kLevelYear) {
        const CString typed = StoredText(level);
        // Rebuilding drops a year added here earlier. The refill also blanks the box, so the typed
        // year is selected again, and added first if the tree does not list it.
        FillYears();
        if (!typed.IsEmpty()) {
            int i = combo.FindStringExact(-1, typed);
            if (i < 0)
                i = combo.AddString(typed);
            combo.SetCurSel(i);
        }
    }
    FillBelow(level);
}

void CROSearchForm::OnComboEditChange(int level) {
    // Completion comes first, so that the text read next already includes the completed part.
    TypeAhead(level);
    CString text;
    Combo(level).GetWindowText(text);
    OnCriterionChanged(text, FieldOf(level));
}

// Completes the typed text with the first entry that starts with it and selects the added part, so
// the next key replaces it. m_lastTyped holds what the user typed, without the completion. Typing
// "Fo" shows "Ford" with "rd" selected and remembers "Fo"; Backspace leaves "Fo", equal to the
// remembered text, and a second one leaves "F", a prefix of it, so neither is completed again.
void CROSearchForm::TypeAhead(int level) {
    CComboBox& combo = Combo(level);
    CString text;
    combo.GetWindowText(text);
    CString& last = m_lastTyped[level];
    // Deleting characters (Backspace over the completion) completes nothing.
    if (text == last || (!text.IsEmpty() && last.Find(text) == 0) || text.IsEmpty()) {
        last = text;
        return;
    }
    last = text;
    const int i = combo.FindString(-1, text);
    if (i < 0)
        return;
    combo.SetCurSel(i);
    // An end of -1 extends the selection to the end of the text.
    combo.SetEditSel(text.GetLength(), -1);
}

// --- edits -------------------------------------------------------------------

CString CROSearchForm::ControlText(UINT id) const {
    CString text;
    if (HWND w = ::GetDlgItem(m_hWnd, id)) {
        // The length excludes the terminating null, hence the extra character in the buffer.
        const int length = ::GetWindowTextLengthA(w);
        ::GetWindowTextA(w, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

// Enables Search Now if the text being edited, or any other criterion, is not empty. The edited
// field's own member is skipped because it still has the value from before the edit: clearing the
// license turns the button off unless, say, m_from is set. The invoice number counts alone, as it
// is never combined with the others.
void CROSearchForm::OnCriterionChanged(const CString& text, int field) {
    BOOL enable = !text.IsEmpty();
    if (field != kInvoice) {
        const struct {
            int field;
            const CString* text;
        } others[] = {{kYear, &m_texts[kLevelYear]},   {kMake, &m_texts[kLevelMake]},
                      {kModel, &m_texts[kLevelModel]}, {kEngine, &m_texts[kLevelEngine]},
                      {kLicense, &m_license},          {kSymptom, &m_symptom},
                      {kBody, &m_texts[kLevelBody]}};
        for (const auto& other : others)
            enable = enable || (other.field != field && !other.text->IsEmpty());
        enable = enable || (field != kFrom && m_from != 0) || (field != kTo && m_to != 0);
    }
    if (HWND w = ::GetDlgItem(m_hWnd, IDC_AGS_SEARCH_NOW))
        ::EnableWindow(w, enable);
}

void CROSearchForm::OnInvoiceKillFocus() {
    // Text without a usable number, such as "abc", becomes 0 and is cleared from the field, so the
    // screen agrees with the member.
    m_invoiceNumber = InvoiceNumber(ControlText(IDC_AGS_INVOICE));
    if (m_invoiceNumber == 0)
        SetDlgItemText(IDC_AGS_INVOICE, "");
}

void CROSearchForm::OnLicenseKillFocus() {
    m_license = ControlText(IDC_AGS_LICENSE);
}

void CROSearchForm::OnSymptomKillFocus() {
    m_symptom = ControlText(IDC_AGS_SYMPTOM);
}

void CROSearchForm::LeaveDateEdit(UINT id, DATE& date) {
    date = ParseSearchDate(ControlText(id));
    // Text that is not a date is removed; a field that is already empty is not written again.
    if (date == 0 && !ControlText(id).IsEmpty())
        SetDlgItemText(id, "");
}

// --- criteria ----------------------------------------------------------------

void CROSearchForm::LoadCriteria() {
    if (m_pSettings)
        m_pSettings->GetROSearchCriteria(m_criteria);
    const CROSearchCriteria& c = m_criteria;
    if (c.m_nInvoiceNumber != 0) {
        m_invoiceNumber = c.m_nInvoiceNumber;
        CString number;
        number.Format("%d", m_invoiceNumber);
        SetDlgItemText(IDC_AGS_INVOICE, number);
    }
    const CString* saved[kLevels] = {&c.m_strVehicleYear, &c.m_strVehicleMake, &c.m_strVehicleModel,
                                     &c.m_strBodyStyle, &c.m_strEngine};
    // An index is set only for a level with saved text. If the year and model were saved without a
    // make, the make stays -1, FillLevel leaves the lists below alone, and the model is simply
    // added to its box.
    int indexes[kLevels] = {-1, -1, -1, -1, -1};
    for (int level = 0; level < kLevels; ++level) {
        const CString& text = *saved[level];
        if (text.IsEmpty())
            continue;
        CComboBox& combo = Combo(level);
        // A saved text that the tree no longer offers is added, so the earlier search can still be
        // shown and repeated.
        int i = combo.FindStringExact(-1, text);
        if (i < 0)
            i = combo.AddString(text);
        combo.SetCurSel(i);
        StoredText(level) = text;
        indexes[level] = i;
        // The next list must be filled before the loop reaches it, or its saved text would not be
        // found among the tree's entries.
        if (level + 1 < kLevels)
            FillLevel(level + 1, indexes);
    }
    if (!c.m_strLicense.IsEmpty()) {
        m_license = c.m_strLicense;
        SetDlgItemText(IDC_AGS_LICENSE, m_license);
    }
    if (!c.m_strSymptom.IsEmpty()) {
        m_symptom = c.m_strSymptom;
        SetDlgItemText(IDC_AGS_SYMPTOM, m_symptom);
    }
    m_from = ParseSearchDate(c.m_strStartDate);
    m_to = ParseSearchDate(c.m_strEndDate);
    if (m_from != 0)
        SetDlgItemText(IDC_AGS_FROM, FormatSearchDate(m_from));
    if (m_to != 0)
        SetDlgItemText(IDC_AGS_TO, FormatSearchDate(m_to));
    // Search type 6 is the combination; any other value selects the number option. SaveCriteria
    // writes 6 or 3.
    m_mode = c.m_nSearchType == 6 ? 1 : 0;
    ::CheckRadioButton(m_hWnd, IDC_AGS_NUMBER_OPTION, IDC_AGS_COMBINATION_OPTION,
                       m_mode ? IDC_AGS_COMBINATION_OPTION : IDC_AGS_NUMBER_OPTION);
}

// Writes the criteria of both modes, whichever is active, so the fields of the other mode are
// restored as well. A date of 0 is saved as empty text.
void CROSearchForm::SaveCriteria() {
    CROSearchCriteria& c = m_criteria;
    c.m_nInvoiceNumber = m_invoiceNumber;
    c.m_strVehicleYear = m_texts[kLevelYear];
    c.m_strVehicleMake = m_texts[kLevelMake];
    c.m_strVehicleModel = m_texts[kLevelModel];
    c.m_strBodyStyle = m_texts[kLevelBody];
    c.m_strEngine = m_texts[kLevelEngine];
    c.m_strLicense = m_license;
    c.m_strSymptom = m_symptom;
    c.m_strStartDate = FormatSearchDate(m_from);
    c.m_strEndDate = FormatSearchDate(m_to);
    c.m_nSearchType = m_mode ? 6 : 3;
    c.m_nOrderType = CriteriaOrderType();
    if (m_pSettings)
        m_pSettings->SetROSearchCriteria(c);
}

// Always returns FALSE, so that a check can report and fail in one statement.
BOOL CROSearchForm::Refuse(UINT textId, UINT focusId, BOOL silent) {
    if (!silent) {
        AfxMessageBox(textId, MB_OK);
        if (HWND w = ::GetDlgItem(m_hWnd, focusId))
            ::SetFocus(w);
    }
    return FALSE;
}

// Rereads the controls instead of trusting the members, because Enter starts a search without the
// field losing the focus. In number mode only the invoice number is read and the combination
// members keep their values.
BOOL CROSearchForm::CheckCriteria(BOOL silent) {
    if (m_mode == 0) {
        m_invoiceNumber = InvoiceNumber(ControlText(IDC_AGS_INVOICE));
        if (m_invoiceNumber == 0)
            return Refuse(IDS_AGS_INVALID_INVOICE, IDC_AGS_INVOICE, silent);
        return TRUE;
    }
    BOOL any = FALSE;
    for (int level = 0; level < kLevels; ++level) {
        Combo(level).GetWindowText(StoredText(level));
        any = any || !StoredText(level).IsEmpty();
    }
    m_license = ControlText(IDC_AGS_LICENSE);
    m_symptom = ControlText(IDC_AGS_SYMPTOM);
    any = any || !m_license.IsEmpty() || !m_symptom.IsEmpty();
    m_from = ParseSearchDate(ControlText(IDC_AGS_FROM));
    m_to = ParseSearchDate(ControlText(IDC_AGS_TO));
    any = any || m_from != 0 || m_to != 0;
    // A single date becomes a range: a start alone runs to this time tomorrow, an end alone begins
    // on 1 January 1971. Only the members change, not the fields. A start two days ahead with no
    // end is therefore refused below, as it lies after the derived end.
    if (m_from != 0 && m_to == 0)
        m_to = DATE(COleDateTime::GetCurrentTime()) + 1.0;
    else if (m_to != 0 && m_from == 0)
        m_from = DATE(COleDateTime(1971, 1, 1, 0, 0, 0));
    if (!any)
        return Refuse(IDS_AGS_INVALID_PARAMETERS, IDC_AGS_YEAR, silent);
    // Equal dates pass.
    if (m_from != 0 && m_to != 0 && m_from > m_to)
        return Refuse(IDS_AGS_FROM_AFTER_TO, IDC_AGS_FROM, silent);
    return TRUE;
}

// --- the search --------------------------------------------------------------

void CROSearchForm::EnableSearchNow(BOOL enable) {
    if (HWND w = ::GetDlgItem(m_hWnd, IDC_AGS_SEARCH_NOW))
        ::EnableWindow(w, enable);
}

void CROSearchForm::OnNewSearch() {
    for (UINT id : {IDC_AGS_INVOICE, IDC_AGS_LICENSE, IDC_AGS_SYMPTOM, IDC_AGS_FROM, IDC_AGS_TO})
        SetDlgItemText(id, "");
    for (CComboBox& combo : m_combos)
        combo.SetWindowText("");
}

void CROSearchForm::OnHelpButton() {
    ShowHelpContextId(m_hWnd, kHelpWindow, kHelpContext);
}

LRESULT CROSearchForm::OnHelpMessage(WPARAM, LPARAM) {
    OnHelpButton();
    // TRUE tells Windows that the help request was handled.
    return TRUE;
}

// --- scrolling -----------------------------------------------------------------

LRESULT CROSearchForm::OnVScrollMessage(WPARAM wParam, LPARAM) {
    // The furthest position shows the bottom of the form: with a pane of 500 it is 700 - 500 =
    // 200, and a line down from 100 stops there instead of at 240.
    const int top = std::max(0, kFormHeight - m_lastPage);
    int position = m_scrollPos;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        position = std::max(0, position - kLineStep);
        break;
    case SB_LINEDOWN:
        position = std::min(top, position + kLineStep);
        break;
    case SB_PAGEUP:
        position = 0;
        break;
    case SB_PAGEDOWN:
        position = top;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position arrives in the high word, 16 bits, which is ample for a form of this
        // height.
        position = std::min(top, static_cast<int>(HIWORD(wParam)));
        break;
    default:
        return 0;
    }
    ScrollTo(position);
    return 0;
}

void CROSearchForm::ScrollTo(int position) {
    // The distance must be taken before the position is overwritten. A move down gives a positive
    // change and shifts the contents, child controls included, up by that amount.
    const int change = position - m_scrollPos;
    m_scrollPos = position;
    ::SetScrollPos(m_hWnd, SB_VERT, position, TRUE);
    if (change)
        ::ScrollWindowEx(m_hWnd, 0, -change, nullptr, nullptr, nullptr, nullptr,
                         SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void CROSearchForm::FitToPaneHeight(int height) {
    if (!m_hWnd || height <= 0)
        return;
    if (height < kFormHeight) {
        // A taller pane moves the position back by the growth, so the bottom edge of the view
        // stays put where possible. Going from 500 to 600 at position 200 gives a change of 100
        // and position 100. On the first call there is no earlier height, so the change is 0.
        const int change = m_lastPage > 0 ? height - m_lastPage : 0;
        const int position = std::max(0, std::min(m_scrollPos - change, kFormHeight - height));
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = kFormHeight;
        info.nPage = static_cast<UINT>(height);
        info.nPos = position;
        ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
        const int scroll = position - m_scrollPos;
        m_scrollPos = position;
        if (scroll)
            ::ScrollWindowEx(m_hWnd, 0, -scroll, nullptr, nullptr, nullptr, nullptr,
                             SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    } else {
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        // Everything fits now, so the contents are moved back down by the whole scrolled distance
        // before the position is reset.
        if (m_scrollPos)
            ::ScrollWindowEx(m_hWnd, 0, m_scrollPos, nullptr, nullptr, nullptr, nullptr,
                             SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
        m_scrollPos = 0;
    }
    // Stored last, since the change above needs the previous height; OnVScrollMessage uses it as
    // the page size.
    m_lastPage = height;
}
