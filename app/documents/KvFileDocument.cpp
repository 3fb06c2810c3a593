#include "KvFileDocument.h"

#include "EvnXmlReader.h"
#include "OpenFileDocuments.h"
#include "TabbedDocumentView.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"

#include <algorithm>

namespace {

// Where the default DezaveDire and Tech Notes sections sit in a new document.
constexpr size_t kDefaultDezaveDireAt = 7, kDefaultTechNotesAt = 8;

void ShowContentInvalid() {
    AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK | MB_ICONERROR);
}

CROWInfo* FirstOfType(CROWInfoArray& sections, int type) {
    for (auto& section : sections)
        if (section->Type == type)
            return section.get();
    return nullptr;
}

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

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

void AddFields(CROWInfo& section, const CStringArray& names, const CStringArray* values = nullptr) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        auto item = std::make_unique<CROWItem>();
        item->Name = names[i];
        if (values && i < values->GetSize())
            item->Description = (*values)[i];
        section.AppendItem(std::move(item));
    }
}

void AddField(CROWInfo& section, UINT captionId, const CString& value) {
    auto item = std::make_unique<CROWItem>();
    item->Name = Loaded(captionId);
    item->Description = value;
    section.AppendItem(std::move(item));
}

// The current user as the user list keeps it, else the current-user record.
CUserInfo CurrentUser(CKelvarinSettings& settings) {
    CUserInfo current;
    if (!settings.ReadCurrentUserID(current))
        settings.GetGenericUser(current);
    CUserInfoArray users;
    settings.GetUserList(users);
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        if (users[i].m_nUserID == current.m_nUserID)
            return users[i];
    return current;
}

bool HeldByAnother(LPCTSTR path) {
    HANDLE file =
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

} // namespace

CString GetVehicleFieldCaption(int index) {
    static const UINT ids[] = {IDS_KV_FIELD_YEAR, IDS_KV_FIELD_MAKE, IDS_KV_FIELD_MODEL,
                               IDS_KV_FIELD_BODY_STYLE, IDS_KV_FIELD_ENGINE};
    return index >= 0 && index < 5 ? Loaded(ids[index]) : CString();
}

CKvFileDocument::CKvFileDocument() {
    CreateDefaultSections();
}

CKvFileDocument::~CKvFileDocument() {
    ForgetKey();
}

void CKvFileDocument::CreateDefaultSections() {
    m_sections.clear();
    CKelvarinSettings* settings = GetAppSettings();
    CStringArray names, values;

    auto ro = NewSection(kROWRepairOrder, true);
    if (settings && settings->GetROBrowserROInfoFields(names))
        AddFields(*ro, names);
    m_sections.push_back(std::move(ro));

    auto vehicle = NewSection(kROWVehicle, true);
    names.RemoveAll();
    if (!settings || !settings->GetROBrowserVehicleFields(names)) {
        names.RemoveAll();
        for (int i = 0; i < 3; ++i)
            names.Add(GetVehicleFieldCaption(i));
        if (settings)
            settings->SetROBrowserVehicleFields(names);
    }
    AddFields(*vehicle, names);
    m_sections.push_back(std::move(vehicle));

    m_sections.push_back(NewSection(kROWSymptoms, true));
    m_sections.push_back(NewSection(kROWRONotes, true));

    auto customer = NewSection(kROWCustomer, true);
    names.RemoveAll();
    if (settings && settings->GetROBrowserCustomerFields(names))
        AddFields(*customer, names);
    m_sections.push_back(std::move(customer));

    auto technician = NewSection(kROWTechnician, false);
    CUserInfo user = settings ? CurrentUser(*settings) : CUserInfo();
    AddField(*technician, IDS_KV_FIELD_LAST_NAME, user.m_strLastName);
    AddField(*technician, IDS_KV_FIELD_FIRST_NAME, user.m_strFirstName);
    AddField(*technician, IDS_KV_FIELD_USER_ID, user.m_strTechNumber);
    m_sections.push_back(std::move(technician));

    auto shop = NewSection(kROWShopInfo, false);
    names.RemoveAll();
    if (settings && settings->GetROBrowserShopInfo(names, values))
        AddFields(*shop, names, &values);
    m_sections.push_back(std::move(shop));

    m_sections.push_back(NewSection(kROWDezaveDire, true));
    m_sections.push_back(NewSection(kROWTechNotes, true));
}

void CKvFileDocument::SetModifiedFlag(BOOL modified) {
    if (m_bReadOnlyWarningPending) {
        m_bReadOnlyWarningPending = FALSE;
        AfxMessageBox(IDS_EVN_MODIFY_READ_ONLY, MB_OK | MB_ICONWARNING);
    }
    CKelvarinDocArchDoc::SetModifiedFlag(modified);
}

BOOL CKvFileDocument::OnNewDocument() {
    return CKelvarinDocArchDoc::OnNewDocument() && m_storage.CreateScratchStorage();
}

