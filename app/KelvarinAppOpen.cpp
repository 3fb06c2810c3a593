// The File commands of the application and the one routine every file
// open goes through (File > Open, recent files, the command line).
#include "KelvarinApp.h"

#include "MainFrame.h"
#include "resource.h"

#include "corvel/Corvel.h"
#include "documents/EventStorage.h"
#include "documents/KelvarinDocArchDoc.h"
#include "documents/KvFileDocument.h"
#include "liveviews/DataImporter.h"
#include "liveviews/ImgKelvarinDoc.h"
#include "liveviews/SnapshotImporter.h"
#include "liveviews/CustomFileDialog.h"
#include "shell/KVWPrintSetupDlg.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shopmgmt/ShopMgmt.h"

#include <commdlg.h>
#include <memory>
#include <shlobj.h>

namespace {

// A shell shortcut's target, or the path itself.
CString ResolveShortcut(HWND owner, const CString& path) {
    // Any step that fails returns the path as given, so a broken shortcut goes on as an .lnk file.
    // COM must be initialised on this thread, which InitOleAndControls does.
    if (GetFileExtension(path).CompareNoCase("lnk") != 0)
        return path;
    IShellLinkA* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&link))))
        return path;
    CString target = path;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        CStringW wide(path);
        char out[MAX_PATH] = {};
        // SLR_NO_UI keeps a search for a moved target silent. GetPath can succeed with an empty
        // string, for a link to something that is no file, so out[0] is tested too.
        if (SUCCEEDED(file->Load(wide, STGM_READ)) &&
            SUCCEEDED(link->Resolve(owner, SLR_ANY_MATCH | SLR_NO_UI)) &&
            SUCCEEDED(link->GetPath(out, MAX_PATH, nullptr, 0)) && out[0])
            target = out;
        file->Release();
    }
    link->Release();
    return target;
}

} // namespace

void CKelvarinApp::OnFileNew() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pTargetDocument)
        frame->m_pTargetDocument->CommitROViewer();
    if (CMultiDocTemplate* tmpl = GetEventFileTemplate())
        tmpl->OpenDocumentFile(nullptr, TRUE);
    if (frame)
        frame->ResetTargetROViewerPage();
}

void CKelvarinApp::OnFileOpen() {
    CString filter;
    filter.LoadString(IDS_OPEN_FILTER);
    CString folder;
    GetAppSettings()->GetSaveDirectory(folder);
    CCustomFileDialog dialog(TRUE, FALSE, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, nullptr,
                             2, nullptr, m_pMainWnd);
    // The structure keeps only the pointer, so folder has to live until DoModal returns; an empty
    // setting leaves the choice of folder to the system.
    dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(folder);
    if (dialog.DoModal() != IDOK) {
        // Cancel gives zero here and stays silent; only a dialog that failed is reported.
        if (::CommDlgExtendedError() != 0)
            AfxMessageBox(IDS_COMMON_DIALOG_ERROR, MB_OK);
        return;
    }
    OpenPathByKind(dialog.GetPathName());
}

BOOL CKelvarinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Only the command itself is taken over. Update requests for the same ids have another code
    // and go to the base class.
    bool own = nCode == CN_COMMAND && (nID == ID_FILE_NEW || nID == ID_FILE_OPEN ||
                                       (nID >= ID_FILE_MRU_FIRST && nID <= ID_FILE_MRU_LAST));
    if (!own)
        return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // With pHandlerInfo the caller only asks whether a handler exists, so nothing may run.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nID == ID_FILE_NEW)
        OnFileNew();
    else if (nID == ID_FILE_OPEN)
        OnFileOpen();
    else
        OnOpenRecentFile(nID);
    // Counts as handled even if the open failed, so the framework's own handler does not run after
    // it.
    return TRUE;
}

BOOL CKelvarinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList)
        return FALSE;
    // The first id gives index 0, the third index 2. An id below the range wraps and comes out
    // negative after the cast, and one past the list's count is rejected as well.
    int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
    if (index < 0 || index >= m_pRecentFileList->GetCount())
        return FALSE;
    return OpenPathByKind(RecentFileEntryPath((*m_pRecentFileList)[index]));
}

