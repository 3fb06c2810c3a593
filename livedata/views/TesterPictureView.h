// View type 11: the picture of the tester the control talks to, shown in
// the control's tester state, with the tester's command menu on a right
// click. It has no data, no refresh, no printing and no export.
#pragma once

#include "LiveDataView.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

namespace kvlink {

class CTesterPictureView : public kvatl::CWindowImpl<CTesterPictureView>, public ILiveDataView {
public:
    CTesterPictureView(long testerType, IViewOwner& owner);
    ~CTesterPictureView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    // The bitmap of the tester type and the control's VCI mode.
    static UINT PictureId(long testerType, bool vciMode);

    // ILiveDataView
    long ViewType() const override { return 11; }
    HWND Window() const override { return m_hWnd; }
    HRESULT LoadData(long) override { return S_OK; }
    HRESULT Refresh() override { return S_OK; }
    HRESULT PrintPage(HDC, long, bool, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return false; }
    void ResetPrintPages() override {}
    void SaveSettings() override {}
    void DestroyWindow() override;
    void ReloadPicture() override { LoadPicture(); }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    UINT LoadedPicture() const { return m_pictureId; }

private:
    void LoadPicture();
    void OnPaint();
    void ShowTesterMenu();

    long m_testerType;
    IViewOwner& m_owner;
    kvcom::unique_hbitmap m_picture;
    UINT m_pictureId = 0;
    long m_width = 0;
    long m_height = 0;
};

} // namespace kvlink
