// CCustomListFormatWnd: the Custom List format, one window for all its
// items: a row per shown item with a name, a value and a unit box, painted
// by the window itself. Only value boxes whose value changed repaint; the
// right-clicked row gets the units submenu; printing pages through the rows.
#pragma once

#include "obdformats/MeterItemWnd.h"

#include "kvatlwin/GdiHolder.h"

#include <map>
#include <vector>

namespace obdcontrol {

class CCustomListFormatWnd : public CMeterItemWnd {
public:
    struct Row {
        CDataItem* item;
        CDdpInfo* parameter; // null for a DDP the catalog does not know
        std::uint32_t lastValue;
        bool hasValue;
        int top;
    };
    struct Columns {
        int nameLeft, nameRight, valueLeft, valueRight, unitLeft, unitRight;
    };
    struct PageRecord {
        bool valid;
        int first;
        int last;
        short more; // -1 more pages follow, 0 the last page
    };
    static constexpr int kRowHeight = 40;
    static constexpr int kRowPitch = 50;
    static constexpr int kFirstRowTop = 10;

    // The format window's arguments without an item, then the subview's
    // Custom List item list (not owned). Key 210.
    CCustomListFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                         ISubviewController& controller, CObdDataSet& dataContext,
                         int subviewNumber, int live, int requestKind, CDataItemList& items);
    ~CCustomListFormatWnd() override;

    static Columns ComputeColumns(int clientWidth);

    BOOL SetUnitSystem(int system) override;
    void GetItems(CDataItemList& out) override;
    void GetSelectedItems(CDataItemList& out) override;
    void OnMenuCommand(HMENU popup, UINT command) override;
    void UpdateData() override;
    void ResetValues() override;
    void Rebuild() override;
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC dc, int page, const RECT* box, short shrink, short* pageState,
                      int* usedBottom) override;
    void Refresh() override;
    void BuildContextMenu(HMENU popup) override;

    void CreateRows();
    const std::vector<Row>& Rows() const { return m_rows; }
    const Columns& ColumnEdges() const { return m_columns; }
    int SelectedRow() const { return m_selected; }
    const std::map<int, PageRecord>& Pages() const { return m_pages; }
    // The box of one row (0 name, 1 value, 2 unit) at a row top.
    RECT Box(int which, int top) const;

protected:
    void PaintContent(HDC dc, const RECT& update) override;
    void FitFonts(HDC dc) override;
    void DeleteFonts() override;
    void DestroyControls() override;
    SIZE BitmapSize() const override;
    // The list prints its rows shrunk rather than give a page up.
    short PrintShrinkFlag() const override { return 1; }
    void RedrawAfterUnitChange(BOOL) override {}
    void OnRButtonUp(POINT client) override;
    bool ReflectsNotifications() const override { return false; }

private:
    bool IsSelectionValid() const {
        return m_selected >= 0 && m_selected < static_cast<int>(m_rows.size());
    }
    void InvalidateUnitPart(const Row& row);
    void RowName(const Row& row, CWString& name) const;

    CDataItemList& m_items;
    std::vector<Row> m_rows;
    Columns m_columns{};
    int m_selected = -1;
    kvatl::unique_hfont m_rowFont;
    std::map<int, PageRecord> m_pages;
    bool m_firstPage = true;
    int m_printFirst = 0;
    int m_printLast = -1;
    int m_lastPrinted = 0;
};

} // namespace obdcontrol
