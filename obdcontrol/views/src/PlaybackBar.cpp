#include "PlaybackBar.h"

#include "ViewIds.h"

#include "obdshared/CWString.h"
#include "obdshared/FormatHelpers.h"

#include <commctrl.h>

namespace obdcontrol {

namespace {

constexpr CBottomBar::StripIds kStripIds{IDC_PLAY_VIN_LABEL, IDC_PLAY_VIN_VALUE,
                                         IDC_PLAY_PROTOCOL_LABEL, IDC_PLAY_PROTOCOL_VALUE};

CBarIconSet& Icons() {
    static CBarIconSet icons({IDI_BAR_PLAY, IDI_BAR_PAUSE, IDI_BAR_STOP, IDI_BAR_FIRST,
                              IDI_BAR_PREVIOUS, IDI_BAR_NEXT, IDI_BAR_LAST, IDI_BAR_NOTE,
                              IDI_BAR_NO_NOTE, IDI_BAR_TRIGGER});
    return icons;
}

} // namespace

CPlaybackBar::CPlaybackBar(kvatl::CMessageMap* owner)
    : CBottomBar(IDD_PLAYBACK_BAR, owner, kMapPlaybackBar, kStripIds, IDC_PLAY_TIME, true),
      m_previous(*this, WM_OBD_PREVIOUS_DOWN, WM_OBD_PREVIOUS_UP, m_previousHeld),
      m_next(*this, WM_OBD_NEXT_DOWN, WM_OBD_NEXT_UP, m_nextHeld) {
    Icons().AddRef();
}

CPlaybackBar::~CPlaybackBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    Icons().Release();
}

void CPlaybackBar::OnInitBar(HWND hWnd) {
    AddButtonFaces({{IDC_PLAY_PLAY, IDI_BAR_PLAY, IDS_TIP_PLAY},
                    {IDC_PLAY_PAUSE, IDI_BAR_PAUSE, IDS_TIP_PAUSE},
                    {IDC_PLAY_STOP, IDI_BAR_STOP, IDS_TIP_STOP},
                    {IDC_PLAY_FIRST, IDI_BAR_FIRST, IDS_TIP_FIRST},
                    {IDC_PLAY_PREVIOUS, IDI_BAR_PREVIOUS, IDS_TIP_PREVIOUS},
                    {IDC_PLAY_NEXT, IDI_BAR_NEXT, IDS_TIP_NEXT},
                    {IDC_PLAY_LAST, IDI_BAR_LAST, IDS_TIP_LAST},
                    {IDC_PLAY_NOTES, IDI_BAR_NO_NOTE, IDS_TIP_FRAME_NOTES},
                    {IDC_PLAY_RECORDED_TRIGGER, IDI_BAR_TRIGGER, IDS_TIP_RECORDED_TRIGGER}},
                   Icons());
    if (HWND button = ::GetDlgItem(hWnd, IDC_PLAY_PREVIOUS))
        m_previous.SubclassWindow(button);
    if (HWND button = ::GetDlgItem(hWnd, IDC_PLAY_NEXT))
        m_next.SubclassWindow(button);
}

void CPlaybackBar::OnDestroyBar() {
    for (CHoldButton* b : {&m_previous, &m_next})
        if (b->m_hWnd && b->IsOurProcCurrent())
            b->UnsubclassWindow();
}

BOOL CPlaybackBar::CHoldButton::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM,
                                                     LRESULT&, DWORD mapId) {
    if (mapId == 0 && msg == BM_SETSTATE && m_bar.m_hWnd) {
        if (wParam && !m_held) {
            m_held = true;
            ::PostMessageW(m_bar.m_hWnd, m_down, 0, 0);
        } else if (!wParam && m_held) {
            m_held = false;
            ::PostMessageW(m_bar.m_hWnd, m_up, 0, 0);
        }
    }
    // The button keeps its own behaviour.
    return FALSE;
}

// Play, Pause, Stop, First and Previous, Next and Last, Frame Notes.
void CPlaybackBar::SetStoppedState(bool atFirst, bool atLast) {
    SetButton(IDC_PLAY_PLAY, true, false);
    SetButton(IDC_PLAY_PAUSE, false, false);
    SetButton(IDC_PLAY_STOP, false, false);
    SetButton(IDC_PLAY_FIRST, !atFirst, false);
    SetButton(IDC_PLAY_PREVIOUS, !atFirst, false);
    SetButton(IDC_PLAY_NEXT, !atLast, false);
    SetButton(IDC_PLAY_LAST, !atLast, false);
    SetButton(IDC_PLAY_NOTES, true, false);
}

