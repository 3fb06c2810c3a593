// View type 6: up to four parameters as strips one below the other, each
// with its name and value on the left and an outside graph control on the
// right showing the parameter over the record's graph window. Live data
// grow by one point per new frame; a snapshot shows the whole recording
// with a sample cursor at the current frame and, with "Cursors" on, two
// measuring cursors per strip whose places are kept in the record. Each
// strip's button shows that strip alone. The same class is the "Line
// Graph" of one custom-data slot (no scroll bars, cursors or buttons).
#pragma once

#include "MeterViewBase.h"
#include "ViewIds.h"

#include "kvatlwin/EventSink.h"
#include "kvatlwin/WindowImpl.h"
#include "kvdisplay/DisplayControlHost.h"

#include <memory>
#include <vector>

namespace kvlink {

constexpr UINT kSplitLineFirstGraphId = 133;
constexpr UINT kSplitLineFirstButtonId = 176;
constexpr long kSplitLineMaxPlots = 4;
constexpr long kSplitLineContentWidth = 0x23A;
constexpr long kSplitLinePointsPerPlot = 24000;

class CSplitLineView : public kvatl::CWindowImpl<CSplitLineView>, public CMeterViewBase {
public:
    explicit CSplitLineView(IViewOwner& owner);
    ~CSplitLineView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    HWND Window() const override { return m_hWnd; }

    HRESULT LoadData(long) override;
    void SaveSettings() override { SaveCursorState(); }
    // The cursors' places back into the record's entries, once per change;
    // E_FAIL in a custom-data slot.
    HRESULT SaveCursorState();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // Plot colour of a position of the standalone view (or a record-list
    // position when enlarged), or of a custom-data slot.
    static COLORREF PlotColour(long position, bool slot);

    struct Strip {
        RECT Frame, Graph, Label, Value, Button;
        long Entry; // the record's split-line entry it shows
    };
    bool IsLoaded() const { return m_loaded; }
    bool IsEnlarged() const { return m_enlarged; }
    IDispatch* GraphControl(long position) const;
    const std::vector<Strip>& Strips() const { return m_strips; }

protected:
    int PopupIndex() const override { return 5; }
    std::vector<UINT> OwnViewItems() const override { return {IDM_VIEW_SPLIT_LINE}; }
    long MeterAtRemembered() const override { return PlotAtPoint(m_popupPoint); }

private:
    struct Lists {
        CSample* Sample = nullptr;
        OwnedList<CParameterInfo>* Params = nullptr;
        std::vector<SplitLineEntry>* Entries = nullptr; // standalone
    };
    // select: the enlarged mode read anew from the record's entries (every
    // build and paint); else the strips stay as built.
    bool GetPlotLists(Lists& lists, bool select = true);
    // The enlarged mode from the record's entries; the plot list follows.
    void SelectPlots(std::vector<SplitLineEntry>& entries);
    const CParameterInfo* ParameterOf(const Lists& lists, long position) const;
    SplitLineEntry* EntryOf(const Lists& lists, long position) const;
    void VerticalRange(const CParameterInfo& p, long index, double& low, double& high) const;
    bool XRange(double& first, double& last, double& current) const;

    HRESULT Build();
    HRESULT CreateGraphs(const Lists& lists);
    HRESULT SetUpGraph(IDispatch* graph, const Lists& lists, long position);
    HRESULT SetUpCursors(IDispatch* graph, const Lists& lists, long position);
    void CreateButton(long position, const Strip& strip);
    HRESULT LoadPlots(const Lists& lists);
    void Teardown();
    HRESULT UpdateDisplay(const Lists& lists, bool pictures, bool append);
    HRESULT UpdateCursorTexts(IDispatch* graph, const Lists& lists, long position);
    void DrawPlotLabel(HDC dc, const RECT& rect, const std::wstring& text) const;
    void DrawValueText(HDC dc, const RECT& rect, const std::wstring& text) const;

    LRESULT OnPaint(HDC printDc);
    void OnSize();
    void OnSplitMenu(POINT screen, bool overGraph);
    bool OnCommand(UINT id, WORD code);
    void OnParameterCommand(UINT id);
    void OnChangeParameter();
    HRESULT OnResetCursors();
    HRESULT OnShowCursors(bool on);
    HRESULT OnShowGridLines(bool on);
    void OnGraphMouseUp(short button, short shift, long x, long y);
    void OnGraphCursorChange(short* index, VARIANT* x, VARIANT* y, short* tracking);
    long PlotAtPoint(POINT screen) const;
    RECT ToWindow(const RECT& r) const;

    std::vector<long> m_plots;       // record parameter index per strip
    SplitLineEntry m_enlargedCopy{}; // the enlarged mode's one entry
    bool m_enlarged = false;
    long m_enlargedAt = -1;
    bool m_loaded = false;
    bool m_layoutWanted = false; // LoadData asked for one: a failed one is retried at WM_SIZE
    bool m_inLayout = false;
    bool m_cursorsShown = false;
    bool m_cursorsBuilt = false; // the graphs hold the measuring cursors
    bool m_gridShown = false;
    bool m_timePlot = false;
    bool m_cursorStateSaved = false;
    long m_lastFrame = -1;
    RECT m_layout{};
    std::vector<Strip> m_strips;
    kvcom::unique_hfont m_labelFont, m_valueFont;
    HICON m_icon = nullptr; // shared resource icon
    HDC m_drawDc = nullptr;
    std::vector<std::unique_ptr<kvatl::DispEventSink>> m_sinks;
    std::vector<std::unique_ptr<kvdisplay::CDisplayControlHost>> m_hosts;
    std::vector<HWND> m_buttons;
    // Each strip's plot points of a load, kept so that a reload reuses their memory.
    std::vector<std::vector<double>> m_pointsX, m_pointsY;
};

} // namespace kvlink
