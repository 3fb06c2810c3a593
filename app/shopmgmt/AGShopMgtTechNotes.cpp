// The Tech Notes command of the Ashgrove shop-management document: the
// technician note dialog with the RO's header, its writer as recipient and
// the current user as sender.
#include "AGShopMgtDocument.h"

#include "AGDataAccess.h"
#include "AGROLineItems.h"
#include "AGRepairInfoPage.h"
#include "TechnicianNoteDlg.h"

#include "areas/kelvarin_ids.h"
#include "mainview/KelvarinView.h"
#include "shell/KelvarinSettings.h"

#include <cstdlib>
#include <set>

namespace {

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Line types that make no row of the parts and labor: notes and symptoms.
bool MakesPartsLaborRow(long type) {
    return type != 5 && type != 9;
}

} // namespace

CAGShopMgtDocument::CAGShopMgtDocument() {
    MapCommand(ID_TECH_NOTES, &CAGShopMgtDocument::OnTechNotes);
}

void CAGShopMgtDocument::OnRefreshedFromRO() {
    // The tab's own list when the view shows one; a document without its
    // view reads the RO's lines for the rule alone.
    RefreshPartsAndLabor();
}

void CAGShopMgtDocument::RefreshPartsAndLabor() {
    auto* view = dynamic_cast<CKelvarinView*>(GetKelvarinView());
    CAGRepairInfoPage* page = nullptr;
    for (int i = 0; view && !page && i < view->GetPageCount(); ++i)
        page = dynamic_cast<CAGRepairInfoPage*>(view->GetPage(i));
    if (!page) {
        ReadPartsLaborRows();
        return;
    }
    page->FillPartsAndLabor();
    SetHasPartsAndLabor(page->GetRowCount() > 0);
}

void CAGShopMgtDocument::ReadPartsLaborRows() {
    SetHasPartsAndLabor(FALSE);
    CAGROLineItems lines;
    if (!lines.HasServer() || !lines.Open(std::atol(m_roId)))
        return;
    do {
        if (MakesPartsLaborRow(lines.GetLineType())) {
            SetHasPartsAndLabor(TRUE);
            return;
        }
    } while (lines.MoveNext());
}

CString CAGShopMgtDocument::BuildTechNoteHeader() const {
    CString header, line;
    line.Format("RO: %s\r\n", static_cast<LPCSTR>(GetDocumentRONumber()));
    header += line;
    const int vehicle = kROWVehicle;
    CString description;
    const CString year = GetSectionValue(Loaded(IDS_KV_FIELD_YEAR), vehicle);
    const CString make = GetSectionValue(Loaded(IDS_KV_FIELD_MAKE), vehicle);
    const CString model = GetSectionValue(Loaded(IDS_KV_FIELD_MODEL), vehicle);
    if (!year.IsEmpty())
        description += year + " ";
    if (!make.IsEmpty())
        description += make + " ";
    if (!model.IsEmpty())
        description += model;
    if (!description.IsEmpty()) {
        line.Format("Vehicle: %s\r\n", static_cast<LPCSTR>(description));
        header += line;
    }
    const CString license = GetSectionValue(Loaded(IDS_KV_FIELD_LICENSE), vehicle);
    if (!license.IsEmpty()) {
        line.Format("License: %s\r\n", static_cast<LPCSTR>(license));
        header += line;
    }
    const CString customer = GetSectionValue(Loaded(IDS_KV_FIELD_FIRST_NAME), kROWCustomer) + " " +
                             GetSectionValue(Loaded(IDS_KV_FIELD_LAST_NAME), kROWCustomer);
    line.Format("Customer: %s\r\n\r\n", static_cast<LPCSTR>(customer));
    return header + line;
}

CString CAGShopMgtDocument::TechNoteSenderName() {
    CKelvarinSettings* settings = GetAppSettings();
    if (!settings)
        return CString();
    CUserInfo user;
    if (!settings->ReadCurrentUserID(user))
        return settings->GetGenericUserName();
    return user.m_strFirstName + " " + user.m_strLastName;
}

std::vector<CString> CAGShopMgtDocument::LoadTechnicians() {
    std::vector<CString> names;
    CAGDataAccess access;
    if (!access.OpenTechnicianSource())
        return names;
    // A partner that hands out an id twice would keep the walk going for
    // ever: it ends at the first id seen before.
    std::set<long> seen;
    for (long id = access.GetFirstTechnicianId(); id != 0 && seen.insert(id).second;
         id = access.GetNextTechnicianId())
        names.push_back(access.GetTechnicianFirstName() + " " + access.GetTechnicianLastName());
    return names;
}

void CAGShopMgtDocument::OnTechNotes() {
    // The command may come without its button (a posted command).
    if (GetOpenedFromBrowseList() != 1 || !HasPartsLaborRows())
        return;
    CWinApp* app = AfxGetApp();
    CTechnicianNoteDlg dialog(app ? app->m_pMainWnd : nullptr);
    dialog.m_strMessage = BuildTechNoteHeader();
    dialog.m_strRecipient = GetSectionValue(Loaded(IDS_KV_FIELD_WRITER), kROWRepairOrder);
    dialog.m_strSender = TechNoteSenderName();
    dialog.m_recipientNames = LoadTechnicians();
    dialog.m_strROId = m_roId;
    dialog.DoModal();
}
