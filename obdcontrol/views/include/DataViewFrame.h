// The data view frame: the vehicle health view (view kind 3) and the
// current-data (snaplist) view (view kind 4), over one named data set. It
// arranges its vertical tool bar, its title bar and one bottom bar around
// the subview pane that stacks the view's subviews; their unhandled
// messages arrive in the frame's alternate maps (tool bar 9, live
// recording bar 14, playback bar 15, pane 18, health strip 21, title 25).
#pragma once

#include "DataFrameToolBar.h"
#include "FrameBottomBar.h"
#include "PaneWindow.h"
#include "SubviewPane.h"
#include "ViewIds.h"
#include "ViewTitleBar.h"
#include "ViewToolBar.h"

#include "obdcore/ObdDataSet.h"
#include "obdcore/SnaplistConfigBase.h"
#include "obdsnaplists/FrameNotesPane.h"

#include <memory>

namespace obdcontrol {

class CDataViewFrame : public CPaneWindow {
public:
    static constexpr DWORD kPaneMap = 18;

    CDataViewFrame(HWND owner, IViewPaneHost& host);
    ~CDataViewFrame() override;

    // The data the frame shows: live from a running acquisition, or recorded.
    void AttachData(bool live, CNamedDataSet* dataSet, const CSnaplistConfigBase* config);
    // The title bar's links follow the navigation path again.
    void RefreshLayout();
    // After a record was loaded: the bottom bar of the mode follows the data.
    void RefreshStatus();
    // The health strip shows the MIL state of the current frame.
    void UpdateHealthBar();
    // New result frames were added to the data set.
    void OnNewData();

    bool IsLive() const { return live_; }
    bool IsHealth() const { return config_ && config_->IsHealth(); }
    bool InReview() const { return reviewAfterRecording_; }
    bool DisplayPaused() const { return displayPaused_; }
    std::int32_t PlaybackPeriod() const { return playbackPeriod_; }
    bool Playing() const { return playing_; }
    bool PlayPaused() const { return playPaused_; }
    CNamedDataSet* DataSet() const { return dataSet_; }
    const CSnaplistConfigBase* Config() const { return config_; }
    const CFrameAvailability& Availability() const { return available_; }
    CSubviewPane* Pane() const { return pane_.get(); }
    CViewToolBar* ToolBar() const { return toolBar_.get(); }
    CViewTitleBar* TitleBar() const { return titleBar_.get(); }
    HMENU DataFormatMenu() const { return dataFormatMenu_; }
    // The notes pane of a snaplist frame; null in the health frame.
    CFrameNotesPane* NotesPane() const { return notesPane_.get(); }
    const CWString& Title() const { return title_; }
    // How often the pane told the frame that its subviews changed.
    int SubviewChanges() const { return subviewChanges_; }

    // CViewPane
    bool SetUnits(std::int32_t units) override;
    bool IsPlaying() const override { return playing_ && !playPaused_; }
    bool IsBusy() const override;
    bool IsDisplayPaused() const override { return displayPaused_; }
    bool HasToolBar() const override { return toolBar_ != nullptr; }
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
    void OnPopupCommand(HMENU popup, std::int32_t subview, std::uint16_t item,
                        UINT command) override;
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
    void OnSnaplistDirectoryChanged() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    void UpdateStatusTexts() override;
    const CFrameBottomBar& BottomBar() const { return bottomBar_; }

private:
    void OnInitDialog(HWND hWnd);
    void CreateToolBar(FrameToolBarKind kind, bool withNavigation);
    void DestroyToolBar();
    void AttachButtonMenu(UINT command);
    void CreateTitleBar();
    void CreateSubviewPane();
    void DestroyChildren();
    void LayoutChildren(int width, int height);
    // Export and printing: not while live data are still being read.
    bool ExportAllowed() const;
    CWString BuildTitle() const;
    void EnableFrameMenuItems(HMENU menu) const;
    bool OnToolBarCommand(UINT command);
    bool OnDataFormatCommand(UINT command);
    void FocusPane();
    void MilStep();

    // Recording and playback (DataViewFramePlayback.cpp).
    BOOL OnLiveBarMessage(UINT msg, WPARAM wParam, LRESULT& lResult);
    BOOL OnPlaybackBarMessage(UINT msg, WPARAM wParam, LRESULT& lResult);
    void OnRecord();
    void OnStopRecording();
    void OnPauseDisplay();
    void OnTriggerSetup();
    void UpdateLiveBar();
    void OnSwitchToReview();
    void ComputePlaybackPeriod();
    void UpdatePlaybackButtons();
    void UpdatePlaybackBar();
    void UpdateNotesButton();
    bool GoToFirst();
    bool StepForward();
    bool StepBack();
    void OnPlay();
    void OnPausePlayback();
    void OnStopPlayback();
    void OnFirst();
    void OnLast();
    void OnFrameNotes();
    // Frame notes (DataViewFrameNotes.cpp).
    void CreateNotesPane();
    void DestroyNotesPane();
    void ShowFrameNote();
    void StoreFrameNote();
    void OnNotesClosed();
    CResultFrame* NoteFrame(std::int32_t& position);
    void OnViewTrigger();
    void OnSliderMoved(std::int32_t position);
    void OnTimer(UINT_PTR id);
    void StartTimer(UINT_PTR id, UINT period, UINT_PTR& handle);
    void StopTimer(UINT_PTR& handle);
    void StopRepeat();
    void AfterCursorMove();

    bool live_ = false;
    CNamedDataSet* dataSet_ = nullptr;
    const CSnaplistConfigBase* config_ = nullptr;
    CFrameAvailability available_;
    std::int32_t units_ = 0;
    bool recordingShown_ = false;
    bool reviewAfterRecording_ = false;
    bool displayPaused_ = false;
    bool dataValidShown_ = false;
    std::int32_t playbackPeriod_ = 10;
    UINT_PTR playTimer_ = 0, repeatDelayTimer_ = 0, repeatTimer_ = 0;
    bool playing_ = false, playPaused_ = false, repeatBack_ = false, repeatForward_ = false;
    std::uint32_t firstEcuId_ = 0;
    CWString title_;
    CFrameBottomBar bottomBar_;
    std::unique_ptr<CViewToolBar> toolBar_;
    // Popup 0 of the "Data Formats" menu; the Data Format button owns it.
    HMENU dataFormatMenu_ = nullptr;
    std::unique_ptr<CViewTitleBar> titleBar_;
    std::unique_ptr<CSubviewPane> pane_;
    std::unique_ptr<CFrameNotesPane> notesPane_;
    int subviewChanges_ = 0;
};

} // namespace obdcontrol
