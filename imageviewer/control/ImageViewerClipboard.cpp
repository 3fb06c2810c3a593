// Taking the bitmap on the clipboard into the viewer.
#include "ImageViewerCtrl.h"

#include "ClipboardBitmap.h"

namespace kvviewer {

namespace {

class OpenClipboard {
public:
    explicit OpenClipboard(HWND owner) : m_open(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboard() {
        if (m_open)
            ::CloseClipboard();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

DATE Now() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DATE date = 0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

} // namespace

// Anything but a bitmap the kit takes leaves picture and header as they were.
STDMETHODIMP CImageViewerCtrl::LoadImageFromClipboard() {
    try {
        if (!m_viewer || !m_hWnd)
            return E_FAIL;
        std::vector<std::uint8_t> file;
        {
            OpenClipboard clipboard(m_hWnd);
            if (!clipboard)
                return E_FAIL;
            HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
            if (!bitmap || !BitmapToDibFile(bitmap, m_hWnd, file))
                return E_FAIL;
        }
        kvkits::IImagingKit* kit = m_viewer->get();
        HRESULT hr = kit->LoadFromMemory(file.data(), static_cast<long>(file.size()));
        long status = 0;
        if (SUCCEEDED(hr))
            hr = kit->get_ImagError(&status);
        if (FAILED(hr) || status != 0)
            return E_FAIL;
        TakeLoadedImage(IDS_CLIPBOARD, Now());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace kvviewer
