/*
 * Runs a dialog bar with six buttons between two texts, for moving through a list of acquired
 * images and deleting from it. Window messages arrive in ProcessWindowMessage, which turns clicks
 * into calls on the navigator. The previous and next buttons are subclassed, because holding one
 * counts steps on a timer and only the release moves the list. The bar does not work out its own
 * state after a command: SetState must be told the new position, and it enables the buttons to
 * match.
 */
#include "AcquiredImageBar.h"

#include "ImageViewerIds.h"

#include "kvatlwin/Module.h"
#include "kvcom/ErrorInfo.h"

#include <commctrl.h>

#include <algorithm>

namespace kvviewer {

namespace {

constexpr UINT_PTR kBackTimer = 1;
constexpr UINT_PTR kForwardTimer = 2;
// These ids tell ProcessWindowMessage which hooked button a message came from, so they must differ
// from each other and from the dialog's own map id.
constexpr DWORD kPreviousMap = 1;
constexpr DWORD kNextMap = 2;
constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 25;
// 30 for the button and 5 for the gap, so the sixth button ends 5 * 35 + 30 = 205 from the start
// of the row.
constexpr int kButtonPitch = 35;

struct BarButton {
    UINT id, icon, tip;
};
// The order here is the order on screen, left to right, because Layout walks this table.
constexpr BarButton kBarButtons[] = {
    {IDC_BAR_FIRST, IDI_BAR_FIRST, IDS_TIP_BAR_FIRST},
    {IDC_BAR_PREVIOUS, IDI_BAR_PREVIOUS, IDS_TIP_BAR_PREVIOUS},
    {IDC_BAR_NEXT, IDI_BAR_NEXT, IDS_TIP_BAR_NEXT},
    {IDC_BAR_LAST, IDI_BAR_LAST, IDS_TIP_BAR_LAST},
    {IDC_BAR_DELETE, IDI_BAR_DELETE, IDS_TIP_BAR_DELETE},
    {IDC_BAR_DELETE_ALL, IDI_BAR_DELETE_ALL, IDS_TIP_BAR_DELETE_ALL},
};

std::wstring StringOf(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

} // namespace

CAcquiredImageBar::CAcquiredImageBar(AcquiredImageNavigator& list)
    : CDialogImpl(IDD_ACQUIRED_IMAGE_BAR), m_list(list), m_previous(this, kPreviousMap),
      m_next(this, kNextMap) {}

// WM_DESTROY is handled by this object and uses its members, so the window has to go while they
// still exist.
CAcquiredImageBar::~CAcquiredImageBar() {
    if (m_hWnd)
        DestroyWindow();
}

void CAcquiredImageBar::OnInitDialog() {
    HINSTANCE module = kvatl::ModuleInstance();
    m_tooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                  m_hWnd, nullptr, module, nullptr);
    for (const BarButton& b : kBarButtons) {
        HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(b.id));
        if (!button)
            continue;
        // Shared icons from the module: the system keeps them, nothing to free.
        HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(b.icon), IMAGE_ICON,
                                                     0, 0, LR_DEFAULTSIZE | LR_SHARED));
        if (icon)
            ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        if (m_tooltip) {
            // A named string, because lpszText needs a writable buffer that lasts through the
            // send. The tooltip keeps its own copy of the text.
            std::wstring tip = StringOf(b.tip);
            TOOLINFOW tool{};
            tool.cbSize = sizeof(tool);
            // The tool is named by its window handle, and the tooltip watches the button's mouse
            // messages itself, so nothing has to relay them.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = m_hWnd;
            tool.uId = reinterpret_cast<UINT_PTR>(button);
            tool.lpszText = tip.data();
            ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    // BN_CLICKED comes only after the release, too late for a hold, so these two buttons are
    // watched for their pressed state.
    m_previous.SubclassWindow(::GetDlgItem(m_hWnd, IDC_BAR_PREVIOUS));
    m_next.SubclassWindow(::GetDlgItem(m_hWnd, IDC_BAR_NEXT));
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, IDD_ACQUIRED_IMAGE_BAR);
    if (m_tooltip)
        ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    SetState(kEmpty);
}

