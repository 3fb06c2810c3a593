// Opening the selected RO of the Ashgrove browser as a shop-management
// document.
#include "AGROBrowserView.h"

#include "AGOpenROValues.h"
#include "ROBrowserFrame.h"
#include "ShopMgtDocument.h"
#include "ShopMgtHost.h"
#include "areas/shopmgmt_ids.h"
#include "documents/EventStorage.h"
#include "documents/OpenFileDocuments.h"

#include <cstdlib>

namespace {

constexpr char kEventFileExtension[] = ".evn";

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

IAGROBrowserLink* FindAGROBrowserLink() {
    IShopMgtFrame* frame = GetShopMgtFrame();
    CROBrowserFrame* browser = frame ? frame->GetROBrowserFrame() : nullptr;
    if (!browser || !browser->m_hWnd || !::IsWindow(browser->m_hWnd))
        return nullptr;
    // Only the Ashgrove browser serves Ashgrove documents.
    return dynamic_cast<CAGROBrowserView*>(browser->GetView());
}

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

CString CAGROBrowserView::ShopFilePath(const CString& path) const {
    if (m_crossReference.SaveDirectory().IsEmpty() || path.IsEmpty())
        return CString();
    const CString full = FullPath(path);
    CString directory = FullPath(m_crossReference.SaveDirectory());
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
    m_crossReference.Load(TRUE);
    CString filePath;
    CROCrossRefMap& map = m_crossReference.Map();
    auto entry = map.find(std::atol(number));
    if (entry != map.end() && entry->second)
        filePath = entry->second->FilePath;
    // An event file of this RO opened from disk is known by its full path.
    const CString diskFile = filePath.IsEmpty()
                                 ? m_crossReference.SaveDirectory() + number + kEventFileExtension
                                 : filePath;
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
        openPath = ShopFilePath(filePath);
        if (openPath.IsEmpty()) {
            ShowFormatted(IDS_ROB_FILE_OUTSIDE_SHOP, filePath, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    g_bOpenRONew = openPath.IsEmpty() ? 1 : 0;
    CDocument* doc = app->OpenShopMgtDocument(kShopPartnerAshgrove,
                                              openPath.IsEmpty() ? nullptr : LPCTSTR(openPath));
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
