// The Ashgrove document's write-back: the technician's notes and a changed
// vehicle go to the partner after each save of the event file.
#include "AGShopMgtDocument.h"

#include "AGOpenROValues.h"
#include "AGROLineItems.h"
#include "AGShopMgtView.h"
#include "AGTSBsPage.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "dialogs/ModifyVehicleDlg.h"
#include "documents/ROWInfo.h"
#include "ROItemVehicleListSource.h"

#include <cstdlib>

namespace {

// NoteID tells three states apart: this value for a note the partner has not got, 0 for one
// written but not yet numbered, and anything else for the partner's own id.
constexpr long kNoPartnerId = CROWNoteItem::kNotStored;
// A note written as new whose partner id the next refresh brings.
constexpr long kWrittenWithoutId = 0;

CWnd* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

void PostToMainFrame(UINT command) {
    // Posted rather than sent, so the command runs after the current handler has returned.
    if (CWnd* main = MainWindow())
        if (main->m_hWnd)
            main->PostMessage(WM_COMMAND, command, 0);
}

void UpdateDeviceToolbars() {
    if (auto* frame = dynamic_cast<IMainViewFrame*>(MainWindow()))
        frame->UpdateDeviceToolbars();
}

} // namespace

CAGShopMgtDocument::~CAGShopMgtDocument() = default;

// Copies the open-RO globals, which describe the RO being opened at the moment of the call.
CShopMgtDocument::HandOver CAGShopMgtDocument::ReadHandOver() const {
    HandOver values;
    values.roId = g_strOpenROId;
    values.roNumber = g_strOpenRONumber;
    values.fromBrowseList = g_nOpenROList;
    return values;
}

BOOL CAGShopMgtDocument::WriteBackToPartner(BOOL* refreshDue) {
    BOOL notesWritten = FALSE, vehicleWritten = FALSE;
    // Both parts run before either result is tested, so a failure with the notes does not hold
    // back the vehicle. A refresh can be due even when the result is FALSE, because one part may
    // have been written.
    const BOOL notesOk = WriteNotesToRO(&notesWritten);
    const BOOL vehicleOk = WriteVehicleToRO(&vehicleWritten);
    // One message whatever failed; the event file is saved either way.
    if (!notesOk || !vehicleOk)
        AfxMessageBox(IDS_AG_WRITE_BACK_FAILED, MB_OK);
    *refreshDue = notesWritten || vehicleWritten;
    return notesOk && vehicleOk;
}

BOOL CAGShopMgtDocument::WriteNotesToRO(BOOL* written) {
    *written = FALSE;
    CROWInfo* notes = Section(kROWRONotes);
    // A first pass looks for work, so a save without note changes never opens the partner's line
    // items. A note of blanks alone passes this test but is skipped after trimming below.
    bool pending = !m_removedNotes.empty();
    if (notes)
        for (const auto& item : notes->Items)
            if (auto* note = dynamic_cast<CROWNoteItem*>(item.get()))
                if ((note->NoteID == kNoPartnerId && !note->Description.IsEmpty()) ||
                    (note->NoteID != kWrittenWithoutId && note->Modified))
                    pending = true;
    if (!pending)
        return TRUE;
    CAGROLineItems reader;
    BOOL noError = TRUE;
    // Either sign of failure ends the write before any note is touched, so everything stays
    // pending for another save.
    if (!reader.Open(std::atol(m_roId), &noError) || !noError)
        return FALSE;
    BOOL result = TRUE;
    // Removed notes first, the most recently removed first; an id whose
    // write failed is kept for the next save.
    for (auto it = m_removedNotes.begin(); it != m_removedNotes.end();) {
        *written = TRUE;
        // Writing an empty text under the note's id is how a note is removed.
        if (reader.WriteNote(*it, CString(), 0)) {
            it = m_removedNotes.erase(it);
        } else {
            result = FALSE;
            ++it;
        }
    }
    if (!notes)
        return result;
    for (const auto& item : notes->Items) {
        auto* note = dynamic_cast<CROWNoteItem*>(item.get());
        if (!note)
            continue;
        auto* printable = dynamic_cast<CROWPrintableNoteItem*>(note);
        // A note without a print flag of its own counts as printed; a printable one follows its
        // flag.
        const long print = !printable || printable->PrintOnRepairOrder ? 1 : 0;
        long id = 0;
        CString text = note->Description;
        text.Trim();
        if (note->NoteID == kNoPartnerId && text.IsEmpty())
            continue; // a row left empty is no note for the partner
        // Chooses the id to write under: 0 asks for a new note, while a modified note 42 goes out
        // under 42. Unmodified notes are skipped, and so is a note still waiting for its id, even
        // if it was edited meanwhile.
        if (note->NoteID == kNoPartnerId)
            id = 0;
        else if (note->NoteID != kWrittenWithoutId && note->Modified)
            id = note->NoteID;
        else
            continue;
        // On failure NoteID and Modified keep their values, so the next save tries this note
        // again, and the loop goes on with the others. The text is sent untrimmed; trimming served
        // the empty test alone.
        if (!reader.WriteNote(id, note->Description, print)) {
            result = FALSE;
            continue;
        }
        // Written: a later save before the refresh does not write it again.
        *written = TRUE;
        if (id == 0)
            note->NoteID = kWrittenWithoutId;
        note->Modified = false;
    }
    return result;
}

