/*
 * Shows the items of one snaplist in a tree, lets the user tick them and saves the result as an
 * XML file. Commands from the tool bar, the pane and the control meet in RunCommand; the saving
 * ones first read the ticks back, then question an empty selection, and end in SaveToFile, which
 * also updates the snaplist menus. The tree and the configuration are the caller's objects and are
 * changed in place, while copies taken at the start show whether anything differs.
 * SetConfiguration has to come before the window is created, because OnInit takes the title, the
 * Save button's state and the tree's content from it.
 */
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
// ProcessWindowMessage lets through the whole range from kSaveAndReturn to kDeselectAll, so an id
// added here has to lie between those two.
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
// OnInit tests for this value before it looks at the other columns, so the zeros of such a row are
// not used as ids.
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

// Ignores case and wants a character before the extension: "a.XML" passes, while a bare ".xml" has
// only four characters, fails, and would become ".xml.xml" in SaveToFile.
bool EndsInXml(const std::wstring& path) {
    if (path.size() < 5)
        return false;
    const std::wstring tail = path.substr(path.size() - 4);
    return std::towlower(tail[0]) == L'.' && std::towlower(tail[1]) == L'x' &&
           std::towlower(tail[2]) == L'm' && std::towlower(tail[3]) == L'l';
}

// The file name of a path without its folder and extension.
CWString FileTitle(const std::wstring& path) {
    // The folder goes first, so a dot in a folder's name cannot shorten the title. Only the last
    // dot is cut: "C:/lists/my.run.xml" gives "my.run".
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
    // The suffix follows the whole name, as in "my.xml.saving", which keeps the partial file in
    // the target's folder: without MOVEFILE_COPY_ALLOWED the move works only within one volume.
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

// An open dialog is ended first. The window goes before the child objects because its WM_DESTROY
// branch still works with the title bar and the tree.
CSnaplistEditor::~CSnaplistEditor() {
    EndModalDialog();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

// Keeps the two pointers without owning them, and copies what they point to as the reference for
// SaveAndReturn. Either may be null; the save commands then do nothing.
void CSnaplistEditor::SetConfiguration(const CWString& folder, const CWString& name,
                                       CSnaplistItemTree* tree, CSnaplistConfig* config) {
    m_tree = tree;
    m_config = config;
    if (m_tree)
        m_referenceTree = *m_tree;
    if (m_config)
        m_referenceConfig = *m_config;
    m_name = name;
    m_folder = folder;
    // Paths are later built as folder plus name, so "C:/lists" becomes "C:/lists/". An empty
    // folder stays empty and leaves the name as a relative path.
    if (!m_folder.empty() && !IsSeparator(m_folder.back()))
        m_folder += L'/';
}

bool CSnaplistEditor::IsStandard() const {
    return m_config &&
           (m_config->kind == kSnaplistStandardLive || m_config->kind == kSnaplistStandardDtc);
}

CWString CSnaplistEditor::TitleText() const {
    CWString title;
    title.FormatResource(IsStandard() ? IDS_SV_STANDARD_SNAPLIST : IDS_SV_USER_SNAPLIST,
                         m_name.c_str());
    return title;
}

void CSnaplistEditor::UpdateTitle() {
    if (m_titleBar)
        m_titleBar->SetText(TitleText());
}

void CSnaplistEditor::OnInit() {
    HINSTANCE module = kvatl::ModuleInstance();
    m_toolBar = std::make_unique<CViewToolBar>(this);
    // If the bar's window cannot be made, the pane goes on with a bar object that has no buttons,
    // which is why later code tests m_hWnd beside the pointer.
    if (m_toolBar->CreateBar(m_hWnd)) {
        for (const ButtonSpec& b : kButtons) {
            if (b.command == kSeparator) {
                m_toolBar->AddSeparator();
                continue;
            }
            m_toolBar->AddButton(module, SharedBitmap(b.pressed), SharedBitmap(b.normal), b.command,
                                 b.label, b.tip, CViewToolBar::kButton);
        }
        // A standard snaplist has no file of its own to save to.
        m_toolBar->EnableButton(kSave, IsStandard() ? FALSE : TRUE);
    }
    m_titleBar = std::make_unique<CViewTitleBar>(this, Host(), true);
    // The text is known before the bar is made: it shows the title from the start.
    m_titleBar->SetText(TitleText());
    m_titleBar->Create(m_hWnd);
    m_treeCtrl = std::make_unique<CSnaplistTreeCtrl>(this, kMapTree);
    m_treeCtrl->CreateTree(m_hWnd);
    RefreshTree();
}

void CSnaplistEditor::DestroyChildren() {
    m_treeCtrl.reset();
    m_titleBar.reset();
    if (m_toolBar) {
        if (m_toolBar->m_hWnd && ::IsWindow(m_toolBar->m_hWnd))
            ::DestroyWindow(m_toolBar->m_hWnd);
        m_toolBar->RemoveAllButtons();
        m_toolBar.reset();
    }
}

void CSnaplistEditor::RefreshTree() {
    if (m_treeCtrl && m_tree)
        m_treeCtrl->Fill(*m_tree);
}

// The save commands call this before they compare, test or write *m_tree, since those steps look
// at the model and not at the control.
void CSnaplistEditor::ReadTreeState() {
    if (m_treeCtrl)
        m_treeCtrl->ReadState();
}

// The tool bar takes the full height on the left, the title bar a strip of 30 pixels, the tree the
// rest. With a client area of 800 by 600 and a bar 100 wide, the title is 700 by 30 at (100, 0)
// and the tree 700 by 570 at (100, 30).
void CSnaplistEditor::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int cx = client.right, cy = client.bottom;
    // A minimized window has an empty client area, which would give the tree a negative height.
    if (cx <= 0 || cy <= 0)
        return;
    const int w = GetToolBarWidth();
    if (m_toolBar && m_toolBar->m_hWnd)
        ::MoveWindow(m_toolBar->m_hWnd, 0, 0, w, cy, TRUE);
    if (m_titleBar && m_titleBar->m_hWnd) {
        ::MoveWindow(m_titleBar->m_hWnd, w, 0, cx - w, 30, TRUE);
        ::ShowWindow(m_titleBar->m_hWnd, SW_SHOW);
    }
    m_treeRect = RECT{w, 30, cx, cy};
    if (m_treeCtrl && m_treeCtrl->m_hWnd) {
        ::SetWindowPos(m_treeCtrl->m_hWnd, nullptr, w, 30, cx - w, cy - 30,
                       SWP_NOZORDER | SWP_NOSENDCHANGING | SWP_NOACTIVATE);
        ::SetFocus(m_treeCtrl->m_hWnd);
    }
}

// GetActiveWindow knows only the calling thread's windows and is null while another application is
// active. The pane's top-level window then serves as owner, so the modal dialog disables that and
// not just the pane.
HWND CSnaplistEditor::DialogOwner() const {
    HWND active = ::GetActiveWindow();
    return active ? active : ::GetAncestor(m_hWnd, GA_ROOT);
}

// Counterpart of each ++m_dialogsOpen. The control hears of it only when the count is back at 0,
// and by a posted message, which is handled from a message loop and not inside this call.
void CSnaplistEditor::DialogClosed() {
    if (--m_dialogsOpen == 0 && Owner())
        ::PostMessageW(Owner(), kDialogsClosed, 0, 0);
}

INT_PTR CSnaplistEditor::ShowPaneMessage(UINT textId, UINT style) {
    // Raised before the dialog's own message loop starts, because commands can arrive through that
    // loop and RunCommand drops them by this count.
    ++m_dialogsOpen;
    const INT_PTR result = m_messageDialog.Run(DialogOwner(), textId, style);
    DialogClosed();
    return result;
}

bool CSnaplistEditor::ConfirmEmptyInMessageBox() {
    ++m_dialogsOpen;
    const int answer = ::MessageBoxW(DialogOwner(), CWString(kTextNoItems).c_str(),
                                     CWString(kTextProjectName).c_str(), MB_YESNO | MB_ICONWARNING);
    DialogClosed();
    return answer != IDNO;
}

void CSnaplistEditor::EndModalDialog() {
    if (m_messageDialog.IsActive())
        m_messageDialog.Abort();
    if (m_saveDialog && m_saveDialog->m_hWnd)
        m_saveDialog->EndDialog(kSaveSnaplistCancel);
}

void CSnaplistEditor::NotifyClosed() {
    if (Owner())
        ::PostMessageW(Owner(), WM_OBD_EDITOR_CLOSED, static_cast<WPARAM>(SnaplistId()), 0);
}

// Writes the tree, then makes the configuration describe the new file, and updates the menus last.
// The configuration and the name stay untouched until the file is in place, so after a failure the
// pane still shows the old name and kind.
BOOL CSnaplistEditor::SaveToFile(const CWString& given) {
    if (!m_tree || !m_config)
        return FALSE;
    CWString path = given;
    if (!EndsInXml(path))
        path += L".xml";
    if (!WriteSnaplistFile(path, *m_tree)) {
        ShowPaneMessage(kTextCannotSave, kErrorStyle);
        return FALSE;
    }
    // Has to be read before kind is overwritten below; it decides between adding a menu entry and
    // replacing one.
    const bool wasStandard = IsStandard();
    m_name = FileTitle(path);
    m_config->name = m_name;
    m_config->filePath = path;
    m_config->kind = kSnaplistUserFile;
    // The menus get their own copy, ticks as the tree now has them.
    auto copy = std::make_unique<CSnaplistConfig>();
    *copy = *m_config;
    copy->Clear();
    TheSnaplistMenu().FillConfigurationFromTree(*copy, *m_tree);
    copy->BuildRequestList();
    *m_config = *copy;
    // *m_config had to take over the copy's content first, since both branches move the copy away
    // and leave the pointer null.
    if (wasStandard) {
        // A standard snaplist becomes a new user entry and takes the id the menu returns; on 0 the
        // present id stays.
        const std::int32_t id = TheSnaplistMenu().AddUserConfiguration(std::move(copy));
        if (id != 0)
            m_config->id = id;
    } else {
        TheSnaplistMenu().ReplaceUserConfiguration(std::move(copy));
    }
    if (m_toolBar)
        m_toolBar->EnableButton(kSave, TRUE);
    UpdateTitle();
    return TRUE;
}

BOOL CSnaplistEditor::SaveAs() {
    CSaveSnaplistDlg dialog(m_folder, m_name);
    // EndModalDialog reaches the dialog through this pointer. It refers to a local object, so it
    // is cleared as soon as Run returns.
    m_saveDialog = &dialog;
    ++m_dialogsOpen;
    const INT_PTR result = dialog.Run(DialogOwner());
    m_saveDialog = nullptr;
    DialogClosed();
    if (result == kSaveSnaplistOk)
        return SaveToFile(dialog.GetPath());
    if (result == kSaveSnaplistRefused)
        ShowPaneMessage(kTextRefusedName, kErrorStyle);
    return FALSE;
}

// A user snaplist goes to folder plus name, and SaveToFile adds the extension: "C:/lists/" and
// "my" become "C:/lists/my.xml".
BOOL CSnaplistEditor::SaveUnderCurrentName() {
    if (IsStandard())
        return SaveAs();
    return SaveToFile(m_folder + m_name);
}

// Reports the pane as closed only if nothing changed or the save succeeded; a No, a cancelled
// dialog or a failed write leaves the editor open.
void CSnaplistEditor::SaveAndReturn() {
    if (!m_tree || !m_config)
        return;
    ReadTreeState();
    if (m_config->IsEqual(m_referenceConfig) && m_tree->IsEqual(m_referenceTree)) {
        NotifyClosed();
        return;
    }
    if (!m_tree->HasSelectedItems()) {
        // Yes is the dialog's first button.
        const INT_PTR answer = ShowPaneMessage(kTextNoItems, kEmptyQuestionStyle);
        if (answer != IDYES && answer != IDOK)
            return;
    }
    if (SaveUnderCurrentName())
        NotifyClosed();
}

// Unlike SaveAndReturn, this writes even an unchanged snaplist and leaves the pane open.
void CSnaplistEditor::Save() {
    if (!m_tree || !m_config)
        return;
    ReadTreeState();
    if (!m_tree->HasSelectedItems() && !ConfirmEmptyInMessageBox())
        return;
    SaveUnderCurrentName();
}

void CSnaplistEditor::SaveAsCommand() {
    if (!m_tree || !m_config)
        return;
    ReadTreeState();
    if (!m_tree->HasSelectedItems() && !ConfirmEmptyInMessageBox())
        return;
    SaveAs();
}

void CSnaplistEditor::RunCommand(UINT id) {
    // One question at a time, and the pane stays while one is open: a
    // command that arrives meanwhile is dropped.
    if (m_dialogsOpen > 0)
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
        if (m_treeCtrl)
            m_treeCtrl->SetAllTicks(id == kSelectAll);
        break;
    default:
        break;
    }
}

