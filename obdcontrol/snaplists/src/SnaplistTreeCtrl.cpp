#include "obdsnaplists/SnaplistTreeCtrl.h"

#include "kvatlwin/Module.h"

namespace obdcontrol {

namespace {

constexpr UINT_PTR kTipTool = 1;
constexpr int kTipWidth = 250;
constexpr int kTipShowMs = 10000;
constexpr COLORREF kTransparent = RGB(255, 0, 255);

TTTOOLINFOW TipTool(HWND tree, const wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = tree;
    tool.uId = kTipTool;
    tool.lpszText = const_cast<wchar_t*>(text);
    ::GetClientRect(tree, &tool.rect);
    return tool;
}

bool IsMouseMessage(UINT msg) {
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

CSnaplistTreeCtrl::CSnaplistTreeCtrl(kvatl::CMessageMap* owner, DWORD mapId)
    : owner_(owner), mapId_(mapId) {}

CSnaplistTreeCtrl::~CSnaplistTreeCtrl() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    if (tooltip_ && ::IsWindow(tooltip_))
        ::DestroyWindow(tooltip_);
}

HWND CSnaplistTreeCtrl::CreateTree(HWND parent) {
    if (m_hWnd || !parent)
        return m_hWnd;
    HINSTANCE module = kvatl::ModuleInstance();
    HWND tree = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
            TVS_NOTOOLTIPS | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSnaplistTreeId)), module,
        nullptr);
    if (!tree)
        return nullptr;
    if (!SubclassWindow(tree)) {
        ::DestroyWindow(tree);
        return nullptr;
    }
    // The tick boxes are switched on after the tree is made and before it
    // is filled: a tree made with them sets every box back to unticked
    // when it first paints.
    ::SetWindowLongW(tree, GWL_STYLE, ::GetWindowLongW(tree, GWL_STYLE) | TVS_CHECKBOXES);
    images_.reset(ImageList_LoadImageW(module, MAKEINTRESOURCEW(kSnaplistTreeBitmap), 16, 0,
                                       kTransparent, IMAGE_BITMAP, LR_CREATEDIBSECTION));
    if (images_)
        ::SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                       reinterpret_cast<LPARAM>(images_.get()));
    CreateTooltip();
    return tree;
}

void CSnaplistTreeCtrl::CreateTooltip() {
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                 kvatl::ModuleInstance(), nullptr);
    if (!tooltip_)
        return;
    TTTOOLINFOW tool = TipTool(m_hWnd, L"");
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    ::SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTipShowMs, 0));
    ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void CSnaplistTreeCtrl::FitTooltipToClient() {
    if (!tooltip_)
        return;
    TTTOOLINFOW tool = TipTool(m_hWnd, nullptr);
    ::SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CSnaplistTreeCtrl::ShowTipFor(HTREEITEM item) {
    if (!tooltip_ || item == tipItem_)
        return;
    tipItem_ = item;
    const SnaplistTreeRow* row = RowOf(item);
    // Away from the items the tip is empty, and an empty tip is not shown.
    TTTOOLINFOW tool = TipTool(m_hWnd, row ? row->text.c_str() : L"");
    ::SendMessageW(tooltip_, TTM_POP, 0, 0);
    ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CSnaplistTreeCtrl::DeleteItems() {
    if (m_hWnd)
        ::SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    rows_.clear();
    items_.clear();
    tipItem_ = nullptr;
}

void CSnaplistTreeCtrl::Fill(CSnaplistItemTree& root) {
    DeleteItems();
    if (!m_hWnd)
        return;
    rows_ = BuildSnaplistTreeRows(root);
    items_.assign(rows_.size(), nullptr);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        SnaplistTreeRow& row = rows_[i];
        TVINSERTSTRUCTW insert{};
        insert.hParent = row.parent < 0 ? TVI_ROOT : items_[static_cast<std::size_t>(row.parent)];
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = row.text.data();
        insert.item.iImage = insert.item.iSelectedImage = row.image;
        insert.item.lParam = static_cast<LPARAM>(i);
        insert.item.state = INDEXTOSTATEIMAGEMASK(row.box);
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        items_[i] = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(m_hWnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        // A tree with tick boxes gives every new item one: the root's goes.
        if (items_[i] && row.box == kTickBoxNone)
            SetState(items_[i], kTickBoxNone);
    }
    // The expanded state is set directly, without expansion notifications.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (items_[i] && rows_[i].IsFolder() && rows_[i].expanded) {
            TVITEMW item{};
            item.mask = TVIF_STATE;
            item.hItem = items_[i];
            item.state = TVIS_EXPANDED;
            item.stateMask = TVIS_EXPANDED;
            ::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    if (!items_.empty() && items_[0])
        ::SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items_[0]));
}

