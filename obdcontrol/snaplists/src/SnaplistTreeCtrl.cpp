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
    : m_owner(owner), m_mapId(mapId) {}

CSnaplistTreeCtrl::~CSnaplistTreeCtrl() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    if (m_tooltip && ::IsWindow(m_tooltip))
        ::DestroyWindow(m_tooltip);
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
    m_images.reset(ImageList_LoadImageW(module, MAKEINTRESOURCEW(kSnaplistTreeBitmap), 16, 0,
                                        kTransparent, IMAGE_BITMAP, LR_CREATEDIBSECTION));
    if (m_images)
        ::SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                       reinterpret_cast<LPARAM>(m_images.get()));
    CreateTooltip();
    return tree;
}

void CSnaplistTreeCtrl::CreateTooltip() {
    m_tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                  kvatl::ModuleInstance(), nullptr);
    if (!m_tooltip)
        return;
    TTTOOLINFOW tool = TipTool(m_hWnd, L"");
    ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    ::SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTipShowMs, 0));
    ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
}

void CSnaplistTreeCtrl::FitTooltipToClient() {
    if (!m_tooltip)
        return;
    TTTOOLINFOW tool = TipTool(m_hWnd, nullptr);
    ::SendMessageW(m_tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CSnaplistTreeCtrl::ShowTipFor(HTREEITEM item) {
    if (!m_tooltip || item == m_tipItem)
        return;
    m_tipItem = item;
    const SnaplistTreeRow* row = RowOf(item);
    // Away from the items the tip is empty, and an empty tip is not shown.
    TTTOOLINFOW tool = TipTool(m_hWnd, row ? row->text.c_str() : L"");
    ::SendMessageW(m_tooltip, TTM_POP, 0, 0);
    ::SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CSnaplistTreeCtrl::DeleteItems() {
    if (m_hWnd)
        ::SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    m_rows.clear();
    m_items.clear();
    m_tipItem = nullptr;
}

void CSnaplistTreeCtrl::Fill(CSnaplistItemTree& root) {
    DeleteItems();
    if (!m_hWnd)
        return;
    m_rows = BuildSnaplistTreeRows(root);
    m_items.assign(m_rows.size(), nullptr);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SnaplistTreeRow& row = m_rows[i];
        TVINSERTSTRUCTW insert{};
        insert.hParent = row.parent < 0 ? TVI_ROOT : m_items[static_cast<std::size_t>(row.parent)];
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = row.text.data();
        insert.item.iImage = insert.item.iSelectedImage = row.image;
        insert.item.lParam = static_cast<LPARAM>(i);
        insert.item.state = INDEXTOSTATEIMAGEMASK(row.box);
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        m_items[i] = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(m_hWnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        // A tree with tick boxes gives every new item one: the root's goes.
        if (m_items[i] && row.box == kTickBoxNone)
            SetState(m_items[i], kTickBoxNone);
    }
    // The expanded state is set directly, without expansion notifications.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_items[i] && m_rows[i].IsFolder() && m_rows[i].expanded) {
            TVITEMW item{};
            item.mask = TVIF_STATE;
            item.hItem = m_items[i];
            item.state = TVIS_EXPANDED;
            item.stateMask = TVIS_EXPANDED;
            ::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    if (!m_items.empty() && m_items[0])
        ::SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(m_items[0]));
}

void CSnaplistTreeCtrl::ReadState() {
    std::vector<SnaplistTreeState> states(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_items[i])
            continue;
        states[i].box = StateOf(m_items[i]);
        states[i].expanded = (::SendMessageW(m_hWnd, TVM_GETITEMSTATE,
                                             reinterpret_cast<WPARAM>(m_items[i]), TVIS_EXPANDED) &
                              TVIS_EXPANDED) != 0;
    }
    ReadSnaplistTreeState(m_rows, states);
}

void CSnaplistTreeCtrl::SetAllTicks(bool on) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SnaplistTreeRow& row = m_rows[i];
        if (!m_items[i] || (row.IsFolder() && row.folder->folderType == kFolderRoot))
            continue;
        SetState(m_items[i], on ? kTickBoxOn : kTickBoxOff);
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
    return index < m_rows.size() && m_items[index] == item ? &m_rows[index] : nullptr;
}

HTREEITEM CSnaplistTreeCtrl::ItemOfRow(std::size_t row) const {
    return row < m_items.size() ? m_items[row] : nullptr;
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
    if (IsMouseMessage(msg) && m_tooltip) {
        MSG relayed{hWnd, msg, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        relayed.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &relayed.pt);
        ::SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        if (msg == WM_MOUSEMOVE)
            ShowTipFor(ItemAt(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}));
    } else if (msg == WM_SIZE) {
        FitTooltipToClient();
    } else if (msg == WM_DESTROY) {
        if (m_tooltip && ::IsWindow(m_tooltip))
            ::DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
        m_rows.clear();
        m_items.clear();
        m_tipItem = nullptr;
    }
    return m_owner && m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, m_mapId);
}

} // namespace obdcontrol
