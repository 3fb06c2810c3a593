#include "AGCrossReference.h"

#include "ShopMgtHost.h"
#include "areas/shopmgmt_ids.h"
#include "shell/PathFunctions.h"

namespace {

constexpr char kReplacedCopySuffix[] = ".old";

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

void ShowFormatted(UINT id, const CString& value, UINT type) {
    CString text;
    text.Format(LoadText(id), static_cast<LPCTSTR>(value));
    AfxMessageBox(text, type);
}

} // namespace

BOOL CAGCrossReference::BuildPath() {
    IROBrowserOwner* owner = m_pOwner;
    CString directory;
    if (!owner || !owner->EnsureSaveDirectory(directory) || directory.IsEmpty())
        return FALSE;
    if (directory[directory.GetLength() - 1] != '\\')
        directory += '\\';
    m_saveDirectory = directory;
    m_path = directory + kAGCrossRefFileName;
    return TRUE;
}

BOOL CAGCrossReference::EnsureFile() {
    if (!BuildPath())
        return FALSE;
    if (FileExists(m_path))
        return TRUE;
    CROCrossReferenceStore store;
    if (store.Create(m_path))
        return TRUE;
    ShowFormatted(IDS_CROSSREF_CANNOT_CREATE, m_saveDirectory, MB_OK);
    return FALSE;
}

BOOL CAGCrossReference::StartNewFile(const CString& messagePath) {
    // The file replaced stays beside it as a copy: its entries may still be
    // wanted by hand.
    if (FileExists(m_path) && !::CopyFileA(m_path, m_path + kReplacedCopySuffix, FALSE)) {
        ShowFormatted(IDS_CROSSREF_CANNOT_CREATE, messagePath, MB_OK);
        return FALSE;
    }
    CROCrossReferenceStore store;
    if (store.Create(m_path))
        return TRUE;
    if (store.GetLastStatus() == CrossRefStatus::Busy)
        AfxMessageBox(IDS_CROSSREF_BUSY, MB_OK | MB_ICONERROR);
    else
        ShowFormatted(IDS_CROSSREF_CANNOT_CREATE, messagePath, MB_OK);
    return FALSE;
}

BOOL CAGCrossReference::CheckFile() {
    if (!BuildPath())
        return FALSE;
    if (CROCrossReferenceStore::HasTrailer(m_path))
        return TRUE;
    // Without its trailer: a file whose entries still read is written
    // again with them; one that another workstation holds is left alone.
    CROCrossReferenceStore repair;
    CROCrossRefMap entries;
    if (repair.Open(m_path, TRUE, &entries)) {
        ::CopyFileA(m_path, m_path + kReplacedCopySuffix, FALSE);
        if (repair.Save(m_path, entries))
            return TRUE;
        if (repair.GetLastStatus() == CrossRefStatus::Busy)
            return FALSE; // the store has said so
    } else if (repair.GetLastStatus() == CrossRefStatus::Busy) {
        AfxMessageBox(IDS_CROSSREF_BUSY, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (AfxMessageBox(IDS_CROSSREF_CORRUPTED, MB_YESNO) != IDYES)
        return FALSE;
    return StartNewFile(m_path);
}

void CAGCrossReference::Load(BOOL emptyFirst) {
    m_pStore = std::make_unique<CROCrossReferenceStore>();
    m_pStore->CreateTemporary();
    if (!BuildPath() || !CROCrossReferenceStore::HasTrailer(m_path)) {
        if (emptyFirst)
            m_map.clear();
        return;
    }
    CROCrossRefMap read;
    if (!m_pStore->Open(m_path, TRUE, &read)) {
        // A file held elsewhere keeps what was read before.
        if (emptyFirst && m_pStore->GetLastStatus() != CrossRefStatus::Busy)
            m_map.clear();
        return;
    }
    if (emptyFirst)
        m_map.clear();
    for (auto& [number, entry] : read)
        m_map.emplace(number, std::move(entry)); // entries already here stay
}

BOOL CAGCrossReference::Prepare() {
    CWaitCursor wait;
    m_usable = EnsureFile() && CheckFile();
    if (m_usable)
        Load(FALSE);
    return m_usable;
}

void CAGCrossReference::Save() {
    if (!m_pStore || m_path.IsEmpty())
        return;
    if (m_pStore->Save(m_path, m_map)) {
        CROCrossReferenceStore::WriteTrailer(m_path);
        return;
    }
    // Held by another workstation: the store has said so, and the map
    // waits in memory for the next save; the shared file is never wiped.
    if (m_pStore->GetLastStatus() == CrossRefStatus::Busy)
        return;
    if (AfxMessageBox(IDS_CROSSREF_CANNOT_UPDATE, MB_YESNO) == IDNO)
        return;
    if (!StartNewFile(m_path))
        return;
    if (m_pStore->Save(m_path, m_map))
        CROCrossReferenceStore::WriteTrailer(m_path);
    else if (m_pStore->GetLastStatus() != CrossRefStatus::Busy)
        AfxMessageBox(IDS_CROSSREF_UNABLE_TO_UPDATE, MB_OK);
}
