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
    bool IsOpen() const { return open_; }
    // Ends the open dialog with 3 (ended by the control, not the user).
    void Abort() {
        if (open_ && m_hWnd)
            EndDialog(3);
    }

    // Results after Accept.
    std::int32_t Condition() const { return condition_; }
    bool TimeFormat() const { return timeFormat_; }
    std::int32_t Frames() const { return frames_; }
    std::int32_t Seconds() const { return seconds_; }
    std::int32_t BeforePercent() const { return beforePercent_; }
    std::int32_t AfterPercent() const { return 100 - beforePercent_; }
    const std::vector<std::uint16_t>& DtcCodes() const { return dtcCodes_; }
    const CWString& DtcText() const { return dtcText_; }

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

    bool readOnly_ = false;
    bool timeFormat_ = true;
    std::int32_t condition_ = 0;
    std::int32_t frames_ = 0, seconds_ = 0, beforePercent_ = 0;
    CWString dtcText_;
    std::vector<std::uint16_t> dtcCodes_;
    bool open_ = false;
    bool updatingEdit_ = false;
};

} // namespace obdcontrol