CString RecentFileEntryPath(const CString& given) {
    // An entry may be quoted ("C:\a b.evn"): only then is the closing quote cut.
    CString entry = given;
    // From "C:\a b.evn" the first quote goes, then everything from the last quote on, which leaves
    // C:\a b.evn. A lone quote gives an empty path; a name such as a"b.evn does not start with a
    // quote and keeps it.
    if (!entry.IsEmpty() && entry[0] == '"') {
        entry = entry.Mid(1);
        int quote = entry.ReverseFind('"');
        if (quote >= 0)
            entry = entry.Left(quote);
    }
    if (entry.GetLength() > MAX_PATH)
        entry = entry.Left(MAX_PATH);
    return entry;
}

// Returns FALSE only when the importer refused the file; TRUE means it was handed to
// OpenFileOfKind, which reports its own failures and may still open nothing.
BOOL CKelvarinApp::OpenPathByKind(const CString& given) {
    char full[MAX_PATH] = {};
    CString path = AfxFullPath(full, given) ? CString(full) : given;
    // The shortcut is resolved before the extension is read, so the kind is that of the target.
    path = ResolveShortcut(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, path);
    CString extension = GetFileExtension(path);
    CDataImporter importer(m_pMainWnd);
    CImporterBase* chosen = importer.SelectImporter(path, extension);
    if (importer.GetKind() == CDataImporter::KindNone) {
        AfxMessageBox(IDS_FILE_TYPE_NOT_SUPPORTED, MB_OK);
        return FALSE;
    }
    if (!chosen) {
        AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK);
        return FALSE;
    }
    OpenFileOfKind(path, extension, importer.GetKind(), chosen);
    return TRUE;
}