void CPlaybackBar::SetPlayingState() {
    SetButton(IDC_PLAY_PLAY, false, true);
    SetButton(IDC_PLAY_PAUSE, true, false);
    SetButton(IDC_PLAY_STOP, true, false);
    for (int id : {IDC_PLAY_FIRST, IDC_PLAY_PREVIOUS, IDC_PLAY_NEXT, IDC_PLAY_LAST, IDC_PLAY_NOTES})
        SetButton(id, false, false);
}

void CPlaybackBar::SetPlaybackPausedState() {
    SetButton(IDC_PLAY_PLAY, false, true);
    SetButton(IDC_PLAY_PAUSE, true, true);
    SetButton(IDC_PLAY_STOP, true, false);
    for (int id : {IDC_PLAY_FIRST, IDC_PLAY_PREVIOUS, IDC_PLAY_NEXT, IDC_PLAY_LAST})
        SetButton(id, false, false);
    SetButton(IDC_PLAY_NOTES, true, false);
}

void CPlaybackBar::ReleaseRecordedTrigger() {
    SetButton(IDC_PLAY_RECORDED_TRIGGER, true, false);
}

void CPlaybackBar::SetSliderRange(std::int32_t minimum, std::int32_t maximum) {
    if (!m_hWnd || (m_rangeSet && minimum == m_lastMin && maximum == m_lastMax))
        return;
    HWND slider = ::GetDlgItem(m_hWnd, IDC_PLAY_SLIDER);
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, minimum);
    ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, maximum);
    m_lastMin = minimum;
    m_lastMax = maximum;
    m_rangeSet = true;
}

void CPlaybackBar::SetPosition(std::int32_t position, std::int32_t timeMs) {
    if (!m_hWnd || position == m_lastPosition)
        return;
    m_lastPosition = position;
    ::SendMessageW(::GetDlgItem(m_hWnd, IDC_PLAY_SLIDER), TBM_SETPOS, TRUE, position);
    CWString value, caption, text;
    FormatElapsedTime(timeMs, value, caption);
    const CWString time = value + L" " + caption;
    text.FormatResource(IDS_FRAME_STATUS, position, time.c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_PLAY_TIME, text.c_str());
}

std::int32_t CPlaybackBar::GetPosition() const {
    if (!m_hWnd)
        return 0;
    return static_cast<std::int32_t>(
        ::SendMessageW(::GetDlgItem(m_hWnd, IDC_PLAY_SLIDER), TBM_GETPOS, 0, 0));
}

void CPlaybackBar::EnableSlider(bool enable) {
    if (m_hWnd)
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PLAY_SLIDER), enable);
}

void CPlaybackBar::SetNoteIcon(bool hasNote) {
    if (!m_hWnd || hasNote == m_hasNote)
        return;
    m_hasNote = hasNote;
    if (HICON icon = Icons().Get(hasNote ? IDI_BAR_NOTE : IDI_BAR_NO_NOTE))
        ::SendDlgItemMessageW(m_hWnd, IDC_PLAY_NOTES, BM_SETIMAGE, IMAGE_ICON,
                              reinterpret_cast<LPARAM>(icon));
}

void CPlaybackBar::OnSlider(WPARAM wParam) {
    HWND slider = ::GetDlgItem(m_hWnd, IDC_PLAY_SLIDER);
    LPARAM position = 0;
    switch (LOWORD(wParam)) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
        position = ::SendMessageW(slider, TBM_GETPOS, 0, 0);
        break;
    case TB_TOP:
        position = ::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0);
        break;
    case TB_BOTTOM:
        position = ::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0);
        break;
    default:
        return;
    }
    ::PostMessageW(m_hWnd, WM_OBD_SLIDER_MOVED, static_cast<WPARAM>(position), 0);
}

BOOL CPlaybackBar::OnBarMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                LRESULT& lResult) {
    if (msg == WM_HSCROLL && lParam &&
        reinterpret_cast<HWND>(lParam) == ::GetDlgItem(hWnd, IDC_PLAY_SLIDER)) {
        OnSlider(wParam);
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}

} // namespace obdcontrol
