// CCurrentDataSubview: subviews 0 (Current Data), 1 (Freeze Frame, one per
// ECU) and 2 (Drive Info). It shows the items of its snaplist in its
// Standard List and in the seven data formats, moves items between them
// within each format's limit, re-creates its windows when the item lists
// change, passes every new frame on, and lays out, exports and prints its
// format rows above the list.
#pragma once

#include "CurrentDataLayout.h"
#include "CurrentDataListSlot.h"
#include "CurrentDataPrint.h"
#include "FormatWindowFactory.h"
#include "Subview.h"

#include "obdcore/FormatItemLists.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace obdcontrol {

class CCurrentDataSubview : public CSubview, private ICurrentDataPrintSource {
public:
    CCurrentDataSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                        ISubviewController& controller, const CSnaplistConfigBase& config,
                        CObdDataSet& dataSet, int playback, int requestKind, std::uint32_t ecuId,
                        std::vector<std::int32_t> items, CFormatItemLists* layout, CWString title,
                        CWString emptyText);
    ~CCurrentDataSubview() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // The subview interface.
    BOOL CanFillPane() override;
    BOOL ChangeUnits(int units) override;
    void GetExportFormats(std::vector<int>& formats) override;
    void DrawImage(HDC hdc, int maxWidth, int maxBottom, int top, int* drawn) override;
    void GetImageSize(int* width, int* height) override;
    void ExportText(CCsvWriter& writer, int option) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    void GetFormatAvailability(int* anySelected, int* anyGraphable) override;
    int GetSubviewNumber() override;
    void OnMenuCommand(HMENU popup, int key, UINT command) override;
    void UpdateData() override;
    void InvalidateLayout() override;  // resets the values
    void InvalidateHeights() override; // rebuilds list and windows' contents
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* more, int* bottomReached) override;
    void Refresh() override;
    void Rebuild() override; // re-creates every child window
    void OnSettingsReset() override;
    void ApplyColumnWidths() override; // lays the rows out again
    void OnSortChanged() override;
    void OnLiveMode() override;
    void Reload() override;
    void PrepareContextMenu(HMENU menu, int forFormat, int key) override;

    // The data-format operations: nonzero when the item lists changed.
    int SetAnalogMeterFormat(int key);
    int SetBarChartFormat(int key);
    int SetCustomListFormat(int key);
    int SetGaugeFormat(int key);
    int SetDigitalMeterFormat(int key);
    int SetMultiLineFormat(int key);
    int SetSplitLineFormat(int key);
    int RestoreDefaultList(int key);
    int RestoreDefaultListAll();
    void RefreshSplitLineCursors();
    void RefreshSplitLineGrid();
    void ForwardPaneNotice();

    bool IsInFormat(const CDataItem& item) const;
    CDataFormatWnd* FindFormatWindow(int key) const;
    CDataFormatWnd* FindFormatWindowOfKind(int kind, int n) const;
    int CountShownItems(int kind) const;
    bool IsShownItem(const CDataItem& item) const;

    int RequestKind() const { return m_requestKind; }
    std::uint32_t EcuId() const { return m_ecuId; }
    const CWString& Title() const { return m_title; }
    const CWString& EmptyText() const { return m_listEmptyText; }
    ICurrentDataList* ListView() const { return m_listView.get(); }
    const std::vector<std::unique_ptr<CDataFormatWnd>>& FormatWindows() const { return m_formats; }
    const std::vector<int>& Rows() const { return m_rows; }
    int ListHeight() const { return m_listHeight; }
    // Frames passed on to the list and windows since creation.
    int FramesShown() const { return m_framesShown; }

private:
    struct Slot {
        int key;
        bool inUse;
    };
    struct SplitSlot {
        int key;
        int secondId;
        COLORREF colour;
        bool inUse;
    };

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }

    // ICurrentDataPrintSource
    const std::vector<int>& PrintRows() const override { return m_rows; }
    int ShownGauges() const override { return m_shown.gauges; }
    CDataFormatWnd* WindowOfKind(int kind, int n) const override {
        return FindFormatWindowOfKind(kind, n);
    }
    ICurrentDataList* PrintList() const override { return m_listView.get(); }

    int SetDataFormat(int key, int kind, int maximum, int cannotId, int tooManyId);
    bool CollectCandidates(int key, int targetKind, int* sourceKind, CDataItemList& out);
    void ItemListsChanged();
    void RemoveFormatWindow(int key);
    void DestroyFormatWindows();
    void DestroyListView();
    void CreateListView();
    void CreateAllWindows();
    void CreateMeterFormat(int kind, std::array<Slot, 8>& slots);
    void CreateSplitLineFormat();
    void CreateOneWindowFormat(int kind);
    void AddWindow(std::unique_ptr<CDataFormatWnd> wnd);
    FormatWindowArgs BaseArgs() const;
    void CountShown();
    // Places the rows in the top `areaHeight` pixels of the client width.
    void PlaceRows(int width, int areaHeight);
    void RecreateWindows();
    void LayoutWindows();

    int m_requestKind;
    std::uint32_t m_ecuId;
    std::vector<std::int32_t> m_items;
    CFormatItemLists* m_layout;
    CWString m_title;
    CWString m_listEmptyText;
    std::unique_ptr<ICurrentDataList> m_listView;
    BOOL m_layoutValid = FALSE;
    int m_lastWidth = 0, m_lastHeight = 0;
    std::vector<std::unique_ptr<CDataFormatWnd>> m_formats;
    std::array<Slot, 8> m_analogSlots;
    std::array<Slot, 8> m_barSlots;
    std::array<Slot, 8> m_gaugeSlots;
    std::array<Slot, 8> m_digitalSlots;
    std::array<SplitSlot, 4> m_splitSlots;
    std::vector<int> m_rows;
    cdlayout::ShownCounts m_shown;
    int m_listHeight = 0;
    CCurrentDataPrintJob m_print;
    int m_framesShown = 0;
    bool m_recreating = false;
};

} // namespace obdcontrol