BOOL CKvFileDocument::OnOpenDocument(LPCTSTR path) {
    return OpenEventFile(path);
}

BOOL CKvFileDocument::OpenEventFile(LPCTSTR path) {
    // Open documents are known by their full path: only the same file
    // brings its open document forward, whatever the file is called.
    CString key = NormalizeDocumentKey(path);
    if (auto* app = dynamic_cast<IOpenFileDocuments*>(AfxGetApp())) {
        if (app->IsShopDocumentInOpenList(key)) {
            app->ActivateOpenDocument(key, TRUE);
            return FALSE;
        }
        if (app->IsFileInOpenList(key)) {
            app->ActivateOpenDocument(key, FALSE);
            return FALSE;
        }
    }
    if (!FileExists(path)) {
        CString text;
        text.Format(IDS_EVN_FILE_GONE, path);
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // A file another program holds cannot be checked; opening it tells the
    // user who has it.
    CString ignored;
    if ((!CEventStorage::IsValidEvnFile(path, ignored) && !HeldByAnother(path)) ||
        !LoadFile(path)) {
        // Another holder was told about already.
        if (!m_storage.OpenLocked)
            ShowContentInvalid();
        return FALSE;
    }
    SetFileKey(path);
    CKelvarinDocArchDoc::SetModifiedFlag(FALSE);
    const DWORD attributes = ::GetFileAttributes(path);
    m_bReadOnlyWarningPending =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    return TRUE;
}

bool CKvFileDocument::LoadFile(LPCTSTR path) {
    if (!m_storage.Open(path, true))
        return false;
    CRecordItemList records;
    for (int i = 0; i < m_storage.GetRecordInfoCount(); ++i) {
        CRecordItemInfo header = *m_storage.GetRecordInfoAt(i);
        header.State = kRecordStored;
        records.Add(std::make_unique<CRecordItem>(header));
    }
    if (!m_storage.CreateScratchStorage())
        return false;
    CEvnXmlReader reader;
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    if (!m_storage.OpenFileStream(evnfile::kROBrowser, stream.put()) ||
        FAILED(reader.LoadROBrowserXml(stream.get(), sections)))
        return false;
    // Files written before the DezaveDire and Tech Notes sections existed
    // get them empty at the end.
    const std::pair<int, size_t> added[] = {{kROWDezaveDire, kDefaultDezaveDireAt},
                                            {kROWTechNotes, kDefaultTechNotesAt}};
    for (const auto& [type, at] : added)
        if (!FirstOfType(sections, type) && at < m_sections.size())
            sections.push_back(std::make_unique<CROWInfo>(*m_sections[at]));
    CDocumentPersistence layout = m_layout;
    if (!m_storage.OpenFileStream(evnfile::kDocumentPersistence, stream.put()) ||
        FAILED(reader.LoadDocumentPersistenceXml(stream.get(), layout)))
        return false;
    m_records = std::move(records);
    m_sections = std::move(sections);
    m_layout = layout;
    NormalizeListSections();
    return true;
}

void CKvFileDocument::NormalizeListSections() {
    const std::pair<int, UINT> lists[] = {{kROWSymptoms, IDS_EVN_SYMPTOM_LABEL},
                                          {kROWRONotes, IDS_EVN_NOTE_LABEL}};
    for (const auto& [type, labelId] : lists) {
        const CString label = Loaded(labelId);
        for (auto& section : m_sections) {
            if (section->Type != type)
                continue;
            int number = 0;
            for (auto it = section->Items.begin(); it != section->Items.end();) {
                CString value = (*it)->Description;
                value.TrimRight(' ');
                value.TrimLeft(' ');
                if (value.IsEmpty()) {
                    it = section->Items.erase(it);
                    continue;
                }
                (*it)->Name.Format("%s %d", static_cast<LPCSTR>(label), ++number);
                ++it;
            }
        }
    }
}

void CKvFileDocument::CollectLayout() {
    CommitROViewer();
    GetDiagnosticsPage()->SaveRecords(); // a record that could not save keeps its last state
    // The diagnostics tab's panes and columns as they are now.
    if (auto* page =
            dynamic_cast<IDiagnosticsLayoutSource*>(GetDiagnosticsPage()->GetRecordList())) {
        const CDiagnosticsLayoutValues values = page->GetLayout();
        m_layout.ListPaneHeight = values.listHeight;
        m_layout.NotesPaneHeight = values.notesHeight;
        int* widths[] = {&m_layout.RecordTypeColumnWidth, &m_layout.OriginColumnWidth,
                         &m_layout.TimestampColumnWidth, &m_layout.TechnicianColumnWidth,
                         &m_layout.NotesColumnWidth};
        for (int i = 0; i < CDiagnosticsLayoutValues::kWidths; ++i)
            *widths[i] = values.columnWidths[i];
        m_layout.ActiveRecordIndex = values.activeRecord;
        m_layout.ResultsListPaneVisible = values.listVisible;
        m_layout.RecordNotesPaneVisible = values.notesVisible;
    }
    // The file opens again on the tab it was saved on.
    if (auto* view = dynamic_cast<ITabbedDocumentView*>(GetKelvarinView()))
        if (const int tab = view->GetSelectedTab(); tab >= 0)
            m_layout.Selection = tab;
}

std::vector<const ROWSection*> CKvFileDocument::GetSections() const {
    m_sectionView.clear();
    m_sectionView.reserve(m_sections.size());
    for (const auto& section : m_sections) {
        ROWSection view;
        view.type = section->Type;
        view.caption = section->GetCaption();
        for (const auto& item : section->Items)
            view.items.push_back(ROWItem{item->Name, item->Description});
        m_sectionView.push_back(std::move(view));
    }
    std::vector<const ROWSection*> out;
    for (const ROWSection& section : m_sectionView)
        out.push_back(&section);
    return out;
}

CString CKvFileDocument::GetEmailAddress() const {
    // An event file keeps no address of its own; the shop-management
    // documents give their customer's.
    return const_cast<CKvFileDocument*>(this)->GetCustomerEmail();
}

BOOL CKvFileDocument::GetDiagnosticsLayout(int values[8], BOOL visible[2]) const {
    const int stored[8] = {m_layout.ListPaneHeight,        m_layout.NotesPaneHeight,
                           m_layout.RecordTypeColumnWidth, m_layout.OriginColumnWidth,
                           m_layout.TimestampColumnWidth,  m_layout.TechnicianColumnWidth,
                           m_layout.NotesColumnWidth,      m_layout.ActiveRecordIndex};
    std::copy(stored, stored + 8, values);
    visible[0] = m_layout.ResultsListPaneVisible;
    visible[1] = m_layout.RecordNotesPaneVisible;
    return TRUE;
}

BOOL CKvFileDocument::RefuseReadOnlyTarget(LPCTSTR path) {
    const DWORD attributes = ::GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return FALSE;
    AfxMessageBox(IDS_EVN_TARGET_READ_ONLY, MB_OK | MB_ICONERROR);
    return TRUE;
}

BOOL CKvFileDocument::OnSaveDocument(LPCTSTR path) {
    if (RefuseReadOnlyTarget(path))
        return FALSE;
    CollectLayout();
    return WriteEventFile(path, kEvnEventFile, nullptr);
}

BOOL CKvFileDocument::WriteEventFile(LPCTSTR path, int docType, const CServiceInfo* serviceInfo) {
    // The storage writes a temporary file and only then replaces the target,
    // trailer included: a failure leaves the old file as it was.
    if (!m_storage.Save(path, m_records, m_sections, m_layout, docType, serviceInfo))
        return FALSE;
    m_storage.Open(path, false);
    SetFileKey(path);
    CKelvarinDocArchDoc::SetModifiedFlag(FALSE);
    return CKelvarinDocArchDoc::OnSaveDocument(path);
}

void CKvFileDocument::OnCloseDocument() {
    ForgetKey();
    CKelvarinDocArchDoc::OnCloseDocument();
}

int CKvFileDocument::AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream) {
    CRecordLock lock(m_recordMutex);
    if (!m_storage.CreateRecordStream(header, stream.put()))
        return -1;
    return CKelvarinDocArchDoc::AddRecordItem(header, stream);
}

