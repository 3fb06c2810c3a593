// Saving, write-back, the cross-reference entry and closing of the Ashgrove
// shop-management document.
#include "AGShopMgtDocument.h"

#include "AGROLineItems.h"
#include "AGShopMgtView.h"
#include "AGTSBsPage.h"
#include "ROBrowserFrame.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "dialogs/ModifyVehicleDlg.h"
#include "documents/ROWInfo.h"
#include "shell/PathFunctions.h"
#include "ROItemVehicleListSource.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr long kNoPartnerId = CROWNoteItem::kNotStored;
// A note written as new whose partner id the next refresh brings.
constexpr long kWrittenWithoutId = 0;

CWnd* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

void PostToMainFrame(UINT command) {
    if (CWnd* main = MainWindow())
        if (main->m_hWnd)
            main->PostMessage(WM_COMMAND, command, 0);
}

void UpdateDeviceToolbars() {
    if (auto* frame = dynamic_cast<IMainViewFrame*>(MainWindow()))
        frame->UpdateDeviceToolbars();
}

bool IsDeviceName(const CString& name) {
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    CString upper = name;
    upper.MakeUpper();
    upper.TrimRight(' ');
    for (const char* device : devices)
        if (upper == device)
            return true;
    return upper.GetLength() == 4 && (upper.Left(3) == "COM" || upper.Left(3) == "LPT") &&
           std::isdigit(static_cast<unsigned char>(upper[3]));
}

} // namespace

CString CAGShopMgtDocument::BuildROFilePath(const CString& directory, const CString& roNumber) {
    // The number comes from the partner's data: nothing of it may reach
    // another folder, a drive or a device.
    CString name;
    for (int i = 0; i < roNumber.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(roNumber[i]);
        if (std::isalnum(c) || c == ' ' || c == '_' || c == '-')
            name += static_cast<char>(c);
    }
    name.Trim();
    if (name.IsEmpty() || IsDeviceName(name) || directory.IsEmpty())
        return CString();
    CString folder = directory;
    if (folder.Right(1) != "\\" && folder.Right(1) != "/")
        folder += "\\";
    const CString path = folder + name + ".evn";
    char full[MAX_PATH] = {}, base[MAX_PATH] = {};
    if (!::GetFullPathNameA(path, MAX_PATH, full, nullptr) ||
        !::GetFullPathNameA(folder, MAX_PATH, base, nullptr))
        return CString();
    CString fullPath = full, basePath = base;
    if (fullPath.GetLength() <= basePath.GetLength() ||
        fullPath.Left(basePath.GetLength()).CompareNoCase(basePath) != 0 ||
        fullPath.Mid(basePath.GetLength()).FindOneOf("\\/") >= 0)
        return CString();
    return path;
}

