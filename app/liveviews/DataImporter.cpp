#include "DataImporter.h"

#include "SnapshotImporter.h"

#include "ViewerControls.h"

#include "../documents/EventStorage.h"
#include "../documents/SharedReadStorage.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

int CompareExtension(const CString& ext, const char* name) {
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, ext, -1, name, -1) - CSTR_EQUAL;
}

} // namespace

const CString* CSectionTextImporter::GetSectionText(int type) const {
    return const_cast<CSectionTextImporter*>(this)->SectionText(type);
}

CString* CSectionTextImporter::SectionText(int type) {
    CString* const texts[] = {&m_vehicle,    &m_customer, &m_repairOrder, &m_symptoms, &m_shopInfo,
                              &m_technician, &m_roNotes,  &m_dezaveDire,  &m_techNotes};
    return type >= 0 && type < static_cast<int>(std::size(texts)) ? texts[type] : nullptr;
}

void CSectionTextImporter::ClearSectionTexts() {
    for (int type = 0; type <= kROWTechNotes; ++type)
        SectionText(type)->Empty();
}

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

CImageImporter::~CImageImporter() {
    DropControl();
}

void CImageImporter::DropControl() {
    m_control.reset();
    if (m_host && m_host->m_hWnd)
        m_host->DestroyWindow();
    m_host.reset();
}

bool CImageImporter::Import() {
    if (!m_valid || !m_parent || !m_parent->m_hWnd)
        return false;
    DropControl();
    auto host = std::make_unique<CWnd>();
    if (!host->CreateControl(kImageViewerClsid, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_parent,
                             1))
        return false;
    m_control = kvcom::com_ptr<IUnknown>(host->GetControlUnknown());
    m_host = std::move(host);
    if (!m_control)
        return false;
    CStringW wide = KvWideFromAnsi(m_path);
    return SUCCEEDED(viewer::CallWithText(m_control.get(), L"LoadImageFile", wide));
}

IUnknown* CControlImporter::GetControl(int index) {
    if (index < 0 || index >= static_cast<int>(m_controls.size()))
        return nullptr;
    return m_controls[static_cast<size_t>(index)].get();
}

CDataImporter::CDataImporter(CWnd* parent)
    : m_parent(parent), m_image(parent), m_snapshot(std::make_unique<CSnapshotImporter>(parent)),
      m_eventFile(parent) {}

CDataImporter::~CDataImporter() = default;

CImporterBase* CDataImporter::SelectImporter(const CString& path, const CString& extension) {
    static const char* const images[] = {"bmp", "jpg", "wpg", "tif", "png", "pcx", "tga"};
    m_kind = KindNone;
    m_selected = nullptr;
    for (const char* name : images)
        if (CompareExtension(extension, name) == 0) {
            m_kind = KindImage;
            m_image.m_valid = false;
            m_image.m_path = path;
            return m_selected = &m_image;
        }
    if (CompareExtension(extension, "evn") == 0) {
        m_kind = KindEventFile;
        m_eventFile.m_path = path;
        m_eventFile.m_valid = m_eventFile.Open();
        return m_selected = &m_eventFile;
    }
    if (CompareExtension(extension, "snp") == 0) {
        m_kind = KindSnapshot;
        m_snapshot->m_valid = false;
        m_snapshot->m_path = path;
        m_snapshot->Open();
        return m_selected = m_snapshot.get();
    }
    return nullptr;
}
