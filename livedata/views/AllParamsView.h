// View type 0: every parameter of the current sample with its value and
// units, in side-by-side report lists that fill the window, refreshed in
// place, and printed as text column groups over as many pages as needed.
#pragma once

#include "LiveDataView.h"
#include "PageTable.h"
#include "ScrollingViewBase.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <string>
#include <vector>

namespace kvlink {

class CSample;
class CParameterInfo;
template <class T> class OwnedList;

// Posted to the view itself: lay the lists out again with the stored widths.
constexpr UINT kMsgRelayoutLists = WM_USER + 39;

class CAllParamsView : public kvatl::CWindowImpl<CAllParamsView>,
                       public CScrollingViewBase,
                       public ILiveDataView {
public:
    explicit CAllParamsView(IViewOwner& owner);
    ~CAllParamsView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);

    // ILiveDataView
    long ViewType() const override { return 0; }
    HWND Window() const override { return m_hWnd; }
    HRESULT LoadData(long argument) override;
    HRESULT Refresh() override;
    HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return false; }
    void ResetPrintPages() override { m_pages.Clear(); }
    void SaveSettings() override {}
    void DestroyWindow() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // What a test reads back of the layout.
    const std::vector<HWND>& Lists() const { return m_lists; }
    long RowsPerList() const { return m_rowsPerList; }
    long ListWidth() const { return m_listWidth; }
    bool Loaded() const { return m_loaded; }

private:
    bool RecordData(CSample** sample, OwnedList<CParameterInfo>** params) const;
    HRESULT BuildLists(bool measure);
    bool CreateColumnLists(const RECT& area);
    void TearDown();
    HRESULT FillLists();
    void OnSize();
    void OnPaint();
    void OnHeaderWidthChanged();
    void ShowPopup(POINT screen);
    LRESULT OnNotify(const NMHDR& header);

    IViewOwner& m_owner;
    bool m_loaded = false;
    // A layout that could not be made (no room for one row): tried again at
    // the next resize rather than leaving the view empty for good.
    bool m_layoutPending = false;
    bool m_inLayout = false;
    // The cache could not take every value: the next fill rebuilds the rows.
    bool m_rebuildNext = false;
    std::vector<HWND> m_lists;
    kvcom::unique_hfont m_listFont;
    long m_widths[3] = {0, 0, 0};
    long m_rowsPerList = 0;
    long m_listCount = 0;
    long m_listWidth = 0;
    CPageTable m_pages;
    std::vector<std::string> m_valueCache; // ANSI value text of each row, in parameter order
};

} // namespace kvlink
