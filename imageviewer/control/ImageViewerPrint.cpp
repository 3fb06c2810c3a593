// Printing: page printing for the host through IDiagnosticPrint, and the
// quick print of PrintImage on the default printer.
//
// The host's rectangle may come in a y-up mapping (top above bottom, as
// MM_TWIPS) or a y-down one; heights are taken as absolute values and the
// bottom reached steps away from the top in the rectangle's own direction.
#include "ImageViewerCtrl.h"
#include "MergedMarks.h"

#include "QuickPrint.h"

#include <cstdlib>

namespace kvviewer {

namespace {

constexpr long kTwipsPerInch = 1440;

// Puts the host's DC back as it was on every way out.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : m_dc(dc), m_state(::SaveDC(dc)) {}
    ~SavedDC() {
        if (m_state)
            ::RestoreDC(m_dc, m_state);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC m_dc;
    int m_state;
};

struct ScreenPpi {
    int x = 96, y = 96;
};

ScreenPpi ScreenPpiOf(HWND window) {
    ScreenPpi ppi;
    HDC dc = ::GetDC(window);
    if (!dc)
        return ppi;
    const int x = ::GetDeviceCaps(dc, LOGPIXELSX), y = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(window, dc);
    if (x > 0)
        ppi.x = x;
    if (y > 0)
        ppi.y = y;
    return ppi;
}

// A preview on the screen: logical units through the DC's extents to pixels,
// then to twips at the screen's resolution, which the kit maps back.
long PreviewTwips(long value, long viewport, long window, int ppi) {
    if (window == 0)
        return value;
    return static_cast<long>(static_cast<long long>(viewport) * value / window * kTwipsPerInch /
                             ppi);
}

} // namespace

STDMETHODIMP CImageViewerCtrl::PrintPage(OLE_HANDLE dcHandle, long, long fit, long left, long top,
                                         long right, long bottom, short* morePages,
                                         long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    ::OutputDebugStringW(L"CImageViewerCtrl::Print");
    *morePages = 0;
    *bottomReached = bottom;
    if (!m_viewer)
        return E_POINTER;
    HDC dc = reinterpret_cast<HDC>(static_cast<INT_PTR>(dcHandle));
    if (!dc)
        return E_INVALIDARG;
    try {
        kvkits::IImagingKit* kit = m_viewer->get();
        const bool fullPage = LOWORD(fit) != 0;
        const long availableWidth = std::labs(right - left);
        const long availableHeight = std::labs(top - bottom);
        const long direction = bottom < top ? -1 : 1;

        long pixelWidth = 0, pixelHeight = 0;
        HRESULT hr = kit->GetImageWidth(&pixelWidth);
        if (SUCCEEDED(hr))
            hr = kit->GetImageHeight(&pixelHeight);
        if (FAILED(hr))
            return hr;
        const ScreenPpi screen = ScreenPpiOf(m_hWnd);
        long width =
            static_cast<long>(static_cast<double>(pixelWidth) * kTwipsPerInch * m_zoom / screen.x);
        long height =
            static_cast<long>(static_cast<double>(pixelHeight) * kTwipsPerInch * m_zoom / screen.y);
        if (width > availableWidth && width > 0) {
            const long percent = availableWidth * 100 / width;
            height = percent * height / 100;
            width = availableWidth;
        }
        if (height > availableHeight && height > 0) {
            // One request for a new page per print run: an image taller than
            // a whole page would otherwise ask for pages for ever.
            if (!fullPage && !m_printAskedNewPage) {
                m_printAskedNewPage = true;
                *morePages = -1;
                *bottomReached = bottom;
                return S_OK;
            }
            if (fullPage)
                ::OutputDebugStringW(L"Full page received");
            const long percent = availableHeight * 100 / height;
            width = percent * width / 100;
            height = availableHeight;
        }
        // After the fitting steps the picture's height is what the page used.
        const long used = height;

        long printLeft = std::labs(left), printTop = std::labs(top);
        long printWidth = width, printHeight = height;
        if (::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) {
            SIZE windowExt{}, viewportExt{};
            ::GetWindowExtEx(dc, &windowExt);
            ::GetViewportExtEx(dc, &viewportExt);
            const long wx = std::labs(windowExt.cx), wy = std::labs(windowExt.cy);
            const long vx = std::labs(viewportExt.cx), vy = std::labs(viewportExt.cy);
            printWidth = PreviewTwips(printWidth, vx, wx, screen.x);
            printHeight = PreviewTwips(printHeight, vy, wy, screen.y);
            printLeft = PreviewTwips(printLeft, vx, wx, screen.x);
            printTop = PreviewTwips(printTop, vy, wy, screen.y);
        }
        {
            // The page shows the marks as the screen does.
            EndAnnotationEdit();
            MergedMarks merged(kit, ShownMarks(), m_zoom);
            SavedDC saved(dc);
            hr = kit->put_PrintLeft(printLeft);
            if (SUCCEEDED(hr))
                hr = kit->put_PrintTop(printTop);
            if (SUCCEEDED(hr))
                hr = kit->put_PrintWidth(printWidth);
            if (SUCCEEDED(hr))
                hr = kit->put_PrintHeight(printHeight);
            if (SUCCEEDED(hr)) {
                ::SetMapMode(dc, MM_TEXT);
                hr = kit->PrintToDC(dc);
            }
        }
        if (FAILED(hr))
            return hr;
        m_printAskedNewPage = false;
        *bottomReached = top + direction * used;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CImageViewerCtrl::BeginPrint() {
    m_printAskedNewPage = false;
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::EndPrint() {
    m_printAskedNewPage = false;
    return S_OK;
}

// With no default printer (or no picture kit) nothing is printed: S_OK.
STDMETHODIMP CImageViewerCtrl::PrintImage() {
    if (!m_viewer)
        return S_OK;
    kvcom::unique_hdc printer = DefaultPrinterDC();
    if (!printer)
        return S_OK;
    EndAnnotationEdit();
    MergedMarks merged(m_viewer->get(), ShownMarks(), m_zoom);
    PrintQuickPage(m_viewer->get(), printer.get());
    return S_OK;
}

} // namespace kvviewer