// Writes a single note that already has a partner id; new notes have to go through WriteNotesToRO.
// Modified is left as it is, so a note marked modified is written again by the next save.
BOOL CAGShopMgtDocument::WriteNoteToRO(CROWPrintableNoteItem& note) {
    if (note.NoteID == kNoPartnerId || note.NoteID == kWrittenWithoutId)
        return FALSE;
    CAGROLineItems reader;
    BOOL noError = TRUE;
    if (!reader.Open(std::atol(m_roId), &noError) || !noError)
        return FALSE;
    return reader.WriteNote(note.NoteID, note.Description, note.PrintOnRepairOrder ? 1 : 0);
}

BOOL CAGShopMgtDocument::WriteVehicleToRO(BOOL* written) {
    *written = FALSE;
    // ModifyVehicle clears this flag and a successful update sets it again. After a failure it
    // stays FALSE, so each later save retries the vehicle.
    if (m_vehicleWritten)
        return TRUE;
    IAGROBrowserLink* link = BrowserLink();
    CROItemTree* tree = link ? link->GetROItemTree() : nullptr;
    if (!tree)
        return FALSE;
    link->SelectRO(std::atol(m_roId));
    // Items 7 and 8 are the odometer readings, by the order in CaptionIds; a blank one converts to
    // 0. License (6) and VIN (5) follow the same order below.
    const long odometerIn = std::atol(GetVehicleItem(7));
    const long odometerOut = std::atol(GetVehicleItem(8));
    if (!tree->UpdateROVehicle(m_serviceInfo.YearId, m_serviceInfo.MakeId, m_serviceInfo.ModelId,
                               m_serviceInfo.BodyStyleId, m_serviceInfo.EngineId, odometerIn,
                               odometerOut, GetVehicleItem(6), GetVehicleItem(5)))
        return FALSE;
    link->OnIdleRefresh();
    UpdateDeviceToolbars();
    m_vehicleWritten = TRUE;
    *written = TRUE;
    return TRUE;
}

// Lets the user change the RO's vehicle and returns TRUE when the change was taken into the
// document. Cancelling, changing nothing and having no item tree all give FALSE. *idsChanged is
// TRUE only when one of the compared ids differs, so a new odometer reading or license alone
// leaves it FALSE.
BOOL CAGShopMgtDocument::ModifyVehicle(BOOL* idsChanged) {
    if (idsChanged)
        *idsChanged = FALSE;
    IAGROBrowserLink* link = BrowserLink();
    CROItemTree* tree = link ? link->GetROItemTree() : nullptr;
    if (!tree)
        return FALSE;
    CROItemVehicleListSource source(tree);
    CModifyVehicleDlg dialog(&source, MainWindow());
    dialog.SetYear(m_serviceInfo.Year);
    dialog.m_nYearId = m_serviceInfo.YearId;
    dialog.m_nMakeId = m_serviceInfo.MakeId;
    dialog.m_nModelId = m_serviceInfo.ModelId;
    dialog.m_nModelSecondId = m_serviceInfo.GenericModelId;
    dialog.m_nBodyStyleId = m_serviceInfo.BodyStyleId;
    dialog.m_nEngineId = m_serviceInfo.EngineId;
    dialog.SetLicense(GetVehicleItem(6));
    dialog.m_nOdometerIn = std::atoi(GetVehicleItem(7));
    dialog.m_nOdometerOut = std::atoi(GetVehicleItem(8));
    dialog.SetVIN(GetVehicleItem(5));
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The reading as text, for comparison with the section's item: 41200 gives "41200", and a
    // negative reading counts as blank.
    const CString odometerIn = dialog.m_nOdometerIn < 0 ? CString() : [&] {
        CString t;
        t.Format("%d", dialog.m_nOdometerIn);
        return t;
    }();
    const CString odometerOut = dialog.m_nOdometerOut < 0 ? CString() : [&] {
        CString t;
        t.Format("%d", dialog.m_nOdometerOut);
        return t;
    }();
    // The second model id is not compared, though it is stored below with the rest.
    if (dialog.m_nYearId != m_serviceInfo.YearId || dialog.m_nMakeId != m_serviceInfo.MakeId ||
        dialog.m_nModelId != m_serviceInfo.ModelId ||
        dialog.m_nBodyStyleId != m_serviceInfo.BodyStyleId ||
        dialog.m_nEngineId != m_serviceInfo.EngineId) {
        if (idsChanged)
            *idsChanged = TRUE;
        // The RO's saved view too: the save that follows would keep it for
        // the new vehicle while the viewer waits to load that one.
        ForgetServiceTopics(*link, std::atoi(GetDocumentRONumber()));
    } else if (odometerIn == GetVehicleItem(7) && odometerOut == GetVehicleItem(8) &&
               dialog.GetLicense() == GetVehicleItem(6) && dialog.GetVIN() == GetVehicleItem(5)) {
        // Nothing differs, so the document is not marked modified and no save is posted.
        return FALSE;
    }
    m_serviceInfo.YearId = dialog.m_nYearId;
    m_serviceInfo.MakeId = dialog.m_nMakeId;
    m_serviceInfo.ModelId = dialog.m_nModelId;
    m_serviceInfo.GenericModelId = dialog.m_nModelSecondId;
    m_serviceInfo.BodyStyleId = dialog.m_nBodyStyleId;
    m_serviceInfo.EngineId = dialog.m_nEngineId;
    m_serviceInfo.Year = dialog.GetYear();
    m_serviceInfo.Make = dialog.GetMake();
    m_serviceInfo.Model = dialog.GetModel();
    m_serviceInfo.BodyStyle = dialog.GetBodyStyle();
    m_serviceInfo.Engine = dialog.GetEngine();
    SetVehicleItems(m_serviceInfo.Year, m_serviceInfo.Make, m_serviceInfo.Model,
                    m_serviceInfo.BodyStyle, m_serviceInfo.Engine, dialog.m_nOdometerIn,
                    dialog.m_nOdometerOut, dialog.GetLicense(), dialog.GetVIN());
    UpdateDeviceToolbars();
    SetModifiedFlag(TRUE);
    // Must be FALSE by the time the save runs, or WriteVehicleToRO would take the vehicle as
    // already written.
    m_vehicleWritten = FALSE;
    // The change goes to the partner with the save that follows at once.
    PostToMainFrame(ID_FILE_SAVE);
    return TRUE;
}

