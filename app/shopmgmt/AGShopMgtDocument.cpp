/*
 * Holds one repair order as a list of sections, filled from the partner through the RO browser
 * link and, for a saved RO, first from its event file. Both open paths create the scratch storage,
 * take the RO id from the open-RO globals, refresh from the partner and then lock the partner's
 * sections. Later refreshes come from OnIdleRefresh and mark the document modified when partner
 * data differs. RefreshFromRO is the shared core: it compares vehicle, sections, parts and history
 * in turn, and its result decides whether a save is due.
 */
#include "AGShopMgtDocument.h"

#include "AGOpenROValues.h"
#include "AGRepairInfoPage.h"
#include "AGVehicleHistoryPage.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "documents/KvFileDocument.h"
#include "documents/OpenFileDocuments.h"
#include "mainview/KelvarinView.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include <cstdlib>

namespace {

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The vehicle section needs the extended class; the other types share the plain one. Ownership
// passes to the caller.
std::unique_ptr<CROWInfo> NewSection(int type, bool expanded) {
    std::unique_ptr<CROWInfo> section;
    if (type == kROWVehicle)
        section = std::make_unique<CROWInfoEx>();
    else
        section = std::make_unique<CROWInfo>();
    section->Type = type;
    section->ExpandedState = expanded;
    return section;
}

void AddItem(CROWInfo& section, const CString& name, const CString& value = CString()) {
    auto item = std::make_unique<CROWItem>();
    item->Name = name;
    item->Description = value;
    section.AppendItem(std::move(item));
}

// The captions of the sections the partner fills, by section type.
std::vector<UINT> CaptionIds(int type) {
    switch (type) {
    case kROWRepairOrder:
        return {IDS_KV_FIELD_RO_NUMBER, IDS_KV_FIELD_HAT,    IDS_KV_FIELD_PROMISED,
                IDS_KV_FIELD_SCHEDULED, IDS_KV_FIELD_WRITER, IDS_KV_FIELD_REFERENCE_NUMBER};
    // The order is a contract: the write-back reads these items by position through
    // GetVehicleItem, with the VIN at 5, the license at 6 and the odometer readings at 7 and 8.
    // Moving a caption here means changing those indices too.
    case kROWVehicle:
        return {IDS_KV_FIELD_YEAR,       IDS_KV_FIELD_MAKE,        IDS_KV_FIELD_MODEL,
                IDS_KV_FIELD_BODY_STYLE, IDS_KV_FIELD_ENGINE,      IDS_KV_FIELD_VIN,
                IDS_KV_FIELD_LICENSE,    IDS_KV_FIELD_ODOMETER_IN, IDS_KV_FIELD_ODOMETER_OUT};
    case kROWCustomer:
        return {IDS_KV_FIELD_LAST_NAME, IDS_KV_FIELD_FIRST_NAME, IDS_KV_FIELD_STREET,
                IDS_KV_FIELD_CITY,      IDS_KV_FIELD_STATE,      IDS_KV_FIELD_ZIP_CODE,
                IDS_KV_FIELD_PHONE_1,   IDS_KV_FIELD_PHONE_2,    IDS_KV_FIELD_EMAIL_ADDRESS};
    case kROWShopInfo:
        return {IDS_KV_FIELD_SHOP_NAME, IDS_KV_FIELD_STREET,   IDS_KV_FIELD_CITY,
                IDS_KV_FIELD_STATE,     IDS_KV_FIELD_ZIP_CODE, IDS_KV_FIELD_PHONE_NUMBER};
    // A type without captions yields an empty list, so FillCaptions leaves such a section without
    // items.
    default:
        return {};
    }
}

// Drops the old items together with their values, so a section rebuilt this way stays blank until
// a refresh fills it.
void FillCaptions(CROWInfo& section) {
    section.RemoveAllItems();
    for (UINT id : CaptionIds(section.Type))
        AddItem(section, Loaded(id));
}

// Tests whether a loaded section still has the expected captions in the expected order. The size
// is compared first, which keeps ids[i++] in range in the loop. Names are compared with the
// currently loaded strings, so a file with differently worded captions counts as a mismatch.
bool HasCaptionLayout(const CROWInfo& section) {
    const std::vector<UINT> ids = CaptionIds(section.Type);
    if (section.Items.size() != ids.size())
        return false;
    size_t i = 0;
    for (const auto& item : section.Items)
        if (item->Name != Loaded(ids[i++]))
            return false;
    return true;
}

} // namespace