void CKelvarinApp::OpenFileOfKind(const CString& path, const CString& extension, int kind,
                                  CImporterBase* importer) {
    if (kind == CDataImporter::KindEventFile) {
        // Open documents are known by their full path, so a file of the same
        // name in another folder is a different document.
        CString key = NormalizeDocumentKey(path);
        // A stored file may be open as a shop document or as an event file, so both lists are
        // searched before the file itself is read.
        if (IsShopDocumentInOpenList(key)) {
            ActivateOpenDocument(key, TRUE);
            return;
        }
        if (IsFileInOpenList(key)) {
            ActivateOpenDocument(key, FALSE);
            return;
        }
        CMultiDocTemplate* tmpl = OpenStoredFile(path);
        if (!tmpl)
            return;
        CDocument* open = nullptr;
        // A second guard, by path instead of key: a document the key lists do not hold is still
        // brought forward rather than opened twice.
        if (tmpl->MatchDocType(path, open) == CDocTemplate::yesAlreadyOpen && open) {
            POSITION p = open->GetFirstViewPosition();
            if (CView* view = p ? open->GetNextView(p) : nullptr)
                if (CFrameWnd* frame = view->GetParentFrame())
                    frame->ActivateFrame(-1);
            return;
        }
        // An event file document that cannot open has told the user why.
        tmpl->OpenDocumentFile(path, TRUE);
        return;
    }
    if (kind == CDataImporter::KindImage) {
        static const struct {
            const char* ext;
            int imageKind;
            KvTemplate tmpl;
        } kinds[] = {{"bmp", CImgKelvarinDoc::Bmp, KvTemplate::ImageBmp},
                     {"jpg", CImgKelvarinDoc::Jpg, KvTemplate::ImageJpg},
                     {"wpg", CImgKelvarinDoc::Wpg, KvTemplate::ImageWpg},
                     {"tif", CImgKelvarinDoc::Tif, KvTemplate::ImageTif},
                     {"png", CImgKelvarinDoc::Png, KvTemplate::ImagePng},
                     {"pcx", CImgKelvarinDoc::Pcx, KvTemplate::ImagePcx},
                     {"tga", CImgKelvarinDoc::Tga, KvTemplate::ImageTga}};
        // Only these seven spellings match, in upper or lower case: BMP is taken, while jpeg and
        // tiff are not and end at the unsupported-type message.
        for (const auto& k : kinds) {
            if (::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, extension, -1, k.ext, -1) !=
                CSTR_EQUAL)
                continue;
            // The table's template is only checked for; opening goes through the framework, which
            // picks the template from its registered ones.
            if (!Template(k.tmpl))
                break;
            // The cast also gives null when another kind of document came back. The image kind can
            // be set only afterwards, since the document is made inside the call.
            auto* doc = dynamic_cast<CImgKelvarinDoc*>(CWinApp::OpenDocumentFile(path));
            if (doc)
                doc->m_nImageKind = k.imageKind;
            else
                AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK);
            return;
        }
        AfxMessageBox(IDS_FILE_TYPE_NOT_SUPPORTED, MB_OK);
        return;
    }
    if (kind == CDataImporter::KindSnapshot) {
        auto* snapshot = dynamic_cast<CSnapshotImporter*>(importer);
        if (!snapshot || !snapshot->IsValid()) {
            AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK);
            return;
        }
        // A failed import has told the user why; no document is made for it.
        const bool imported = snapshot->Import();
        // Only the first control is used. It is fetched before a document is made, so a file
        // without a record leaves no empty document.
        IUnknown* record = imported ? snapshot->GetControl(0) : nullptr;
        if (!record) {
            AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK);
            return;
        }
        auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
            GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
        if (!doc)
            return;
        CString model;
        FormatVehicleDescription(*snapshot, model);
        if (CROViewerPageTab* page = doc->GetROViewerPage()) {
            page->SetVehicleItem1(snapshot->GetYear());
            page->SetVehicleItem2(snapshot->GetMake());
            page->SetVehicleItem3(model);
        }
        if (CMainFrame* frame = GetMainFrame())
            frame->RefreshUserBarFromRepairOrder();
        CDiagnosticsPage* page = doc->GetDiagnosticsPage();
        if (!page || !page->AddRecordFromControl(record))
            doc->OnCloseDocument(); // the page has said why; no empty file stays behind
        return;
    }
    AfxMessageBox(IDS_FILE_TYPE_NOT_SUPPORTED, MB_OK);
}

// Picks the template for a stored file without opening a document. A locked file gets its own
// message, since its content may be in order.
CMultiDocTemplate* CKelvarinApp::OpenStoredFile(const CString& path) {
    CString error;
    if (!CEventStorage::IsValidEvnFile(path, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    int type = 0;
    HRESULT hr = ReadEvnDocumentType(path, type);
    if (FAILED(hr)) {
        AfxMessageBox(hr == STG_E_LOCKVIOLATION ? IDS_FILE_LOCKED : IDS_FILE_CONTENT_INVALID,
                      MB_OK | MB_ICONERROR);
        return nullptr;
    }
    // Types 3 and 4 get their own template only while that partner is selected; type 3 without
    // Ashgrove, for example, opens in the plain event file template.
    if (type == 3 && IsAshgrovePresent())
        return Template(KvTemplate::AGFile);
    if (type == 4 && IsCorvelPresent())
        return Template(KvTemplate::CorvelFile);
    return GetEventFileTemplate();
}

void CKelvarinApp::OnUpdateFilePrintSetup(CCmdUI* ui) {
    // An administrative function: only for users with the right.
    CKelvarinSettings* settings = GetAppSettings();
    ui->Enable(settings && settings->IsCurrentUserAdministrative());
}

void CKelvarinApp::OnFilePrintSetup() {
    // The document of the active child's view decides which dialog runs.
    CDocument* doc = nullptr;
    // A link of this chain can be missing (no child, no active view); doc then stays null and the
    // standard dialog is used.
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd))
        if (CMDIChildWnd* child = main->MDIGetActive())
            if (CView* view = child->GetActiveView())
                doc = view->GetDocument();
    bool programs = false;
    if (doc) {
        const CRuntimeClass* cls = doc->GetRuntimeClass();
        // Compares the exact class, so documents of derived classes do not count. With a partner
        // selected, only event files and that partner's shop documents get CKVWPrintSetupDlg; with
        // none, any open document does.
        bool file = cls == RUNTIME_CLASS(CKvFileDocument);
        if (IsAshgrovePresent())
            programs = file || cls == RUNTIME_CLASS(CAGShopMgtDocument);
        else if (IsCorvelPresent())
            programs = file || cls == RUNTIME_CLASS(CCorvelShopMgtDocument);
        else
            programs = true;
    }
    std::unique_ptr<CPrintDialog> dlg;
    if (programs)
        dlg = std::make_unique<CKVWPrintSetupDlg>(TRUE, 0, m_pMainWnd);
    else
        dlg = std::make_unique<CPrintDialog>(TRUE, 0, m_pMainWnd);
    // The dialog starts from the application's printer defaults and, on OK,
    // its choice becomes them.
    CopyPrinterDeviceDefaults(&dlg->m_pd.hDevNames, &dlg->m_pd.hDevMode);
    if (dlg->DoModal() == IDOK)
        AdoptPrintSetupChoice(*dlg);
}

