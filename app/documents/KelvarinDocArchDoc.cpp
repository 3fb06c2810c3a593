#include "KelvarinDocArchDoc.h"

#include "EvnXmlReader.h"
#include "../KelvarinApp.h"
#include "../resource.h"

namespace {

// The default sections of a new event file, in their array order.
constexpr int kDefaultSectionTypes[] = {kROWRepairOrder, kROWVehicle,    kROWSymptoms,
                                        kROWRONotes,     kROWCustomer,   kROWTechnician,
                                        kROWShopInfo,    kROWDezaveDire, kROWTechNotes};
// The section types and items the repair-order page keeps texts of.
constexpr int kPageSectionTypes = 9, kPageItems = 4;

void ShowContentInvalid() {
    AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK | MB_ICONERROR);
}

CROWInfo* FirstOfType(CROWInfoArray& sections, int type) {
    for (auto& section : sections)
        if (section->Type == type)
            return section.get();
    return nullptr;
}

} // namespace

CView* CKelvarinDocArchDoc::GetKelvarinView() const {
    POSITION pos = GetFirstViewPosition();
    return pos ? GetNextView(pos) : nullptr;
}

CKvFileDocument::CKvFileDocument() {
    for (int type : kDefaultSectionTypes) {
        std::unique_ptr<CROWInfo> section;
        if (type == kROWVehicle)
            section = std::make_unique<CROWInfoEx>();
        else
            section = std::make_unique<CROWInfo>();
        section->Type = type;
        section->ExpandedState = type != kROWTechnician && type != kROWShopInfo;
        m_sections.push_back(std::move(section));
    }
}

CKvFileDocument::~CKvFileDocument() {
    ForgetKey();
}

BOOL CKvFileDocument::OnNewDocument() {
    return CKelvarinDocArchDoc::OnNewDocument() && m_storage.CreateScratchStorage();
}

BOOL CKvFileDocument::OnOpenDocument(LPCTSTR path) {
    CString error;
    if (!CEventStorage::IsValidEvnFile(path, error))
        return FALSE;
    if (!LoadFile(path)) {
        // Another holder was told about already.
        if (!m_storage.OpenLocked)
            ShowContentInvalid();
        return FALSE;
    }
    SetFileKey(path);
    ShowSectionsOnPage();
    SetModifiedFlag(FALSE);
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
    // A file without the section or layout stream keeps the defaults; one
    // whose stream does not read is refused.
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    if (m_storage.OpenFileStream(evnfile::kROBrowser, stream.put())) {
        if (FAILED(reader.LoadROBrowserXml(stream.get(), sections)))
            return false;
        for (int type : {kROWDezaveDire, kROWTechNotes})
            if (!FirstOfType(sections, type)) {
                auto section = std::make_unique<CROWInfo>();
                section->Type = type;
                sections.push_back(std::move(section));
            }
    }
    CDocumentPersistence layout = m_layout;
    if (m_storage.OpenFileStream(evnfile::kDocumentPersistence, stream.put()) &&
        FAILED(reader.LoadDocumentPersistenceXml(stream.get(), layout)))
        return false;
    m_records = std::move(records);
    if (!sections.empty())
        m_sections = std::move(sections);
    m_layout = layout;
    return true;
}

BOOL CKvFileDocument::OnSaveDocument(LPCTSTR path) {
    const DWORD attributes = ::GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        AfxMessageBox(IDS_EVN_TARGET_READ_ONLY, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CommitROViewer();
    TakeSectionsFromPage();
    if (!m_storage.Save(path, m_records, m_sections, m_layout, kEvnEventFile, nullptr)) {
        // The old file is untouched; the user hears that nothing was saved.
        CString text;
        text.Format(IDS_EVN_SAVE_FAILED, path);
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    m_storage.Open(path, false);
    SetFileKey(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CKvFileDocument::OnCloseDocument() {
    ForgetKey();
    CKelvarinDocArchDoc::OnCloseDocument();
}

void CKvFileDocument::ShowSectionsOnPage() {
    CROViewerPageTab* page = GetROViewerPage();
    for (int type = 0; type < kPageSectionTypes; ++type) {
        CROWInfo* section = FirstOfType(m_sections, type);
        for (int i = 0; i < kPageItems; ++i) {
            CROWItem* item = section ? section->GetItemAt(i) : nullptr;
            page->SetSectionItemText(type, i, item ? item->Description : CString());
        }
    }
}

void CKvFileDocument::TakeSectionsFromPage() {
    // What the page was given (a capture, an import) goes into the sections;
    // what the page does not hold stays as it was read.
    CROViewerPageTab* page = GetROViewerPage();
    for (int type = 0; type < kPageSectionTypes; ++type) {
        CROWInfo* section = FirstOfType(m_sections, type);
        if (!section)
            continue;
        for (int i = 0; i < kPageItems; ++i) {
            CString text = page->GetSectionItemText(type, i);
            CROWItem* item = section->GetItemAt(i);
            if (item) {
                if (!text.IsEmpty())
                    item->Description = text;
                continue;
            }
            if (text.IsEmpty())
                continue;
            while (section->GetItemCount() <= i)
                item = &section->AppendItem(std::make_unique<CROWItem>());
            item->Description = text;
        }
    }
}

void CKvFileDocument::SetFileKey(LPCTSTR path) {
    CString key = NormalizeDocumentKey(path);
    if (key == m_fileKey)
        return;
    ForgetKey();
    m_fileKey = key;
    if (CKelvarinApp* app = GetKelvarinApp())
        app->AddOpenFileKey(m_fileKey);
}

void CKvFileDocument::ForgetKey() {
    if (m_fileKey.IsEmpty())
        return;
    if (CKelvarinApp* app = GetKelvarinApp())
        app->RemoveOpenFileKey(m_fileKey);
    m_fileKey.Empty();
}
