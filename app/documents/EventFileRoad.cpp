// The event-file road of the documents that hold their file through a
// CEventStorage: the plain event file and the shop-management documents.
#include "KelvarinDocArchDoc.h"

#include "TabbedDocumentView.h"

#include <algorithm>

namespace {

CROWInfo* FirstOfType(CROWInfoArray& sections, int type) {
    for (auto& section : sections)
        if (section->Type == type)
            return section.get();
    return nullptr;
}

} // namespace

bool CKelvarinDocArchDoc::LoadEventFileContent(CEventStorage& storage, LPCTSTR path,
                                               CDocumentPersistence& layout) {
    if (!storage.Open(path, true))
        return false;
    CRecordItemList records;
    for (int i = 0; i < storage.GetRecordInfoCount(); ++i) {
        CRecordItemInfo header = *storage.GetRecordInfoAt(i);
        header.State = kRecordStored;
        records.Add(std::make_unique<CRecordItem>(header));
    }
    if (!storage.CreateScratchStorage())
        return false;
    CEvnXmlReader reader;
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    if (!storage.OpenFileStream(evnfile::kROBrowser, stream.put()) ||
        FAILED(reader.LoadROBrowserXml(stream.get(), sections)))
        return false;
    // Files written before the DezaveDire and Tech Notes sections existed
    // get them empty at the end.
    for (int type : {kROWDezaveDire, kROWTechNotes})
        if (!FirstOfType(sections, type))
            if (CROWInfo* own = FirstOfType(m_sections, type)) {
                auto copy = std::make_unique<CROWInfo>(*own);
                copy->Type = type;
                copy->ExpandedState = own->ExpandedState;
                copy->RemoveAllItems();
                sections.push_back(std::move(copy));
            }
    CDocumentPersistence read = layout;
    if (!storage.OpenFileStream(evnfile::kDocumentPersistence, stream.put()) ||
        FAILED(reader.LoadDocumentPersistenceXml(stream.get(), read)))
        return false;
    m_records = std::move(records);
    m_sections = std::move(sections);
    layout = read;
    return true;
}

void CKelvarinDocArchDoc::CollectEventFileLayout(CDocumentPersistence& layout) {
    CommitROViewer();
    GetDiagnosticsPage()->SaveRecords(); // a record that could not save keeps its last state
    // The diagnostics tab's panes and columns as they are now.
    if (auto* page =
            dynamic_cast<IDiagnosticsLayoutSource*>(GetDiagnosticsPage()->GetRecordList())) {
        const CDiagnosticsLayoutValues values = page->GetLayout();
        layout.ListPaneHeight = values.listHeight;
        layout.NotesPaneHeight = values.notesHeight;
        int* widths[] = {&layout.RecordTypeColumnWidth, &layout.OriginColumnWidth,
                         &layout.TimestampColumnWidth, &layout.TechnicianColumnWidth,
                         &layout.NotesColumnWidth};
        for (int i = 0; i < CDiagnosticsLayoutValues::kWidths; ++i)
            *widths[i] = values.columnWidths[i];
        layout.ActiveRecordIndex = values.activeRecord;
        layout.ResultsListPaneVisible = values.listVisible;
        layout.RecordNotesPaneVisible = values.notesVisible;
    }
    // The file opens again on the tab it was saved on.
    if (auto* view = dynamic_cast<ITabbedDocumentView*>(GetKelvarinView()))
        if (const int tab = view->GetSelectedTab(); tab >= 0)
            layout.Selection = tab;
}

void CKelvarinDocArchDoc::CopyDiagnosticsLayout(const CDocumentPersistence& layout, int values[8],
                                                BOOL visible[2]) {
    const int stored[8] = {layout.ListPaneHeight,        layout.NotesPaneHeight,
                           layout.RecordTypeColumnWidth, layout.OriginColumnWidth,
                           layout.TimestampColumnWidth,  layout.TechnicianColumnWidth,
                           layout.NotesColumnWidth,      layout.ActiveRecordIndex};
    std::copy(stored, stored + 8, values);
    visible[0] = layout.ResultsListPaneVisible;
    visible[1] = layout.RecordNotesPaneVisible;
}

BOOL CKelvarinDocArchDoc::WriteEventFileWith(CEventStorage& storage, LPCTSTR path,
                                             const CDocumentPersistence& layout, int docType,
                                             const CServiceInfo* serviceInfo) {
    // The storage writes a temporary file and only then replaces the target,
    // trailer included: a failure leaves the old file as it was.
    if (!storage.Save(path, m_records, m_sections, layout, docType, serviceInfo))
        return FALSE;
    storage.Open(path, false);
    CKelvarinDocArchDoc::SetModifiedFlag(FALSE);
    return CKelvarinDocArchDoc::OnSaveDocument(path);
}

int CKelvarinDocArchDoc::AddStoredRecordItem(CEventStorage& storage, CRecordItemInfo& header,
                                             kvcom::com_ptr<IStream>& stream) {
    CRecordLock lock(m_recordMutex);
    if (!storage.CreateRecordStream(header, stream.put()))
        return -1;
    return CKelvarinDocArchDoc::AddRecordItem(header, stream);
}

bool CKelvarinDocArchDoc::DeleteStoredRecordItem(CEventStorage& storage, int id) {
    CRecordLock lock(m_recordMutex);
    CRecordItem* item = m_records.Find(id);
    if (!item || !storage.DeleteRecordStream(item->StreamName))
        return false;
    return CKelvarinDocArchDoc::DeleteRecordItem(id);
}

bool CKelvarinDocArchDoc::GetStoredRecordItemStream(CEventStorage& storage, int id,
                                                    IStream** stream) {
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
    if (!storage.OpenRecordStream(item->StreamName, opened.put(), false) || !opened)
        return false;
    item->SetData(opened.get());
    item->GetData(stream);
    return *stream != nullptr;
}

std::vector<const ROWSection*>
CKelvarinDocArchDoc::BuildSectionView(std::vector<ROWSection>& store) const {
    store.clear();
    store.reserve(m_sections.size());
    for (const auto& section : m_sections) {
        ROWSection view;
        view.type = section->Type;
        view.caption = section->GetCaption();
        for (const auto& item : section->Items)
            view.items.push_back(ROWItem{item->Name, item->Description});
        store.push_back(std::move(view));
    }
    std::vector<const ROWSection*> out;
    for (const ROWSection& section : store)
        out.push_back(&section);
    return out;
}
