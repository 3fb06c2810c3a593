// CSplitLineFormatWnd: one strip chart per parameter with a title panel and
// a read-out of the newest value. In review two measuring cursors, A and B,
// carry labels with their X and Y, a third label and a grey right-angled
// line show their differences; the cursors' positions are kept in the
// item's split-line plot record and saved with the control's data.
#pragma once

#include "obdformats/StripChartWnd.h"

#include "kvatlwin/GdiHolder.h"

namespace obdcontrol {

// Slot keys 133-136 (second ids 172-175).
#define IDC_SPLIT_LINE_FIRST 133
#define IDC_SPLIT_LINE_LAST 136

class CSplitLineItemList;
class CSplitLineScale;

namespace splitline {
// A label's box in graph units.
using Box = kvdisplay::graph::LabelBox;
// Placement code of a cursor label: 4 right upper, 7 right lower, 3 left
// upper, 6 left lower half of the visible area (x, y the cursor), by the
// middle of that area.
int GetAnnotationPlacement(double x, double y, double first, double last, double low, double high);
// The shared label rules: boxes, overlap and the fallback of label A, then B.
inline Box GetAnnotationBox(double x, double y, int code, double dx, double dy) {
    return kvdisplay::graph::GetLabelBox(x, y, code, dx, dy);
}
inline bool AnnotationBoxesOverlap(const Box& a, const Box& b) {
    return kvdisplay::graph::BoxesOverlap(a, b);
}
inline bool AnnotationBoxOutside(const Box& b, double first, double last, double low, double high) {
    return kvdisplay::graph::BoxOutside(b, first, last, low, high);
}
// Codes of labels A and B after the overlap fallback.
inline void ResolveOverlap(double xa, double ya, int& codeA, double xb, double yb, int& codeB,
                           double first, double last, double low, double high) {
    kvdisplay::graph::SeparateLabels(xa, ya, codeA, xb, yb, codeB, first, last, low, high);
}
// A record's coordinate that holds no position.
bool IsUnset(double v);
} // namespace splitline

class CSplitLineFormatWnd : public CStripChartWnd {
public:
    // key: the slot's window id (133-136); colour: its trace colour;
    // entry: the subview's split-line list that holds the plot records.
    CSplitLineFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                        ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                        int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp,
                        BOOL available, CDdpInfo* info, int key, COLORREF colour,
                        CSplitLineItemList* entry, BOOL timeAxis);
    ~CSplitLineFormatWnd() override;

    BOOL SetUnitSystem(int system) override;
    void OnMenuCommand(HMENU popup, UINT command) override;
    void UpdateData() override;
    void ResetValues() override;
    void Rebuild() override { RebuildChart(); }
    void Refresh() override;
    void OnRecordReset() override;
    void BuildContextMenu(HMENU popup) override;

    // The view settings' "Cursors" and "Grid Lines" options (the control
    // keeps them); the Apply calls take them over and redraw.
    void SetViewOptions(bool cursors, bool gridLines) {
        m_cursorsOption = cursors;
        m_gridOption = gridLines;
    }
    void ApplyCursorsOption();
    void ApplyGridLinesOption();
    void ApplyCursorsOption(bool cursors) {
        m_cursorsOption = cursors;
        ApplyCursorsOption();
    }
    void ApplyGridLinesOption(bool gridLines) {
        m_gridOption = gridLines;
        ApplyGridLinesOption();
    }

    void LoadChartData();
    void RebuildChart();
    void ShowCursors();
    void HideCursors();
    void ShowGridLines();
    void HideGridLines();

    CSplitLineScale* Settings() const { return m_settings; }
    COLORREF Colour() const { return m_colour; }
    const RECT& TitleRect() const { return m_titleRect; }
    const RECT& ValueRect() const { return m_valueRect; }
    int TitleLineCount() const { return m_lineCount; }
    const CWString& TitleLine(int i) const { return m_lines[i]; }
    bool AreCursorsShown() const { return m_cursorsShown; }
    bool AreGridLinesShown() const { return m_gridShown; }
    bool HasDifferenceLabel() const { return m_differenceLabel; }
    int CursorAIndex() const { return m_cursorA; }
    int CursorBIndex() const { return m_cursorB; }
    int SampleCursorIndex() const { return m_sampleCursor ? m_sampleIndex : 0; }
    // The label texts of the last paint (A, B, difference).
    const CWString& LabelText(int i) const { return m_labelTexts[i]; }
    int LabelCode(int i) const { return m_labelCodes[i]; }

    // Splits a title wider than `width` at its first spaces from index 4 on
    // (at most three lines), measured in dc's font.
    static int WrapTitle(HDC dc, const CWString& title, int width, CWString lines[3]);

protected:
    void PaintContent(HDC dc, const RECT& update) override;
    void DeleteFonts() override { m_titleFont.reset(); }
    void DestroyControls() override;
    void RedrawAfterUnitChange(BOOL) override {}
    void ShowContextMenu(POINT) override { PostContextRequest(); }
    void OnCursorMoved(short index, double x, double y) override;

private:
    void CreateChart();
    void ClearChartState();
    void DrawTitle(HDC dc) const;
    void DrawCursorLabels();
    CWString XText(double x) const;
    CWString ValueLead() const;
    // Elapsed ms of the recorded frame at a position from the trigger.
    double FrameTimeAt(std::int32_t position) const;
    void SetGridOnAxes(bool on);
    void ReloadAfterUnitChange();

    COLORREF m_colour;
    CSplitLineItemList* m_entry;
    CSplitLineScale* m_settings = nullptr;
    bool m_cursorsOption = false;
    bool m_gridOption = false;
    RECT m_titleRect{}, m_valueRect{};
    kvatl::unique_hfont m_titleFont;
    int m_lineCount = 1;
    CWString m_lines[3];
    int m_lineHeight = 0;
    bool m_gridShown = false;
    bool m_sampleCursor = false;
    bool m_cursorsShown = false;
    bool m_differenceLabel = false;
    int m_mainPlot = 1, m_differencePlot = 0, m_plotCount = 1;
    int m_sampleIndex = 0, m_cursorA = 0, m_cursorB = 0, m_cursorCount = 0;
    int m_labelA = 0, m_labelB = 0, m_labelDifference = 0, m_labelCount = 0;
    CWString m_labelTexts[3];
    int m_labelCodes[3] = {0, 0, 0};
};

} // namespace obdcontrol
