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

    bool IsLive() const { return m_live; }
    bool IsHealth() const { return m_config && m_config->IsHealth(); }
    bool InReview() const { return m_reviewAfterRecording; }
    bool DisplayPaused() const { return m_displayPaused; }
    std::int32_t PlaybackPeriod() const { return m_playbackPeriod; }
    bool Playing() const { return m_playing; }
    bool PlayPaused() const { return m_playPaused; }
    CNamedDataSet* DataSet() const { return m_dataSet; }
    const CSnaplistConfigBase* Config() const { return m_config; }
    const CFrameAvailability& Availability() const { return m_available; }
    CSubviewPane* Pane() const { return m_pane.get(); }
    CViewToolBar* ToolBar() const { return m_toolBar.get(); }
    CViewTitleBar* TitleBar() const { return m_titleBar.get(); }
    HMENU DataFormatMenu() const { return m_dataFormatMenu; }
    // The notes pane of a snaplist frame; null in the health frame.
    CFrameNotesPane* NotesPane() const { return m_notesPane.get(); }
    const CWString& Title() const { return m_title; }
    // How often the pane told the frame that its subviews changed.
    int SubviewChanges() const { return m_subviewChanges; }

    // CViewPane
    bool SetUnits(std::int32_t units) override;
    bool IsPlaying() const override { return m_playing && !m_playPaused; }
    bool IsBusy() const override;
    bool IsDisplayPaused() const override { return m_displayPaused; }
    bool HasToolBar() const override { return m_toolBar != nullptr; }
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
    const CFrameBottomBar& BottomBar() const { return m_bottomBar; }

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

    bool m_live = false;
    CNamedDataSet* m_dataSet = nullptr;
    const CSnaplistConfigBase* m_config = nullptr;
    CFrameAvailability m_available;
    std::int32_t m_units = 0;
    bool m_recordingShown = false;
    bool m_reviewAfterRecording = false;
    bool m_displayPaused = false;
    bool m_dataValidShown = false;
    std::int32_t m_playbackPeriod = 10;
    UINT_PTR m_playTimer = 0, m_repeatDelayTimer = 0, m_repeatTimer = 0;
    bool m_playing = false, m_playPaused = false, m_repeatBack = false, m_repeatForward = false;
    std::uint32_t m_firstEcuId = 0;
    CWString m_title;
    CFrameBottomBar m_bottomBar;
    std::unique_ptr<CViewToolBar> m_toolBar;
    // Popup 0 of the "Data Formats" menu; the Data Format button owns it.
    HMENU m_dataFormatMenu = nullptr;
    std::unique_ptr<CViewTitleBar> m_titleBar;
    std::unique_ptr<CSubviewPane> m_pane;
    std::unique_ptr<CFrameNotesPane> m_notesPane;
    int m_subviewChanges = 0;
};

} // namespace obdcontrol