void CSnaplistEditor::OnTreeNotify(const NMHDR& header, LRESULT& lResult) {
    lResult = 0;
    if (!m_treeCtrl)
        return;
    switch (header.code) {
    case NM_CLICK: {
        const DWORD at = ::GetMessagePos();
        // Screen coordinates can be negative on a monitor left of or above the main one: 0xFF9C
        // has to become -100 and not 65436.
        POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
        ::ScreenToClient(m_treeCtrl->m_hWnd, &point);
        if (HTREEITEM item = m_treeCtrl->ItemAt(point))
            ::PostMessageW(m_hWnd, kTreeClicked, reinterpret_cast<WPARAM>(item), 0);
        break;
    }
    // The A and W structures differ only in the type of their text pointers, so hItem lies at the
    // same place and one cast serves both.
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDEDA:
        m_treeCtrl->ShowExpandedImage(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem);
        break;
    default:
        break;
    }
}

// Map 0 holds the pane's own messages, the other ids those that come by way of child windows. TRUE
// means handled, with lResult as the answer; FALSE lets the default handling go on.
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
        if (m_treeCtrl)
            m_treeCtrl->FollowFolderTick(reinterpret_cast<HTREEITEM>(wParam));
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
    // The tree's items are deleted while its window still exists, as they can be reached only
    // through it. The child objects themselves stay until DestroyChildren.
    case WM_DESTROY:
        EndModalDialog();
        if (m_titleBar && m_titleBar->m_hWnd && ::IsWindow(m_titleBar->m_hWnd))
            ::DestroyWindow(m_titleBar->m_hWnd);
        if (m_treeCtrl)
            m_treeCtrl->DeleteItems();
        if (m_treeCtrl && m_treeCtrl->m_hWnd && ::IsWindow(m_treeCtrl->m_hWnd))
            ::DestroyWindow(m_treeCtrl->m_hWnd);
        return FALSE;
    default:
        return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace obdcontrol
