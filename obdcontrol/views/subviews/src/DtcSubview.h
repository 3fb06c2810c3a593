// CDtcSubview: subview 3, the confirmed and pending trouble codes of every
// ECU included in the views, confirmed codes in red and pending in blue, the
// freeze-frame code marked.
#pragma once

#include "Subview.h"

#include "obdsnaplists/CellTextRenderer.h"

#include <array>

namespace obdcontrol {

class CDtcSubview;

// The DTC list: offers every message to its subview's alternate map first and
// colours each row's text by its DTC type.
class CDtcReportCtrl : public CReportCtrl {
public:
    explicit CDtcReportCtrl(CSubview& subview) : m_subview(subview) {}
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    int DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) override;

private:
    CSubview& m_subview;
};

class CDtcSubview : public CSubview {
public:
    // The columns, in display order.
    enum Column {
        kEcuId,
        kEcuType,
        kDtc,
        kFf,
        kDescription,
        kDtcType,
        kSystem,
        kGroup,
        kLocation,
        kColumnCount
    };
    // Row item data: the DTC type, or a message row.
    enum : LPARAM { kConfirmedRow = 0, kPendingRow = 1, kMessageRow = 2 };

    CDtcSubview(int instanceId, kvatl::CMessageMap* ownerPane, ISubviewController& controller,
                const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback);
    ~CDtcSubview() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void GetExportFormats(std::vector<int>& formats) override;
    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    int GetSubviewNumber() override { return 3; }
    void UpdateData() override;
    void InvalidateLayout() override;
    void InvalidateHeights() override;
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* more, int* bottomReached) override;
    void Refresh() override;
    void Rebuild() override;
    void OnSettingsReset() override;
    void ApplyColumnWidths() override;
    void OnSortChanged() override;
    void OnLiveMode() override;
    void Reload() override;

    CDtcReportCtrl* List() const { return m_list.get(); }
    const CWString& Title() const { return m_title; }
    // The list column of a display column, -1 when not shown.
    int ListColumn(Column c) const { return m_index[c]; }

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnListNotify(UINT, WPARAM, LPARAM, BOOL&);

    void CreateList();
    void DestroyList();
    void ReadColumnChoices();
    void ReadWidths();
    void StoreWidths();
    int StretchWidth(int clientWidth) const;
    // Rebuilds every row (fill) or only measures; returns the content height.
    int Fill(bool fill);
    void Sort();
    void EndColumnResize(int listColumn);
    int ListColumnOfKey(int keyType) const;

    std::unique_ptr<CDtcReportCtrl> m_list;
    CWString m_dtcEmptyText;
    CWString m_title;
    CCellTextRenderer m_printer;
    int m_confirmedChosen;
    int m_pendingChosen;
    std::array<bool, kColumnCount> m_shown{};
    std::array<int, kColumnCount> m_index{};
    std::array<int, kColumnCount> m_width{};
    std::array<int, kColumnCount> m_resized{};
    int m_descriptionUserWidth = 150;
    int m_lastConfirmedTick = kNoValue;
    int m_lastPendingTick = kNoValue;
    bool m_heightsValid = false;
    bool m_filled = false;
    bool m_widthValid = false;
    int m_cachedWidth = 0;
    int m_contentHeight = 0;
    bool m_inSize = false;
};

} // namespace obdcontrol