CAGShopMgtDocument::CAGShopMgtDocument() {
    // With -1 as the start, even a partner id of 0 differs from the stored one at the first
    // RefreshVehicle and is recorded as a change.
    m_serviceInfo.YearId = m_serviceInfo.MakeId = m_serviceInfo.ModelId = -1;
    m_serviceInfo.GenericModelId = m_serviceInfo.BodyStyleId = m_serviceInfo.EngineId = -1;
    CreateSections();
    MapUpdate(ID_TECH_NOTES, &CAGShopMgtDocument::OnUpdateTechNotes);
}

CAGShopMgtDocument::~CAGShopMgtDocument() = default;

void CAGShopMgtDocument::OnUpdateTechNotes(CCmdUI* ui) {
    // Both conditions must hold: the RO was opened with list value 1, and the last fill of the
    // parts-and-labor page gave at least one row.
    ui->Enable(m_openedFromBrowseList == 1 && m_hasPartsAndLabor);
}

CString CAGShopMgtDocument::CaptionEmail() {
    return Loaded(IDS_KV_FIELD_EMAIL_ADDRESS);
}

void CAGShopMgtDocument::CreateSections() {
    m_sections.clear();
    // Position matters as well as type: RefreshFromRO takes the first seven entries as the
    // partner's sections, so the last two must stay at the end. The flag is the initial expanded
    // state.
    const std::pair<int, bool> order[] = {
        {kROWRepairOrder, true}, {kROWVehicle, true},    {kROWSymptoms, true},
        {kROWRONotes, true},     {kROWCustomer, false},  {kROWTechnician, false},
        {kROWShopInfo, false},   {kROWDezaveDire, true}, {kROWTechNotes, true}};
    for (const auto& [type, expanded] : order) {
        auto section = NewSection(type, expanded);
        FillCaptions(*section);
        // CaptionIds has no list for the technician, so the items are added here with the current
        // user's data. Without settings the captions still appear, with blank values.
        if (type == kROWTechnician) {
            CKelvarinSettings* settings = GetAppSettings();
            const CUserInfo user = settings ? CurrentUserEntry(*settings) : CUserInfo();
            AddItem(*section, Loaded(IDS_KV_FIELD_LAST_NAME), user.m_strLastName);
            AddItem(*section, Loaded(IDS_KV_FIELD_FIRST_NAME), user.m_strFirstName);
            AddItem(*section, Loaded(IDS_KV_FIELD_USER_ID), user.m_strTechNumber);
        }
        m_sections.push_back(std::move(section));
    }
}

CROWInfo* CAGShopMgtDocument::Section(int type) const {
    return FindSection(type);
}

// The first item with the caption wins. A missing section, a missing caption and a blank value all
// give the same empty string, so a caller cannot tell them apart.
CString CAGShopMgtDocument::GetSectionValue(const CString& caption, int type) const {
    if (const CROWInfo* section = Section(type))
        for (const auto& item : section->Items)
            if (item->Name == caption)
                return item->Description;
    return CString();
}

// Reads by position in the vehicle caption list; a missing section or item gives an empty string.
CString CAGShopMgtDocument::GetVehicleItem(int index) const {
    const CROWInfo* vehicle = Section(kROWVehicle);
    const CROWItem* item = vehicle ? vehicle->GetItemAt(index) : nullptr;
    return item ? item->Description : CString();
}

std::vector<const ROWSection*> CAGShopMgtDocument::GetSections() const {
    return BuildSectionView(m_sectionView);
}

BOOL CAGShopMgtDocument::GetDiagnosticsLayout(int values[8], BOOL visible[2]) const {
    CopyDiagnosticsLayout(m_layout, values, visible);
    return TRUE;
}

void CAGShopMgtDocument::JoinOpenROList(const CString& roKey) {
    // The browser brings this document forward by its RO number from now on.
    if (!roKey.IsEmpty())
        SetRONumber(roKey);
}

BOOL CAGShopMgtDocument::OnNewDocument() {
    if (!CShopMgtDocument::OnNewDocument() || !m_storage.CreateScratchStorage())
        return FALSE;
    // The id must be taken over before RefreshFromRO, which converts m_roId to the handle it
    // selects.
    m_roId = g_strOpenROId;
    m_openedFromBrowseList = g_nOpenROList;
    BOOL changed = FALSE;
    RefreshFromRO(FALSE, &changed);
    UpdateRONumber();
    LockPartnerSections();
    // The number the partner delivered goes first; the one handed over by the browser serves when
    // the refresh brought none, for example without a link.
    JoinOpenROList(m_baseRONumber.IsEmpty() ? g_strOpenRONumber : m_baseRONumber);
    UpdateROTitle();
    return TRUE;
}

