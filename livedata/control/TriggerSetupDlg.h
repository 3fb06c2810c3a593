// The "Trigger Setup" dialog of the live-data control: how long a live
// recording is, in frames or in seconds, and which share of it lies after
// the trigger. Accept ends it with IDOK, Cancel with IDCANCEL; the values
// never leave the mode's range.
#pragma once

#include "kvatlwin/DialogImpl.h"

namespace kvlink {

class CTriggerSetupDlg : public kvatl::CDialogImpl {
public:
    static constexpr long kMinFrames = 10, kMaxFrames = 24000;
    static constexpr long kMinSeconds = 2, kMaxSeconds = 4800;

    CTriggerSetupDlg();
    // What the dialog opens with; before the trigger = 100 - afterPercent.
    void SetUp(bool byTime, long seconds, long frames, long afterPercent);
    INT_PTR Run(HWND owner);

    bool ByTime() const { return m_byTime; }
    long Seconds() const { return m_seconds; }
    long Frames() const { return m_frames; }
    long AfterPercent() const;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void ShowMode(bool byTime);
    void UpdateLabels();
    void WriteEdit(long value);
    void OnScroll(HWND slider, WPARAM wParam);
    void OnEditUpdate();
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    bool m_byTime = true;
    long m_seconds = 60, m_frames = 300, m_beforePercent = 0;
    bool m_writingEdit = false;
};

} // namespace kvlink
