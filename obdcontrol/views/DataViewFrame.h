// The data view frame: the vehicle health view (view kind 3) and the
// current-data (snaplist) view (view kind 4), over one named data set.
#pragma once

#include "FrameBottomBar.h"
#include "PaneWindow.h"
#include "ViewIds.h"

#include "obdcore/ObdDataSet.h"
#include "obdcore/SnaplistConfigBase.h"

class CDataViewFrame : public CPaneWindow {
public:
    CDataViewFrame(HWND owner, CObdController& control)
        : CPaneWindow(IDD_DATA_VIEW, owner, control) {}

    // The data the frame shows: live from a running acquisition, or recorded.
    void AttachData(bool live, CNamedDataSet* dataSet, const CSnaplistConfigBase* config);
    // The layout follows the data set's items again.
    void RefreshLayout();
    // The bottom bars follow the data set's recording state.
    void RefreshStatus();
    // The health strip shows the MIL state of the current frame.
    void UpdateHealthBar();

    bool IsLive() const { return live_; }
    CNamedDataSet* DataSet() const { return dataSet_; }
    const CSnaplistConfigBase* Config() const { return config_; }

    bool SetUnits(std::int32_t units) override;
    bool IsPlaying() const override { return false; }
    void RecalcLayout() override;
    void UpdateStatusTexts() override;
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    const CFrameBottomBar& BottomBar() const { return bottomBar_; }

private:
    bool live_ = false;
    CNamedDataSet* dataSet_ = nullptr;
    const CSnaplistConfigBase* config_ = nullptr;
    std::int32_t units_ = 0;
    CFrameBottomBar bottomBar_;
};