void CAcquiredImageBar::Enable(UINT id, bool on) {
    if (HWND item = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
        ::EnableWindow(item, on ? TRUE : FALSE);
}

// An unknown state counts as empty. Call this after the dialog is created: a state set earlier is
// stored but then replaced by the kEmpty that OnInitDialog sets.
void CAcquiredImageBar::SetState(int state) {
    if (state < kEmpty || state > kBetween)
        state = kEmpty;
    m_state = state;
    if (!m_hWnd)
        return;
    const bool back = state == kAtLast || state == kBetween;
    const bool forward = state == kAtFirst || state == kBetween;
    const bool remove = state != kEmpty;
    Enable(IDC_BAR_FIRST, back);
    Enable(IDC_BAR_PREVIOUS, back);
    Enable(IDC_BAR_NEXT, forward);
    Enable(IDC_BAR_LAST, forward);
    Enable(IDC_BAR_DELETE, remove);
    Enable(IDC_BAR_DELETE_ALL, remove);
    if (state == kEmpty) {
        SetLeftText(L"");
        SetRightText(L"");
    }
}

void CAcquiredImageBar::SetLeftText(const std::wstring& text) {
    if (m_hWnd)
        ::SetDlgItemTextW(m_hWnd, IDC_BAR_LEFT_TEXT, text.c_str());
}

void CAcquiredImageBar::SetRightText(const std::wstring& text) {
    if (m_hWnd)
        ::SetDlgItemTextW(m_hWnd, IDC_BAR_RIGHT_TEXT, text.c_str());
}

// Centres the row and gives the texts the margins. A margin of 100 puts the left text at 5 with
// width 90; with no margin both texts are hidden and the row starts at 0.
void CAcquiredImageBar::Layout(int width, int height) {
    const int margin = width > kRowWidth ? (width - kRowWidth) / 2 : 0;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    HWND left = ::GetDlgItem(m_hWnd, IDC_BAR_LEFT_TEXT);
    HWND right = ::GetDlgItem(m_hWnd, IDC_BAR_RIGHT_TEXT);
    if (left) {
        if (margin > 0)
            ::SetWindowPos(left, nullptr, 5, 0, std::max(0, margin - 10), height,
                           flags | SWP_SHOWWINDOW);
        else
            ::ShowWindow(left, SW_HIDE);
    }
    const int y = std::max(0, (height - kButtonHeight) / 2);
    int x = margin;
    for (const BarButton& b : kBarButtons) {
        if (HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(b.id)))
            ::SetWindowPos(button, nullptr, x, y, kButtonWidth, kButtonHeight, flags);
        // Advances even if a button is missing, so the others keep their places.
        x += kButtonPitch;
    }
    if (right) {
        if (margin >= 1)
            ::SetWindowPos(right, nullptr, width - margin + 5, 0, std::max(0, margin - 10), height,
                           flags | SWP_SHOWWINDOW);
        else
            ::ShowWindow(right, SW_HIDE);
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CAcquiredImageBar::OnCommand(UINT id) {
    switch (id) {
    case IDC_BAR_FIRST:
        m_list.ShowAcquiredImage(AcquiredImageNavigator::kFirst, 0, true);
        break;
    case IDC_BAR_LAST:
        m_list.ShowAcquiredImage(AcquiredImageNavigator::kLast, 0, true);
        break;
    case IDC_BAR_DELETE:
        m_list.DeleteAcquiredImage();
        break;
    case IDC_BAR_DELETE_ALL:
        if (::MessageBoxW(m_hWnd, StringOf(IDS_ASK_DELETE_ALL).c_str(),
                          StringOf(IDS_ACQUIRE).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_list.DeleteAllAcquiredImages();
        break;
    default:
        break; // -1 and +1 act on their press and release
    }
}

// Pressing starts a count, each timer tick adds one, and the release makes the move in one call.
// With 10 images at index 3, a forward press sets the limit to 6 and shows position 5; two ticks
// later the release moves forward by 3.
void CAcquiredImageBar::OnStepButton(bool forward, bool pressed) {
    const UINT_PTR timer = forward ? kForwardTimer : kBackTimer;
    const long index = m_list.GetAcquiredImageIndex();
    if (pressed) {
        // A repeated pressed message must not restart the count.
        if (m_repeating)
            return;
        // The number of steps left in that direction. At the end of the list it is 0, no hold
        // starts, and the release then does nothing.
        m_repeatLimit = forward ? m_list.GetAcquiredImageCount() - index - 1 : index;
        if (m_repeatLimit <= 0)
            return;
        m_repeatCount = 1;
        ::SetTimer(m_hWnd, timer, kRepeatMs, nullptr);
        m_repeating = true;
        m_list.ShowAcquiredImageStatus(forward ? index + 1 + m_repeatCount
                                               : index + 1 - m_repeatCount);
        return;
    }
    if (!m_repeating)
        return;
    ::KillTimer(m_hWnd, timer);
    // The hold is ended before the list is called, so a button message arriving during that call
    // finds none in progress.
    m_repeating = false;
    const long count = m_repeatCount;
    m_repeatCount = 0;
    // A count that reached the limit goes to the first or last image by name instead of by
    // distance.
    if (count < m_repeatLimit)
        m_list.ShowAcquiredImage(forward ? AcquiredImageNavigator::kForward
                                         : AcquiredImageNavigator::kBack,
                                 count, true);
    else
        m_list.ShowAcquiredImage(
            forward ? AcquiredImageNavigator::kLast : AcquiredImageNavigator::kFirst, 0, true);
}

void CAcquiredImageBar::OnTimer(UINT_PTR id) {
    if (id != kBackTimer && id != kForwardTimer)
        return;
    // The timer runs on until the release, so holding at the end beeps on each tick while the
    // count stays put.
    if (m_repeatCount >= m_repeatLimit) {
        ::MessageBeep(0xFFFFFFFF);
        return;
    }
    ++m_repeatCount;
    // The current image has not moved during the hold, so the position shown is its index plus or
    // minus the whole count, starting from 1.
    const long index = m_list.GetAcquiredImageIndex();
    m_list.ShowAcquiredImageStatus(id == kForwardTimer ? index + 1 + m_repeatCount
                                                       : index + 1 - m_repeatCount);
}

// TRUE means the message is dealt with and lResult is its answer; FALSE lets normal handling go
// on.
BOOL CAcquiredImageBar::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    try {
        if (mapId == kPreviousMap || mapId == kNextMap) {
            // The step buttons' pressed state; the button still draws it.
            if (msg == BM_SETSTATE)
                OnStepButton(mapId == kNextMap, wParam != 0);
            return FALSE;
        }
        switch (msg) {
        case WM_INITDIALOG:
            OnInitDialog();
            lResult = TRUE;
            return TRUE;
        case WM_SIZE:
            Layout(LOWORD(lParam), HIWORD(lParam));
            lResult = 0;
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                OnCommand(LOWORD(wParam));
                lResult = 0;
                return TRUE;
            }
            return FALSE;
        case WM_TIMER:
            OnTimer(wParam);
            lResult = 0;
            return TRUE;
        case WM_DESTROY:
            ::KillTimer(m_hWnd, kBackTimer);
            ::KillTimer(m_hWnd, kForwardTimer);
            if (m_tooltip) {
                ::SendMessageW(m_tooltip, TTM_ACTIVATE, FALSE, 0);
                ::DestroyWindow(m_tooltip);
                m_tooltip = nullptr;
            }
            // The timers and tooltip are gone by now, but the message still goes on to its normal
            // handling.
            return FALSE;
        default:
            return FALSE;
        }
    } catch (...) {
        // nothing thrown may leave the window procedure
        lResult = 0;
        // For a step button this also keeps the message from the button, so it does not draw that
        // change.
        return TRUE;
    }
}

} // namespace kvviewer
