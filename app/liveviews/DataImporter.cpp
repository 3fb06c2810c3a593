#include "DataImporter.h"

#include "ViewerControls.h"

#include "../documents/EventStorage.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

struct FileHandle {
    explicit FileHandle(HANDLE h) : h(h) {}
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE h;
};

bool ReadWholeFile(LPCSTR path, std::vector<unsigned char>& data, DWORD limit) {
    FileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.h == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = ::GetFileSize(file.h, nullptr);
    if (size == INVALID_FILE_SIZE || size > limit)
        return false;
    data.resize(size);
    DWORD read = 0;
    return size == 0 || (::ReadFile(file.h, data.data(), size, &read, nullptr) && read == size);
}

// A NUL-terminated text in a fixed slot of the header.
CString Slot(const unsigned char* header, int offset, int size) {
    const char* start = reinterpret_cast<const char*>(header + offset);
    int length = 0;
    while (length < size && start[length])
        ++length;
    return CString(start, length);
}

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
    // Read-only and without the storage's own messages: a preview says
    // nothing, also for a file the program or another one holds open.
    kvcom::com_ptr<IStorage> storage;
    kvcom::com_ptr<IStream> stream;
    CStringW wide = KvWideFromAnsi(m_path);
    if (FAILED(::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                storage.put())) ||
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

bool CSnapshotImporter::Open() {
    m_valid = false;
    m_frameCount = 0;
    m_lastName = m_firstName = m_make = m_model = m_year = m_descriptorA = m_descriptorB = "";
    std::vector<unsigned char> data;
    if (!ReadWholeFile(m_path, data, 64u * 1024u * 1024u) || data.size() < 4)
        return false;
    DWORD magic = 0;
    std::memcpy(&magic, data.data(), 4);
    size_t headerSize = 0;
    size_t frameSize = 0;
    switch (magic) {
    case 0xDEADBEEF:
        headerSize = 0;
        frameSize = 120;
        break;
    case 0xFEEDDEED:
        headerSize = 141;
        frameSize = 120;
        break;
    case 0xEFACEBAD:
        headerSize = 141;
        frameSize = 155;
        break;
    case 0xEFACEBAE:
        headerSize = 327;
        frameSize = 155;
        break;
    default:
        return false;
    }
    size_t at = 4 + headerSize;
    size_t counts = magic == 0xEFACEBAE ? 9 : 5;
    if (data.size() < at + counts)
        return false;
    const unsigned char* h = data.data() + 4;
    if (headerSize == 327) {
        m_lastName = Slot(h, 0, 16);
        m_firstName = Slot(h, 16, 11);
        m_make = Slot(h, 27, 11);
        m_model = Slot(h, 38, 21);
        m_year = Slot(h, 59, 5);
        m_descriptorA = Slot(h, 64, 5);
        m_descriptorB = Slot(h, 69, 2);
    } else if (headerSize == 141) {
        m_lastName = Slot(h, 0, 16);
        m_firstName = Slot(h, 16, 11);
        m_make = Slot(h, 27, 11);
        m_model = Slot(h, 38, 11);
        m_year = Slot(h, 49, 3);
        m_descriptorA = Slot(h, 52, 5);
        m_descriptorB = Slot(h, 57, 2);
    }
    short first = 0, last = 0;
    std::memcpy(&first, data.data() + at, 2);
    std::memcpy(&last, data.data() + at + 2, 2);
    if (last < first)
        return false;
    size_t frames = static_cast<size_t>(last - first + 1);
    if (data.size() < at + counts + frames * frameSize)
        return false;
    m_frameCount = static_cast<int>(frames);
    m_vehicle = m_year + " " + m_make + " " + m_model;
    m_customer = m_firstName + " " + m_lastName;
    m_valid = true;
    return true;
}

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
        m_snapshot.m_valid = false;
        m_snapshot.m_path = path;
        m_snapshot.Open();
        return m_selected = &m_snapshot;
    }
    return nullptr;
}

void FormatVehicleDescription(const CSnapshotImporter& importer, CString& text) {
    text.Empty();
    for (const CString* part : {&importer.GetYear(), &importer.GetMake(), &importer.GetModel()}) {
        if (part->IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += " ";
        text += *part;
    }
}
