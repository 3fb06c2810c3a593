// CTestResultsSubview: subviews 5 (on-board monitoring results, service $06)
// and 6 (oxygen sensor results, service $05), grouped per ECU and per test
// group, with limits and a verdict.
#pragma once

#include "Subview.h"

#include "obdsnaplists/CellTextRenderer.h"

#include <array>

namespace obdcontrol {

class CTestResultsReportCtrl : public CReportCtrl {
public:
    explicit CTestResultsReportCtrl(CSubview& subview) : m_subview(subview) {}
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    CSubview& m_subview;
};

class CTestResultsSubview : public CSubview {
public:
    enum Column {
        kEcuId,
        kEcuType,
        kName, // the group column
        kGroupId,
        kTest,
        kTestId,
        kMin,
        kMax,
        kActual,
        kUnits,
        kPassFail,
        kColumnCount
    };

    CTestResultsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                        ISubviewController& controller, const CSnaplistConfigBase& config,
                        CObdDataSet& dataSet, int playback, int requestKind);
    ~CTestResultsSubview() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void GetExportFormats(std::vector<int>& formats) override;
    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    int GetSubviewNumber() override { return m_kind == 8 ? 6 : 5; }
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
    // Colour-table indexes used as row colours.
    enum { kPassColour, kFailColour, kUnsupportedColour, kGroupColour };
    void ApplyColumnWidths() override;
    void OnSortChanged() override;
    void OnLiveMode() override {}
    void Reload() override;

    CTestResultsReportCtrl* List() const { return m_list.get(); }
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

    std::unique_ptr<CTestResultsReportCtrl> m_list;
    CResultsColumnLayout& Layout() const;
    int m_kind;
    bool m_can;
    CWString m_captions[4];
    CWString m_notSupportedText, m_noResultsText, m_passedText, m_failedText, m_listEmptyText;
    CCellTextRenderer m_printer;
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
