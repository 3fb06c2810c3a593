#include "kvui/CDialog.h"
#include "kvui/CFrameWnd.h"
#include "kvui/CWinApp.h"

#include "DialogTemplate.h"
#include "DialogControls.h"
#include "ModalLoop.h"

#include <functional>

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    // The controls' sites go before the window they live in.
    if (m_hWnd)
        DestroyWindow();
    m_controls.reset();
}

INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    // Every message reaches the bound object first; what it leaves is the
    // dialog manager's default.
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

BOOL CDialog::PrepareTemplate(LPCTSTR name, LPCDLGTEMPLATE templ) {
    HINSTANCE module = AfxGetResourceHandle();
    const void* source = templ;
    if (!source)
        source = kvui::LoadTemplateResource(module, name);
    if (!source)
        return FALSE;
    m_controls = std::make_unique<KvuiDialogControls>();
    if (!kvui::SplitTemplate(source, m_template, m_controls->activeX))
        return FALSE;
    if (name)
        m_controls->dlgInit = kvui::LoadDlgInit(module, name);
    if (m_bChildTemplate)
        kvui::MakeChildTemplate(m_template);
    return TRUE;
}

HWND CDialog::CreateFromTemplate(LPCTSTR name, LPCDLGTEMPLATE templ, HWND parent) {
    if (!PrepareTemplate(name, templ))
        return nullptr;
    HookCreation(this);
    HWND h = ::CreateDialogIndirectParam(AfxGetResourceHandle(), PreparedTemplate(), parent,
                                         &DialogProc, 0);
    UnhookCreation();
    if (!h && m_hWnd) {
        // The dialog refused itself in OnInitDialog and is already gone.
        m_hWnd = nullptr;
    }
    return h;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCE(templateId), parent);
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
    if (m_hWnd)
        return FALSE;
    m_lpszTemplateName = templateName;
    if (IS_INTRESOURCE(templateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName));
    m_pParentWnd = parent;
    m_bModal = FALSE;
    HWND p = parent ? parent->m_hWnd : nullptr;
    if (!p && AfxGetMainWnd())
        p = AfxGetMainWnd()->m_hWnd;
    return CreateFromTemplate(templateName, nullptr, p) != nullptr;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dlgTemplate, CWnd* parent) {
    if (m_hWnd || !dlgTemplate)
        return FALSE;
    m_pParentWnd = parent;
    m_bModal = FALSE;
    return CreateFromTemplate(nullptr, dlgTemplate, parent ? parent->m_hWnd : nullptr) != nullptr;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dlgTemplate, CWnd* parent) {
    m_lpDialogTemplate = dlgTemplate;
    m_lpszTemplateName = nullptr;
    m_pParentWnd = parent;
    return dlgTemplate != nullptr;
}

HWND CDialog::PreModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner)
        owner = ::GetActiveWindow();
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    // A child can own nothing: its top-level window does.
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    return owner;
}

void CDialog::PostModal() {
    m_bModal = FALSE;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd)
        return -1;
    HWND owner = PreModal();
    bool reEnable = owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner);
    m_bModal = TRUE;
    m_nModalResult = -1;
    m_bContinueModal = true;
    HWND h = CreateFromTemplate(m_lpszTemplateName, m_lpDialogTemplate, owner);
    if (h && m_hWnd) {
        if (reEnable)
            ::EnableWindow(owner, FALSE);
        // A dialog ended from OnInitDialog skips the loop.
        if (m_bContinueModal)
            RunModalLoop(0);
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE |
                               SWP_NOZORDER);
    }
    if (reEnable)
        ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (m_hWnd)
        DestroyWindow();
    m_controls.reset();
    PostModal();
    return m_nModalResult;
}

namespace {

// Pre-translation without an application thread object: from the target
// window up through its parents, each bound object may take the message.
BOOL WalkPreTranslate(MSG* msg) {
    for (HWND h = msg->hwnd; h; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(msg))
                return TRUE;
    return FALSE;
}

bool IsIdleMessage(const MSG& m) {
    return m.message != WM_PAINT && m.message != 0x0118 /* caret blink */ &&
           m.message != WM_MOUSEMOVE && m.message != WM_NCMOUSEMOVE;
}

} // namespace

