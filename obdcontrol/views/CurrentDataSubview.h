// CCurrentDataSubview: subviews 0 (Current Data), 1 (Freeze Frame, one per
// ECU) and 2 (Drive Info). Until the meters and plots are built it shows its
// title over an empty list; no data format is applied, so every format
// operation answers "nothing changed".
#pragma once

#include "Subview.h"

#include "obdcore/FormatItemLists.h"
#include "obdsnaplists/CellTextRenderer.h"

#include <cstdint>
#include <vector>

// Data updates, invalidations, sort changes, rebuilds and refreshes have empty bodies here, so
// callers can send this subview the same notifications as its siblings and nothing happens. The
// constructor receives everything that sets one instance apart: request kind, ECU, items and
// texts, and the accessors hand back the request kind, ECU and title.
class CCurrentDataSubview : public CSubview {
public:
    CCurrentDataSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                        ISubviewController& controller, const CSnaplistConfigBase& config,
                        CObdDataSet& dataSet, int playback, int requestKind, std::uint32_t ecuId,
                        std::vector<std::int32_t> items, CFormatItemLists* layout, CWString title,
                        CWString emptyText);
    ~CCurrentDataSubview() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void GetExportFormats(std::vector<int>& formats) override;
    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    int GetSubviewNumber() override;
    void UpdateData() override {}
    void InvalidateLayout() override {}
    void InvalidateHeights() override {}
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* more, int* bottomReached) override;
    void Refresh() override {}
    void Rebuild() override {}
    void OnSettingsReset() override {}
    void ApplyColumnWidths() override;
    void OnSortChanged() override {}
    // Clears the playback flag, which is not declared in this class, and does nothing else: no
    // redraw or data read is started from here.
    void OnLiveMode() override { m_playback = 0; }

    // The data-format operations: nonzero when a format window changed.
    int SetAnalogMeterFormat(int formatWindow);
    int SetBarChartFormat(int formatWindow);
    int SetCustomListFormat(int formatWindow);
    int SetGaugeFormat(int formatWindow);
    int SetDigitalMeterFormat(int formatWindow);
    int SetMultiLineFormat(int formatWindow);
    int SetSplitLineFormat(int formatWindow);
    int RestoreDefaultList(int formatWindow);
    int RestoreDefaultListAll();
    void RefreshSplitLineCursors() {}
    void RefreshSplitLineGrid() {}

    int RequestKind() const { return m_requestKind; }
    std::uint32_t EcuId() const { return m_ecuId; }
    const CWString& Title() const { return m_title; }

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    // A nonzero result tells Windows that the background is dealt with, so nothing is erased
    // before painting; this avoids flicker, but any client area the list does not cover keeps its
    // old pixels.
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL&);

    int m_requestKind;
    std::uint32_t m_ecuId;
    // Held by value, so later changes to the caller's vector do not reach this subview.
    std::vector<std::int32_t> m_items;
    // A raw pointer: destroying this member frees nothing.
    CFormatItemLists* m_layout;
    CWString m_title;
    CWString m_listEmptyText;
    // Owned here. Members are destroyed in reverse order, so the list goes before the texts and
    // items declared above it.
    std::unique_ptr<CReportCtrl> m_list;
    CCellTextRenderer m_printer;
};
