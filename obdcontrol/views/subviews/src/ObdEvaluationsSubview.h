// CObdEvaluationsSubview: subview 4, the readiness monitors of every ECU
// included in the views with their enabled, ready and completed states,
// coloured by outcome.
#pragma once

#include "Subview.h"

#include "obdcore/DataItemList.h"
#include "obdsnaplists/CellTextRenderer.h"

#include <array>

namespace obdcontrol {

struct CObdEvaluationsCache;

// Draws the rows of monitors the ECU does not list in red.
class CObdEvaluationsReportCtrl : public CReportCtrl {
public:
    explicit CObdEvaluationsReportCtrl(CSubview& subview) : m_subview(subview) {}
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    int DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) override;

private:
    CSubview& m_subview;
};

class CObdEvaluationsSubview : public CSubview {
public:
    enum Column {
        kEcuId,
        kEcuType,
        kName,
        kPid,
        kAcronym,
        kEnabled,
        kReady,
        kStatus,
        kColumnCount
    };
    // Colour-table indexes used as row colours.
    enum { kGreen, kYellow, kGrey, kGroupColour };

    CObdEvaluationsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                           ISubviewController& controller, const CSnaplistConfigBase& config,
                           CObdDataSet& dataSet, int playback);
    ~CObdEvaluationsSubview() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void GetExportFormats(std::vector<int>& formats) override;
    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    int GetSubviewNumber() override { return 4; }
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
    void OnLiveMode() override { UpdateValues(); }
    void Reload() override;

    CObdEvaluationsReportCtrl* List() const { return m_list.get(); }
    int ListColumn(Column c) const { return m_index[c]; }
    // Whether a row's item data is an entry the ECU does not list.
    bool IsUnlistedRow(LPARAM data) const;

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
    void BuildItems();
    int Fill(bool fill);
    void UpdateValues();
    void Sort();
    int ListColumnOfKey(int keyType) const;

    std::unique_ptr<CObdEvaluationsReportCtrl> m_list;
    CViewDataList m_items;
    CWString m_enabledText, m_disabledText, m_completedText, m_notCompletedText, m_readyText,
        m_notReadyText, m_notSupportedText, m_listEmptyText;
    CCellTextRenderer m_printer;
    std::array<bool, kColumnCount> m_shown{};
    std::array<int, kColumnCount> m_index{};
    std::array<int, kColumnCount> m_width{};
    std::array<int, kColumnCount> m_resized{};
    int m_nameUserWidth = 150;
    bool m_itemsBuilt = false;
    bool m_filled = false;
    bool m_heightsValid = false;
    bool m_widthValid = false;
    int m_cachedWidth = 0;
    int m_contentHeight = 0;
    bool m_inSize = false;
    std::unique_ptr<CObdEvaluationsCache> m_cache;
};

} // namespace obdcontrol
