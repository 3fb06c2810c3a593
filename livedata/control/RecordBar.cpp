#include "RecordBar.h"

#include "ControlWindows.h"
#include "LinkControllerIds.h"

#include "kvlink/RecordTypes.h"

#include <commctrl.h>

#include <vector>

namespace kvlink {

namespace {

struct Button {
    int id;
    UINT icon;
    UINT tip;
    unsigned bit; // of the record's masks
};

// In the order the bar sets them up.
constexpr Button kButtons[] = {
    {IDC_RECORD_RECORD, IDI_RECORD, IDS_TIP_RECORD, kBarRecord},
    {IDC_RECORD_PAUSE, IDI_PAUSE, IDS_TIP_PAUSE, kBarPause},
    {IDC_RECORD_STOP, IDI_STOP, IDS_TIP_STOP, kBarStop},
    {IDC_RECORD_TRIGGER_SETUP, IDI_TRIGGER_SETUP, IDS_TIP_TRIGGER_SETUP, kBarTriggerSetup},
};

} // namespace

CRecordBar::CRecordBar(kvatl::CMessageMap& owner) : CDialogImpl(IDD_RECORD_BAR), m_owner(owner) {
    for (size_t i = 0; i < std::size(kButtons); ++i)
        m_icons[i] = static_cast<HICON>(::LoadImageW(
            Resources(), MAKEINTRESOURCEW(kButtons[i].icon), IMAGE_ICON, 16, 16, LR_SHARED));
}

CRecordBar::~CRecordBar() {
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HWND CRecordBar::Create(HWND parent) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    HWND bar = CDialogImpl::Create(parent);
    RECT client{};
    if (bar && ::GetClientRect(bar, &client))
        m_clientHeight = client.bottom;
    return bar;
}

void CRecordBar::OnInitDialog() {
    m_tooltip = MakeTooltip(m_hWnd, Resources());
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        HWND button = Item(kButtons[i].id);
        ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_icons[i]));
        AddTooltip(m_tooltip, ::GetParent(button), button, RecordText(kButtons[i].tip));
    }
    // The control knows its record bar by this id, whatever the parent gave it.
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, IDD_RECORD_BAR);
    if (m_tooltip)
        ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
}

void CRecordBar::EnableButtons(unsigned present, unsigned enabled) {
    for (const Button& b : kButtons)
        ::EnableWindow(Item(b.id), (present & enabled & b.bit) != 0);
}

void CRecordBar::SetSliderRange(long minimum, long maximum) {
    SetTrackRange(Item(IDC_RECORD_SLIDER), minimum, maximum);
}

void CRecordBar::GetSliderRange(long* minimum, long* maximum) const {
    GetTrackRange(Item(IDC_RECORD_SLIDER), minimum, maximum);
}

void CRecordBar::SetSliderPos(long position) {
    ::SendMessageW(Item(IDC_RECORD_SLIDER), TBM_SETPOS, TRUE, position);
}

void CRecordBar::SetTimeText(const wchar_t* text) {
    const int length = text ? static_cast<int>(::wcslen(text)) : 0;
    const int n =
        length ? ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
    std::vector<char> ansi(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), n, nullptr, nullptr);
    ::SetWindowTextA(Item(IDC_RECORD_STATUS), ansi.data());
}

BOOL CRecordBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        if (m_tooltip)
            ::DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
        break;
    default:
        break;
    }
    return m_owner.ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kOwnerMap);
}

} // namespace kvlink
