// Opening the selected RO of the Ashgrove browser as a shop-management
// document, and the cross-reference file that ties RO numbers to their
// event files.
#include "AGROBrowserView.h"

#include "AGOpenROValues.h"
#include "ShopMgtDocument.h"
#include "ShopMgtHost.h"
#include "areas/shopmgmt_ids.h"
#include "documents/EventStorage.h"
#include "documents/OpenFileDocuments.h"
#include "shell/PathFunctions.h"

#include <cstdlib>

namespace {

constexpr char kEventFileExtension[] = ".evn";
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

CString FullPath(const CString& path) {
    CString given = path;
    given.Replace('/', '\\');
    char full[MAX_PATH] = {};
    return AfxFullPath(full, given) ? CString(full) : CString();
}

} // namespace

// --- opening -------------------------------------------------------------------

long CAGROBrowserView::GetSelectedROHandle(BOOL browse) {
    CListCtrl& list = ListOf(browse);
    if (!list.m_hWnd)
        return -1;
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return -1;
    const CString text = list.GetItemText(row, 0);
    if (text.IsEmpty() || text == LoadText(IDS_ROB_NO_ITEMS))
        return -1;
    g_nOpenROList = browse ? 1 : 0;
    // The row's own record names its RO, even where two rows share a text.
    const long own = RowHandle(browse, row);
    if (IsROHandle(own))
        return own;
    auto found = MapOf(browse).find(text);
    return found == MapOf(browse).end() ? -1 : found->second;
}

CString CAGROBrowserView::ShopFileKey(const CString& path) const {
    if (m_saveDirectory.IsEmpty() || path.IsEmpty())
        return CString();
    const CString full = FullPath(path);
    CString directory = FullPath(m_saveDirectory);
    if (full.IsEmpty() || directory.IsEmpty())
        return CString();
    if (directory[directory.GetLength() - 1] != '\\')
        directory += '\\';
    CString upperFull = full, upperDirectory = directory;
    upperFull.MakeUpper();
    upperDirectory.MakeUpper();
    if (upperFull.GetLength() <= upperDirectory.GetLength() ||
        upperFull.Left(upperDirectory.GetLength()) != upperDirectory)
        return CString();
    return full;
}

