// The Ashgrove RO browser's data side: the preview of the current RO, the
// shop-management document's section refresh and the current-RO summary.
#include "AGROBrowserView.h"

#include "AGROSections.h"
#include "areas/documents_ids.h"
#include "areas/style_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/ShellStrings.h"
#include "shell/TextFunctions.h"
#include "shell/UserInfo.h"

#include <vector>

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Returns the position in the preview's section list, or -1 if there is no preview or no section
// of that type.
int CAGROBrowserView::FindPreviewSection(int type) const {
    if (!m_pPreview)
        return -1;
    const auto& sections = m_pPreview->GetSections();
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i]->Type == type)
            return static_cast<int>(i);
    return -1;
}

void CAGROBrowserView::ShowROInPreview(long roHandle) {
    if (!IsROHandle(roHandle) || !m_pPreview || !m_pItemTree)
        return;
    (m_browseMode ? m_browseSelection : m_searchSelection) = roHandle;
    // Stored before the tree is asked, so the handle stays current even when the selection below
    // fails and the preview is cleared.
    m_currentRO = roHandle;
    BOOL selected = FALSE;
    {
        CWaitCursor wait;
        selected = m_pItemTree->SelectRO(roHandle);
    }
    if (!selected) {
        // The RO went from the server: nothing of another RO stays shown.
        ClearPreview();
        return;
    }
    // Must be reset before the sections are filled, because FillPreviewSection blanks them while
    // it is set.
    m_previewCleared = FALSE;
    FillAllPreviewSections();
    m_pPreview->RefreshPage();
    // Comes last, because the summary takes its symptoms from the preview section just filled.
    UpdateSummary();
}

// Blanks the preview through the same fill path, with the flag switching the values off.
// m_currentRO is not changed here; callers that want it gone reset it themselves.
void CAGROBrowserView::ClearPreview() {
    m_previewCleared = TRUE;
    if (m_pPreview) {
        FillAllPreviewSections();
        m_pPreview->RefreshPage();
    }
    SetCurrentROSummary(CROBrowserSummary());
}

void CAGROBrowserView::FillAllPreviewSections() {
    if (!m_pPreview)
        return;
    const int count = static_cast<int>(m_pPreview->GetSections().size());
    for (int i = 0; i < count; ++i)
        FillPreviewSection(i);
}

void CAGROBrowserView::FillPreviewSection(int index) {
    if (index < 0 || !m_pPreview || index >= static_cast<int>(m_pPreview->GetSections().size()))
        return;
    CROWInfo& section = *m_pPreview->GetSections()[index];
    BOOL changed = FALSE;
    // A cleared preview passes 0 as the handle, so symptoms and notes are not asked for the RO
    // that m_currentRO may still hold.
    const long ro = m_previewCleared ? 0 : m_currentRO;
    switch (section.Type) {
    case kROWVehicle:
    case kROWCustomer:
    case kROWRepairOrder:
        FillSectionValues(section, &changed, m_previewCleared);
        break;
    case kROWShopInfo:
        // The shop is the same for every RO: the report headers read it
        // whether or not an RO is previewed.
        FillSectionValues(section, &changed, FALSE);
        break;
    case kROWSymptoms:
        FillSymptomsSection(section, &changed, ro);
        break;
    case kROWRONotes:
        FillNotesSection(section, &changed, ro);
        break;
    default:
        break; // the technician stays as it is
    }
    m_pPreview->RefreshSection(section);
}

// Uses each item's Name as the field name and reads from the RO the tree currently stands on, so
// SelectRO must have succeeded beforehand. With clear set, the values stay empty and overwrite the
// old ones. changed must not be null and is only ever raised, so the caller starts it at FALSE.
void CAGROBrowserView::FillSectionValues(CROWInfo& section, BOOL* changed, BOOL clear) {
    CROItemTree& tree = *m_pItemTree;
    for (auto& item : section.Items) {
        CString value;
        if (!clear) {
            switch (section.Type) {
            case kROWVehicle:
                tree.GetVehicleField(item->Name, &value);
                break;
            case kROWCustomer:
                tree.GetCustomerField(item->Name, &value);
                break;
            case kROWRepairOrder:
                tree.GetROListField(item->Name, &value);
                break;
            case kROWShopInfo:
                tree.GetShopField(item->Name, &value);
                break;
            default:
                // Goes on with the next item of the loop, so a section of another type keeps its
                // descriptions.
                continue;
            }
        }
        if (value != item->Description)
            *changed = TRUE;
        item->Description = value;
    }
}

void CAGROBrowserView::FillNotesSection(CROWInfo& section, BOOL* changed, long roHandle) {
    FillAGNotesSection(section, roHandle, changed);
}

