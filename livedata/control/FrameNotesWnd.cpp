#include "FrameNotesWnd.h"

#include "ControlWindows.h"
#include "LinkControllerIds.h"

#include "kvlink/RecordTypes.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace kvlink {

namespace {

constexpr int kButtonSize = 20;

} // namespace

CFrameNotesWnd::CFrameNotesWnd() : CDialogImpl(IDD_FRAME_NOTES) {}

CFrameNotesWnd::~CFrameNotesWnd() {
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HWND CFrameNotesWnd::Create(HWND owner) {
    m_owner = owner;
    return CDialogImpl::Create(owner);
}

void CFrameNotesWnd::OnInit() {
    m_brush.reset(::CreateSolidBrush(kBackground));
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_keepVisible = ::CreateWindowExW(
        0, L"Button", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON, 5,
        client.bottom - 22, kButtonSize, kButtonSize, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_NOTES_KEEP_VISIBLE)), Resources(),
        nullptr);
    ShowKeepVisible(false);
    m_tooltip = MakeTooltip(m_hWnd, Resources());
    if (m_tooltip) {
        AddTooltip(m_tooltip, m_hWnd, m_keepVisible, RecordText(IDS_KEEP_VISIBLE));
        ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    }
    Layout();
}

void CFrameNotesWnd::ShowKeepVisible(bool on) {
    if (!m_keepVisible)
        return;
    ::SendMessageW(m_keepVisible, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    auto icon = static_cast<HICON>(
        ::LoadImageW(Resources(), MAKEINTRESOURCEW(on ? IDI_KEEP_VISIBLE_ON : IDI_KEEP_VISIBLE_OFF),
                     IMAGE_ICON, 16, 16, 0));
    ::SendMessageW(m_keepVisible, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void CFrameNotesWnd::Layout() {
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    ::MoveWindow(Item(IDC_NOTES_EDIT), 0, 0, c.right, std::max(0L, c.bottom - 25), TRUE);
    if (m_keepVisible)
        ::MoveWindow(m_keepVisible, 5, c.bottom - 2 - kButtonSize, kButtonSize, kButtonSize, TRUE);
    const int left = 5 + kButtonSize + 5;
    ::MoveWindow(Item(IDC_NOTES_CAPTION), left, c.bottom - 5 - 14,
                 std::max(0, static_cast<int>(c.right) - 20 - left), 14, TRUE);
}

void CFrameNotesWnd::Paint(HDC dc) {
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    ::FillRect(dc, &c, m_brush.get());
    ::MoveToEx(dc, 5, c.bottom - 25, nullptr);
    ::LineTo(dc, c.right - 5, c.bottom - 25);
    // The sizing grip's three diagonals in the bottom-right corner.
    for (int d : {12, 8, 4}) {
        ::MoveToEx(dc, c.right - d, c.bottom - 1, nullptr);
        ::LineTo(dc, c.right - 1, c.bottom - d);
    }
}

void CFrameNotesWnd::Show(const CSampleNote& note, const std::wstring& caption) {
    if (!m_hWnd)
        return;
    ::SetWindowTextW(Item(IDC_NOTES_EDIT), TextOr(note.NoteText).c_str());
    ::SetWindowTextW(Item(IDC_NOTES_CAPTION), caption.c_str());
    ShowKeepVisible(note.KeepVisible != 0);
    if (note.NoteText && !note.NoteText->empty()) {
        const RECT& r = note.Rect;
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, std::max<long>(r.right - r.left, kMinWidth),
                       std::max<long>(r.bottom - r.top, kMinHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        CentreOver(m_hWnd, m_owner);
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
}

bool CFrameNotesWnd::IsShown() const {
    return m_hWnd && ::IsWindowVisible(m_hWnd) && !m_closing;
}

void CFrameNotesWnd::Hide() {
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CFrameNotesWnd::ReadBack(CSampleNote& note) const {
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return false;
    HWND edit = Item(IDC_NOTES_EDIT);
    std::vector<wchar_t> text(static_cast<size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
    ::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    note.NoteText = std::wstring(text.data());
    note.KeepVisible =
        m_keepVisible && ::SendMessageW(m_keepVisible, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    ::GetWindowRect(m_hWnd, &note.Rect);
    return true;
}

BOOL CFrameNotesWnd::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = FALSE;
        return TRUE;
    case WM_SIZE:
        Layout();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        lResult = TRUE; // painted whole in WM_PAINT
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        lResult = 0;
        return TRUE;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        lResult = 0;
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, kBackground);
        lResult = reinterpret_cast<LRESULT>(m_brush.get());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // The control stores the note while the window still holds it.
            m_closing = true;
            if (m_owner)
                ::SendMessageW(m_owner, kNoteClosed, 0, 0);
            Hide();
            m_closing = false;
        } else if (LOWORD(wParam) == IDC_NOTES_KEEP_VISIBLE && HIWORD(wParam) == BN_CLICKED) {
            ShowKeepVisible(::SendMessageW(m_keepVisible, BM_GETCHECK, 0, 0) == BST_CHECKED);
        } else {
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        if (m_tooltip)
            ::DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
        m_keepVisible = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace kvlink
