/*
 * Fits a service file opened from disk to the partner's vehicle catalogue. The constructor and
 * OnOpenDocument both put the Vehicle section into the expected field order. OnServiceInfoLoaded
 * then checks the stored vehicle against the catalogue, and ModifyVehicle lets the user choose
 * another one. Both reach the catalogue through a tree from CreateItemTree that lives for that one
 * call, and both work on the record returned by GetServiceInfo. ModifyVehicle writes the displayed
 * section first and the record second, so a refused section update leaves the record as it was.
 */
#include "AGFileDocument.h"

#include "AGROItemTree.h"
#include "ROItemVehicleListSource.h"

#include "areas/shopmgmt_ids.h"
#include "dialogs/ModifyVehicleDlg.h"
#include "frame/MainViewLinks.h"
#include "mainview/KelvarinView.h"

#include <iterator>

namespace {

std::unique_ptr<CROWItem> EmptyField(int index) {
    auto item = std::make_unique<CROWItem>();
    item->Name = GetVehicleFieldCaption(index);
    return item;
}

} // namespace

CAGFileDocument::CAGFileDocument() {
    PlaceDocumentVehicleFields();
}

// Index 3 is settled before index 4 because an insertion moves every later field down. With four
// fields whose last is Engine, index 3 gets an empty Body Style, Engine moves to index 4, and the
// second pass finds it in place. With three fields, both are appended.
void CAGFileDocument::PlaceVehicleFields(CROWInfo& vehicle) {
    auto& items = vehicle.Items;
    // Fields are inserted, never renamed: what the file holds there stays.
    for (int index : {3, 4}) {
        if (vehicle.GetItemCount() <= index)
            items.push_back(EmptyField(index));
        else if (vehicle.GetItemAt(index)->Name != GetVehicleFieldCaption(index))
            items.insert(std::next(items.begin(), index), EmptyField(index));
    }
}

void CAGFileDocument::PlaceDocumentVehicleFields() {
    if (CROWInfo* vehicle = FindSection(kROWVehicle))
        PlaceVehicleFields(*vehicle);
}

BOOL CAGFileDocument::OnOpenDocument(LPCTSTR path) {
    if (!CKvServiceFileDocument::OnOpenDocument(path))
        return FALSE;
    // The file's own sections replaced those of the construction.
    PlaceDocumentVehicleFields();
    return TRUE;
}

std::unique_ptr<CROItemTree> CAGFileDocument::CreateItemTree() {
    return std::make_unique<CAGROItemTree>();
}

INT_PTR CAGFileDocument::RunModifyVehicleDialog(CModifyVehicleDlg& dialog) {
    return dialog.DoModal();
}

// Id and text must match in the same entry, so an id that now carries another text is not
// accepted.
BOOL CAGFileDocument::ListHolds(const CIdStringList& list, long id, const CString& text) {
    for (const CIdStringItem& item : list)
        if (item.id == id && item.text == text)
            return TRUE;
    return FALSE;
}

// For the ids only a negative value counts as missing: a MakeId of 0 passes, -1 does not.
BOOL CAGFileDocument::IsVehicleIncomplete() {
    const CServiceInfo& info = GetServiceInfo();
    return info.Year.IsEmpty() || info.MakeId < 0 || info.ModelId < 0 || info.GenericModelId < 0;
}

