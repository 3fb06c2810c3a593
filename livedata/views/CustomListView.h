// View type 1: up to eight chosen parameters as a grid of sunken cells,
// one row per place (label, value, units), each text centred in a bold font
// fitted to the cells. Painted off screen; printed and exported as that
// picture.
#pragma once

#include "LiveDataView.h"
#include "ScrollingViewBase.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <vector>

namespace kvlink {

class CCustomListView : public kvatl::CWindowImpl<CCustomListView>,
                        public CScrollingViewBase,
                        public ILiveDataView {
public:
    explicit CCustomListView(IViewOwner& owner);
    ~CCustomListView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);

    long ViewType() const override { return 1; }
    HWND Window() const override { return m_hWnd; }
    HRESULT LoadData(long) override;
    HRESULT Refresh() override { return S_OK; } // the control invalidates the window
    HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                      long* bottomReached) override;
    // A copy of the grid as drawn (the caller deletes it).
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return true; }
    void ResetPrintPages() override {}
    void SaveSettings() override {}
    void DestroyWindow() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // The cells of the last paint, three a row (label, value, units), in
    // content coordinates.
    const std::vector<RECT>& Cells() const { return m_cells; }
    HFONT CellFont() const { return m_cellFont.get(); }

private:
    enum class PaintMode { Screen, Print, Export };
    LRESULT OnPaint(HDC printDc);
    HRESULT Draw(HDC paintDc, HDC printDc);
    void OnSize();
    void ShowPopup(POINT screen);
    // The row under a client point (scroll offset counted), -1 for none.
    long RowAt(POINT client) const;
    bool RowHasParameter(long row) const;
    void OnChangeParameter();

    IViewOwner& m_owner;
    bool m_loaded = false;
    bool m_layoutPending = true;
    long m_rowCount = 8;
    std::vector<RECT> m_cells;
    kvcom::unique_hfont m_cellFont;
    PaintMode m_mode = PaintMode::Screen;
    RECT m_printRect{};
    bool m_fitToPage = false;
    short m_morePages = 0;
    bool m_deferred = false; // the last page printed asked for a new one
    long m_bottomReached = 0;
    kvcom::unique_hbitmap m_exported;
    POINT m_popupPoint{};
};

} // namespace kvlink
