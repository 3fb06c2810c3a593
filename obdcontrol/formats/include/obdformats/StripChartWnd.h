// CStripChartWnd: what the two strip-chart formats (Split Line, Multi Line)
// share: the hosted graph control and its set-up, the X axis in elapsed
// time (as day fractions) or frame numbers, the recorded series load and the
// live append, the sample cursor that follows playback in review, the
// graph's picture in print and draw-to, the units menu and the teardown.
#pragma once

#include "kvdisplay/DisplayControlHost.h"
#include "kvdisplay/GraphCalls.h"
#include "obdformats/MeterItemWnd.h"

#include <functional>
#include <vector>

namespace obdcontrol {

namespace stripchart {
// Trace colours by trace index (also the four split-line slots).
constexpr COLORREF kTraceColours[4] = {0x0033CC, 0x669933, 0xCC0000, 0x9900CC};
constexpr COLORREF kGridColour = kvdisplay::graph::kGridColour;
constexpr COLORREF kDifferenceColour = kvdisplay::graph::kCursorLineColour;
// Points kept per plot, and the size of each load buffer.
constexpr int kPointsPerPlot = 25000;
// An end of the X range must move by more than this to be set again.
constexpr double kRangeTolerance = 0.0001;
constexpr double kMsPerDay = kvdisplay::graph::kMsPerDay;
constexpr const wchar_t* kSampleCursorName = kvdisplay::graph::kSampleCursorName;
constexpr const wchar_t* kTimeLabelFormat = kvdisplay::graph::kTimeLabelFormat;
constexpr const wchar_t* kFrameLabelFormat = kvdisplay::graph::kFrameLabelFormat;
// Strings of the cursor labels.
constexpr UINT kIdsTimeLabel = 567;  // "T="
constexpr UINT kIdsFrameLabel = 569; // "Frame="

using kvdisplay::graph::ToGraphX;
// TRUE when either end moved by more than the tolerance.
bool RangeMoved(double oldFirst, double oldLast, double first, double last);
} // namespace stripchart

class CStripChartWnd : public CMeterItemWnd {
public:
    CStripChartWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                   ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                   int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                   CDdpInfo* info, int key, DataFormatKind kind, BOOL timeAxis);
    ~CStripChartWnd() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // First, last and current X of the recording (ms or frames, unscaled);
    // FALSE when nothing is recorded.
    BOOL GetXRange(double& first, double& last, double& current);

    IDispatch* Graph() const { return m_host.Control(); }
    HWND HostWindow() const { return m_host.Host(); }
    const RECT& ChartRect() const { return m_chartRect; }
    bool IsTimeAxis() const { return m_timeAxis != FALSE; }
    bool IsDataLoaded() const { return m_dataLoaded; }
    bool IsLive() const { return m_live != 0; }
    double StoredFirst() const { return m_first; }
    double StoredLast() const { return m_last; }

protected:
    // Graph objects by 1-based index in one of the graph's collections.
    HRESULT Item(DISPID collection, int index, IDispatch** out) const;
    HRESULT Cursor(const wchar_t* name, IDispatch** out) const;
    HRESULT Add(DISPID collection, IDispatch** out) const;
    HRESULT Remove(DISPID collection, int index) const;
    HRESULT SetAxisRange(int axis, double low, double high) const;
    // The Y axis range from the parameter's graph range.
    HRESULT SetYRange(int axis, const CDdpInfo* info) const;
    HRESULT AppendPoint(int plot, double x, double y) const;
    HRESULT SetCursorX(IDispatch* cursor, double x) const;

    // Host window and graph at `chart` with the set-up both formats share,
    // then `perTrace`; in review the sample cursor. The created flag follows.
    HRESULT CreateGraph(const RECT& chart, BOOL grid, BOOL splitLine,
                        const std::function<HRESULT(IDispatch*)>& perTrace);
    // Adds the review cursor (the program alone moves it).
    HRESULT AddSampleCursor(IDispatch* graph);
    void DestroyChart();
    // Clears plot `plot`, loads the series of (ecu, ddp) into it; with
    // points sets the ranges (the X range only with `setX`) and appends them.
    std::int32_t LoadSeries(int plot, int yAxis, std::uint32_t ecu, std::int32_t ddp,
                            const CDdpInfo* info, bool setX, double first, double last);
    // Background is filled by the base; the double frame on `frame`.
    static void PaintFrame(HDC dc, const RECT& frame);
    // The graph's picture into dc at the chart rectangle.
    void RenderChart(HDC dc) const;

    void DestroyControls() override { DestroyChart(); }
    void AfterScreenPaint() override;
    void FitFonts(HDC) override {}
    void OnRButtonUp(POINT client) override;
    // The format's context request (from a right click on the window or the
    // graph), at the cursor's client position.
    virtual void ShowContextMenu(POINT client) {
        (void)client;
        PostContextRequest();
    }
    virtual void OnCursorMoved(short index, double x, double y) { (void)index, (void)x, (void)y; }

    kvatl::DispEventSink m_sink;
    kvdisplay::CDisplayControlHost m_host;
    RECT m_chartRect{};
    BOOL m_timeAxis;
    bool m_dataLoaded = false;
    double m_first = 0;
    double m_last = 0;

private:
    void OnGraphMouseUp(short button, short shift, long x, long y);
    void OnGraphCursorEvent(short* index, VARIANT* x, VARIANT* y, short* tracking);

    std::vector<double> m_bufferX, m_bufferY;
};

} // namespace obdcontrol
