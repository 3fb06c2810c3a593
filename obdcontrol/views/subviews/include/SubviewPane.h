// CSubviewPane: the scrolling child of the data view frame that stacks the
// shown subviews in the fixed display order, distributes its height among
// them, scrolls them as one page and toggles them with the subview buttons.
#pragma once

#include "Subview.h"

#include "obdcore/FormatItemLists.h"

#include <oaidl.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace obdcontrol {

class CSubviewPane : public kvatl::CWindowImpl<CSubviewPane> {
public:
    static constexpr UINT_PTR kButtonTimer = 154;

    // ownerFrame takes, with map id 18, every message the pane leaves.
    CSubviewPane(kvatl::CMessageMap* ownerFrame, ISubviewController& controller,
                 const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback);
    ~CSubviewPane() override;
    CSubviewPane(const CSubviewPane&) = delete;
    CSubviewPane& operator=(const CSubviewPane&) = delete;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void UpdateSubviews();
    void RefreshSubviews();
    void SyncSubviews();
    void ResetSubviews();
    void ShowAllSubviews();
    void ShowSubviewAlone(int number);
    void OnSubviewButton(int number);
    void StopButtonTimer();
    void LeavePlayback();
    void ResyncSubviews();
    // The ECU ID or ECU Type column was shown or hidden.
    void OnEcuColumnsChanged();
    bool IsApplicable(int number) const;

    // Menus: the Subviews submenu (the second submenu of a popup) lists the
    // applicable subviews with a check mark on the shown ones.
    void BuildSubviewsMenu(HMENU menu);
    void BuildContextMenu(HMENU menu, int instanceId, int flag, int parameter);
    BOOL ChangeUnits(int units);
    void GetExportFormats(std::vector<int>& formats);
    void GetFormatAvailability(int* anySelected, int* tooMany);
    // 0 when no subview has the id.
    int GetSubviewNumber(int instanceId);
    // The subview number of a Subviews menu command, -1 for another command.
    static int SubviewOfCommand(UINT command);
    void OnMenuCommand(HMENU popup, int instanceId, int key, UINT command);
    // One bitmap of every shown subview (VT_I4, a DIB in global memory).
    HRESULT RenderImage(VARIANT* image);

    // Data formats of the Current Data subviews: the per-subview form (0
    // when no subview has the id) and the all form (the last result).
    enum class Format {
        AnalogMeter,
        BarChart,
        CustomList,
        Gauge,
        DigitalMeter,
        MultiLine,
        SplitLine
    };
    int SetFormat(Format format, int instanceId, int formatWindow);
    int SetFormatAll(Format format);
    int RestoreDefaultList(int instanceId, int formatWindow);
    int RestoreDefaultListAll();
    void RefreshSplitLineCursors();
    void RefreshSplitLineGrid();
    // The shown subviews' texts in display order, one line end between two.
    int ExportText(CCsvWriter& writer, int titleOnly);
    // Every subview starts on a new page; a page printed again is printed by
    // the same subview with the same more-pages answer.
    HRESULT BeginPrint();
    HRESULT EndPrint();
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* more, int* bottomReached);
    bool IsShown(int number) const;

    struct Entry {
        std::unique_ptr<CSubview> subview;
        int number = 0;
        RECT current{};
        RECT layout{};
        int minimum = 0;
        int preferred = 0;
        int assigned = 0;
        int fixed = 0;
        std::uint32_t ecuId = 0;
        int instanceId = 0;
    };
    const std::vector<std::unique_ptr<Entry>>& Entries() const { return m_entries; }
    // The entries in display order.
    std::vector<Entry*> DisplayOrder() const;
    int ContentHeight() const { return m_contentHeight; }
    int ContentWidth() const { return m_contentWidth; }
    int VerticalPosition() const { return m_vpos; }
    bool ButtonTimerRunning() const { return m_timer != 0; }

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnScroll(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnRelayoutRequest(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSortRequest(UINT, WPARAM, LPARAM, BOOL&);

    bool CreateSubview(int number);
    bool CreateCurrentDataSubview(int number);
    bool AddCurrentData(int number, std::uint32_t ecuId, std::vector<std::int32_t> items,
                        CFormatItemLists* layout, CWString title, UINT emptyText, int kind);
    bool AddFreezeFrame(const CEcuRecord& ecu);
    void SyncFreezeFrames();
    Entry* FindEntry(int instanceId) const;
    void RemoveSubview(int number);
    void Relayout(bool notify);
    void Layout();
    void Distribute(int usable);
    void ScrollTo(int bar, int position);
    void MoveSubviews();
    int WheelScrollLines() const;

    kvatl::CMessageMap* m_ownerFrame;
    ISubviewController& m_controller;
    const CSnaplistConfigBase& m_config;
    CObdDataSet& m_dataSet;
    CSubviewState& m_layouts;
    int m_playback;
    int m_wheelLines;
    int m_contentWidth = 0, m_contentHeight = 0;
    int m_pageWidth = 0, m_pageHeight = 0;
    int m_hpos = 0, m_vpos = 0;
    int m_vbar = 0, m_hbar = 0;
    int m_layoutBusy = 0;
    UINT_PTR m_timer = 0;
    std::array<int, 8> m_presses{};
    int m_firstPressed = -1;
    int m_nextInstanceId = 1;
    std::vector<std::unique_ptr<Entry>> m_entries;
    struct PrintedPage {
        CSubview* subview;
        short more;
    };
    std::map<int, PrintedPage> m_pages;
    int m_firstPage = 1;
    bool m_continuing = false;
    CSubview* m_lastPrinted = nullptr;
};

} // namespace obdcontrol
