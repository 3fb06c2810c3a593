#include "RecordBar.h"

#include "ControlWindows.h"
#include "LinkControllerIds.h"

#include "kvlink/RecordTypes.h"

#include <commctrl.h>

#include <vector>

namespace kvlink {

CRecordBar::CRecordBar() : CDialogImpl(IDD_RECORD_BAR) {}

CRecordBar::~CRecordBar() {
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HWND CRecordBar::Create(HWND parent, HWND owner, std::function<void(long)> goToFrame) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    m_owner = owner;
    m_goToFrame = std::move(goToFrame);
    return CDialogImpl::Create(parent);
}

void CRecordBar::GetRange(long* minimum, long* maximum) const {
    GetTrackRange(Item(IDC_RECORD_SLIDER), minimum, maximum);
}

void CRecordBar::SetRange(long minimum, long maximum) {
    SetTrackRange(Item(IDC_RECORD_SLIDER), minimum, maximum);
}

void CRecordBar::SetPosition(long position) {
    ::SendMessageW(Item(IDC_RECORD_SLIDER), TBM_SETPOS, TRUE, position);
}

void CRecordBar::SetText(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::vector<char> ansi(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), ansi.data(),
                              n, nullptr, nullptr);
    ::SetWindowTextA(Item(IDC_RECORD_STATUS), ansi.data());
}

void CRecordBar::SetButtonStates(unsigned available, unsigned enabled) {
    const struct {
        int id;
        unsigned bit;
    } buttons[] = {{IDC_RECORD_RECORD, kBarRecord},
                   {IDC_RECORD_STOP, kBarStop},
                   {IDC_RECORD_PAUSE, kBarPause},
                   {IDC_RECORD_TRIGGER_SETUP, kBarTriggerSetup}};
    for (const auto& b : buttons)
        ::EnableWindow(Item(b.id), (available & enabled & b.bit) != 0);
}

BOOL CRecordBar::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(m_hWnd, GWLP_ID, IDD_RECORD_BAR);
        lResult = FALSE;
        return TRUE;
    case WM_HSCROLL: {
        HWND slider = Item(IDC_RECORD_SLIDER);
        if (reinterpret_cast<HWND>(lParam) != slider)
            return FALSE;
        long frame = 0;
        if (ScrolledValue(slider, wParam, &frame) && m_goToFrame)
            m_goToFrame(frame);
        lResult = 0;
        return TRUE;
    }
    case WM_COMMAND:
        // The buttons' commands are the control's record-bar commands.
        if (m_owner)
            lResult = ::SendMessageW(m_owner, msg, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kvlink
