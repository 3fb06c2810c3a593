// CMultiLineFormatWnd: up to four parameters as traces of one graph over a
// common X axis, with a legend row per trace below it (colour swatch, the
// name led by dots, a boxed read-out of the newest value). A right click on
// a legend row picks that trace for "Change Units".
#pragma once

#include "obdformats/StripChartWnd.h"

#include "kvatlwin/GdiHolder.h"

namespace obdcontrol {

#define IDC_MULTI_LINE_FORMAT 211

struct MultiLineTrace {
    const CDataItem* item = nullptr; // in the subview's list, not owned
    CDdpInfo* info = nullptr;        // in the catalog, not owned
    std::uint32_t lastRaw = 0x80000000;
    double value = 0;
    BOOL valid = FALSE;
    RECT row{}, name{}, swatch{}, valueBox{};
    CWString valueText;
    CWString nameText;
    CWString unitText;
};

class CMultiLineFormatWnd : public CStripChartWnd {
public:
    // timeAxis: the data set's graph axis shows elapsed time; items: the
    // subview's Multi Line list (not owned, outlives the window).
    CMultiLineFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                        ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                        int live, int requestKind, BOOL timeAxis, CDataItemList& items);
    ~CMultiLineFormatWnd() override;

    BOOL SetUnitSystem(int system) override;
    void GetItems(CDataItemList& out) override;
    void GetSelectedItems(CDataItemList& out) override;
    void OnMenuCommand(HMENU popup, UINT command) override;
    void UpdateData() override;
    void ResetValues() override;
    void Rebuild() override;
    void Refresh() override;
    void BuildContextMenu(HMENU popup) override;

    void LoadChartData();

    const std::vector<MultiLineTrace>& Traces() const { return m_traces; }
    int SelectedTrace() const { return m_selected; }

    // Appends dots while the text is not wider than `width` in dc's font;
    // the text that first overflows stays. A font that measures nothing
    // gets no dots.
    static void PadWithDots(HDC dc, CWString& text, int width);

protected:
    void PaintContent(HDC dc, const RECT& update) override;
    void DeleteFonts() override;
    void RedrawAfterUnitChange(BOOL) override {}
    bool ReflectsNotifications() const override { return false; }
    void ShowContextMenu(POINT client) override;

private:
    void CreateChart();
    void ReloadAll();

    CDataItemList& m_items;
    std::vector<MultiLineTrace> m_traces;
    int m_selected = -1;
    const BOOL m_grid = TRUE;
    kvatl::unique_hfont m_labelFont, m_valueFont;
};

} // namespace obdcontrol
