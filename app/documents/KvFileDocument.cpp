/*
 * Builds a document's default sections, loads an event file over them, and writes sections and
 * layout back through the storage member. Opening runs in a fixed order: look for a document
 * already holding the path, check that the file exists, validate and load it, then register its
 * key and note whether it is read-only. Saving refuses a read-only target, collects the layout,
 * writes, and only then moves the key. The key under which the application lists the document is
 * changed through SetFileKey and ForgetKey, so the list and the member stay in step.
 */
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

void ShowContentInvalid() {
    AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK | MB_ICONERROR);
}

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The Vehicle section needs the extended record type; code that creates one elsewhere must keep
// type and class paired the same way.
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

// Names and values pair by index. With three names and two values the third item is still added,
// its description left as constructed.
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

} // namespace

// The current user as the user list keeps it, else the current-user record.
CUserInfo CurrentUserEntry(CKelvarinSettings& settings) {
    CUserInfo current;
    // The record read here mainly supplies the ID for the search below; it is returned itself only
    // when no list entry has the same m_nUserID.
    if (!settings.ReadCurrentUserID(current))
        settings.GetGenericUser(current);
    CUserInfoArray users;
    settings.GetUserList(users);
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        if (users[i].m_nUserID == current.m_nUserID)
            return users[i];
    return current;
}

// Tries to open the file for reading while sharing everything, so the probe itself asks for no
// exclusivity. It fails with a sharing violation only if another holder denies reading; a holder
// that shares reading gives false, as does a missing file.
bool IsFileHeldByAnother(LPCTSTR path) {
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

CString GetVehicleFieldCaption(int index) {
    static const UINT ids[] = {IDS_KV_FIELD_YEAR, IDS_KV_FIELD_MAKE, IDS_KV_FIELD_MODEL,
                               IDS_KV_FIELD_BODY_STYLE, IDS_KV_FIELD_ENGINE};
    // Index 0 gives the year caption and 4 the engine caption; -1 or 5 gives an empty string
    // instead of reading past the table.
    return index >= 0 && index < 5 ? Loaded(ids[index]) : CString();
}

CKvFileDocument::CKvFileDocument() {
    CreateDefaultSections();
}

// Covers a document destroyed without OnCloseDocument; after a normal close the key is already
// empty and this does nothing.
CKvFileDocument::~CKvFileDocument() {
    ForgetKey();
}

// Replaces all sections, so pointers to earlier ones become invalid. The push order is the order
// in m_sections. Without settings the sections are still created, those filled from settings
// staying empty, except Vehicle and Technician, which have fallback fields.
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
        // Drops whatever the failed read may have left, so the fallback is exactly Year, Make and
        // Model. With settings present it is stored there too, for the next document to read.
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
    CUserInfo user = settings ? CurrentUserEntry(*settings) : CUserInfo();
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
        // Cleared before the box appears, because a message box pumps messages and a nested call
        // would otherwise show the warning again.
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
    if (ActivateDocumentHoldingFile(NormalizeDocumentKey(path)))
        return FALSE;
    if (!FileExists(path)) {
        CString text;
        text.Format(IDS_EVN_FILE_GONE, path);
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // A file another program holds cannot be checked; opening it tells the
    // user who has it.
    CString ignored;
    // A file that fails validation is loaded only if another program holds it; LoadFile then sets
    // the storage's OpenLocked state, which decides below whether the invalid-content message is
    // shown.
    if ((!CEventStorage::IsValidEvnFile(path, ignored) && !IsFileHeldByAnother(path)) ||
        !LoadFile(path)) {
        // Another holder was told about already.
        if (!m_storage.OpenLocked)
            ShowContentInvalid();
        return FALSE;
    }
    SetFileKey(path);
    // Calls the base class directly, since loading is not an edit and must not use up the
    // read-only warning, which is armed just below for the first change.
    CKelvarinDocArchDoc::SetModifiedFlag(FALSE);
    const DWORD attributes = ::GetFileAttributes(path);
    m_bReadOnlyWarningPending =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    return TRUE;
}

bool CKvFileDocument::LoadFile(LPCTSTR path) {
    if (!LoadEventFileContent(m_storage, path, m_layout))
        return false;
    NormalizeListSections();
    return true;
}

// Numbers the symptoms and notes from 1 within each section and removes blank ones. Descriptions
// "noise", "  " and "leak" leave two items, numbered 1 and 2. Trimming works on a copy, so a kept
// description retains its outer spaces, and only spaces count as blank.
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
                    // erase returns the item after the removed one, so the loop must continue
                    // without advancing, or that item would be skipped.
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
    CollectEventFileLayout(m_layout);
}

std::vector<const ROWSection*> CKvFileDocument::GetSections() const {
    return BuildSectionView(m_sectionView);
}

CString CKvFileDocument::GetEmailAddress() const {
    // An event file keeps no address of its own; the shop-management
    // documents give their customer's.
    return const_cast<CKvFileDocument*>(this)->GetCustomerEmail();
}

BOOL CKvFileDocument::GetDiagnosticsLayout(int values[8], BOOL visible[2]) const {
    CopyDiagnosticsLayout(m_layout, values, visible);
    return TRUE;
}

BOOL CKvFileDocument::RefuseReadOnlyTarget(LPCTSTR path) {
    const DWORD attributes = ::GetFileAttributes(path);
    // The invalid value has every bit set, including the read-only one, so it must be ruled out
    // first; otherwise saving to a path that does not exist yet would be refused.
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
    // A failed write returns before the key changes, so the document stays listed under its
    // previous path.
    if (!WriteEventFileWith(m_storage, path, m_layout, docType, serviceInfo))
        return FALSE;
    SetFileKey(path);
    return TRUE;
}

void CKvFileDocument::OnCloseDocument() {
    ForgetKey();
    CKelvarinDocArchDoc::OnCloseDocument();
}

int CKvFileDocument::AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream) {
    return AddStoredRecordItem(m_storage, header, stream);
}

bool CKvFileDocument::DeleteRecordItem(int id) {
    return DeleteStoredRecordItem(m_storage, id);
}

bool CKvFileDocument::GetRecordItemStream(int id, IStream** stream) {
    return GetStoredRecordItemStream(m_storage, id, stream);
}

void CKvFileDocument::SetFileKey(LPCTSTR path) {
    CString key = NormalizeDocumentKey(path);
    // Saving to the same path again leaves the list untouched. Under a new path the old key is
    // removed before the new one is added, so the document never holds two.
    if (key == m_fileKey)
        return;
    ForgetKey();
    m_fileKey = key;
    if (auto* app = dynamic_cast<IOpenFileDocuments*>(AfxGetApp()))
        app->AddOpenFileKey(m_fileKey);
}

void CKvFileDocument::ForgetKey() {
    // An empty key means not listed, which makes repeated calls harmless, as when the destructor
    // follows OnCloseDocument.
    if (m_fileKey.IsEmpty())
        return;
    if (auto* app = dynamic_cast<IOpenFileDocuments*>(AfxGetApp()))
        app->RemoveOpenFileKey(m_fileKey);
    m_fileKey.Empty();
}