BOOL CAGShopMgtDocument::OnOpenDocument(LPCTSTR path) {
    if (!m_storage.CreateScratchStorage())
        return FALSE;
    // Another document holding the file (opened from disk, or this RO's
    // document under another number) comes forward; this one opens nothing.
    const CString key = NormalizeDocumentKey(path);
    // Done before anything is loaded, so one file does not end up in two documents. FALSE here
    // means that another document took over, not that the file is bad.
    if (ActivateDocumentHoldingFile(key))
        return FALSE;
    m_roId = g_strOpenROId;
    m_openedFromBrowseList = g_nOpenROList;
    if (!LoadEventFile(path)) {
        if (IShopMgtFrame* frame = GetShopMgtFrame())
            frame->ShowNoDocumentToolbars();
        return FALSE;
    }
    SetRODocumentKey(key);
    // Must come before the refresh: a section with another layout is emptied to bare captions, and
    // the refresh then fills in the values.
    const BOOL rebuilt = CheckSectionLayouts();
    UpdateRONumber();
    BOOL changed = FALSE;
    RefreshFromRO(FALSE, &changed);
    // Calls the base class directly because this class's SetModifiedFlag would spend the one
    // read-only warning even on a call that clears the flag.
    CKelvarinDocArchDoc::SetModifiedFlag(FALSE);
    // A freshly opened file counts as modified when the partner's data differs from it or a layout
    // was rebuilt, since the file on disk is then out of date. For a read-only file this is where
    // the warning appears.
    if (changed || rebuilt)
        SetModifiedFlag(TRUE);
    LockPartnerSections();
    JoinOpenROList(GetSectionValue(Loaded(IDS_KV_FIELD_RO_NUMBER), kROWRepairOrder));
    UpdateRONumber();
    return TRUE;
}

BOOL CAGShopMgtDocument::LoadEventFile(LPCTSTR path) {
    CString ignored;
    // A file held by another program gets past this test even when the validity check refuses it,
    // so that the load is still tried and the storage can report the lock.
    const bool valid = CEventStorage::IsValidEvnFile(path, ignored) || IsFileHeldByAnother(path);
    if (!valid || !LoadEventFileContent(m_storage, path, m_layout)) {
        // A file another program holds was reported by the storage already.
        if (!m_storage.OpenLocked)
            AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK);
        return FALSE;
    }
    const DWORD attributes = ::GetFileAttributes(path);
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the read-only test, so it is ruled
    // out first.
    m_readOnlyFile =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    kvcom::com_ptr<IStream> stream;
    if (m_storage.OpenFileStream(evnfile::kServiceInfo, stream.put())) {
        CEvnXmlReader reader;
        // The XML is read into a copy, so a reader that fails halfway leaves m_serviceInfo as it
        // was. A missing or unreadable stream does not fail the open.
        CServiceInfo info = m_serviceInfo;
        if (SUCCEEDED(reader.LoadServiceInfoXml(stream.get(), info)))
            m_serviceInfo = info;
    }
    // Set after the content has loaded, so a refused file does not become the document's path;
    // TRUE also puts it on the recent-file list.
    SetPathName(path, TRUE);
    return TRUE;
}

BOOL CAGShopMgtDocument::CheckSectionLayouts() {
    BOOL rebuilt = FALSE;
    // These are the four types for which CaptionIds has a list; for others an empty list would
    // make filled sections look wrong.
    for (int type : {kROWVehicle, kROWRepairOrder, kROWCustomer, kROWShopInfo}) {
        CROWInfo* section = Section(type);
        if (!section || HasCaptionLayout(*section))
            continue;
        FillCaptions(*section);
        rebuilt = TRUE;
    }
    return rebuilt;
}

void CAGShopMgtDocument::LockPartnerSections() {
    for (auto& section : m_sections) {
        // RO Notes, DezaveDire and Tech Notes keep their edits and menus; the rest belong to the
        // partner.
        if (section->Type == kROWRONotes || section->Type == kROWDezaveDire ||
            section->Type == kROWTechNotes)
            continue;
        section->Editable = false;
        section->HasContextMenu = false;
    }
}

