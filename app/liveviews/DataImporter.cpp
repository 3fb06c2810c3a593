/*
 * Chooses an importer by file extension from three that CDataImporter owns and reuses. Choosing a
 * picture only records its path, while event and snapshot files are opened at once. A picture is
 * loaded later by Import, which hosts a viewer control in a child window once m_valid has been set
 * from outside.
 */
#include "DataImporter.h"

#include "SnapshotImporter.h"

#include "documents/ViewerControls.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

// Returns 0 for a match in any case. CompareString gives 1, 2 or 3, with 2 for equal, so the
// result is -1, 0 or 1. Its failure value 0 becomes -2, which counts as no match.
int CompareExtension(const CString& ext, const char* name) {
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, ext, -1, name, -1) - CSTR_EQUAL;
}

} // namespace

CImageImporter::~CImageImporter() {
    DropControl();
}

void CImageImporter::DropControl() {
    // The control reference is released before the window that hosts it is destroyed.
    m_control.reset();
    if (m_host && m_host->m_hWnd)
        m_host->DestroyWindow();
    m_host.reset();
}

bool CImageImporter::Import() {
    if (!m_valid || !m_parent || !m_parent->m_hWnd)
        return false;
    // A repeated import replaces the earlier control instead of adding a second one.
    DropControl();
    auto host = std::make_unique<CWnd>();
    if (!host->CreateControl(kImageViewerClsid, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_parent,
                             1))
        return false;
    m_control = kvcom::com_ptr<IUnknown>(host->GetControlUnknown());
    // The host is stored before the control is checked, so DropControl can still destroy its
    // window after a failure.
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

// The returned importer stays owned by this object, and the next file of the same kind overwrites
// its path.
CImporterBase* CDataImporter::SelectImporter(const CString& path, const CString& extension) {
    static const char* const images[] = {"bmp", "jpg", "wpg", "tif", "png", "pcx", "tga"};
    // Clearing first means an unknown extension leaves KindNone and no selection from the previous
    // file.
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