BOOL CKelvarinApp::IsShopDocumentInOpenList(const CString& key) const {
    return m_openShopDocKeys.Find(key) != nullptr;
}

BOOL CKelvarinApp::IsFileInOpenList(const CString& key) const {
    return m_openFileKeys.Find(key) != nullptr;
}

// Removes one entry at a time and does nothing when the key is absent, so a number added twice
// stays listed until its second removal.
void CKelvarinApp::RemoveKey(CStringList& list, const CString& key) {
    if (POSITION p = list.Find(key))
        list.RemoveAt(p);
}

void CKelvarinApp::RemoveOpenFileKey(const CString& key) {
    RemoveKey(m_openFileKeys, key);
}

void CKelvarinApp::RemoveOpenShopDocKey(const CString& key) {
    RemoveKey(m_openShopDocKeys, key);
}

void CKelvarinApp::RemoveOpenShopRO(const CString& roNumber) {
    RemoveKey(m_openShopROs, roNumber);
}

BOOL CKelvarinApp::IsShopROInOpenList(const CString& roNumber) const {
    return m_openShopROs.Find(roNumber) != nullptr;
}

// Any partner value other than kShopPartnerCorvel gets the AGShopMgt template. A null or empty
// path makes a new document.
CDocument* CKelvarinApp::OpenShopMgtDocument(int partner, LPCTSTR path) {
    CMultiDocTemplate* tmpl =
        Template(partner == kShopPartnerCorvel ? KvTemplate::CorvelShopMgt : KvTemplate::AGShopMgt);
    return tmpl ? tmpl->OpenDocumentFile(path && *path ? path : nullptr, TRUE) : nullptr;
}

// Brings forward the first document that answers to the key; without a match nothing happens. Only
// registered templates are walked, which is enough since the others have no document class.
void CKelvarinApp::ActivateOpenDocument(const CString& key, BOOL shopDocuments) {
    // The first view's frame stands for the document; -1 restores a minimised window and otherwise
    // leaves its show state alone.
    auto activate = [](CDocument* doc) {
        POSITION v = doc->GetFirstViewPosition();
        if (CView* view = v ? doc->GetNextView(v) : nullptr)
            if (CFrameWnd* frame = view->GetParentFrame())
                frame->ActivateFrame(-1);
    };
    for (POSITION t = GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
            CDocument* doc = tmpl->GetNextDoc(d);
            if (shopDocuments) {
                auto* shop = dynamic_cast<CShopMgtDocument*>(doc);
                if (shop && shop->HasKey(key)) {
                    activate(doc);
                    return;
                }
            } else {
                auto* file = dynamic_cast<CKvFileDocument*>(doc);
                if (file && file->GetFileKey() == key) {
                    activate(doc);
                    return;
                }
            }
        }
    }
}
