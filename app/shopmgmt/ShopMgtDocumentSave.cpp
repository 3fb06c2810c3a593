// Saving, the cross-reference entry and closing of the shop-management
// document.
#include "ShopMgtDocument.h"

#include "ROBrowserFrame.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "documents/ROWInfo.h"
#include "shell/PathFunctions.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr long kNoPartnerId = CROWNoteItem::kNotStored;
// A note written as new whose partner id the next refresh brings.
constexpr long kWrittenWithoutId = 0;

CWnd* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

void PostToMainFrame(UINT command) {
    if (CWnd* main = MainWindow())
        if (main->m_hWnd)
            main->PostMessage(WM_COMMAND, command, 0);
}

bool IsDeviceName(const CString& name) {
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    CString upper = name;
    upper.MakeUpper();
    upper.TrimRight(' ');
    for (const char* device : devices)
        if (upper == device)
            return true;
    return upper.GetLength() == 4 && (upper.Left(3) == "COM" || upper.Left(3) == "LPT") &&
           std::isdigit(static_cast<unsigned char>(upper[3]));
}

} // namespace

CString CShopMgtDocument::BuildROFilePath(const CString& directory, const CString& roNumber) {
    // The number comes from the partner's data: nothing of it may reach
    // another folder, a drive or a device.
    CString name;
    for (int i = 0; i < roNumber.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(roNumber[i]);
        if (std::isalnum(c) || c == ' ' || c == '_' || c == '-')
            name += static_cast<char>(c);
    }
    name.Trim();
    if (name.IsEmpty() || IsDeviceName(name) || directory.IsEmpty())
        return CString();
    CString folder = directory;
    if (folder.Right(1) != "\\" && folder.Right(1) != "/")
        folder += "\\";
    const CString path = folder + name + ".evn";
    char full[MAX_PATH] = {}, base[MAX_PATH] = {};
    if (!::GetFullPathNameA(path, MAX_PATH, full, nullptr) ||
        !::GetFullPathNameA(folder, MAX_PATH, base, nullptr))
        return CString();
    CString fullPath = full, basePath = base;
    if (fullPath.GetLength() <= basePath.GetLength() ||
        fullPath.Left(basePath.GetLength()).CompareNoCase(basePath) != 0 ||
        fullPath.Mid(basePath.GetLength()).FindOneOf("\\/") >= 0)
        return CString();
    return path;
}

BOOL CShopMgtDocument::AskOverwrite(const CString& path) {
    CString text;
    text.LoadString(IDS_AG_OVERWRITE_RO_FILE);
    text += "\n" + path;
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CShopMgtDocument::OnFileSave() {
    // The framework's save comes to DoSave, which names a new document's
    // file from its RO number.
    CKelvarinHelperDoc::OnFileSave();
    UpdateROTitle();
}

BOOL CShopMgtDocument::DoSave(LPCTSTR path, BOOL replace) {
    if ((path && *path) || !replace || m_detached || m_savingAs)
        return CKelvarinHelperDoc::DoSave(path, replace);
    auto* owner = dynamic_cast<IROBrowserOwner*>(MainWindow());
    CString directory;
    if (!owner || !owner->EnsureSaveDirectory(directory))
        return CKelvarinHelperDoc::DoSave(path, replace);
    const CString file = BuildROFilePath(directory, m_baseRONumber);
    if (file.IsEmpty()) {
        AfxMessageBox(IDS_EVN_RO_NUMBER_MISSING, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // Refusing to overwrite the RO's existing file saves nothing.
    if (FileExists(file) && !AskOverwrite(file))
        return FALSE;
    return CKelvarinHelperDoc::DoSave(file, replace);
}

void CShopMgtDocument::OnFileSaveAs() {
    m_savingAs = TRUE;
    const CString before = GetPathName();
    CKelvarinHelperDoc::OnFileSaveAs();
    // Only a Save As that wrote its file detaches the document from the RO's
    // cross-reference entry; a cancelled one changes nothing.
    if (m_savingAs && !IsModified() && GetPathName() != before)
        m_detached = TRUE;
    m_savingAs = FALSE;
}

BOOL CShopMgtDocument::OnSaveDocument(LPCTSTR path) {
    const DWORD attributes = ::GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        AfxMessageBox(IDS_EVN_TARGET_READ_ONLY, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // The event file first: a save that fails leaves the partner as it was,
    // and a retry writes nothing twice.
    CollectEventFileLayout(m_layout);
    if (!WriteEventFileWith(m_storage, path, m_layout, StoredDocumentType(), &m_serviceInfo))
        return FALSE;
    SetRODocumentKey(NormalizeDocumentKey(path));
    BOOL refreshDue = FALSE;
    WriteBackToPartner(&refreshDue);
    if (!m_savingAs && !m_detached) {
        StoreServiceTopic();
        UpdateCrossReference(path);
    }
    if (refreshDue)
        PostToMainFrame(ID_REFRESH);
    return TRUE;
}

void CShopMgtDocument::NoteRemoved(int type, int row) {
    CROWInfo* notes = Section(kROWRONotes);
    if (type != kROWRONotes || !notes || row < 0 || row >= notes->GetItemCount())
        return;
    auto* note = dynamic_cast<CROWNoteItem*>(notes->GetItemAt(row));
    if (note && note->NoteID != kNoPartnerId && note->NoteID != kWrittenWithoutId)
        m_removedNotes.push_front(note->NoteID);
}

void CShopMgtDocument::UpdateCrossReference(const CString& path) {
    // Only a real save of a document that still belongs to its RO points
    // the RO's entry at a file.
    IROBrowserLink* link = BrowserLink();
    if (!link || path.IsEmpty() || m_detached)
        return;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CString time = FormatCrossRefTime(now);
    const long key = std::atoi(m_baseRONumber);
    CROCrossRefMap& map = link->GetCrossRefMap();
    auto found = map.find(key);
    if (found == map.end()) {
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        entry->RONumber = key;
        found = map.emplace(key, std::move(entry)).first;
    }
    found->second->FilePath = path;
    found->second->LastUpdateTime = time;
    found->second->dropped = false;
    link->SaveCrossReference();
}

BOOL CShopMgtDocument::CanCloseFrame(CFrameWnd* frame) {
    if (!frame)
        return FALSE;
    // The service view shown last comes back at the RO's next opening,
    // saved or not; the shared file is written only when it changed.
    if (!m_detached && StoreServiceTopic())
        if (IROBrowserLink* link = BrowserLink())
            link->SaveCrossReference();
    // The cross-reference follows real saves only (the framework's close
    // test saves through OnSaveDocument when the user asks for it).
    const BOOL closes = CKelvarinHelperDoc::CanCloseFrame(frame);
    if (closes && g_bClosingROBrowser)
        OnCloseDocument();
    return closes;
}

void CShopMgtDocument::OnCloseDocument() {
    LeaveOpenLists();
    CKelvarinHelperDoc::OnCloseDocument();
}
