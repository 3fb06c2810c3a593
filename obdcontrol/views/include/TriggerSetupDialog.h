// The trigger setup of a live snaplist recording: recording window in frames
// or seconds, the share before the trigger and the trigger condition with
// its trouble codes. The control runs it editable; the frame runs it
// read-only to show what a record was made with. Accept ends it with IDOK,
// Cancel with IDCANCEL.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include "obdshared/CWString.h"

#include <cstdint>
#include <vector>

namespace obdcontrol {

class CTriggerSetupDlg : public kvatl::CDialogImpl {
public:
    static constexpr std::int32_t kMinFrames = 3, kMaxFrames = 25000;
    static constexpr std::int32_t kMinSeconds = 2, kMaxSeconds = 900;
    static constexpr std::int32_t kTickCount = 10;
    static constexpr std::size_t kMaxDtcText = 259;

    CTriggerSetupDlg();
    void Init(bool readOnly, bool timeFormat, std::int32_t condition, std::int32_t seconds,
              std::int32_t frames, std::int32_t afterPercent, const CWString& dtcText);
    INT_PTR Run(HWND owner);
    bool IsOpen() const { return m_open; }
    // Ends the open dialog with 3 (ended by the control, not the user).
    void Abort() {
        if (m_open && m_hWnd)
            EndDialog(3);
    }

    // Results after Accept.
    std::int32_t Condition() const { return m_condition; }
    bool TimeFormat() const { return m_timeFormat; }
    std::int32_t Frames() const { return m_frames; }
    std::int32_t Seconds() const { return m_seconds; }
    std::int32_t BeforePercent() const { return m_beforePercent; }
    std::int32_t AfterPercent() const { return 100 - m_beforePercent; }
    const std::vector<std::uint16_t>& DtcCodes() const { return m_dtcCodes; }
    const CWString& DtcText() const { return m_dtcText; }

    // Reads a list of trouble codes ("P0301, p0302 $1234"); false when it
    // is empty or malformed. A letter code's first digit is 0 to 3: the
    // letter takes the code's top two bits.
    static bool ParseDtcList(const std::wstring& text, std::vector<std::uint16_t>& codes);
    // The recording window split around the trigger: in seconds the whole
    // window, in frames the window without the trigger frame.
    static void SplitWindow(bool timeFormat, std::int32_t total, std::int32_t beforePercent,
                            std::int32_t& before, std::int32_t& after);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit(HWND hWnd);
    void ShowFramesFormat();
    void ShowTimeFormat();
    void ShowCondition();
    void UpdateSplitTexts();
    void SyncSpin();
    void WriteEdit(std::int32_t value);
    void OnScroll(HWND slider, WPARAM wParam);
    void OnEditChanged();
    bool Accept();
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    bool m_readOnly = false;
    bool m_timeFormat = true;
    std::int32_t m_condition = 0;
    std::int32_t m_frames = 0, m_seconds = 0, m_beforePercent = 0;
    CWString m_dtcText;
    std::vector<std::uint16_t> m_dtcCodes;
    bool m_open = false;
    bool m_updatingEdit = false;
};

} // namespace obdcontrol
