// The bar along the top of every view (dialog 302): in a live view the
// breadcrumb of the views the user came through, as links, and an animated
// picture; otherwise a still picture; and the view's title when it has one.
#pragma once

#include "GifAnimation.h"
#include "LinkLabel.h"
#include "TransparentBitmap.h"
#include "ViewPaneHost.h"

#include "kvatlwin/DialogImpl.h"
#include "kvatlwin/GdiHolder.h"

#include "obdshared/CWString.h"

#include <memory>
#include <vector>

namespace obdcontrol {

class CViewTitleBar : public kvatl::CDialogImpl {
public:
    CViewTitleBar(kvatl::CMessageMap* owner, IViewPaneHost& host, bool live);
    ~CViewTitleBar() override;

    void SetText(const CWString& title);
    void SetBitmap(HBITMAP bitmap);
    // Live title bars: the links follow the navigation path again.
    void Rebuild();

    bool IsLive() const { return live_; }
    const std::vector<std::unique_ptr<CLinkLabel>>& Links() const { return links_; }
    const CGifAnimation& Animation() const { return animation_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void CreateLinks();
    void DestroyLinks();
    void Layout();

    kvatl::CMessageMap* owner_;
    IViewPaneHost& host_;
    bool live_;
    kvatl::unique_hfont titleFont_;
    HBITMAP still_ = nullptr;
    CWString title_;
    SIZE picture_{};
    HWND titleStatic_ = nullptr;
    HWND pictureWindow_ = nullptr;
    CTransparentBitmap stillPicture_;
    CGifAnimation animation_;
    std::vector<std::unique_ptr<CLinkLabel>> links_;
    std::vector<HWND> separators_;
};

} // namespace obdcontrol
