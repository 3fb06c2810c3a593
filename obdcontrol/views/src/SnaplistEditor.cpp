#include "SnaplistEditor.h"

#include "ControlMessages.h"
#include "DataFrameIds.h"
#include "SharedBitmaps.h"
#include "SubviewIds.h"
#include "ViewIds.h"

#include "kvatlwin/Module.h"
#include "obdsnaplists/SaveSnaplistDlg.h"
#include "obdsnaplists/SnaplistMenu.h"
#include "obdsnaplists/SnaplistXml.h"

#include <cwctype>

namespace obdcontrol {

namespace {

// The editor's commands, from its tool bar and from the control's popup.
constexpr UINT kSaveAndReturn = ID_EDITOR_SAVE_AND_RETURN;
constexpr UINT kSave = ID_EDITOR_SAVE;
constexpr UINT kSaveAs = ID_EDITOR_SAVE_AS;
constexpr UINT kCancel = ID_EDITOR_CANCEL;
constexpr UINT kSelectAll = ID_EDITOR_SELECT_ALL;
constexpr UINT kDeselectAll = ID_EDITOR_DESELECT_ALL;

// Posted to the pane itself after a click in the tree: by then the tree has
// changed the tick box.
constexpr UINT kTreeClicked = 1180;
// The control shows the editor's popup menu.
constexpr UINT kEditorMenu = WM_OBD_SNAPLIST_EDIT_MENU;
// Tells the control that the pane's dialogs are closed again.
constexpr UINT kDialogsClosed = kMenuClosedMessage;
// The tree's messages reach this map of the pane first.
constexpr DWORD kMapTree = 34;

constexpr UINT kTextProjectName = 107;
constexpr UINT kTextNoItems = 489;
constexpr UINT kTextCannotSave = 478;
constexpr UINT kTextRefusedName = 486;
constexpr UINT kErrorStyle = MB_OK | MB_ICONERROR;
constexpr UINT kEmptyQuestionStyle = MB_YESNOCANCEL | MB_ICONWARNING;

struct ButtonSpec {
    UINT command, label, tip;
    UINT pressed, normal;
};
constexpr UINT kSeparator = 0;
constexpr ButtonSpec kButtons[] = {
    {kSaveAndReturn, 462, 463, 231, 232},
    {kCancel, 464, 465, 222, 223},
    {kSave, 466, 467, 206, 207},
    {kSaveAs, 468, 469, 206, 207},
    {kSeparator, 0, 0, 0, 0},
    {kSelectAll, 470, 471, 219, 220},
    {kDeselectAll, 472, 473, 219, 220},
};

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool EndsInXml(const std::wstring& path) {
    if (path.size() < 5)
        return false;
    const std::wstring tail = path.substr(path.size() - 4);
    return std::towlower(tail[0]) == L'.' && std::towlower(tail[1]) == L'x' &&
           std::towlower(tail[2]) == L'm' && std::towlower(tail[3]) == L'l';
}

// The file name of a path without its folder and extension.
CWString FileTitle(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = title.find_last_of(L'.');
    if (dot != std::wstring::npos)
        title.resize(dot);
    return CWString(title);
}

// Writes the file beside its place first and moves it there only when it is
// complete: a failed save leaves an earlier file as it was and no new one
// behind (which the menus would list and then fail to read).
bool WriteSnaplistFile(const CWString& path, const CSnaplistItemTree& tree) {
    const CWString partial = path + L".saving";
    CSnaplistXmlWriter writer;
    if (FAILED(writer.SaveSnaplistXml(partial, tree))) {
        ::DeleteFileW(partial.c_str());
        return false;
    }
    if (!::MoveFileExW(partial.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(partial.c_str());
        return false;
    }
    return true;
}

} // namespace

CSnaplistEditor::CSnaplistEditor(HWND owner, IViewPaneHost& host)
    : CPaneWindow(IDD_SNAPLIST_EDITOR, owner, host) {}

CSnaplistEditor::~CSnaplistEditor() {
    EndModalDialog();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CSnaplistEditor::SetConfiguration(const CWString& folder, const CWString& name,
                                       CSnaplistItemTree* tree, CSnaplistConfig* config) {
    tree_ = tree;
    config_ = config;
    if (tree_)
        referenceTree_ = *tree_;
    if (config_)
        referenceConfig_ = *config_;
    name_ = name;
    folder_ = folder;
    if (!folder_.empty() && !IsSeparator(folder_.back()))
        folder_ += L'/';
}

bool CSnaplistEditor::IsStandard() const {
    return config_ &&
           (config_->kind == kSnaplistStandardLive || config_->kind == kSnaplistStandardDtc);
}

CWString CSnaplistEditor::TitleText() const {
    CWString title;
    title.FormatResource(IsStandard() ? IDS_SV_STANDARD_SNAPLIST : IDS_SV_USER_SNAPLIST,
                         name_.c_str());
    return title;
}

void CSnaplistEditor::UpdateTitle() {
    if (titleBar_)
        titleBar_->SetText(TitleText());
}

void CSnaplistEditor::OnInit() {
    HINSTANCE module = kvatl::ModuleInstance();
    toolBar_ = std::make_unique<CViewToolBar>(this);
    if (toolBar_->CreateBar(m_hWnd)) {
        for (const ButtonSpec& b : kButtons) {
            if (b.command == kSeparator) {
                toolBar_->AddSeparator();
                continue;
            }
            toolBar_->AddButton(module, SharedBitmap(b.pressed), SharedBitmap(b.normal), b.command,
                                b.label, b.tip, CViewToolBar::kButton);
        }
        // A standard snaplist has no file of its own to save to.
        toolBar_->EnableButton(kSave, IsStandard() ? FALSE : TRUE);
    }
    titleBar_ = std::make_unique<CViewTitleBar>(this, Host(), true);
    // The text is known before the bar is made: it shows the title from the start.
    titleBar_->SetText(TitleText());
    titleBar_->Create(m_hWnd);
    treeCtrl_ = std::make_unique<CSnaplistTreeCtrl>(this, kMapTree);
    treeCtrl_->CreateTree(m_hWnd);
    RefreshTree();
}

void CSnaplistEditor::DestroyChildren() {
    treeCtrl_.reset();
    titleBar_.reset();
    if (toolBar_) {
        if (toolBar_->m_hWnd && ::IsWindow(toolBar_->m_hWnd))
            ::DestroyWindow(toolBar_->m_hWnd);
        toolBar_->RemoveAllButtons();
        toolBar_.reset();
    }
}

void CSnaplistEditor::RefreshTree() {
    if (treeCtrl_ && tree_)
        treeCtrl_->Fill(*tree_);
}

void CSnaplistEditor::ReadTreeState() {
    if (treeCtrl_)
        treeCtrl_->ReadState();
}

void CSnaplistEditor::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int cx = client.right, cy = client.bottom;
    if (cx <= 0 || cy <= 0)
        return;
    const int w = GetToolBarWidth();
    if (toolBar_ && toolBar_->m_hWnd)
        ::MoveWindow(toolBar_->m_hWnd, 0, 0, w, cy, TRUE);
    if (titleBar_ && titleBar_->m_hWnd) {
        ::MoveWindow(titleBar_->m_hWnd, w, 0, cx - w, 30, TRUE);
        ::ShowWindow(titleBar_->m_hWnd, SW_SHOW);
    }
    treeRect_ = RECT{w, 30, cx, cy};
    if (treeCtrl_ && treeCtrl_->m_hWnd) {
        ::SetWindowPos(treeCtrl_->m_hWnd, nullptr, w, 30, cx - w, cy - 30,
                       SWP_NOZORDER | SWP_NOSENDCHANGING | SWP_NOACTIVATE);
        ::SetFocus(treeCtrl_->m_hWnd);
    }
}

HWND CSnaplistEditor::DialogOwner() const {
    HWND active = ::GetActiveWindow();
    return active ? active : ::GetAncestor(m_hWnd, GA_ROOT);
}

void CSnaplistEditor::DialogClosed() {
    if (--dialogsOpen_ == 0 && Owner())
        ::PostMessageW(Owner(), kDialogsClosed, 0, 0);
}

INT_PTR CSnaplistEditor::ShowPaneMessage(UINT textId, UINT style) {
    ++dialogsOpen_;
    const INT_PTR result = messageDialog_.Run(DialogOwner(), textId, style);
    DialogClosed();
    return result;
}

bool CSnaplistEditor::ConfirmEmptyInMessageBox() {
    ++dialogsOpen_;
    const int answer = ::MessageBoxW(DialogOwner(), CWString(kTextNoItems).c_str(),
                                     CWString(kTextProjectName).c_str(), MB_YESNO | MB_ICONWARNING);
    DialogClosed();
    return answer != IDNO;
}

void CSnaplistEditor::EndModalDialog() {
    if (messageDialog_.IsActive())
        messageDialog_.Abort();
    if (saveDialog_ && saveDialog_->m_hWnd)
        saveDialog_->EndDialog(kSaveSnaplistCancel);
}

void CSnaplistEditor::NotifyClosed() {
    if (Owner())
        ::PostMessageW(Owner(), WM_OBD_EDITOR_CLOSED, static_cast<WPARAM>(SnaplistId()), 0);
}

BOOL CSnaplistEditor::SaveToFile(const CWString& given) {
    if (!tree_ || !config_)
        return FALSE;
    CWString path = given;
    if (!EndsInXml(path))
        path += L".xml";
    if (!WriteSnaplistFile(path, *tree_)) {
        ShowPaneMessage(kTextCannotSave, kErrorStyle);
        return FALSE;
    }
    const bool wasStandard = IsStandard();
    name_ = FileTitle(path);
    config_->name = name_;
    config_->filePath = path;
    config_->kind = kSnaplistUserFile;
    // The menus get their own copy, ticks as the tree now has them.
    auto copy = std::make_unique<CSnaplistConfig>();
    *copy = *config_;
    copy->Clear();
    TheSnaplistMenu().FillConfigurationFromTree(*copy, *tree_);
    copy->BuildRequestList();
    *config_ = *copy;
    if (wasStandard) {
        const std::int32_t id = TheSnaplistMenu().AddUserConfiguration(std::move(copy));
        if (id != 0)
            config_->id = id;
    } else {
        TheSnaplistMenu().ReplaceUserConfiguration(std::move(copy));
    }
    if (toolBar_)
        toolBar_->EnableButton(kSave, TRUE);
    UpdateTitle();
    return TRUE;
}

BOOL CSnaplistEditor::SaveAs() {
    CSaveSnaplistDlg dialog(folder_, name_);
    saveDialog_ = &dialog;
    ++dialogsOpen_;
    const INT_PTR result = dialog.Run(DialogOwner());
    saveDialog_ = nullptr;
    DialogClosed();
    if (result == kSaveSnaplistOk)
        return SaveToFile(dialog.GetPath());
    if (result == kSaveSnaplistRefused)
        ShowPaneMessage(kTextRefusedName, kErrorStyle);
    return FALSE;
}

BOOL CSnaplistEditor::SaveUnderCurrentName() {
    if (IsStandard())
        return SaveAs();
    return SaveToFile(folder_ + name_);
}

void CSnaplistEditor::SaveAndReturn() {
    if (!tree_ || !config_)
        return;
    ReadTreeState();
    if (config_->IsEqual(referenceConfig_) && tree_->IsEqual(referenceTree_)) {
        NotifyClosed();
        return;
    }
    if (!tree_->HasSelectedItems()) {
        // Yes is the dialog's first button.
        const INT_PTR answer = ShowPaneMessage(kTextNoItems, kEmptyQuestionStyle);
        if (answer != IDYES && answer != IDOK)
            return;
    }
    if (SaveUnderCurrentName())
        NotifyClosed();
}

void CSnaplistEditor::Save() {
    if (!tree_ || !config_)
        return;
    ReadTreeState();
    if (!tree_->HasSelectedItems() && !ConfirmEmptyInMessageBox())
        return;
    SaveUnderCurrentName();
}

void CSnaplistEditor::SaveAsCommand() {
    if (!tree_ || !config_)
        return;
    ReadTreeState();
    if (!tree_->HasSelectedItems() && !ConfirmEmptyInMessageBox())
        return;
    SaveAs();
}

void CSnaplistEditor::RunCommand(UINT id) {
    // One question at a time, and the pane stays while one is open: a
    // command that arrives meanwhile is dropped.
    if (dialogsOpen_ > 0)
        return;
    switch (id) {
    case kSaveAndReturn:
        SaveAndReturn();
        break;
    case kCancel:
        NotifyClosed();
        break;
    case kSave:
        Save();
        break;
    case kSaveAs:
        SaveAsCommand();
        break;
    case kSelectAll:
    case kDeselectAll:
        if (treeCtrl_)
            treeCtrl_->SetAllTicks(id == kSelectAll);
        break;
    default:
        break;
    }
}

void CSnaplistEditor::OnTreeNotify(const NMHDR& header, LRESULT& lResult) {
    lResult = 0;
    if (!treeCtrl_)
        return;
    switch (header.code) {
    case NM_CLICK: {
        const DWORD at = ::GetMessagePos();
        POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
        ::ScreenToClient(treeCtrl_->m_hWnd, &point);
        if (HTREEITEM item = treeCtrl_->ItemAt(point))
            ::PostMessageW(m_hWnd, kTreeClicked, reinterpret_cast<WPARAM>(item), 0);
        break;
    }
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDEDA:
        treeCtrl_->ShowExpandedImage(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem);
        break;
    default:
        break;
    }
}

BOOL CSnaplistEditor::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD mapId) {
    switch (mapId) {
    case 0:
        break;
    case kMapTree:
        // The tree's own section: a right button press asks for the
        // editor's popup; the tree still handles the press itself.
        if (msg == WM_RBUTTONDOWN && Owner())
            ::PostMessageW(Owner(), kEditorMenu, 0, 0);
        return FALSE;
    case kMapToolBar:
        if (msg == WM_COMMAND && LOWORD(wParam) >= kSaveAndReturn &&
            LOWORD(wParam) <= kDeselectAll) {
            RunCommand(LOWORD(wParam));
            lResult = 0;
            return TRUE;
        }
        return PassToControl(msg, wParam, lParam, lResult);
    default:
        return PassToControl(msg, wParam, lParam, lResult);
    }
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        RecalcLayout();
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        lResult = 1;
        return TRUE;
    case WM_NOTIFYFORMAT:
        lResult = NFR_UNICODE;
        return TRUE;
    case WM_NOTIFY:
        if (wParam == kSnaplistTreeId && lParam) {
            OnTreeNotify(*reinterpret_cast<const NMHDR*>(lParam), lResult);
            return TRUE;
        }
        return FALSE;
    case kTreeClicked:
        if (treeCtrl_)
            treeCtrl_->FollowFolderTick(reinterpret_cast<HTREEITEM>(wParam));
        lResult = 0;
        return TRUE;
    case WM_RBUTTONDOWN:
    case WM_OBD_TITLE_RIGHT_CLICK:
        if (Owner())
            ::PostMessageW(Owner(), kEditorMenu, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_OBD_EDITOR_COMMAND:
        RunCommand(static_cast<UINT>(wParam));
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) >= kSaveAndReturn && LOWORD(wParam) <= kDeselectAll) {
            RunCommand(LOWORD(wParam));
            lResult = 0;
            return TRUE;
        }
        return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    case WM_DESTROY:
        EndModalDialog();
        if (titleBar_ && titleBar_->m_hWnd && ::IsWindow(titleBar_->m_hWnd))
            ::DestroyWindow(titleBar_->m_hWnd);
        if (treeCtrl_)
            treeCtrl_->DeleteItems();
        if (treeCtrl_ && treeCtrl_->m_hWnd && ::IsWindow(treeCtrl_->m_hWnd))
            ::DestroyWindow(treeCtrl_->m_hWnd);
        return FALSE;
    default:
        return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace obdcontrol
