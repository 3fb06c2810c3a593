#include "HotKeyPane.h"

#include "ScanControlIds.h"
#include "ScanText.h"

#include "kvatlwin/Module.h"

#include <commctrl.h>

#include <mutex>

namespace scan {
namespace {

constexpr wchar_t kClass[] = L"HotKeyPane";
// The system "Static" procedure the pane's class is built on.
WNDPROC g_staticProc = nullptr;

bool registerClass(WNDPROC proc) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [proc] {
        WNDCLASSEXW wc{sizeof wc};
        if (!::GetClassInfoExW(nullptr, L"Static", &wc))
            return;
        g_staticProc = wc.lpfnWndProc;
        wc.lpfnWndProc = proc;
        wc.hInstance = kvatl::ModuleInstance();
        wc.lpszClassName = kClass;
        wc.style &= ~CS_GLOBALCLASS;
        ok = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return ok;
}

struct Column {
    UINT heading;
    int width;
};
constexpr Column kColumns[] = {
    {IDS_HOTKEY_KEYS, 160}, {IDS_HOTKEY_FUNCTION, 200}, {IDS_HOTKEY_DESCRIPTION, 800}};

// The list shows texts as the system's ANSI code page has them.
void setItemText(HWND list, int row, int column, const std::wstring& text, bool insert) {
    std::string narrow(static_cast<size_t>(::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1,
                                                                 nullptr, 0, nullptr, nullptr)),
                       '\0');
    if (!narrow.empty())
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow.data(),
                              static_cast<int>(narrow.size()), nullptr, nullptr);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = narrow.data();
    ::SendMessageA(list, insert ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, insert ? 0 : row,
                   reinterpret_cast<LPARAM>(&item));
}

} // namespace

using subapp::VciApplication;
using subapp::VciHotKey;

bool CHotKeyPane::Create(HWND parent) {
    if (m_hWnd)
        return true;
    if (!registerClass(&CHotKeyPane::windowProc))
        return false;
    ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), kvatl::ModuleInstance(),
                      this);
    if (!m_hWnd)
        return false;
    m_list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 0, 0,
                               m_hWnd, nullptr, kvatl::ModuleInstance(), nullptr);
    if (!m_list) {
        Destroy();
        return false;
    }
    ::SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    ::SendMessageW(m_list, LVM_SETBKCOLOR, 0, kBackground);
    for (int i = 0; i < 3; ++i) {
        std::wstring heading = LoadText(kColumns[i].heading);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kColumns[i].width;
        column.pszText = heading.data();
        column.iSubItem = i;
        ::SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    m_font.reset(::CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                               VARIABLE_PITCH | FF_SWISS, L"Verdana"));
    if (m_font)
        ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
    return true;
}

void CHotKeyPane::Destroy() {
    if (m_hWnd) {
        HWND window = m_hWnd;
        ::DestroyWindow(window);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    m_hWnd = nullptr;
    m_list = nullptr;
}

void CHotKeyPane::ShowHotKeys(long id) {
    long matched = id;
    if (const VciApplication* application = subapp::FindApplication(id, m_applications, matched))
        fillList(*application);
    else
        ClearList();
}

void CHotKeyPane::ClearList() {
    if (m_list)
        ::SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
}

void CHotKeyPane::fillList(const VciApplication& application) {
    ClearList();
    if (!m_list)
        return;
    int row = 0;
    for (const VciHotKey& key : application.hotKeys) {
        setItemText(m_list, row, 0, key.keys, true);
        setItemText(m_list, row, 1, key.function, false);
        setItemText(m_list, row, 2, key.description, false);
        ++row;
    }
}

LRESULT CALLBACK CHotKeyPane::windowProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(l);
        ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        reinterpret_cast<CHotKeyPane*>(cs->lpCreateParams)->m_hWnd = h;
    }
    auto* self = reinterpret_cast<CHotKeyPane*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && self->m_hWnd == h) {
        try {
            return self->onMessage(m, w, l);
        } catch (...) {
            return 0;
        }
    }
    return ::CallWindowProcW(g_staticProc, h, m, w, l);
}

LRESULT CHotKeyPane::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SIZE:
        if (m_list) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            ::MoveWindow(m_list, 0, 0, client.right, client.bottom, TRUE);
        }
        return 0;
    case WM_DESTROY:
        ClearList();
        return 0;
    case WM_NCDESTROY: {
        // Destroyed with the control's window: nothing is left to destroy.
        HWND window = m_hWnd;
        m_hWnd = nullptr;
        m_list = nullptr;
        return ::CallWindowProcW(g_staticProc, window, msg, w, l);
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        if (header->hwndFrom == m_list && header->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                draw->clrTextBk = kBackground;
                return CDRF_NEWFONT;
            }
        }
        break;
    }
    default:
        break;
    }
    return ::CallWindowProcW(g_staticProc, m_hWnd, msg, w, l);
}

} // namespace scan
