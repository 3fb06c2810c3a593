// View type 7: up to four parameters of the record as curves on one outside
// graph control, each with its own vertical axis and colour, and the legend
// under it. Live data grow a point per new frame; a snapshot shows the
// whole recording with a cursor at the current sample. Printing and export
// draw the legend and the graph's picture into one bitmap.
#pragma once

#include "LiveDataView.h"
#include "MultiLineLegend.h"
#include "ScrollingViewBase.h"

#include "kvatlwin/EventSink.h"
#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"
#include "kvdisplay/DisplayControlHost.h"
#include "kvlink/DataRecord.h"

#include <memory>
#include <vector>

namespace kvlink {

constexpr UINT kMultiLineGraphId = 174;

class CMultiLineView : public kvatl::CWindowImpl<CMultiLineView>,
                       public CScrollingViewBase,
                       public ILiveDataView {
public:
    static constexpr long kContentWidth = 810, kContentHeight = 510;
    static constexpr long kLivePoints = 24000;

    explicit CMultiLineView(IViewOwner& owner);
    ~CMultiLineView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    HWND Window() const override { return m_hWnd; }

    long ViewType() const override { return kViewMultiLine; }
    HRESULT LoadData(long argument) override;
    HRESULT Refresh() override { return S_OK; } // the control invalidates the window
    HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return true; }
    void ResetPrintPages() override {}
    void SaveSettings() override {}
    void DestroyWindow() override;

    bool IsLoaded() const { return m_loaded; }
    IDispatch* Graph() const { return m_graph ? m_graph->Control() : nullptr; }
    // The layout of the last build, in content coordinates.
    const RECT& FrameRect() const { return m_frame; }
    const RECT& GraphRect() const { return m_graphRect; }
    const CMultiLineLegend& Legend() const { return m_legend; }
    // Raster printers and cameras, and raster displays (the print preview
    // and a metafile made for the screen); nothing else is printed on.
    static bool PrintsOn(int technology);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    enum class PageMode { Screen, Print, Export };
    struct Lists {
        CSample* Sample = nullptr;
        OwnedList<CParameterInfo>* Params = nullptr;
        std::vector<long>* List = nullptr;
    };
    struct XRange {
        double First = 0, Last = 0, Current = 0;
    };
    bool GetLists(Lists& lists) const;
    XRange GetXRange() const;
    void VerticalRange(const CParameterInfo& p, long index, double& low, double& high) const;

    HRESULT Build();
    HRESULT CreateGraph(const Lists& lists);
    HRESULT ConfigureGraph(IDispatch* graph, const Lists& lists);
    HRESULT LoadPlots(const Lists& lists);
    // The legend and the graph's axes and cursor; `append` adds the current
    // point of each live curve; `picture` draws the graph's picture too.
    HRESULT UpdateDisplay(HDC dc, const Lists& lists, bool append, bool picture);
    HRESULT DrawPicture(HDC paintDc, HDC printDc, const Lists& lists);
    void Teardown();

    LRESULT OnPaint(HDC printDc);
    void OnSize();
    void ShowContextMenu(POINT screen);
    long RowAtRemembered() const;
    bool OnCommand(UINT id);
    void OnGraphMouseUp(short button, short shift, long x, long y);

    IViewOwner& m_owner;
    kvatl::DispEventSink m_sink;
    std::unique_ptr<kvdisplay::CDisplayControlHost> m_graph;
    CMultiLineLegend m_legend;
    bool m_loaded = false;
    bool m_layoutWanted = false; // LoadData asked for a graph: a failed one is retried at WM_SIZE
    bool m_inLayout = false;
    bool m_timePlot = false;
    long m_lastFrame = -1; // the live frame the curves hold up to, -1 for none
    RECT m_layout{}, m_frame{}, m_graphRect{};

    PageMode m_mode = PageMode::Screen;
    RECT m_printRect{};
    bool m_fitToPage = false;
    short m_morePages = 0;
    long m_bottomReached = 0;
    bool m_deferred = false; // the last page printed asked for a new one
    kvcom::unique_hbitmap m_exported;
    POINT m_menuPoint{}; // screen coordinates of the last popup
};

} // namespace kvlink
