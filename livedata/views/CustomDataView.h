// View type 8: up to six slots of the record's custom display, each one
// parameter as a bar graph, gauge, analog meter, digital meter or line
// graph, laid out by the place template of the slot list and shown by child
// views of those types. A refresh repaints the children; printing and
// export compose their pictures off screen.
#pragma once

#include "CustomDataLayout.h"
#include "LiveDataView.h"
#include "ScrollingViewBase.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"
#include "kvlink/RecordTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvlink {

class CCustomDataView : public kvatl::CWindowImpl<CCustomDataView>,
                        public CScrollingViewBase,
                        public ILiveDataView {
public:
    static constexpr long kContentWidth = 720, kContentHeight = 645;
    static constexpr long kMaxSlots = 6;

    explicit CCustomDataView(IViewOwner& owner);
    ~CCustomDataView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    HWND Window() const override { return m_hWnd; }

    long ViewType() const override { return kViewCustomData; }
    // The flag is 1 unless the record is a freeze frame; the meters take it.
    HRESULT LoadData(long notFreezeFrame) override;
    HRESULT Refresh() override { return S_OK; } // the control invalidates the window
    HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return true; }
    void ResetPrintPages() override {}
    void SaveSettings() override {}
    void DestroyWindow() override;

    bool IsLoaded() const { return m_loaded; }
    const std::string& TemplateName() const { return m_template; }
    // The slots' places of the last layout, in content coordinates, by slot.
    const std::vector<RECT>& SlotRects() const { return m_slotRects; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    enum class PageMode { Screen, Print, Export };
    struct Child {
        std::unique_ptr<ILiveDataView> View;
        long DisplayType;
        RECT Place;
    };

    HRESULT CreateSlotViews();
    HRESULT LayOutSlots();
    void DestroyChildren();
    void OnSize();
    LRESULT OnPaint(HDC printDc);
    HRESULT Compose(HDC paintDc, HDC printDc);

    IViewOwner& m_owner;
    long m_notFreezeFrame = 1;
    bool m_loaded = false;
    bool m_layoutWanted = false; // LoadData asked for one: a failed one is retried at WM_SIZE
    bool m_inLayout = false;
    std::string m_template;
    RECT m_area{};
    std::vector<SlotPlace> m_places;
    std::vector<RECT> m_slotRects;
    std::vector<Child> m_children;

    PageMode m_mode = PageMode::Screen;
    RECT m_printRect{};
    bool m_fitToPage = false;
    short m_morePages = 0;
    long m_bottomReached = 0;
    kvcom::unique_hbitmap m_exported;
};

} // namespace kvlink