bool CKvFileDocument::DeleteRecordItem(int id) {
    CRecordLock lock(m_recordMutex);
    CRecordItem* item = m_records.Find(id);
    if (!item || !m_storage.DeleteRecordStream(item->StreamName))
        return false;
    return CKelvarinDocArchDoc::DeleteRecordItem(id);
}

bool CKvFileDocument::GetRecordItemStream(int id, IStream** stream) {
    CRecordLock lock(m_recordMutex);
    if (!stream)
        return false;
    *stream = nullptr;
    CRecordItem* item = m_records.Find(id);
    if (!item)
        return false;
    if (item->Loaded)
        return CKelvarinDocArchDoc::GetRecordItemStream(id, stream);
    kvcom::com_ptr<IStream> opened;
    if (!m_storage.OpenRecordStream(item->StreamName, opened.put(), false) || !opened)
        return false;
    item->SetData(opened.get());
    item->GetData(stream);
    return *stream != nullptr;
}

void CKvFileDocument::SetFileKey(LPCTSTR path) {
    CString key = NormalizeDocumentKey(path);
    if (key == m_fileKey)
        return;
    ForgetKey();
    m_fileKey = key;
    if (auto* app = dynamic_cast<IOpenFileDocuments*>(AfxGetApp()))
        app->AddOpenFileKey(m_fileKey);
}

void CKvFileDocument::ForgetKey() {
    if (m_fileKey.IsEmpty())
        return;
    if (auto* app = dynamic_cast<IOpenFileDocuments*>(AfxGetApp()))
        app->RemoveOpenFileKey(m_fileKey);
    m_fileKey.Empty();
}