namespace kvui {

bool RunModal(CWnd* wnd, const std::function<bool()>& keepGoing, DWORD flags) {
    bool showOnIdle = !(wnd->GetStyle() & WS_VISIBLE);
    HWND owner = ::GetWindow(wnd->m_hWnd, GW_OWNER);
    bool idle = true;
    LONG idleCount = 0;
    MSG msg{};
    for (;;) {
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                wnd->ShowWindow(SW_SHOWNORMAL);
                wnd->UpdateWindow();
                showOnIdle = false;
            }
            if (owner && !(flags & 0x0002 /* no WM_ENTERIDLE */))
                ::SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX,
                              reinterpret_cast<LPARAM>(wnd->m_hWnd));
            if (!wnd->SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
            if (!keepGoing())
                return true;
        }
        do {
            if (!keepGoing())
                return true;
            if (!::GetMessage(&msg, nullptr, 0, 0)) {
                // The thread is ending: leave the quit for its own loop.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            CWinThread* thread = AfxGetThread();
            BOOL taken = thread ? thread->PreTranslateMessage(&msg) : WalkPreTranslate(&msg);
            // A dialog not below the thread's main window still gets its keys.
            HWND self = wnd->m_hWnd;
            if (!taken && self && (msg.hwnd == self || ::IsChild(self, msg.hwnd)))
                taken = wnd->PreTranslateMessage(&msg);
            if (!taken) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            if (showOnIdle && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
                wnd->ShowWindow(SW_SHOWNORMAL);
                showOnIdle = false;
            }
            if (!keepGoing())
                return true;
            if (IsIdleMessage(msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

} // namespace kvui

int CDialog::RunModalLoop(DWORD flags) {
    m_bContinueModal = true;
    if (!kvui::RunModal(
            this, [this] { return ContinueModal() != FALSE; }, flags)) {
        m_bContinueModal = false;
        return -1;
    }
    return m_nModalResult;
}

BOOL CDialog::ContinueModal() {
    return m_bContinueModal && m_hWnd;
}

void CDialog::EndModalLoop(int result) {
    m_nModalResult = result;
    if (m_bContinueModal) {
        m_bContinueModal = false;
        // Wakes the loop if it waits in GetMessage.
        if (m_hWnd)
            PostMessage(WM_NULL);
    }
}

void CDialog::EndDialog(int result) {
    if (m_bModal) {
        EndModalLoop(result);
        return;
    }
    m_nModalResult = result;
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    // The data exchange fills the controls; a failure here is not fatal.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control && control->m_hWnd)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

int CDialog::GetDlgItemText(int id, CString& text) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    int n = item ? ::GetWindowTextLength(item) : 0;
    ::GetDlgItemText(m_hWnd, id, text.GetBufferSetLength(n + 1), n + 1);
    text.ReleaseBuffer();
    return text.GetLength();
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    // A dialog that is a page inside a frame would swallow the frames'
    // Ctrl accelerators in IsDialogMessage: the frames it lies in (not one
    // that only owns its popup) see them first, as they do everywhere else
    // in their windows.
    if ((GetStyle() & WS_CHILD) && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        ::GetKeyState(VK_CONTROL) < 0)
        for (CFrameWnd* frame = GetParentFrame(); frame && ::IsChild(frame->m_hWnd, m_hWnd);
             frame = frame->GetParentFrame())
            if (frame->PreTranslateMessage(msg))
                return TRUE;
    // A control that wants every key (an in-place editor) keeps it.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
        (::SendMessage(msg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) &
         DLGC_WANTALLKEYS))
        return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    if (nCode != CN_COMMAND || (nID != IDOK && nID != IDCANCEL))
        return FALSE;
    if (pInfo) {
        pInfo->pTarget = this;
        return TRUE;
    }
    if (nID == IDOK)
        OnOK();
    else
        OnCancel();
    return TRUE;
}

LRESULT CDialog::OnKickIdle(WPARAM, LPARAM) {
    // Update handlers of the dialog's controls; none means no change.
    UpdateDialogControls(this, FALSE);
    return 0;
}

BOOL CDialog::HandleInitDialog(WPARAM, LPARAM, LRESULT* result) {
    if (m_controls)
        m_controls->Initialise(this);
    RECT before{};
    ::GetWindowRect(m_hWnd, &before);
    *result = OnInitDialog();
    // A modal dialog that did not place itself opens centred on its owner.
    RECT after{};
    if (m_bModal && m_hWnd && ::GetWindowRect(m_hWnd, &after) && ::EqualRect(&before, &after) &&
        !(GetStyle() & (WS_CHILD | DS_ABSALIGN)))
        CenterWindow();
    return TRUE;
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_INITDIALOG) {
        // The program's own table may watch it, but the framework's work comes first.
        return HandleInitDialog(wParam, lParam, result);
    }
    if (CWnd::OnWndMsg(msg, wParam, lParam, result)) {
        // Property sheets and the dialog manager read results from here.
        if (msg == WM_NOTIFY)
            ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, *result);
        return TRUE;
    }
    if (msg == WM_KICKIDLE) {
        *result = OnKickIdle(wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

COleControlSite* CDialog::GetControlSite(int id) const {
    return COleControlSite::FromHandle(::GetDlgItem(m_hWnd, id));
}

IUnknown* CDialog::GetDlgItemUnknown(int id) const {
    COleControlSite* site = GetControlSite(id);
    return site ? site->GetControlUnknown() : nullptr;
}
