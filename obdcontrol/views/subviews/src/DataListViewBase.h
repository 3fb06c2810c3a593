// CDataListViewBase: the window a data subview shows its Standard List in.
// It keeps what every data list needs of its subview and the control (the
// links, request kind, ECU, texts, data set and its DDP descriptions, ECU
// list, view settings) and fixes the operations through which the subview
// drives the list: layout, updates, units, menus and printing.
#pragma once

#include "SubviewHost.h"

#include "obdcore/ObdDataSet.h"
#include "obdcore/SnaplistConfigBase.h"
#include "obdcore/ViewSettings.h"
#include "obdshared/CWString.h"

#include "kvatlwin/WindowImpl.h"

#include <map>
#include <memory>
#include <vector>

namespace obdcontrol {

class CReportCtrl;
class CSubview;

class CDataListViewBase : public kvatl::CWindowImpl<CDataListViewBase> {
public:
    // owner takes what the list leaves unhandled; subviewLink answers the
    // subview number (usually the same object). listSettings may be null:
    // then the data set's own current-data column record is used.
    CDataListViewBase(kvatl::CMessageMap* owner, const CSnaplistConfigBase& viewRecord,
                      ISubviewController& controller, CObdDataSet& dataSet, HWND pane,
                      CSubview* subviewLink, int live, int requestKind, std::uint32_t ecuId,
                      CCurrentDataColumnLayout* listSettings, CWString title);
    ~CDataListViewBase() override;
    CDataListViewBase(const CDataListViewBase&) = delete;
    CDataListViewBase& operator=(const CDataListViewBase&) = delete;

    static kvatl::CWndClassInfo& GetWndClassInfo();

    // ---- What the subview asks of its list.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override = 0;
    // English (1) or Metric units for every row that can switch; TRUE when
    // a row changed.
    virtual BOOL SetUnitSystem(int /*system*/) { return FALSE; }
    virtual int Reserved() = 0;
    virtual int GetMinWidth() = 0;
    virtual void GetHeights(int width, int* first, int* second) = 0;
    virtual void GetSelectionState(int* anySelected, int* anyGraphable);
    virtual void OnMenuCommand(HMENU /*popup*/, UINT /*command*/) {}
    // A batch of new frames arrived.
    virtual void UpdateData() = 0;
    virtual void ResetValues() = 0;
    // Also called before the subview re-creates its windows on WM_SIZE;
    // answers whether the cached height was valid.
    virtual BOOL Rebuild() = 0;
    // E_FAIL for a list without columns or rows.
    virtual HRESULT BeginPrint(CReportCtrl* report);
    virtual HRESULT EndPrint() = 0;
    virtual HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right,
                              int bottom, short* pageState, int* usedBottom) = 0;
    virtual void Refresh() = 0;
    virtual void RefreshList() = 0;
    // After SetSize, from the subview's layout.
    virtual void UpdateLayout() = 0;
    virtual void OnPaneNotice() = 0;
    virtual void SetSize(int width, int height) = 0;
    virtual void OnDisplayModeChanged() {}
    virtual void OnRecordReset() = 0;
    virtual void OnListSettingsChanged() = 0;
    virtual void BuildContextMenu(HMENU popup) = 0;

    // The description of the DDP a row's item names; null when the data
    // set holds none for it.
    const CDdpInfo* GetDataItem(std::int32_t ddp) const;
    int GetSubviewNumber() const;
    bool SeveralEcus() const { return m_severalEcus != 0; }
    int RequestKind() const { return m_requestKind; }
    std::uint32_t EcuId() const { return m_ecuId; }
    const CWString& Title() const { return m_title; }

    // The print state BeginPrint prepares.
    struct PrintColumn {
        int measuredWidth = 0;
        int printWidth = 0;
        int printRight = 0;
        BOOL stretch = FALSE;
    };
    CReportCtrl* PrintedReport() const { return m_printReport; }
    int PrintColumnCount() const { return m_printColumns; }
    int PrintRowCount() const { return m_printRows; }
    const std::vector<PrintColumn>& PrintColumns() const { return m_columnRecords; }
    BOOL IsMeasuring() const { return m_measuring; }
    int LastPrintedRow() const { return m_lastPrintedRow; }

protected:
    HWND PaneWindow() const { return m_pane; }
    BOOL ToOwner(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    CCurrentDataColumnLayout& ColumnRecord() {
        return m_listSettings ? *m_listSettings : m_dataSet.viewState.currentDataLayout;
    }

    kvatl::CMessageMap* m_owner;
    const CSnaplistConfigBase& m_viewRecord;
    ISubviewController& m_controller;
    HWND m_pane;
    CSubview* m_subviewLink;
    RECT m_clientRect{};
    int m_live;
    int m_requestKind;
    std::uint32_t m_ecuId;
    BOOL m_severalEcus;
    CCurrentDataColumnLayout* m_listSettings;
    CWString m_title;
    int m_scrollBarWidth;
    CObdDataSet& m_dataSet;
    CDdpInfoMap& m_catalog;
    CEcuList& m_ecus;
    CViewSettings& m_settings;
    BOOL m_itemsBuilt = FALSE;
    BOOL m_rowsBuilt = FALSE;
    BOOL m_forceUpdate = TRUE;
    std::int32_t m_lastTick = static_cast<std::int32_t>(0x80000000);
    CWString m_noValueText;
    CWString m_noUnitText;

private:
    CReportCtrl* m_printReport = nullptr;
    int m_printColumns = 0;
    int m_printRows = 0;
    std::vector<PrintColumn> m_columnRecords;
    std::map<int, std::pair<int, int>> m_pageRows;
    BOOL m_measuring = FALSE;
    int m_lastPrintedRow = -1;
    int m_lineHeight = 0;
};

} // namespace obdcontrol
