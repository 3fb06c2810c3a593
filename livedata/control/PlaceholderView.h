// The stand-in of a view not built yet: a child window that names its view
// type, draws no data and refuses printing and export images (E_NOTIMPL),
// so that no host is told a page or an image was made.
#pragma once

#include "LiveDataView.h"

namespace kvlink {

class CPlaceholderView : public ILiveDataView {
public:
    explicit CPlaceholderView(long viewType);
    ~CPlaceholderView() override;
    CPlaceholderView(const CPlaceholderView&) = delete;
    CPlaceholderView& operator=(const CPlaceholderView&) = delete;

    bool Create(HWND parent, const RECT& area);
    // The name shown for a view type ("" for none).
    static const wchar_t* TypeName(long viewType);

    long ViewType() const override { return m_type; }
    HWND Window() const override { return m_window; }
    HRESULT LoadData(long) override { return S_OK; }
    HRESULT Refresh() override { return S_OK; }
    HRESULT PrintPage(HDC, long, bool, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return false; }
    void ResetPrintPages() override {}
    void SaveSettings() override {}
    void DestroyWindow() override;

private:
    long m_type;
    HWND m_window = nullptr;
};

} // namespace kvlink
