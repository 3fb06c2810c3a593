/*
 * Runs a small note window with an edit field, a pin button and a label on a coloured background.
 * Show fills it from a CFrameNote, and CollectNote reads the user's text, pin state and window
 * rectangle back. OnInitDialog creates the pin, the tooltip and the brush in code, and Destroy
 * gives up all three. Closing tells the owner first and hides the window afterwards, so the note
 * can still be collected in between.
 */
#include "obdsnaplists/FrameNotesPane.h"

#include "obdsnaplists/MessageDialogIds.h"

#include "obdshared/CWString.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace obdcontrol {

namespace {

constexpr COLORREF kNoteColour = RGB(255, 255, 128);
constexpr int kStrip = 25; // the button strip under the edit
constexpr UINT kToolInfoSize = 44;

HICON LoadPinIcon(HINSTANCE module, UINT id) {
    return static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
}

// The monitor nearest to the window counts; the primary monitor's work area is the fallback.
RECT WorkArea(HWND window) {
    RECT area{};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        area = info.rcWork;
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace

CFrameNotesPane::CFrameNotesPane() : CDialogImpl(IDD_FRAME_NOTES) {
    m_pinUp.reset(LoadPinIcon(Resources(), IDI_PIN_UP));
    m_pinDown.reset(LoadPinIcon(Resources(), IDI_PIN_DOWN));
}

CFrameNotesPane::~CFrameNotesPane() {
    // The window, which shows the pin icons, goes first.
    Destroy();
}

// The order matters: the window paints with m_brush, so the brush has to outlive it, and the
// tooltip goes while its owner window still exists.
void CFrameNotesPane::Destroy() {
    if (!m_hWnd)
        return;
    if (m_tooltip && ::IsWindow(m_tooltip))
        ::DestroyWindow(m_tooltip);
    m_tooltip = nullptr;
    ::DestroyWindow(m_hWnd);
    m_brush.reset();
    m_pin = nullptr;
}

void CFrameNotesPane::OnInitDialog(HWND hWnd) {
    if (!m_brush)
        m_brush.reset(::CreateSolidBrush(kNoteColour));
    RECT client{};
    ::GetClientRect(hWnd, &client);
    // The button toggles its own check state on a click, so the WM_COMMAND handler has just the
    // icon to refresh.
    m_pin = ::CreateWindowExW(0, L"BUTTON", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE |
                                  BS_ICON,
                              5, client.bottom - 22, kPinSize, kPinSize, hWnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FRAME_NOTE_PIN)),
                              kvatl::ModuleInstance(), nullptr);
    UpdatePinIcon();
    m_tooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hWnd,
                                  nullptr, kvatl::ModuleInstance(), nullptr);
    if (m_tooltip && m_pin) {
        CWString tip(IDS_PIN_TIP);
        TTTOOLINFOW tool{};
        tool.cbSize = kToolInfoSize;
        // TTF_IDISHWND makes uId the button's window handle, and TTF_SUBCLASS lets the tooltip see
        // the button's mouse messages without any relaying here.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(m_pin);
        tool.lpszText = tip.data();
        ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    }
}

// BM_SETCHECK sends no BN_CLICKED, so Show has to call this itself after setting the check; a
// click gets here through WM_COMMAND.
void CFrameNotesPane::UpdatePinIcon() {
    if (!m_pin)
        return;
    const bool pressed = ::SendMessageW(m_pin, BM_GETCHECK, 0, 0) == BST_CHECKED;
    ::SendMessageW(m_pin, BM_SETIMAGE, IMAGE_ICON,
                   reinterpret_cast<LPARAM>(pressed ? m_pinDown.get() : m_pinUp.get()));
}