void CAGROBrowserView::OpenSelectedRO(BOOL browse) {
    if (!m_initialised || !m_pItemTree)
        return;
    CWaitCursor wait;
    const long handle = GetSelectedROHandle(browse);
    if (handle == -1 || !m_pItemTree->SelectRO(handle))
        return;
    g_strOpenROId.Format("%ld", handle);
    CString number;
    m_pItemTree->GetROListField("RO Number", &number);
    g_strOpenRONumber = number;
    if (number.IsEmpty())
        return;
    IShopMgtApp* app = GetShopMgtApp();
    if (!app)
        return;
    LoadCrossReference(TRUE);
    CString filePath;
    auto entry = m_crossRef.find(std::atol(number));
    if (entry != m_crossRef.end() && entry->second)
        filePath = entry->second->FilePath;
    // An event file of this RO opened from disk is known by its full path.
    const CString diskFile =
        filePath.IsEmpty() ? m_saveDirectory + number + kEventFileExtension : filePath;
    const CString diskKey = NormalizeDocumentKey(diskFile);
    auto* files = dynamic_cast<IOpenFileDocuments*>(AfxGetApp());
    if (files && files->IsFileInOpenList(diskKey)) {
        AfxMessageBox(IDS_ROB_OPENED_MANUALLY, MB_OK | MB_ICONWARNING);
        app->ActivateOpenDocument(diskKey, FALSE);
        return;
    }
    if (app->IsShopROInOpenList(number)) {
        app->ActivateOpenDocument(number, TRUE);
        return;
    }
    CString openPath;
    if (!filePath.IsEmpty()) {
        // The shared file names the event file: only one in the shop's own
        // directory is opened, whatever an entry says.
        openPath = ShopFileKey(filePath);
        if (openPath.IsEmpty()) {
            ShowFormatted(IDS_ROB_FILE_OUTSIDE_SHOP, filePath, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    g_bOpenRONew = openPath.IsEmpty() ? 1 : 0;
    CDocument* doc = app->OpenAGShopMgtDocument(openPath.IsEmpty() ? nullptr : LPCTSTR(openPath));
    if (!doc)
        return; // the template has said why; the RO can be opened again
    // Listed from now on, and off the list again when the document closes.
    if (auto* shop = dynamic_cast<CShopMgtDocument*>(doc)) {
        if (shop->GetRONumber() != number)
            shop->SetRONumber(number);
    } else if (!app->IsShopROInOpenList(number)) {
        app->AddOpenShopRO(number);
    }
}

// --- the cross-reference file ----------------------------------------------------

BOOL CAGROBrowserView::BuildCrossReferencePath() {
    IROBrowserOwner* owner = Owner();
    CString directory;
    if (!owner || !owner->EnsureSaveDirectory(directory) || directory.IsEmpty())
        return FALSE;
    if (directory[directory.GetLength() - 1] != '\\')
        directory += '\\';
    m_saveDirectory = directory;
    m_crossRefPath = directory + kAGCrossRefFileName;
    return TRUE;
}

BOOL CAGROBrowserView::EnsureCrossReferenceFile() {
    if (!BuildCrossReferencePath())
        return FALSE;
    if (FileExists(m_crossRefPath))
        return TRUE;
    CROCrossReferenceStore store;
    if (store.Create(m_crossRefPath))
        return TRUE;
    ShowFormatted(IDS_CROSSREF_CANNOT_CREATE, m_saveDirectory, MB_OK);
    return FALSE;
}

BOOL CAGROBrowserView::StartNewCrossReferenceFile(const CString& messagePath) {
    // The file replaced stays beside it as a copy: its entries may still be
    // wanted by hand.
    if (FileExists(m_crossRefPath) &&
        !::CopyFileA(m_crossRefPath, m_crossRefPath + kReplacedCopySuffix, FALSE)) {
        ShowFormatted(IDS_CROSSREF_CANNOT_CREATE, messagePath, MB_OK);
        return FALSE;
    }
    CROCrossReferenceStore store;
    if (store.Create(m_crossRefPath))
        return TRUE;
    if (store.GetLastStatus() == CrossRefStatus::Busy)
        AfxMessageBox(IDS_CROSSREF_BUSY, MB_OK | MB_ICONERROR);
    else
        ShowFormatted(IDS_CROSSREF_CANNOT_CREATE, messagePath, MB_OK);
    return FALSE;
}

BOOL CAGROBrowserView::CheckCrossReferenceFile() {
    if (!BuildCrossReferencePath())
        return FALSE;
    if (CROCrossReferenceStore::HasTrailer(m_crossRefPath))
        return TRUE;
    // Without its trailer: a file whose entries still read is written
    // again with them; one that another workstation holds is left alone.
    CROCrossReferenceStore repair;
    CROCrossRefMap entries;
    if (repair.Open(m_crossRefPath, TRUE, &entries)) {
        ::CopyFileA(m_crossRefPath, m_crossRefPath + kReplacedCopySuffix, FALSE);
        if (repair.Save(m_crossRefPath, entries))
            return TRUE;
        if (repair.GetLastStatus() == CrossRefStatus::Busy)
            return FALSE; // the store has said so
    } else if (repair.GetLastStatus() == CrossRefStatus::Busy) {
        AfxMessageBox(IDS_CROSSREF_BUSY, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (AfxMessageBox(IDS_CROSSREF_CORRUPTED, MB_YESNO) != IDYES)
        return FALSE;
    return StartNewCrossReferenceFile(m_crossRefPath);
}

void CAGROBrowserView::LoadCrossReference(BOOL emptyFirst) {
    m_pCrossRefStore = std::make_unique<CROCrossReferenceStore>();
    m_pCrossRefStore->CreateTemporary();
    if (!BuildCrossReferencePath() || !CROCrossReferenceStore::HasTrailer(m_crossRefPath)) {
        if (emptyFirst)
            m_crossRef.clear();
        return;
    }
    CROCrossRefMap read;
    if (!m_pCrossRefStore->Open(m_crossRefPath, TRUE, &read)) {
        // A file held elsewhere keeps what was read before.
        if (emptyFirst && m_pCrossRefStore->GetLastStatus() != CrossRefStatus::Busy)
            m_crossRef.clear();
        return;
    }
    if (emptyFirst)
        m_crossRef.clear();
    for (auto& [number, entry] : read)
        m_crossRef.emplace(number, std::move(entry)); // entries already here stay
}

void CAGROBrowserView::PrepareCrossReference() {
    CWaitCursor wait;
    m_crossRefUsable = EnsureCrossReferenceFile() && CheckCrossReferenceFile();
    if (m_crossRefUsable)
        LoadCrossReference(FALSE);
}

void CAGROBrowserView::SaveCrossReference() {
    if (!m_pCrossRefStore || m_crossRefPath.IsEmpty())
        return;
    if (m_pCrossRefStore->Save(m_crossRefPath, m_crossRef)) {
        CROCrossReferenceStore::WriteTrailer(m_crossRefPath);
        return;
    }
    // Held by another workstation: the store has said so, and the map
    // waits in memory for the next save; the shared file is never wiped.
    if (m_pCrossRefStore->GetLastStatus() == CrossRefStatus::Busy)
        return;
    if (AfxMessageBox(IDS_CROSSREF_CANNOT_UPDATE, MB_YESNO) == IDNO)
        return;
    if (!StartNewCrossReferenceFile(m_crossRefPath))
        return;
    if (m_pCrossRefStore->Save(m_crossRefPath, m_crossRef))
        CROCrossReferenceStore::WriteTrailer(m_crossRefPath);
    else if (m_pCrossRefStore->GetLastStatus() != CrossRefStatus::Busy)
        AfxMessageBox(IDS_CROSSREF_UNABLE_TO_UPDATE, MB_OK);
}
