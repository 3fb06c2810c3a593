// The Corvel browser's side of its open shop-management documents: their
// sections refreshed from the RO the item tree stands on, and the
// cross-reference file written after a save.
#include "CorvelROBrowserView.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/ShellStrings.h"
#include "shell/UserInfo.h"

namespace {

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

void CCorvelROBrowserView::RefreshROSection(CROWInfo* section, BOOL* changed) {
    BOOL moved = FALSE;
    if (!section || !m_pItemTree) {
        if (changed)
            *changed = FALSE;
        return;
    }
    CROItemTree& tree = *m_pItemTree;
    switch (section->Type) {
    case kROWVehicle:
    case kROWCustomer:
    case kROWRepairOrder:
    case kROWShopInfo:
        for (auto& item : section->Items) {
            CString value;
            if (section->Type == kROWVehicle)
                tree.GetVehicleField(item->Name, &value);
            else if (section->Type == kROWCustomer)
                tree.GetCustomerField(item->Name, &value);
            else if (section->Type == kROWRepairOrder)
                tree.GetROListField(item->Name, &value);
            else
                tree.GetShopField(item->Name, &value);
            if (value != item->Description)
                moved = TRUE;
            item->Description = value;
        }
        break;
    case kROWSymptoms:
    case kROWRONotes: {
        // The document's section, filled from the RO whatever the preview
        // pane shows.
        const BOOL cleared = m_previewCleared;
        m_previewCleared = FALSE;
        if (section->Type == kROWSymptoms)
            FillSymptomsSection(*section, &moved);
        else
            FillNotesSection(*section, &moved);
        m_previewCleared = cleared;
        break;
    }
    case kROWTechnician: {
        CUserInfo user;
        const BOOL current = m_pSettings && m_pSettings->ReadCurrentUserID(user);
        const CString last = Loaded(IDS_KV_FIELD_LAST_NAME),
                      first = Loaded(IDS_KV_FIELD_FIRST_NAME), id = Loaded(IDS_KV_FIELD_USER_ID);
        for (auto& item : section->Items) {
            CString value = item->Description;
            if (item->Name.CompareNoCase(last) == 0)
                value = current ? user.m_strLastName : Loaded(IDS_KV_GENERIC_USER);
            else if (current && item->Name.CompareNoCase(first) == 0)
                value = user.m_strFirstName;
            else if (current && item->Name.CompareNoCase(id) == 0)
                value = user.m_strTechNumber;
            if (value != item->Description)
                moved = TRUE;
            item->Description = value;
        }
        break;
    }
    default:
        break;
    }
    if (changed)
        *changed = moved;
}

void CCorvelROBrowserView::SaveCrossReference() {
    if (m_crossRefPath.IsEmpty())
        return;
    if (!m_pCrossRefStore) {
        m_pCrossRefStore = std::make_unique<CROCrossReferenceStore>();
        m_pCrossRefStore->CreateTemporary();
    }
    if (m_pCrossRefStore->Save(m_crossRefPath, m_crossRef)) {
        CROCrossReferenceStore::WriteTrailer(m_crossRefPath);
        return;
    }
    // Held by another workstation: the store has said so, and the map waits
    // in memory for the next save; the shared file is never wiped.
    if (m_pCrossRefStore->GetLastStatus() != CrossRefStatus::Busy)
        AfxMessageBox(IDS_CROSSREF_UNABLE_TO_UPDATE, MB_OK | MB_ICONWARNING);
}