void CAGROBrowserView::FillSymptomsSection(CROWInfo& section, BOOL* changed, long roHandle) {
    FillAGSymptomsSection(section, roHandle, changed);
}

// Matches items against the localized field names, ignoring case. Without a current user the last
// name shows the generic user text, while the first name and id keep what they had.
void CAGROBrowserView::FillTechnicianSection(CROWInfo& section) {
    CUserInfo user;
    const BOOL current = m_pSettings && m_pSettings->ReadCurrentUserID(user);
    const CString last = LoadText(IDS_KV_FIELD_LAST_NAME),
                  first = LoadText(IDS_KV_FIELD_FIRST_NAME), id = LoadText(IDS_KV_FIELD_USER_ID);
    for (auto& item : section.Items) {
        if (item->Name.CompareNoCase(last) == 0)
            item->Description = current ? user.m_strLastName : LoadText(IDS_KV_GENERIC_USER);
        else if (current && item->Name.CompareNoCase(first) == 0)
            item->Description = user.m_strFirstName;
        else if (current && item->Name.CompareNoCase(id) == 0)
            item->Description = user.m_strTechNumber;
    }
}

void CAGROBrowserView::SaveShopInfo() {
    if (!m_pSettings || !m_pPreview)
        return;
    const CROWInfo* shop = m_pPreview->FindSection(kROWShopInfo);
    if (!shop)
        return;
    // The two arrays run in parallel: the value at an index belongs to the name at the same index.
    CStringArray names, values;
    for (const auto& item : shop->Items) {
        names.Add(item->Name);
        values.Add(item->Description);
    }
    m_pSettings->SetROBrowserShopInfo(names, values);
}

BOOL CAGROBrowserView::SelectRO(long roHandle) {
    // RefreshROSection later passes this handle on for symptoms and notes, while the other
    // sections read the tree's current RO, so both are set together here.
    m_currentRO = roHandle;
    return m_pItemTree ? m_pItemTree->SelectRO(roHandle) : FALSE;
}

void CAGROBrowserView::RefreshROSection(CROWInfo& section, BOOL* changed) {
    // A local flag, because the fill methods write through their pointer while this method accepts
    // a null one.
    BOOL moved = FALSE;
    switch (section.Type) {
    case kROWVehicle:
    case kROWCustomer:
    case kROWRepairOrder:
    case kROWShopInfo:
        FillSectionValues(section, &moved, FALSE);
        break;
    case kROWSymptoms:
        FillSymptomsSection(section, &moved, m_currentRO);
        break;
    // This fill reports no change, so the caller gets FALSE for the technician section.
    case kROWTechnician:
        FillTechnicianSection(section);
        break;
    case kROWRONotes:
        FillNotesSection(section, &moved, m_currentRO);
        break;
    default:
        break;
    }
    if (changed)
        *changed = moved;
}

void CAGROBrowserView::UpdateSummary() {
    CROBrowserSummary summary;
    // With no valid RO an empty summary is published, so that nothing of the previous one remains.
    if (m_previewCleared || !IsROHandle(m_currentRO) || !m_pItemTree) {
        SetCurrentROSummary(summary);
        return;
    }
    CROItemTree& tree = *m_pItemTree;
    CString year, make, model, engine;
    tree.GetVehicleField("Year", &year);
    tree.GetVehicleField("Make", &make);
    tree.GetVehicleField("Model", &model);
    tree.GetVehicleField("Engine", &engine);
    // The separators stay even when a field is empty, so positions are fixed: year 2012 and model
    // B alone give "2012;;B;".
    summary.Vehicle = year + ";" + make + ";" + model + ";" + engine;
    tree.GetCustomerField("CustomerName", &summary.Customer);
    tree.GetROListField("RO Number", &summary.ROInfo);
    if (m_pPreview) {
        if (const CROWInfo* symptoms = m_pPreview->FindSection(kROWSymptoms)) {
            for (const auto& item : symptoms->Items) {
                // Empty entries are skipped before the separator is added, so "Noise", "" and
                // "Leak" become "Noise; Leak".
                if (item->Description.IsEmpty())
                    continue;
                if (!summary.Symptoms.IsEmpty())
                    summary.Symptoms += "; ";
                summary.Symptoms += item->Description;
            }
        }
    }
    CString first, last;
    tree.GetTechnicianField("First Name", &first);
    tree.GetTechnicianField("Last Name", &last);
    summary.Technician = first;
    // The space is added only when both names are present, so one name alone has no stray blank.
    if (!last.IsEmpty())
        summary.Technician += (summary.Technician.IsEmpty() ? "" : " ") + last;
    SetCurrentROSummary(summary);
}
