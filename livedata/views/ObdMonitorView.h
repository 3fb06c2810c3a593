// View type 10: an OBD system monitor record as a title and two report
// lists, the continuous and the non-continuous monitors, each row the
// monitor's name, whether it is supported and its status with a coloured
// dot; printed as text pages in two sections.
#pragma once

#include "LiveDataView.h"
#include "ScrollingViewBase.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <vector>

namespace kvlink {

class CParameterInfo;
class CSample;
template <class T> class OwnedList;

class CObdMonitorView : public kvatl::CWindowImpl<CObdMonitorView>,
                        public CScrollingViewBase,
                        public ILiveDataView {
public:
    explicit CObdMonitorView(IViewOwner& owner);
    ~CObdMonitorView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);

    long ViewType() const override { return 10; }
    HWND Window() const override { return m_hWnd; }
    HRESULT LoadData(long) override;
    HRESULT Refresh() override;
    HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return false; }
    void ResetPrintPages() override { m_pages.clear(); }
    void SaveSettings() override {}
    void DestroyWindow() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    HWND ContinuousList() const { return m_lists[0]; }
    HWND NonContinuousList() const { return m_lists[1]; }

    // The dot image of a monitor: 0 red, 1 grey, 2 green.
    static int DotImage(bool supported, double code);

private:
    // Printed pages: the ranges of parameter indexes each section printed
    // (first -1, last -2 or first 0, last -1 for none), page -1 marking
    // where the next new page goes on.
    struct PageEntry {
        long page, continuousFirst, continuousLast, otherFirst, otherLast;
        bool morePages;
    };
    bool RecordMonitors(CSample** sample, OwnedList<CParameterInfo>** params) const;
    HRESULT BuildControls();
    void TearDown();
    void FillLists(const CSample& sample, const OwnedList<CParameterInfo>& params);
    void DrawHeadings(HDC dc);
    void OnSize();
    void OnPaint();
    void ShowPopup(POINT screen);
    void AddPage(const PageEntry& entry);

    IViewOwner& m_owner;
    bool m_loaded = false;
    RECT m_titleRect{}, m_headingRects[2]{};
    HWND m_lists[2]{};
    kvcom::unique_hfont m_titleFont, m_headingFont, m_listFonts[2];
    kvcom::unique_himagelist m_dots;
    std::vector<PageEntry> m_pages;
};

} // namespace kvlink