BOOL CAGShopMgtDocument::AskOverwrite(const CString& path) {
    CString text;
    text.LoadString(IDS_AG_OVERWRITE_RO_FILE);
    text += "\n" + path;
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CAGShopMgtDocument::OnFileSave() {
    // The framework's save comes to DoSave, which names a new document's
    // file from its RO number.
    CShopMgtDocument::OnFileSave();
    UpdateROTitle();
}

BOOL CAGShopMgtDocument::DoSave(LPCTSTR path, BOOL replace) {
    if ((path && *path) || !replace || m_detached || m_savingAs)
        return CShopMgtDocument::DoSave(path, replace);
    auto* owner = dynamic_cast<IROBrowserOwner*>(MainWindow());
    CString directory;
    if (!owner || !owner->EnsureSaveDirectory(directory))
        return CShopMgtDocument::DoSave(path, replace);
    const CString file = BuildROFilePath(directory, m_baseRONumber);
    if (file.IsEmpty()) {
        AfxMessageBox(IDS_EVN_RO_NUMBER_MISSING, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // Refusing to overwrite the RO's existing file saves nothing.
    if (FileExists(file) && !AskOverwrite(file))
        return FALSE;
    return CShopMgtDocument::DoSave(file, replace);
}

void CAGShopMgtDocument::OnFileSaveAs() {
    m_savingAs = TRUE;
    const CString before = GetPathName();
    CShopMgtDocument::OnFileSaveAs();
    // Only a Save As that wrote its file detaches the document from the RO's
    // cross-reference entry; a cancelled one changes nothing.
    if (m_savingAs && !IsModified() && GetPathName() != before)
        m_detached = TRUE;
    m_savingAs = FALSE;
}

BOOL CAGShopMgtDocument::OnSaveDocument(LPCTSTR path) {
    const DWORD attributes = ::GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        AfxMessageBox(IDS_EVN_TARGET_READ_ONLY, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // The event file first: a save that fails leaves the partner as it was,
    // and a retry writes nothing twice.
    CollectEventFileLayout(m_layout);
    if (!WriteEventFileWith(m_storage, path, m_layout, kEvnAshgroveFile, &m_serviceInfo))
        return FALSE;
    SetRODocumentKey(NormalizeDocumentKey(path));
    BOOL notesWritten = FALSE, vehicleWritten = FALSE;
    const BOOL notesOk = WriteNotesToRO(&notesWritten);
    const BOOL vehicleOk = WriteVehicleToRO(&vehicleWritten);
    // One message whatever failed; the event file is saved either way.
    if (!notesOk || !vehicleOk)
        AfxMessageBox(IDS_AG_WRITE_BACK_FAILED, MB_OK);
    const BOOL refreshDue = notesWritten || vehicleWritten;
    if (!m_savingAs && !m_detached) {
        StoreServiceTopic();
        UpdateCrossReference(path);
    }
    if (refreshDue)
        PostToMainFrame(ID_REFRESH);
    return TRUE;
}

BOOL CAGShopMgtDocument::WriteNotesToRO(BOOL* written) {
    *written = FALSE;
    CROWInfo* notes = Section(kROWRONotes);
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
    if (!reader.Open(std::atol(m_roId), &noError) || !noError)
        return FALSE;
    BOOL result = TRUE;
    // Removed notes first, the most recently removed first; an id whose
    // write failed is kept for the next save.
    for (auto it = m_removedNotes.begin(); it != m_removedNotes.end();) {
        *written = TRUE;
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
        const long print = !printable || printable->PrintOnRepairOrder ? 1 : 0;
        long id = 0;
        CString text = note->Description;
        text.Trim();
        if (note->NoteID == kNoPartnerId && text.IsEmpty())
            continue; // a row left empty is no note for the partner
        if (note->NoteID == kNoPartnerId)
            id = 0;
        else if (note->NoteID != kWrittenWithoutId && note->Modified)
            id = note->NoteID;
        else
            continue;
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

BOOL CAGShopMgtDocument::WriteNoteToRO(CROWPrintableNoteItem& note) {
    if (note.NoteID == kNoPartnerId || note.NoteID == kWrittenWithoutId)
        return FALSE;
    CAGROLineItems reader;
    BOOL noError = TRUE;
    if (!reader.Open(std::atol(m_roId), &noError) || !noError)
        return FALSE;
    return reader.WriteNote(note.NoteID, note.Description, note.PrintOnRepairOrder ? 1 : 0);
}

void CAGShopMgtDocument::NoteRemoved(int type, int row) {
    CROWInfo* notes = Section(kROWRONotes);
    if (type != kROWRONotes || !notes || row < 0 || row >= notes->GetItemCount())
        return;
    auto* note = dynamic_cast<CROWNoteItem*>(notes->GetItemAt(row));
    if (note && note->NoteID != kNoPartnerId && note->NoteID != kWrittenWithoutId)
        m_removedNotes.push_front(note->NoteID);
}

BOOL CAGShopMgtDocument::WriteVehicleToRO(BOOL* written) {
    *written = FALSE;
    if (m_vehicleWritten)
        return TRUE;
    IAGROBrowserLink* link = BrowserLink();
    CROItemTree* tree = link ? link->GetROItemTree() : nullptr;
    if (!tree)
        return FALSE;
    link->SelectRO(std::atol(m_roId));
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
    if (dialog.m_nYearId != m_serviceInfo.YearId || dialog.m_nMakeId != m_serviceInfo.MakeId ||
        dialog.m_nModelId != m_serviceInfo.ModelId ||
        dialog.m_nBodyStyleId != m_serviceInfo.BodyStyleId ||
        dialog.m_nEngineId != m_serviceInfo.EngineId) {
        if (idsChanged)
            *idsChanged = TRUE;
        // The RO's saved view too: the save that follows would keep it for
        // the new vehicle while the viewer waits to load that one.
        ForgetServiceTopics(*link, std::atoi(m_baseRONumber));
    } else if (odometerIn == GetVehicleItem(7) && odometerOut == GetVehicleItem(8) &&
               dialog.GetLicense() == GetVehicleItem(6) && dialog.GetVIN() == GetVehicleItem(5)) {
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
    m_vehicleWritten = FALSE;
    // The change goes to the partner with the save that follows at once.
    PostToMainFrame(ID_FILE_SAVE);
    return TRUE;
}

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
    if (vehicle->GetItemCount() > 7)
        vehicle->GetItemAt(7)->Description.Format("%ld", odometerIn);
    if (vehicle->GetItemCount() > 8)
        vehicle->GetItemAt(8)->Description.Format("%ld", odometerOut);
    return TRUE;
}

void CAGShopMgtDocument::UpdateCrossReference(const CString& path) {
    // Only a real save of a document that still belongs to its RO points
    // the RO's entry at a file.
    IAGROBrowserLink* link = BrowserLink();
    if (!link || path.IsEmpty() || m_detached)
        return;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CString time = FormatCrossRefTime(now);
    const long key = std::atoi(m_baseRONumber);
    CROCrossRefMap& map = link->GetCrossRefMap();
    auto found = map.find(key);
    if (found == map.end()) {
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        entry->RONumber = key;
        found = map.emplace(key, std::move(entry)).first;
    }
    found->second->FilePath = path;
    found->second->LastUpdateTime = time;
    found->second->dropped = false;
    link->SaveCrossReference();
}

CServiceInfoSource* CAGShopMgtDocument::ServiceInfoPage() const {
    auto* view = dynamic_cast<CAGShopMgtView*>(GetKelvarinView());
    return view ? view->GetServiceInfoPage() : nullptr;
}

BOOL CAGShopMgtDocument::StoreServiceTopic() {
    CServiceInfoSource* page = ServiceInfoPage();
    IAGROBrowserLink* link = BrowserLink();
    const long key = std::atoi(m_baseRONumber);
    if (!page || !link || key <= 0)
        return FALSE;
    const CString state = page->GetServiceHistoryText();
    if (state.IsEmpty())
        return FALSE;
    CROCrossRefMap& map = link->GetCrossRefMap();
    auto found = map.find(key);
    if (found == map.end()) {
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        entry->RONumber = key;
        found = map.emplace(key, std::move(entry)).first;
    }
    CROCrossReferenceEntry& entry = *found->second;
    const BOOL changed = entry.RepairTopic != state || !entry.TSBTopic.IsEmpty() ||
                         !entry.MaintenanceTopic.IsEmpty();
    entry.RepairTopic = state;
    entry.TSBTopic.Empty();
    entry.MaintenanceTopic.Empty();
    return changed;
}

BOOL CAGShopMgtDocument::GetStoredServiceTopic(CString& topic) const {
    topic.Empty();
    IAGROBrowserLink* link = BrowserLink();
    if (!link)
        return FALSE;
    CROCrossRefMap& map = link->GetCrossRefMap();
    auto found = map.find(std::atoi(m_baseRONumber));
    if (found != map.end() && found->second)
        topic = found->second->RepairTopic;
    return TRUE;
}

BOOL CAGShopMgtDocument::CanCloseFrame(CFrameWnd* frame) {
    if (!frame)
        return FALSE;
    // The view shown last comes back at the RO's next opening, saved or
    // not; the shared file is written only when the topic changed.
    if (!m_detached && StoreServiceTopic())
        if (IAGROBrowserLink* link = BrowserLink())
            link->SaveCrossReference();
    // The cross-reference follows real saves only (the framework's close
    // test saves through OnSaveDocument when the user asks for it).
    const BOOL closes = CShopMgtDocument::CanCloseFrame(frame);
    if (closes && g_bClosingROBrowser)
        OnCloseDocument();
    return closes;
}

void CAGShopMgtDocument::OnCloseDocument() {
    CShopMgtDocument::OnCloseDocument();
}