void CAGShopMgtDocument::UpdateROTitle() {
    UpdateTitle();
    // A document without a file shows the RO number as its title; one with a path keeps what
    // UpdateTitle gave it.
    if (GetPathName().IsEmpty() && !m_baseRONumber.IsEmpty())
        SetTitle(m_baseRONumber);
}

void CAGShopMgtDocument::UpdateRONumber() {
    m_baseRONumber = GetSectionValue(Loaded(IDS_KV_FIELD_RO_NUMBER), kROWRepairOrder);
}

// Brings the document up to the partner's state; the result and *changed carry the same value. The
// open paths pass FALSE for expandChanged and fill all partner sections quietly. The idle refresh
// passes TRUE, which leaves the technician section alone and expands the sections that changed.
// Without a link nothing is touched.
BOOL CAGShopMgtDocument::RefreshFromRO(BOOL expandChanged, BOOL* changed) {
    BOOL anyChange = FALSE;
    IAGROBrowserLink* link = BrowserLink();
    if (!link) {
        if (changed)
            *changed = FALSE;
        return FALSE;
    }
    const long handle = std::atol(m_roId);
    if (RefreshVehicle(handle))
        anyChange = TRUE;
    // RefreshVehicle gives up before selecting the RO when there is no item tree, so the RO is
    // selected here again for the section refresh.
    link->SelectRO(handle);
    CROViewerPageTab* page = GetROViewerPage();
    BOOL someSection = FALSE;
    const size_t count = std::min<size_t>(7, m_sections.size());
    for (size_t i = 0; i < count; ++i) {
        CROWInfo* section = m_sections[i].get();
        if (expandChanged && section->Type == kROWTechnician)
            continue;
        BOOL sectionChanged = FALSE;
        link->RefreshROSection(section, &sectionChanged);
        if (!sectionChanged)
            continue;
        someSection = TRUE;
        // A change in the technician section alone does not make the document modified.
        if (section->Type != kROWTechnician)
            anyChange = TRUE;
        if (expandChanged && page)
            page->ExpandSection(section->Type);
    }
    if (expandChanged && someSection && page)
        page->OnRelayout();
    RefreshPartsAndLabor();
    RefreshVehicleHistory(expandChanged);
    // Empties the list WriteNotesToRO works from, so a removal must have been written before a
    // refresh to reach the partner.
    m_removedNotes.clear();
    UpdateRONumber();
    UpdateROTitle();
    if (changed)
        *changed = anyChange;
    return anyChange;
}

// Finds the view's first page of the given class. Null covers a missing view as well as a missing
// page, and the callers then skip their step.
template <class Page> Page* CAGShopMgtDocument::FindPage() const {
    auto* view = dynamic_cast<CKelvarinView*>(GetKelvarinView());
    if (!view)
        return nullptr;
    for (int i = 0; i < view->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(view->GetPage(i)))
            return page;
    return nullptr;
}

void CAGShopMgtDocument::RefreshPartsAndLabor() {
    auto* page = FindPage<CAGRepairInfoPage>();
    if (!page)
        return;
    page->FillPartsAndLabor();
    // The count is valid after the fill. Without the page the earlier value stays, and with it the
    // state of the Tech Notes command.
    m_hasPartsAndLabor = page->GetRowCount() > 0;
}

void CAGShopMgtDocument::RefreshVehicleHistory(BOOL keepExpansion) {
    // The view made the page before this document knew its RO.
    if (auto* page = FindPage<CAGVehicleHistoryPage>())
        page->Reload(keepExpansion);
}

