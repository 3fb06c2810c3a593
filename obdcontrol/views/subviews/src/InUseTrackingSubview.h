// CInUseTrackingSubview: subview 7, the in-use performance tracking counters
// of every ECU included in the views with the ratio of completions to
// encountered conditions.
#pragma once

#include "Subview.h"

#include "obdsnaplists/CellTextRenderer.h"

#include <array>

namespace obdcontrol {

class CInUseTrackingReportCtrl : public CReportCtrl {
public:
    explicit CInUseTrackingReportCtrl(CSubview& subview) : m_subview(subview) {}
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    CSubview& m_subview;
};

class CInUseTrackingSubview : public CSubview {
public:
    enum Column {
        kEcuId,
        kEcuType,
        kName,
        kCompleted,
        kCompletedAcronym,
        kEncountered,
        kEncounteredAcronym,
        kPercent,
        kColumnCount
    };

    CInUseTrackingSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                          ISubviewController& controller, const CSnaplistConfigBase& config,
                          CObdDataSet& dataSet, int playback);
    ~CInUseTrackingSubview() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void GetExportFormats(std::vector<int>& formats) override;
    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    int GetSubviewNumber() override { return 7; }
    void UpdateData() override;
    void InvalidateLayout() override;
    void InvalidateHeights() override;
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* more, int* bottomReached) override;
    void Refresh() override;
    void Rebuild() override;
    void OnSettingsReset() override { Rebuild(); }
    void ApplyColumnWidths() override;
    void OnSortChanged() override;
    void OnLiveMode() override {}
    void Reload() override;

    CInUseTrackingReportCtrl* List() const { return m_list.get(); }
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
    int Fill(bool fill);
    void Sort();
    int ListColumnOfKey(int keyType) const;

    std::unique_ptr<CInUseTrackingReportCtrl> m_list;
    CWString m_notSupportedText, m_noResultsText, m_notAvailableText, m_listEmptyText;
    CCellTextRenderer m_printer;
    bool m_anySupports = false;
    std::array<bool, kColumnCount> m_shown{};
    std::array<int, kColumnCount> m_index{};
    std::array<int, kColumnCount> m_width{};
    std::array<int, kColumnCount> m_resized{};
    int m_nameUserWidth = 150;
    bool m_filled = false;
    bool m_heightsValid = false;
    bool m_widthValid = false;
    int m_cachedWidth = 0;
    int m_contentHeight = 0;
    int m_reportedHeight = 0;
    bool m_inSize = false;
};

} // namespace obdcontrol