void CSnaplistTreeCtrl::ReadState() {
    std::vector<SnaplistTreeState> states(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!items_[i])
            continue;
        states[i].box = StateOf(items_[i]);
        states[i].expanded = (::SendMessageW(m_hWnd, TVM_GETITEMSTATE,
                                             reinterpret_cast<WPARAM>(items_[i]), TVIS_EXPANDED) &
                              TVIS_EXPANDED) != 0;
    }
    ReadSnaplistTreeState(rows_, states);
}

void CSnaplistTreeCtrl::SetAllTicks(bool on) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        SnaplistTreeRow& row = rows_[i];
        if (!items_[i] || (row.IsFolder() && row.folder->folderType == kFolderRoot))
            continue;
        SetState(items_[i], on ? kTickBoxOn : kTickBoxOff);
        if (row.IsFolder())
            row.folder->checked = on ? 1 : 0;
    }
}

void CSnaplistTreeCtrl::FollowFolderTick(HTREEITEM item) {
    const SnaplistTreeRow* row = RowOf(item);
    if (row && row->IsFolder() && row->folder->folderType != kFolderRoot)
        row->folder->checked = IsTickedBox(StateOf(item)) ? 1 : 0;
}

void CSnaplistTreeCtrl::ShowExpandedImage(HTREEITEM item) {
    const SnaplistTreeRow* row = RowOf(item);
    if (!row || !row->IsFolder())
        return;
    const bool expanded =
        (::SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
         TVIS_EXPANDED) != 0;
    TVITEMW image{};
    image.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    image.hItem = item;
    image.iImage = image.iSelectedImage = expanded ? kTreeImageOpenFolder : kTreeImageClosedFolder;
    ::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
}

const SnaplistTreeRow* CSnaplistTreeCtrl::RowOf(HTREEITEM item) const {
    if (!item || !m_hWnd)
        return nullptr;
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!::SendMessageW(m_hWnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(data.lParam);
    return index < rows_.size() && items_[index] == item ? &rows_[index] : nullptr;
}

HTREEITEM CSnaplistTreeCtrl::ItemOfRow(std::size_t row) const {
    return row < items_.size() ? items_[row] : nullptr;
}

HTREEITEM CSnaplistTreeCtrl::ItemAt(POINT client, UINT* flags) const {
    TVHITTESTINFO hit{};
    hit.pt = client;
    HTREEITEM item = m_hWnd ? reinterpret_cast<HTREEITEM>(::SendMessageW(
                                  m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))
                            : nullptr;
    if (flags)
        *flags = hit.flags;
    return item && (hit.flags & TVHT_ONITEM) ? item : nullptr;
}

int CSnaplistTreeCtrl::StateOf(HTREEITEM item) const {
    const LRESULT state = ::SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                         TVIS_STATEIMAGEMASK);
    return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
}

void CSnaplistTreeCtrl::SetState(HTREEITEM item, int box) {
    TVITEMW state{};
    state.mask = TVIF_STATE;
    state.hItem = item;
    state.state = INDEXTOSTATEIMAGEMASK(box);
    state.stateMask = TVIS_STATEIMAGEMASK;
    ::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&state));
}

BOOL CSnaplistTreeCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (IsMouseMessage(msg) && tooltip_) {
        MSG relayed{hWnd, msg, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        relayed.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &relayed.pt);
        ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        if (msg == WM_MOUSEMOVE)
            ShowTipFor(ItemAt(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}));
    } else if (msg == WM_SIZE) {
        FitTooltipToClient();
    } else if (msg == WM_DESTROY) {
        if (tooltip_ && ::IsWindow(tooltip_))
            ::DestroyWindow(tooltip_);
        tooltip_ = nullptr;
        rows_.clear();
        items_.clear();
        tipItem_ = nullptr;
    }
    return owner_ && owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId_);
}

} // namespace obdcontrol