// Puts the vehicle into the section's items by position. Missing items are skipped, so the result
// is FALSE only when there is no vehicle section.
BOOL CAGShopMgtDocument::SetVehicleItems(const CString& year, const CString& make,
                                         const CString& model, const CString& bodyStyle,
                                         const CString& engine, long odometerIn, long odometerOut,
                                         const CString& license, const CString& vin) {
    CROWInfo* vehicle = Section(kROWVehicle);
    if (!vehicle)
        return FALSE;
    SetVehicleFields(year, make, model, bodyStyle, engine);
    if (CROWItem* item = vehicle->GetItemAt(5))
        item->Description = vin;
    if (CROWItem* item = vehicle->GetItemAt(6))
        item->Description = license;
    // The count is checked first because the item is used without a null test.
    if (vehicle->GetItemCount() > 7)
        vehicle->GetItemAt(7)->Description.Format("%ld", odometerIn);
    if (vehicle->GetItemCount() > 8)
        vehicle->GetItemAt(8)->Description.Format("%ld", odometerOut);
    return TRUE;
}

// Null also when the document's view is of another class; StoreServiceTopic then stores nothing.
CServiceInfoSource* CAGShopMgtDocument::ServiceInfoPage() const {
    auto* view = dynamic_cast<CAGShopMgtView*>(GetKelvarinView());
    return view ? view->GetServiceInfoPage() : nullptr;
}

BOOL CAGShopMgtDocument::StoreServiceTopic() {
    CServiceInfoSource* page = ServiceInfoPage();
    IAGROBrowserLink* link = BrowserLink();
    // atoi gives 0 for an empty or non-numeric RO number, and the test below refuses it, so such
    // documents do not share an entry under key 0.
    const long key = std::atoi(GetDocumentRONumber());
    if (!page || !link || key <= 0)
        return FALSE;
    const CString state = page->GetServiceHistoryText();
    // A viewer without state leaves the topic saved earlier in place.
    if (state.IsEmpty())
        return FALSE;
    CROCrossRefMap& map = link->GetCrossRefMap();
    auto found = map.find(key);
    if (found == map.end()) {
        // A new entry starts with blank topics, so the comparison below reports it as changed.
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        entry->RONumber = key;
        found = map.emplace(key, std::move(entry)).first;
    }
    CROCrossReferenceEntry& entry = *found->second;
    // Worked out before the assignments overwrite the old topics. The entry ends with one topic,
    // the repair topic, so leftovers in the other two count as a change as well.
    const BOOL changed = entry.RepairTopic != state || !entry.TSBTopic.IsEmpty() ||
                         !entry.MaintenanceTopic.IsEmpty();
    entry.RepairTopic = state;
    entry.TSBTopic.Empty();
    entry.MaintenanceTopic.Empty();
    return changed;
}

// TRUE with an empty topic means that the browser is there but has nothing saved for this RO. Only
// RepairTopic is read, the field StoreServiceTopic fills.
BOOL CAGShopMgtDocument::GetStoredServiceTopic(CString& topic) const {
    topic.Empty();
    IAGROBrowserLink* link = BrowserLink();
    if (!link)
        return FALSE;
    CROCrossRefMap& map = link->GetCrossRefMap();
    auto found = map.find(std::atoi(GetDocumentRONumber()));
    if (found != map.end() && found->second)
        topic = found->second->RepairTopic;
    return TRUE;
}
