#include "EventFileImporter.h"

#include "EventStorage.h"
#include "SharedReadStorage.h"

bool CEventFileImporter::Open() {
    ClearSectionTexts();
    m_valid = false;
    CString error; // the preview shows no message
    if (!CEventStorage::IsValidEvnFile(m_path, error))
        return false;
    // Read the way the file search reads, sharing everything: the file a
    // search finds is often the one the program (or another) holds open, and
    // its preview must show it without disturbing that holder.
    kvcom::com_ptr<IStorage> storage;
    kvcom::com_ptr<IStream> stream;
    if (OpenSharedReadStorage(m_path, storage) != SharedReadResult::Opened ||
        FAILED(storage->OpenStream(evnfile::kROBrowser, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                   0, stream.put())))
        return false;
    // An unreadable stream reads as no sections: the file still previews.
    CROWInfoArray sections;
    CEvnXmlReader reader;
    reader.LoadROBrowserXml(stream.get(), sections);
    for (const auto& section : sections) {
        CString* target = section ? SectionText(section->Type) : nullptr;
        if (!target)
            continue;
        CString text;
        for (const auto& item : section->Items)
            if (item && !item->Description.IsEmpty())
                text += item->Description + " ";
        *target = text; // a later section of the type replaces the earlier one
    }
    m_valid = true;
    return true;
}
