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

    bool IsLive() const { return m_live; }
    const std::vector<std::unique_ptr<CLinkLabel>>& Links() const { return m_links; }
    const CGifAnimation& Animation() const { return m_animation; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void CreateLinks();
    void DestroyLinks();
    void Layout();

    kvatl::CMessageMap* m_owner;
    IViewPaneHost& m_host;
    bool m_live;
    kvatl::unique_hfont m_titleFont;
    HBITMAP m_still = nullptr;
    CWString m_title;
    SIZE m_picture{};
    HWND m_titleStatic = nullptr;
    HWND m_pictureWindow = nullptr;
    CTransparentBitmap m_stillPicture;
    CGifAnimation m_animation;
    std::vector<std::unique_ptr<CLinkLabel>> m_links;
    std::vector<HWND> m_separators;
};

} // namespace obdcontrol
