// View type 9: a trouble-code record as a titled report list, one row per
// code and one more per further status, in alternating colours per code,
// printed as labelled text blocks over as many pages as needed.
#pragma once

#include "LiveDataView.h"
#include "PageTable.h"
#include "ScrollingViewBase.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <string>
#include <vector>

namespace kvlink {

class CDtcInfo;
class CDataContent;
template <class T> class OwnedList;

class CDtcListView : public kvatl::CWindowImpl<CDtcListView>,
                     public CScrollingViewBase,
                     public ILiveDataView {
public:
    explicit CDtcListView(IViewOwner& owner);
    ~CDtcListView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);

    // ILiveDataView; LoadData takes the tester type.
    long ViewType() const override { return 9; }
    HWND Window() const override { return m_hWnd; }
    HRESULT LoadData(long testerType) override;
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

    HWND List() const { return m_list; }
    const RECT& TitleRect() const { return m_titleRect; }

    // One printed line of a code's block: its label ("" for none) and value.
    struct BlockLine {
        std::string label, value;
        bool withSeparator;
    };
    static std::vector<BlockLine> BlockLines(const CDtcInfo& code, long testerType);

private:
    bool RecordCodes(const CDataContent** content, OwnedList<CDtcInfo>** codes) const;
    HRESULT BuildList();
    void FillList();
    void OnSize();
    void OnPaint();
    void ShowPopup(POINT screen);
    LRESULT OnCustomDraw(LPARAM lParam);

    IViewOwner& m_owner;
    bool m_loaded = false;
    long m_testerType = 1;
    HWND m_list = nullptr;
    kvcom::unique_hfont m_listFont;
    kvcom::unique_hfont m_titleFont;
    RECT m_titleRect{};
    std::wstring m_systemText, m_typeText;
    std::string m_noCodesText;
    CPageTable m_pages;
};

} // namespace kvlink