// Returns TRUE only when a different vehicle was stored. Cancel, an unchanged choice, an
// unavailable partner and a failed section update all give FALSE, with the record untouched.
BOOL CAGFileDocument::ModifyVehicle() {
    std::unique_ptr<CROItemTree> tree = CreateItemTree();
    tree->ResetRepairOrder();
    if (!tree->IsAvailable()) {
        AfxMessageBox(IDS_ROBROWSER_NO_PARTNER, MB_OK);
        return FALSE;
    }
    CServiceInfo& info = GetServiceInfo();
    // The source and the dialog work through raw pointers, so the tree is declared before them and
    // destroyed after them.
    CROItemVehicleListSource source(tree.get());
    CModifyVehicleDlg dialog(&source);
    dialog.SetYear(info.Year);
    dialog.m_nMakeId = info.MakeId;
    dialog.m_nModelId = info.ModelId;
    dialog.m_nModelSecondId = info.GenericModelId;
    dialog.m_nBodyStyleId = info.BodyStyleId;
    dialog.m_nEngineId = info.EngineId;
    // The file keeps only the catalogue vehicle: licence, VIN and odometer
    // typed here would be dropped.
    dialog.m_bHideRepairFields = TRUE;
    if (RunModifyVehicleDialog(dialog) != IDOK)
        return FALSE;
    // The generic model follows the model: a change of it alone is none.
    if (dialog.m_nYearId == info.YearId && dialog.m_nMakeId == info.MakeId &&
        dialog.m_nModelId == info.ModelId && dialog.m_nBodyStyleId == info.BodyStyleId &&
        dialog.m_nEngineId == info.EngineId)
        return FALSE;
    // This has to succeed before the record is written, otherwise the section and the ids could
    // describe different vehicles.
    if (!SetVehicleFields(dialog.GetYear(), dialog.GetMake(), dialog.GetModel(),
                          dialog.GetBodyStyle(), dialog.GetEngine()))
        return FALSE;
    info.Year = dialog.GetYear();
    info.Make = dialog.GetMake();
    info.Model = dialog.GetModel();
    info.BodyStyle = dialog.GetBodyStyle();
    info.Engine = dialog.GetEngine();
    info.YearId = dialog.m_nYearId;
    info.MakeId = dialog.m_nMakeId;
    info.ModelId = dialog.m_nModelId;
    info.GenericModelId = dialog.m_nModelSecondId;
    info.BodyStyleId = dialog.m_nBodyStyleId;
    info.EngineId = dialog.m_nEngineId;
    // The viewer's saved state described the old vehicle.
    info.ServiceHistory.Empty();
    SetModifiedFlag(TRUE);
    CWinApp* app = AfxGetApp();
    if (auto* frame = dynamic_cast<IMainViewFrame*>(app ? app->m_pMainWnd : nullptr))
        frame->UpdateDeviceToolbars();
    return TRUE;
}

// Walks down from year to body style, asking for each list with the stored ids of the levels above
// it, and stops at the first mismatch. The engine is not compared.
BOOL CAGFileDocument::IsStoredVehicleInCatalogue(CROItemTree& tree) {
    const CServiceInfo& info = GetServiceInfo();
    // An id of 0 with no text is a level the partner left open.
    auto holds = [](const CIdStringList& list, long id, const CString& text) {
        return (id == 0 && text.IsEmpty()) || ListHolds(list, id, text);
    };
    if (!holds(tree.GetYearList(), info.YearId, info.Year))
        return FALSE;
    if (!holds(tree.GetMakeList(info.YearId), info.MakeId, info.Make))
        return FALSE;
    // From the model down, an id of 0 skips the level whatever its text, and the list is not
    // fetched.
    if (info.ModelId != 0 &&
        !holds(tree.GetModelList(info.YearId, info.MakeId), info.ModelId, info.Model))
        return FALSE;
    if (info.BodyStyleId != 0 &&
        !holds(tree.GetBodyStyleList(info.YearId, info.MakeId, info.ModelId), info.BodyStyleId,
               info.BodyStyle))
        return FALSE;
    return TRUE;
}

// The check only informs the user: the document stays open and its stored vehicle is not altered.
void CAGFileDocument::OnServiceInfoLoaded() {
    // A file without a year has no vehicle to check, so the partner's objects are not created for
    // it.
    if (GetServiceInfo().Year.IsEmpty())
        return;
    std::unique_ptr<CROItemTree> tree = CreateItemTree();
    tree->ResetRepairOrder();
    if (!tree->IsAvailable()) {
        AfxMessageBox(IDS_ROBROWSER_NO_PARTNER, MB_OK);
        return;
    }
    if (!IsStoredVehicleInCatalogue(*tree))
        AfxMessageBox(IDS_FILE_INVALID_VEHICLE, MB_OK | MB_ICONWARNING);
}

// The first page that implements the interface wins; callers must expect null.
CServiceInfoSource* CAGFileDocument::GetServiceInfoPage() {
    auto* view = dynamic_cast<CKelvarinView*>(GetKelvarinView());
    if (!view)
        return nullptr;
    for (int i = 0; i < view->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CServiceInfoSource*>(view->GetPage(i)))
            return page;
    return nullptr;
}