// Compares the partner's vehicle with m_serviceInfo, takes over what differs and tells whether
// anything did. It also decides whether this is another vehicle, which is a narrower question: a
// new engine id from 12 to 15 is a change but keeps the service topics, while a new make id from 3
// to 4 clears them.
BOOL CAGShopMgtDocument::RefreshVehicle(long roHandle) {
    IAGROBrowserLink* link = BrowserLink();
    CROItemTree* tree = link ? link->GetROItemTree() : nullptr;
    if (!tree)
        return FALSE;
    // Kept before the text loop overwrites it; an empty year means no vehicle was known yet.
    const CString yearBefore = m_serviceInfo.Year;
    if (!link->SelectRO(roHandle))
        return FALSE;
    BOOL changed = FALSE;
    BOOL otherVehicle = FALSE;
    CString number;
    tree->GetROListField("RO Number", &number);
    if (number != m_baseRONumber) {
        m_baseRONumber = number;
        changed = TRUE;
    }
    // The vehicle flag marks the ids whose change means another vehicle. The year id is not among
    // them because the year's text is judged in the second loop.
    struct IdField {
        const char* caption;
        int* stored;
        bool vehicle;
    } ids[] = {{"VehYearId", &m_serviceInfo.YearId, false},
               {"VehMakeId", &m_serviceInfo.MakeId, true},
               {"VehModelId", &m_serviceInfo.ModelId, true},
               {"VehGenericModelId", &m_serviceInfo.GenericModelId, true},
               {"VehBodyStyleId", &m_serviceInfo.BodyStyleId, false},
               {"VehEngineId", &m_serviceInfo.EngineId, false}};
    for (IdField& field : ids) {
        long value = 0;
        tree->GetVehicleNumberField(field.caption, &value);
        if (value == *field.stored)
            continue;
        *field.stored = static_cast<int>(value);
        changed = TRUE;
        if (field.vehicle)
            otherVehicle = TRUE;
    }
    struct TextField {
        const char* caption;
        CString* stored;
    } texts[] = {{"Year", &m_serviceInfo.Year},
                 {"Make", &m_serviceInfo.Make},
                 {"Model", &m_serviceInfo.Model},
                 {"Body Style", &m_serviceInfo.BodyStyle},
                 {"Engine", &m_serviceInfo.Engine}};
    for (TextField& field : texts) {
        CString value;
        tree->GetVehicleField(field.caption, &value);
        if (value == *field.stored)
            continue;
        // Compares addresses, not texts, to recognize the year's row of the table.
        if (field.stored == &m_serviceInfo.Year)
            otherVehicle = TRUE;
        *field.stored = value;
        changed = TRUE;
    }
    // The service topics belonged to the vehicle the RO had before.
    if (!yearBefore.IsEmpty() && otherVehicle) {
        // Not reached when a new document gets its first vehicle, as yearBefore is empty then. The
        // saved topics are cleared in the shared cross-reference map too, which is keyed by the
        // numeric RO number.
        m_serviceInfo.ServiceHistory.Empty();
        CROCrossRefMap& map = link->GetCrossRefMap();
        auto entry = map.find(std::atoi(GetRONumber()));
        if (entry != map.end()) {
            entry->second->RepairTopic.Empty();
            entry->second->TSBTopic.Empty();
            entry->second->MaintenanceTopic.Empty();
        }
        m_vehicleChanged = TRUE;
    }
    return changed;
}

// Refreshes at once when this is the active document and the idle time has elapsed; otherwise it
// notes the refresh as pending. Without any active document it does neither.
void CAGShopMgtDocument::OnIdleRefresh() {
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    CFrameWnd* active = main ? main->GetActiveFrame() : nullptr;
    CDocument* activeDoc = active ? active->GetActiveDocument() : nullptr;
    if (!activeDoc)
        return;
    IShopMgtApp* shopApp = GetShopMgtApp();
    if (activeDoc == this && shopApp && shopApp->IsIdleTimeElapsed()) {
        CWaitCursor wait;
        BOOL changed = FALSE;
        RefreshFromRO(TRUE, &changed);
        if (changed) {
            UpdateROTitle();
            if (auto* frame = dynamic_cast<IMainViewFrame*>(main))
                frame->UpdateDeviceToolbars();
            SetModifiedFlag(TRUE);
        }
        return;
    }
    m_refreshPending = TRUE;
}

void CAGShopMgtDocument::SetModifiedFlag(BOOL modified) {
    if (m_readOnlyFile) {
        // Cleared before the message box, whose message loop could bring another call here, so the
        // warning appears once per opened file.
        m_readOnlyFile = FALSE;
        AfxMessageBox(IDS_EVN_MODIFY_READ_ONLY, MB_OK | MB_ICONWARNING);
    }
    CShopMgtDocument::SetModifiedFlag(modified);
}

// This and the next two methods work on m_storage, so they depend on the scratch storage that both
// open paths create first.
int CAGShopMgtDocument::AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream) {
    return AddStoredRecordItem(m_storage, header, stream);
}

bool CAGShopMgtDocument::GetRecordItemStream(int id, IStream** stream) {
    return GetStoredRecordItemStream(m_storage, id, stream);
}

bool CAGShopMgtDocument::DeleteRecordItem(int id) {
    return DeleteStoredRecordItem(m_storage, id);
}
