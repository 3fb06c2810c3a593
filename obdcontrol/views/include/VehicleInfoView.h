// The vehicle information view (view kind 5): per ECU its VIN, calibration
// ids and calibration verification numbers, live after a retrieval or from a
// loaded record, under the title bar, beside the tool bar and above the VIN
// strip. The table keeps the column widths the user dragged with the data.
#pragma once

#include "PaneWindow.h"
#include "ViewIds.h"
#include "ViewTitleBar.h"
#include "ViewToolBar.h"
#include "VinProtocolStrip.h"

#include "obdcore/EcuList.h"
#include "obdcore/ViewSettings.h"
#include "obdsnaplists/CellTextRenderer.h"
#include "obdsnaplists/OwnerRoutedReportCtrl.h"

#include <array>
#include <memory>

namespace obdcontrol {

class CVehicleInfoView : public CPaneWindow {
public:
    static constexpr UINT kReportId = 171;
    static constexpr DWORD kReportMap = COwnerRoutedReportCtrl::kOwnerMapId;
    enum Column { kEcuId, kEcuType, kVin, kCalids, kCvns, kColumnCount };

    CVehicleInfoView(HWND owner, IViewPaneHost& host, CEcuList& ecus,
                     CVehicleInfoColumnLayout& layout, bool live);
    ~CVehicleInfoView() override;

    bool IsLive() const { return m_live; }
    // New data were retrieved into the ECU list.
    void Refresh() { RefreshRows(); }
    void RefreshRows();
    // The column switches or the ECU selection changed.
    void RecreateReport();

    // ---- CViewPane
    void UpdateStatusTexts() override;
    void DisableCommands() override;
    void OnConnectionChanged() override;
    bool HasToolBar() const override { return m_toolBar != nullptr; }
    bool IsBusy() const override { return m_toolBar && m_toolBar->IsMenuOpen(); }
    bool CanPrint() const override { return m_rowsBuilt; }
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override { return m_printer.EndPrint(); }
    HRESULT PrintPage(HDC hdc, long page, long shrink, long left, long top, long right, long bottom,
                      short* pageState, long* usedBottom) override;
    void GetExportFormats(std::vector<std::int32_t>& formats) const override;
    HRESULT Export(long format, VARIANT* out) override;
    void RecalcLayout() override;
    // "Show Detail", "Reset Subviews" and "Select ECUs..." re-create the table.
    void ApplyDetailSetting() override { RecreateReport(); }
    void RefreshEcuSelection() override { RecreateReport(); }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // For the tests and the control.
    COwnerRoutedReportCtrl* Report() const { return m_report.get(); }
    CViewTitleBar* TitleBar() const { return m_titleBar.get(); }
    CViewToolBar* ToolBar() const { return m_toolBar.get(); }
    const CWString& TitleText() const { return m_title; }
    bool RowsBuilt() const { return m_rowsBuilt; }
    int ColumnWidth(Column c) const { return m_width[c]; }
    bool ColumnWidthSet(Column c) const { return m_widthSet[c] != 0; }
    int ColumnIdOf(Column c) const { return m_columnId[c]; }

    // The texts of one calibration id (16 bytes) and one CVN (4 bytes).
    static CWString CalibrationIdText(const std::array<std::uint8_t, 16>& bytes,
                                      const CWString& invalidText);
    static CWString CvnText(const std::array<std::uint8_t, 4>& bytes);

private:
    void OnInit();
    void DestroyChildren();
    void DestroyReport();
    void CreateReport();
    void BuildRows();
    void BuildTitle();
    void ReadColumnSwitches();
    void ReadColumnLayout();
    void StoreColumnLayout();
    void FitColumnWidths(int available);
    void SetColumnWidths();
    void MoveReport();
    void OnColumnResized(NMHDR* hdr);
    bool IsShown(Column c) const { return m_shown[c]; }

    CEcuList& m_ecus;
    CVehicleInfoColumnLayout& m_layout;
    CViewSettings& m_viewSettings;
    bool m_live;
    std::unique_ptr<CViewTitleBar> m_titleBar;
    std::unique_ptr<CVinProtocolStrip> m_vinStrip;
    std::unique_ptr<COwnerRoutedReportCtrl> m_report;
    std::unique_ptr<CViewToolBar> m_toolBar;
    CCellTextRenderer m_printer;
    bool m_rowsBuilt = false;
    bool m_anyInfoSupported = false;
    bool m_ecuTypeSwitch = false;
    std::array<bool, kColumnCount> m_shown{};
    std::array<int, kColumnCount> m_columnId{};
    std::array<int, kColumnCount> m_width{65, 100, 100, 100, 150};
    std::array<std::int32_t, kColumnCount> m_widthSet{};
    RECT m_toolBarRect{}, m_titleRect{}, m_reportRect{};
    CWString m_noValueText;
    CWString m_notSupportedText;
    CWString m_noTestResultsText;
    CWString m_invalidText;
    CWString m_title;
};

} // namespace obdcontrol
