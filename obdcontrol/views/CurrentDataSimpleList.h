// The plain Standard List a Current Data subview uses until the full list
// view takes its place behind ICurrentDataList: one report list row per
// shown item with its name, value and unit, refreshed at every new frame.
#pragma once

#include "CurrentDataListSlot.h"
#include "ReportCtrl.h"

#include "obdsnaplists/CellTextRenderer.h"

#include <vector>

// The window is separate from the object: it comes with CreateListWindow and goes with
// DestroyListWindow, and the object can outlast it. The empty overrides are notices this list has
// no use for.
class CSimpleCurrentDataList : public ICurrentDataList {
public:
    explicit CSimpleCurrentDataList(const CurrentDataListArgs& args);
    ~CSimpleCurrentDataList() override;

    BOOL CreateListWindow(HWND parent, const RECT& rect) override;
    HWND ListWindow() const override;
    void DestroyListWindow() override;
    BOOL SetUnitSystem(int) override { return FALSE; }
    int GetMinWidth() override;
    void GetHeights(int width, int* first, int* second) override;
    void GetSelectionState(int* anySelected, int* anyGraphable) override;
    void OnMenuCommand(int, int) override {}
    void UpdateData() override;
    void ResetValues() override;
    void Rebuild() override;
    void Refresh() override;
    void SetSize(int width, int height) override;
    void UpdateLayout() override;
    void OnPaneNotice() override {}
    void OnDisplayModeChanged() override {}
    void OnRecordReset() override { m_args.live = 0; }
    void OnListSettingsChanged() override {}
    void BuildContextMenu(HMENU, int, int) override {}
    void CopySelection(CDataItemList& out) override;
    void WriteCsv(CCsvWriter& writer, int option) override;
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC dc, int page, short shrink, int left, int top, int right, int bottom,
                      short* pageState, int* usedBottom) override;

    // Borrowed, and null before CreateListWindow succeeds and after DestroyListWindow.
    CReportCtrl* Report() { return m_list.get(); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }

private:
    struct Row {
        CDataItem item;
        // The text last written to the value cell; ReadValues compares against it to skip
        // unchanged cells.
        CWString value;
    };
    void FillRows();
    void ReadValues(bool force);

    // Declared before m_list and so destroyed after it, which matters because the list is handed a
    // pointer to emptyText. The data set and the controller are used through pointers and must
    // outlive this object.
    CurrentDataListArgs m_args;
    std::unique_ptr<CReportCtrl> m_list;
    // Kept in the same order as the report rows; ReadValues uses one index for both.
    std::vector<Row> m_rows;
    CCellTextRenderer m_printer;
    // Stays 0 until SetSize, and UpdateLayout leaves the columns alone until then.
    int m_width = 0;
};
