#include "PlaybackBar.h"

#include "ControlWindows.h"
#include "LinkControllerIds.h"

#include "kvlink/RecordTypes.h"

#include <commctrl.h>

namespace kvlink {

namespace {

struct Button {
    int id;
    UINT icon;
    UINT tip;
    unsigned bit; // of the record bar's masks
};

// The buttons of the bar in the order they stand.
constexpr Button kButtons[] = {
    {IDC_PLAYBACK_PLAY, IDI_PLAY, IDS_TIP_PLAY, kBarPlay},
    {IDC_PLAYBACK_PAUSE, IDI_PAUSE, IDS_TIP_PAUSE, kBarPause},
    {IDC_PLAYBACK_STOP, IDI_STOP, IDS_TIP_STOP, kBarStop},
    {IDC_PLAYBACK_FIRST, IDI_FIRST, IDS_TIP_FIRST, kBarFirst},
    {IDC_PLAYBACK_PREVIOUS, IDI_PREVIOUS, IDS_TIP_PREVIOUS, kBarPrevious},
    {IDC_PLAYBACK_NEXT, IDI_NEXT, IDS_TIP_NEXT, kBarNext},
    {IDC_PLAYBACK_LAST, IDI_LAST, IDS_TIP_LAST, kBarLast},
    {IDC_PLAYBACK_NOTES, IDI_NOTES_OFF, IDS_TIP_FRAME_NOTES, kBarFrameNotes},
};

} // namespace

CPlaybackBar::CPlaybackBar() : CDialogImpl(IDD_PLAYBACK_BAR) {}

CPlaybackBar::~CPlaybackBar() {
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HWND CPlaybackBar::Create(HWND parent, HWND owner, std::function<void(long)> goToFrame) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    m_owner = owner;
    m_goToFrame = std::move(goToFrame);
    return CDialogImpl::Create(parent);
}

void CPlaybackBar::OnInit() {
    // Its own child id, whatever the template's parent gave it.
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, IDD_PLAYBACK_BAR);
    m_tooltip = MakeTooltip(m_hWnd, Resources());
    for (const Button& b : kButtons) {
        HWND button = Item(b.id);
        auto icon = static_cast<HICON>(
            ::LoadImageW(Resources(), MAKEINTRESOURCEW(b.icon), IMAGE_ICON, 16, 16, 0));
        ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        AddTooltip(m_tooltip, m_hWnd, button, RecordText(b.tip));
    }
    if (m_tooltip)
        ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    for (int id : {IDC_PLAYBACK_PREVIOUS, IDC_PLAYBACK_NEXT})
        ::SetWindowSubclass(Item(id), HeldButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

// A button shows itself pressed and released through BM_SETSTATE, by mouse
// and by keyboard alike: each change is posted once.
LRESULT CALLBACK CPlaybackBar::HeldButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR data) {
    auto* bar = reinterpret_cast<CPlaybackBar*>(data);
    if (msg == BM_SETSTATE && bar) {
        const bool next = ::GetDlgCtrlID(button) == IDC_PLAYBACK_NEXT;
        bool& held = next ? bar->m_nextHeld : bar->m_previousHeld;
        const bool pressed = wParam != 0;
        if (pressed != held) {
            held = pressed;
            const UINT posted = next ? (pressed ? kNextPressed : kNextReleased)
                                     : (pressed ? kPreviousPressed : kPreviousReleased);
            if (bar->m_owner)
                ::PostMessageW(bar->m_owner, posted, 0, 0);
        }
    } else if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(button, HeldButtonProc, 0);
    }
    return ::DefSubclassProc(button, msg, wParam, lParam);
}

void CPlaybackBar::SetRange(long minimum, long maximum) {
    SetTrackRange(Item(IDC_PLAYBACK_SLIDER), minimum, maximum);
}

void CPlaybackBar::GetRange(long* minimum, long* maximum) const {
    GetTrackRange(Item(IDC_PLAYBACK_SLIDER), minimum, maximum);
}

void CPlaybackBar::SetPosition(long position) {
    ::SendMessageW(Item(IDC_PLAYBACK_SLIDER), TBM_SETPOS, TRUE, position);
}

long CPlaybackBar::GetPosition() const {
    return static_cast<long>(::SendMessageW(Item(IDC_PLAYBACK_SLIDER), TBM_GETPOS, 0, 0));
}

void CPlaybackBar::EnableSlider(bool enable) {
    ::EnableWindow(Item(IDC_PLAYBACK_SLIDER), enable);
}

void CPlaybackBar::SetTimeReferenceText(const std::wstring& text) {
    ::SetWindowTextW(Item(IDC_PLAYBACK_TIME_REFERENCE), text.c_str());
}

void CPlaybackBar::SetButtonStates(unsigned enabled, unsigned available) {
    for (const Button& b : kButtons) {
        HWND button = Item(b.id);
        if (b.bit == kBarFrameNotes) {
            // Enabled by the enabling mask, pressed while the notes show.
            ::EnableWindow(button, (enabled & kBarFrameNotes) != 0);
            ::SendMessageW(button, BM_SETCHECK,
                           (available & kBarFrameNotes) ? BST_CHECKED : BST_UNCHECKED, 0);
            continue;
        }
        ::EnableWindow(button, (enabled & available & b.bit) != 0);
        if (!(available & kBarStop))
            ::SendMessageW(button, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void CPlaybackBar::SetFrameNotesIcon(bool hasNote) {
    auto icon = static_cast<HICON>(
        ::LoadImageW(Resources(), MAKEINTRESOURCEW(hasNote ? IDI_NOTES_ON : IDI_NOTES_OFF),
                     IMAGE_ICON, 16, 16, 0));
    ::SendMessageW(Item(IDC_PLAYBACK_NOTES), BM_SETIMAGE, IMAGE_ICON,
                   reinterpret_cast<LPARAM>(icon));
}

void CPlaybackBar::OnScroll(WPARAM wParam) {
    long frame = 0;
    if (ScrolledValue(Item(IDC_PLAYBACK_SLIDER), wParam, &frame) && m_goToFrame)
        m_goToFrame(frame);
}

BOOL CPlaybackBar::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = FALSE;
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == Item(IDC_PLAYBACK_SLIDER))
            OnScroll(wParam);
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        // The buttons' commands are the control's record-bar commands.
        if (m_owner)
            lResult = ::SendMessageW(m_owner, msg, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        if (m_tooltip)
            ::DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace kvlink
