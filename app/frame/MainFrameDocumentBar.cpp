#include "MainFrameDocumentBar.h"

#include "areas/kelvarin_ids.h"
#include "shell/PathFunctions.h"

CDocumentBar::CDocumentBar() {
    AddMessage(WM_HELP, [this](WPARAM, LPARAM, LRESULT& r) {
        ShowHelpFile(m_hWnd);
        r = TRUE;
        return TRUE;
    });
}

BOOL CDocumentBar::Create(CWnd* parent, UINT templateId, UINT style, BOOL resizeDocked) {
    m_resizeDocked = resizeDocked;
    if (!CDialogBar::Create(parent, templateId, style, AFX_IDW_DIALOGBAR + 1))
        return FALSE;
    m_dockedSize = m_floatingSize = m_sizeDefault;
    m_tabs = ::GetDlgItem(m_hWnd, IDC_DOCUMENT_TABS);
    if (!m_tabs)
        return FALSE;
    m_images.reset(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_DOCUMENT_BAR),
                                        18, 1, RGB(192, 192, 192), IMAGE_BITMAP,
                                        LR_CREATEDIBSECTION));
    if (m_images)
        ::SendMessage(m_tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images.get()));
    ::SendMessage(m_tabs, TCM_SETMINTABWIDTH, 0, 200);
    ShowEmptyText(TRUE);
    return TRUE;
}

void CDocumentBar::ShowEmptyText(BOOL empty) {
    ::ShowWindow(m_tabs, empty ? SW_HIDE : SW_SHOW);
    if (HWND text = ::GetDlgItem(m_hWnd, IDC_NO_DOCUMENT_TEXT))
        ::ShowWindow(text, empty ? SW_SHOW : SW_HIDE);
}

void CDocumentBar::Highlight(int index, BOOL on) {
    if (index >= 0 && index < GetTabCount())
        ::SendMessage(m_tabs, TCM_HIGHLIGHTITEM, static_cast<WPARAM>(index), MAKELPARAM(on, 0));
}

int CDocumentBar::IndexOfFrame(const CFrameWnd* frame) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (frame && m_entries[i]->frame == frame)
            return static_cast<int>(i);
    return -1;
}

CMDIChildWnd* CDocumentBar::GetTabFrame(int index) const {
    return index >= 0 && index < GetTabCount() ? m_entries[static_cast<size_t>(index)]->frame
                                               : nullptr;
}

CString CDocumentBar::GetTabText(int index) const {
    char text[260] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ::SendMessage(m_tabs, TCM_GETITEMA, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&item));
    return text;
}

void CDocumentBar::AddDocumentTab(CView* view, int image) {
    if (!view || !m_tabs)
        return;
    CDocument* doc = view->GetDocument();
    CString text = doc ? doc->GetTitle() : CString();
    if (text.IsEmpty() && doc)
        text = GetFileNameFromPath(doc->GetPathName());
    // The view's frame is the MDI child whose active view it is.
    CMDIChildWnd* frame = nullptr;
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pDockSite ? m_pDockSite : GetParentFrame())) {
        for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child && !frame;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            auto* candidate = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(child));
            if (candidate && candidate->GetActiveView() == view)
                frame = candidate;
        }
    }
    if (!frame)
        frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    m_entries.push_back(std::make_unique<Entry>(Entry{view, frame}));
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    item.iImage = image;
    int index = GetTabCount() - 1;
    ::SendMessage(m_tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&item));
    ShowEmptyText(FALSE);
    m_selected = index;
}

BOOL CDocumentBar::RemoveDocumentTab(CView* view) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->view != view)
            continue;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        ::SendMessage(m_tabs, TCM_DELETEITEM, i, 0);
        if (m_entries.empty()) {
            ShowEmptyText(TRUE);
            m_selected = -1;
        } else {
            m_selected = static_cast<int>(::SendMessage(m_tabs, TCM_GETCURSEL, 0, 0));
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CDocumentBar::SelectDocumentTab(CFrameWnd* frame) {
    int index = IndexOfFrame(frame);
    if (index < 0)
        return FALSE;
    ::SendMessage(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Highlight(index, TRUE);
    m_selected = index;
    return TRUE;
}

BOOL CDocumentBar::DeselectDocumentTab(CFrameWnd* frame) {
    if (IndexOfFrame(frame) < 0)
        return FALSE;
    Highlight(m_selected, FALSE);
    ::SendMessage(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
    m_selected = -1;
    return TRUE;
}

int CDocumentBar::GetSelectedIndex() {
    if (m_selected >= GetTabCount())
        m_selected = -1;
    return m_selected;
}

BOOL CDocumentBar::SetCurrentDocumentTitle(const CString& title) {
    int index = GetSelectedIndex();
    if (index < 0)
        return FALSE;
    // A "&" would underline the next letter of the tab.
    CString text = GetFileNameFromPath(title);
    text.Replace('&', ' ');
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    ::SendMessage(m_tabs, TCM_SETITEMA, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&item));
    return TRUE;
}

BOOL CDocumentBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_DOCUMENT_TABS) {
        if (hdr->code == TCN_SELCHANGING) {
            Highlight(m_selected, FALSE);
            *result = FALSE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            m_selected = static_cast<int>(::SendMessage(m_tabs, TCM_GETCURSEL, 0, 0));
            Highlight(m_selected, TRUE);
            CMDIChildWnd* frame = GetTabFrame(m_selected);
            auto* main = dynamic_cast<CMDIFrameWnd*>(m_pDockSite);
            if (frame && frame->m_hWnd && main)
                ::SendMessage(main->m_hWndMDIClient, WM_MDIACTIVATE,
                              reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
            *result = 0;
            return TRUE;
        }
    }
    return CDialogBar::OnNotify(wParam, lParam, result);
}

void CDocumentBar::OnSize(UINT type, int cx, int cy) {
    CDialogBar::OnSize(type, cx, cy);
    if (!m_tabs)
        return;
    // The tab control keeps its offset and fills the rest of the bar.
    CRect r;
    ::GetWindowRect(m_tabs, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    CRect client;
    GetClientRect(&client);
    r.right = client.right;
    r.bottom = client.bottom;
    ::MoveWindow(m_tabs, r.left, r.top, r.Width(), r.Height(), TRUE);
    if (HWND text = ::GetDlgItem(m_hWnd, IDC_NO_DOCUMENT_TEXT))
        ::MoveWindow(text, r.left, r.top, r.Width(), r.Height(), TRUE);
    m_dockedSize.cx = client.Width();
}

void CDocumentBar::OnDestroy() {
    m_entries.clear();
    m_selected = -1;
    CDialogBar::OnDestroy();
}

CSize CDocumentBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    return CalcDynamicLayout(-1, (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK) |
                                     (stretch ? LM_STRETCH : 0));
}

CSize CDocumentBar::CalcDynamicLayout(int length, DWORD mode) {
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
        if (mode & LM_STRETCH)
            return (mode & LM_HORZ) ? CSize(32767, m_dockedSize.cy) : CSize(m_dockedSize.cx, 32767);
        return m_dockedSize;
    }
    if (mode & LM_MRUWIDTH)
        return m_floatingSize;
    if (mode & LM_LENGTHY) {
        m_floatingSize.cy = length;
        if (m_resizeDocked)
            m_dockedSize.cy = length;
        return m_floatingSize;
    }
    m_floatingSize.cx = length;
    if (m_resizeDocked)
        m_dockedSize.cx = length;
    return m_floatingSize;
}