// m_pin is null until OnInitDialog has created it. The label is then placed as if a pin of
// kPinSize stood at the left edge.
void CFrameNotesPane::LayoutControls() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_FRAME_NOTE_EDIT))
        ::SetWindowPos(edit, nullptr, 0, 0, w, std::max(0, h - kStrip),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    RECT pin{0, 0, kPinSize, kPinSize};
    if (m_pin) {
        ::GetWindowRect(m_pin, &pin);
        // GetWindowRect gives screen coordinates. Just the size is taken from them, and pin is
        // then rewritten in client coordinates for placing the label.
        const int pw = pin.right - pin.left, ph = pin.bottom - pin.top;
        ::SetWindowPos(m_pin, nullptr, 5, h - 2 - ph, pw, ph, SWP_NOZORDER | SWP_NOACTIVATE);
        pin = {5, h - 2 - ph, 5 + pw, h - 2};
    }
    if (HWND label = ::GetDlgItem(m_hWnd, IDC_FRAME_NOTE_LABEL)) {
        RECT lr{};
        ::GetWindowRect(label, &lr);
        const int lh = lr.bottom - lr.top;
        // The label ends 20 pixels before the right edge, clear of the size grip: with w = 200 and
        // left = 30 it is 150 wide and ends at 180.
        const int left = pin.right + 5;
        ::SetWindowPos(label, nullptr, left, h - 5 - lh, std::max(0, w - 20 - left), lh,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// WM_ERASEBKGND reports the background as done, so the whole client area has to be filled here.
void CFrameNotesPane::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const int w = client.right, h = client.bottom;
    ::FillRect(dc, &client, m_brush.get());
    ::MoveToEx(dc, 5, h - kStrip, nullptr);
    ::LineTo(dc, w - 5, h - kStrip);
    // The size grip: three diagonal lines in the corner.
    for (int d : {12, 8, 4}) {
        ::MoveToEx(dc, w - d, h - 1, nullptr);
        ::LineTo(dc, w - 1, h - d);
    }
    ::EndPaint(hWnd, &ps);
}

void CFrameNotesPane::Show(const CFrameNote& note, const wchar_t* label) {
    if (!m_hWnd)
        return;
    LayoutControls();
    ::SetDlgItemTextW(m_hWnd, IDC_FRAME_NOTE_EDIT, note.text.c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_FRAME_NOTE_LABEL, label ? label : L"");
    if (m_pin)
        ::SendMessageW(m_pin, BM_SETCHECK, note.keepVisible ? BST_CHECKED : BST_UNCHECKED, 0);
    UpdatePinIcon();
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    // A note with text gets its own rectangle, enlarged to kMinWidth and kMinHeight where it is
    // smaller. An empty one keeps the window's present size and is centred.
    if (!note.text.empty()) {
        const int w = std::max<int>(note.right - note.left, kMinWidth);
        const int h = std::max<int>(note.bottom - note.top, kMinHeight);
        ::SetWindowPos(m_hWnd, nullptr, note.left, note.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        CentreOnOwner();
    }
}

// A child is centred in its parent's client area, a popup over its owner, within the work area of
// the owner's monitor. If the owner is hidden or minimised, its rectangle says nothing useful, and
// the work area itself is the reference.
void CFrameNotesPane::CentreOnOwner() {
    RECT pane{};
    ::GetWindowRect(m_hWnd, &pane);
    const int w = pane.right - pane.left, h = pane.bottom - pane.top;
    const bool child = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    RECT reference{}, area{};
    if (child) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &reference);
        area = reference;
    } else {
        HWND owner = m_owner ? m_owner : ::GetWindow(m_hWnd, GW_OWNER);
        area = WorkArea(owner ? owner : m_hWnd);
        if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
            ::GetWindowRect(owner, &reference);
        else
            reference = area;
    }
    int x = (reference.left + reference.right) / 2 - w / 2;
    int y = (reference.top + reference.bottom) / 2 - h / 2;
    // An overhang is taken back by its own length: x = 900 with w = 200 against a right edge of
    // 1000 moves to 800.
    if (x < area.left)
        x = area.left;
    else if (x + w > area.right)
        x -= x + w - area.right;
    if (y < area.top)
        y = area.top;
    else if (y + h > area.bottom)
        y -= y + h - area.bottom;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A hidden pane gives FALSE and leaves note untouched, so the note has to be collected before
// Hide.
BOOL CFrameNotesPane::CollectNote(CFrameNote& note) const {
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return FALSE;
    // The whole note, however long.
    HWND edit = ::GetDlgItem(m_hWnd, IDC_FRAME_NOTE_EDIT);
    const int length = edit ? ::GetWindowTextLengthW(edit) : 0;
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    // The count really copied sets the length, since GetWindowTextLengthW may report more than the
    // text has.
    const int read = edit ? ::GetWindowTextW(edit, text.data(), length + 1) : 0;
    note.text = CWString(text.data(), static_cast<std::size_t>(std::max(read, 0)));
    note.keepVisible =
        m_pin && ::SendMessageW(m_pin, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    note.left = rc.left;
    note.top = rc.top;
    note.right = rc.right;
    note.bottom = rc.bottom;
    return TRUE;
}

BOOL CFrameNotesPane::IsShown() const {
    return m_hWnd && ::IsWindowVisible(m_hWnd) && !m_closing;
}

void CFrameNotesPane::Hide() {
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
}

// m_closing makes IsShown say no while the window is in fact still visible. SendMessageW returns
// after the owner has handled the message, so the owner can call CollectNote from its handler;
// hiding first would make that return FALSE.
void CFrameNotesPane::OnClose() {
    m_closing = TRUE;
    if (m_owner)
        ::SendMessageW(m_owner, WM_FRAME_NOTES_CLOSED, 0, 0);
    Hide();
    m_closing = FALSE;
}

BOOL CFrameNotesPane::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hWnd);
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        LayoutControls();
        lResult = 0;
        return TRUE;
    case WM_PAINT:
        Paint(hWnd);
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        lResult = 1;
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // The text background and the returned brush need the same colour, or the letters would
        // stand in boxes. The brush stays owned by m_brush.
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, kNoteColour);
        lResult = reinterpret_cast<LRESULT>(m_brush.get());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_FRAME_NOTE_PIN && HIWORD(wParam) == BN_CLICKED) {
            UpdatePinIcon();
            lResult = 0;
            return TRUE;
        }
        // The dialog manager turns Esc and the close box into IDCANCEL, so OnClose serves both.
        if (LOWORD(wParam) == IDCANCEL) {
            OnClose();
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    default:
        (void)lParam;
        return FALSE;
    }
}

} // namespace obdcontrol
