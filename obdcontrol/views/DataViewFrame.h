// The data view frame: the vehicle health view (view kind 3) and the
// current-data (snaplist) view (view kind 4), over one named data set. It
// owns the subview pane that stacks the view's subviews; the pane's
// unhandled messages arrive in the frame's map 18.
#pragma once

#include "FrameBottomBar.h"
#include "PaneWindow.h"
#include "SubviewPane.h"
#include "ViewIds.h"

#include "obdcore/ObdDataSet.h"
#include "obdcore/SnaplistConfigBase.h"

#include <memory>

class CDataViewFrame : public CPaneWindow {
public:
    static constexpr DWORD kPaneMap = 18;

    CDataViewFrame(HWND owner, CObdController& control);
    ~CDataViewFrame() override;

    // The data the frame shows: live from a running acquisition, or recorded.
    void AttachData(bool live, CNamedDataSet* dataSet, const CSnaplistConfigBase* config);
    // The layout follows the data set's items again.
    void RefreshLayout();
    // The bottom bars follow the data set's recording state.
    void RefreshStatus();
    // The health strip shows the MIL state of the current frame.
    void UpdateHealthBar();
    // New result frames were added to the data set.
    void OnNewData();

    bool IsLive() const { return live_; }
    bool IsHealth() const { return config_ && config_->IsHealth(); }
    CNamedDataSet* DataSet() const { return dataSet_; }
    const CSnaplistConfigBase* Config() const { return config_; }
    CSubviewPane* Pane() const { return pane_.get(); }
    // How often the pane told the frame that its subviews changed.
    int SubviewChanges() const { return subviewChanges_; }

    // CViewPane
    bool SetUnits(std::int32_t units) override;
    bool IsPlaying() const override { return false; }
    bool CanPrint() const override;
    HRESULT BeginPrint() override;
    HRESULT PrintPage(HDC dc, long page, long reserved, long left, long top, long right,
                      long bottom, short* morePages, long* bottomReached) override;
    HRESULT EndPrint() override;
    void GetExportFormats(std::vector<std::int32_t>& formats) const override;
    HRESULT Export(long format, VARIANT* data) override;
    void RecalcLayout() override;
    void OnSubviewCommand(UINT command) override;
    void OnFormatCommand(UINT command, std::int32_t subview, std::uint16_t item) override;
    void ApplyShowAllSetting() override;
    void ApplyDetailSetting() override;
    void RefreshEcuSelection() override;
    std::int32_t GetSubviewKind(std::int32_t instanceId) const override;
    void PrepareItemPopup(HMENU popup, std::int32_t instanceId, std::int32_t format,
                          std::uint16_t item) override;
    void PrepareItemsPopup(HMENU popup) override;
    void ShowCursors(bool) override;
    void ShowGridLines(bool) override;
    void RefreshToolBar() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    void UpdateStatusTexts() override;
    const CFrameBottomBar& BottomBar() const { return bottomBar_; }

private:
    void CreateSubviewPane();
    void DestroySubviewPane();
    // Export and printing: a live health view is still being read.
    bool ExportAllowed() const;
    CWString BuildTitle() const;
    void EnableFrameMenuItems(HMENU menu) const;

    bool live_ = false;
    CNamedDataSet* dataSet_ = nullptr;
    const CSnaplistConfigBase* config_ = nullptr;
    std::int32_t units_ = 0;
    CFrameBottomBar bottomBar_;
    std::unique_ptr<CSubviewPane> pane_;
    int subviewChanges_ = 0;
};
