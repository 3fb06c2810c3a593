// CCurrentDataView: the Standard List of a current-data subview (Current
// Data, Drive Info or one ECU's Freeze Frame). One row per listed DDP of one
// ECU with its name, latest value and unit and, with several ECUs, a column
// that compares the value with the other ECUs' values of the same DDP.
#pragma once

#include "DataListViewBase.h"

#include "obdsnaplists/CellTextRenderer.h"
#include "obdsnaplists/CsvWriter.h"
#include "obdsnaplists/OwnerRoutedReportCtrl.h"

#include "obdcore/DataItemList.h"
#include "obdcore/FormatItemLists.h"

#include "kvatlwin/GdiHolder.h"

#include <memory>

namespace obdcontrol {

class CCsvWriter;
class CResultFrame;

// The list's report control: offers every message to the view's map 13
// first, and draws the cells of a row whose item its ECU does not support
// in red.
class CCurrentDataReportCtrl : public COwnerRoutedReportCtrl {
public:
    static constexpr DWORD kViewMapId = 13;
    explicit CCurrentDataReportCtrl(kvatl::CMessageMap* view)
        : COwnerRoutedReportCtrl(view, kViewMapId) {}
    int DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) override;
};

class CCurrentDataView : public CDataListViewBase {
public:
    static constexpr UINT kReportId = 147;
    static constexpr UINT kFirstUnitCommand = 149;
    static constexpr int kMaxUnitChoices = 5;
    static constexpr COLORREF kUnsupportedColour = RGB(255, 0, 0);

    // Column numbers by role; the id a shown column gets is its position.
    enum Column {
        kEcuIdColumn,
        kEcuTypeColumn,
        kCompareColumn,
        kParameterColumn,
        kPidColumn,
        kAcronymColumn,
        kValueColumn,
        kUnitsColumn,
        kColumnCount
    };

    // owner and subviewLink are the subview (its map 16 takes what the view
    // leaves); items are the subview's format lists: the Standard List shows
    // the kind-0 items that no other format shows.
    CCurrentDataView(kvatl::CMessageMap* owner, const CSnaplistConfigBase& viewRecord,
                     ISubviewController& controller, CObdDataSet& dataSet, HWND pane,
                     CSubview* subviewLink, int live, int requestKind, std::uint32_t ecuId,
                     CCurrentDataColumnLayout* listSettings, CFormatItemLists* items,
                     CWString title, CWString emptyEcuText);
    ~CCurrentDataView() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // ---- The subview's operations.
    BOOL SetUnitSystem(int system) override { return ApplyUnitSystem(system); }
    int Reserved() override { return 0; }
    int GetMinWidth() override { return GetMinimumWidth(); }
    void GetHeights(int width, int* first, int* second) override;
    void GetSelectionState(int* anySelected, int* anyGraphable) override;
    void OnMenuCommand(HMENU popup, UINT command) override { OnUnitsCommand(popup, command); }
    void UpdateData() override { UpdateIfNewFrame(); }
    void ResetValues() override { InvalidateLayout(); }
    BOOL Rebuild() override { return MarkHeightStale(); }
    using CDataListViewBase::BeginPrint;
    HRESULT EndPrint() override { return m_printer.EndPrint(); }
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* pageState, int* usedBottom) override {
        return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, pageState,
                                   usedBottom);
    }
    void Refresh() override { ForceUpdate(); }
    void RefreshList() override;
    // A measure during the layout may have made the report anew without its
    // rows; they come back with their values before the widths are applied,
    // since no size change may follow to refill them.
    void UpdateLayout() override {
        if (m_report && !m_rowsBuilt)
            UpdateValues();
        ApplyColumnWidths();
    }
    void OnPaneNotice() override {}
    void SetSize(int width, int height) override { SetExtent(width, height); }
    void OnDisplayModeChanged() override { RebuildList(); }
    void OnRecordReset() override { UpdateValues(); }
    void OnListSettingsChanged() override { RebuildList(); }
    void BuildContextMenu(HMENU popup) override;

    // ---- The list's own operations.
    BOOL ApplyUnitSystem(int system);
    int GetMinimumWidth();
    void OnUnitsCommand(HMENU popup, UINT command);
    void UpdateIfNewFrame();
    void InvalidateLayout();
    BOOL MarkHeightStale();
    void ForceUpdate();
    void ApplyColumnWidths();
    void SetExtent(int width, int height);
    void RebuildList();
    void UpdateValues();
    // The items of the selected rows, in selection order.
    void CopySelection(CDataItemList& out);
    // The rows as shown, or (history) every recorded frame of the list's
    // kind, one line each.
    HRESULT Export(CCsvWriter& writer, BOOL history);
    // Prepares printing of the list; the parameter column wraps.
    HRESULT BeginPrint();

    CCurrentDataReportCtrl* Report() const { return m_report.get(); }
    int ColumnId(Column c) const { return m_columnId[c]; }
    static const wchar_t* CompareSymbol(int result);

private:
    void ReadColumnSwitches();
    void ReadColumnLayout();
    void StoreEcuColumnWidths();
    void StoreColumnLayout();
    void CreateReport();
    void DestroyReport();
    void RecreateReport();
    void ComputeParameterWidth(int totalWidth);
    void SetColumnWidths();
    void BuildShownItems();
    void BuildRows(int width, BOOL measureOnly);
    void ApplySort();
    void UpdateRow(int item);
    int CompareWithOtherEcus(const CResultFrame& frame, const CDataItem& item, double value,
                             const CDdpInfo& info);
    bool IsInOtherFormat(const CDataItem& item) const;
    CDataItem* RowItem(int item);
    HFONT ListFont();
    void OnColumnResized(NMHDR* hdr);
    void OnColumnClick(NMHDR* hdr);
    void OnRowRightClick();
    void OnSize();
    HRESULT WriteHistory(CCsvWriter& writer);
    int WidthOf(Column c) const;
    void FitValueColumn(int widest);
    int WidestValue(int row);

    std::unique_ptr<CCurrentDataReportCtrl> m_report;
    CFormatItemLists* m_sourceLists;
    CDataItemList m_shownItems;
    CWString m_emptyEcuText;
    CWString m_notAvailableText;
    CCellTextRenderer m_printer;
    kvatl::unique_hfont m_listFont;
    bool m_inSize = false;
    BOOL m_show[kColumnCount] = {};
    // Each row item's ECU cells, shown or not, for the text export.
    std::vector<CsvEcuLabel> m_rowEcus;
    int m_columnId[kColumnCount];
    int m_ecuIdWidth = 65, m_ecuTypeWidth = 100;
    BOOL m_ecuIdWidthSet = FALSE, m_ecuTypeWidthSet = FALSE;
    int m_compareWidth = 25;
    int m_parameterWidth = 150, m_valueWidth = 100, m_unitsWidth = 75, m_acronymWidth = 90,
        m_pidWidth = 40, m_parameterUserWidth = 150;
    BOOL m_parameterWidthSet = FALSE, m_valueWidthSet = FALSE, m_unitsWidthSet = FALSE,
         m_acronymWidthSet = FALSE, m_pidWidthSet = FALSE;
    // The widest value text shown so far: a value column nobody sized grows
    // to it on the screen without changing the stored layout.
    int m_valueFitWidth = 0;
    BOOL m_heightValid = FALSE;
    int m_height = 0;
    BOOL m_widthValid = FALSE;
    int m_width = 0;
};

} // namespace obdcontrol
