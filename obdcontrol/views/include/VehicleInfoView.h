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

    bool IsLive() const { return live_; }
    // New data were retrieved into the ECU list.
    void Refresh() { RefreshRows(); }
    void RefreshRows();
    // The column switches or the ECU selection changed.
    void RecreateReport();

    // ---- CViewPane
    void UpdateStatusTexts() override;
    void DisableCommands() override;
    void OnConnectionChanged() override;
    bool HasToolBar() const override { return toolBar_ != nullptr; }
    bool IsBusy() const override { return toolBar_ && toolBar_->IsMenuOpen(); }
    bool CanPrint() const override { return rowsBuilt_; }
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override { return printer_.EndPrint(); }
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
    COwnerRoutedReportCtrl* Report() const { return report_.get(); }
    CViewTitleBar* TitleBar() const { return titleBar_.get(); }
    CViewToolBar* ToolBar() const { return toolBar_.get(); }
    const CWString& TitleText() const { return title_; }
    bool RowsBuilt() const { return rowsBuilt_; }
    int ColumnWidth(Column c) const { return width_[c]; }
    bool ColumnWidthSet(Column c) const { return widthSet_[c] != 0; }
    int ColumnIdOf(Column c) const { return columnId_[c]; }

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
    bool IsShown(Column c) const { return shown_[c]; }

    CEcuList& ecus_;
    CVehicleInfoColumnLayout& layout_;
    CViewSettings& viewSettings_;
    bool live_;
    std::unique_ptr<CViewTitleBar> titleBar_;
    std::unique_ptr<CVinProtocolStrip> vinStrip_;
    std::unique_ptr<COwnerRoutedReportCtrl> report_;
    std::unique_ptr<CViewToolBar> toolBar_;
    CCellTextRenderer printer_;
    bool rowsBuilt_ = false;
    bool anyInfoSupported_ = false;
    bool ecuTypeSwitch_ = false;
    std::array<bool, kColumnCount> shown_{};
    std::array<int, kColumnCount> columnId_{};
    std::array<int, kColumnCount> width_{65, 100, 100, 100, 150};
    std::array<std::int32_t, kColumnCount> widthSet_{};
    RECT toolBarRect_{}, titleRect_{}, reportRect_{};
    CWString noValueText_;
    CWString notSupportedText_;
    CWString noTestResultsText_;
    CWString invalidText_;
    CWString title_;
};

} // namespace obdcontrol
