#include "ImageObject.h"

#include "ControlWindow.h"

#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"

#include <cmath>
#include <cstring>

namespace kvkits {

namespace {
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 100.0;
} // namespace

void ImageObject::FinalRelease() {
    if (m_window) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    releaseSaveBuffer();
    m_sinks.clear();
}

STDMETHODIMP ImageObject::CreateControlWindow(HWND parent, long x, long y, long width,
                                              long height) {
    if (m_window)
        return S_FALSE;
    m_window = createControlWindow(this, parent, x, y, width, height, m_visible != 0);
    RETURN_LAST_ERROR_IF_NULL(m_window);
    return S_OK;
}

STDMETHODIMP ImageObject::GetWindowHandle(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = m_window;
    return S_OK;
}

STDMETHODIMP ImageObject::put_Visible(long visible) {
    m_visible = visible;
    if (m_window)
        ShowWindow(m_window, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

STDMETHODIMP ImageObject::get_Visible(long* visible) {
    if (!visible)
        return E_POINTER;
    *visible = m_visible;
    return S_OK;
}

STDMETHODIMP ImageObject::put_ScrollBars(long value) {
    m_display[0] = value;
    return S_OK;
}
STDMETHODIMP ImageObject::put_AutoSize(long value) {
    m_display[1] = value;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
    return S_OK;
}
STDMETHODIMP ImageObject::put_BorderType(long value) {
    m_display[2] = value;
    return S_OK;
}
STDMETHODIMP ImageObject::get_DisplaySetting(long index, long* value) {
    if (!value)
        return E_POINTER;
    if (index < 0 || index > 2)
        return E_INVALIDARG;
    *value = m_display[index];
    return S_OK;
}

void ImageObject::finishLoad(long code, Picture&& picture) {
    m_lastError = code;
    if (code == kImagOk) {
        m_picture = std::move(picture);
        m_saveType = m_picture.sourceSaveType ? m_picture.sourceSaveType : kSaveBmp;
    }
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

STDMETHODIMP ImageObject::put_FileName(BSTR path) {
    try {
        m_fileName = path ? path : L"";
        if (m_fileName.empty()) { // the empty name releases the picture
            m_picture = Picture{};
            m_lastError = kImagOk;
            if (m_window)
                InvalidateRect(m_window, nullptr, TRUE);
            return S_OK;
        }
        Picture loaded;
        long code = decodeFile(m_fileName.c_str(), loaded);
        finishLoad(code, std::move(loaded));
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::get_FileName(BSTR* path) {
    if (!path)
        return E_POINTER;
    *path = SysAllocStringLen(m_fileName.c_str(), UINT(m_fileName.size()));
    return *path ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP ImageObject::LoadFromMemory(const BYTE* data, long size) {
    if (!data && size)
        return E_POINTER;
    try {
        Picture loaded;
        long code = size > 0 ? decodeMemory(data, DWORD(size), loaded) : long(kImagReadError);
        finishLoad(code, std::move(loaded));
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::LoadFromBuffer(HGLOBAL image) {
    if (!image)
        return E_INVALIDARG;
    SIZE_T size = GlobalSize(image);
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(image));
    if (!data)
        return E_INVALIDARG;
    HRESULT hr = LoadFromMemory(data, long(size));
    GlobalUnlock(image);
    return hr;
}

STDMETHODIMP ImageObject::SetDIB(HGLOBAL packedDib) {
    if (!packedDib)
        return E_INVALIDARG;
    SIZE_T size = GlobalSize(packedDib);
    const BYTE* dib = static_cast<const BYTE*>(GlobalLock(packedDib));
    if (!dib)
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    try {
        // Put a file header before it and let the BMP decoder validate the rest.
        std::vector<BYTE> file(sizeof(BITMAPFILEHEADER) + size);
        BITMAPFILEHEADER header{};
        header.bfType = 0x4d42;
        header.bfSize = DWORD(file.size());
        DWORD offset = sizeof(BITMAPFILEHEADER);
        if (size >= sizeof(BITMAPINFOHEADER)) {
            BITMAPINFOHEADER info;
            memcpy(&info, dib, sizeof(info));
            DWORD colours = info.biClrUsed;
            if (colours == 0 && info.biBitCount <= 8)
                colours = 1u << info.biBitCount;
            if (info.biCompression == BI_BITFIELDS && info.biSize == sizeof(info))
                colours = 3;
            if (colours <= 256 && info.biSize <= size)
                offset += info.biSize + 4 * colours;
        }
        header.bfOffBits = offset;
        memcpy(file.data(), &header, sizeof(header));
        memcpy(file.data() + sizeof(header), dib, size);
        Picture loaded;
        finishLoad(decodeMemory(file.data(), DWORD(file.size()), loaded), std::move(loaded));
    } catch (...) {
        hr = RESULT_FROM_CAUGHT_EXCEPTION();
    }
    GlobalUnlock(packedDib);
    return hr;
}

STDMETHODIMP ImageObject::CopyDIB(HGLOBAL* packedDib) {
    if (!packedDib)
        return E_POINTER;
    *packedDib = nullptr;
    if (m_picture.empty())
        return E_FAIL;
    const UINT stride = m_picture.stride();
    const SIZE_T bitsSize = SIZE_T(stride) * m_picture.height;
    kvcom::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + bitsSize));
    RETURN_IF_NULL_ALLOC(block.get());
    BYTE* out = static_cast<BYTE*>(GlobalLock(block.get()));
    RETURN_LAST_ERROR_IF_NULL(out);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = LONG(m_picture.width);
    info.biHeight = LONG(m_picture.height); // bottom-up, as most readers expect
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = DWORD(bitsSize);
    memcpy(out, &info, sizeof(info));
    for (UINT row = 0; row < m_picture.height; ++row)
        memcpy(out + sizeof(info) + SIZE_T(m_picture.height - 1 - row) * stride,
               m_picture.bits.data() + SIZE_T(row) * stride, stride);
    GlobalUnlock(block.get());
    *packedDib = block.release();
    return S_OK;
}

STDMETHODIMP ImageObject::get_ImagError(long* code) {
    if (!code)
        return E_POINTER;
    *code = m_lastError;
    return S_OK;
}

STDMETHODIMP ImageObject::GetImageWidth(long* width) {
    if (!width)
        return E_POINTER;
    *width = long(m_picture.width);
    return S_OK;
}

STDMETHODIMP ImageObject::GetImageHeight(long* height) {
    if (!height)
        return E_POINTER;
    *height = long(m_picture.height);
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveFileName(BSTR path) {
    try {
        m_saveFileName = path ? path : L"";
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::put_SaveFileType(long type) {
    m_saveType = type;
    return S_OK;
}

STDMETHODIMP ImageObject::get_SaveFileType(long* type) {
    if (!type)
        return E_POINTER;
    *type = m_saveType;
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveMultiPage(long value) {
    m_saveMultiPage = value; // single-page saves only; kept so callers may set it
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveToBuffer(long toBuffer) {
    m_saveToBuffer = toBuffer;
    return S_OK;
}

STDMETHODIMP ImageObject::SaveImage() {
    try {
        if (m_saveToBuffer) {
            releaseSaveBuffer();
            m_lastError =
                encodeToMemory(m_picture, m_saveType, m_saveBuffer.put(), &m_saveBufferSize);
        } else {
            m_lastError = encodeToFile(m_picture, m_saveType, m_saveFileName.c_str());
        }
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::GetSaveBuffer(HGLOBAL* buffer) {
    if (!buffer)
        return E_POINTER;
    *buffer = m_saveBuffer.get(); // still ours: FreeSaveBuffer or the next save frees it
    return m_saveBuffer ? S_OK : E_FAIL;
}

STDMETHODIMP ImageObject::FreeSaveBuffer() {
    releaseSaveBuffer();
    return S_OK;
}

void ImageObject::get_ViewSize(long& width, long& height) const {
    width = long(std::lround(double(m_picture.width) * m_zoom));
    height = long(std::lround(double(m_picture.height) * m_zoom));
}

STDMETHODIMP ImageObject::put_ZoomFactor(double zoom) {
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom))
        return E_INVALIDARG;
    m_zoom = zoom;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
    return S_OK;
}

STDMETHODIMP ImageObject::get_ZoomFactor(double* zoom) {
    if (!zoom)
        return E_POINTER;
    *zoom = m_zoom;
    return S_OK;
}

STDMETHODIMP ImageObject::put_ViewWidth(long pixels) {
    if (m_picture.empty())
        return E_FAIL;
    return pixels > 0 ? put_ZoomFactor(double(pixels) / m_picture.width) : E_INVALIDARG;
}

STDMETHODIMP ImageObject::get_ViewWidth(long* pixels) {
    if (!pixels)
        return E_POINTER;
    long height = 0;
    get_ViewSize(*pixels, height);
    return S_OK;
}

STDMETHODIMP ImageObject::put_ViewHeight(long pixels) {
    if (m_picture.empty())
        return E_FAIL;
    return pixels > 0 ? put_ZoomFactor(double(pixels) / m_picture.height) : E_INVALIDARG;
}

STDMETHODIMP ImageObject::get_ViewHeight(long* pixels) {
    if (!pixels)
        return E_POINTER;
    long width = 0;
    get_ViewSize(width, *pixels);
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveSetting(long setting) {
    m_saveSetting = setting;
    return S_OK;
}

STDMETHODIMP ImageObject::get_SaveSetting(long* setting) {
    if (!setting)
        return E_POINTER;
    *setting = m_saveSetting;
    return S_OK;
}

STDMETHODIMP ImageObject::GetSaveBufferSize(long* bytes) {
    if (!bytes)
        return E_POINTER;
    *bytes = m_saveBuffer ? static_cast<long>(m_saveBufferSize) : 0;
    return m_saveBuffer ? S_OK : E_FAIL;
}

void ImageObject::releaseSaveBuffer() {
    m_saveBuffer.reset();
    m_saveBufferSize = 0;
}

void ImageObject::paint(HDC dc, const RECT& client) const {
    if (m_picture.empty())
        return;
    const long cw = client.right - client.left, ch = client.bottom - client.top;
    if (cw <= 0 || ch <= 0)
        return;
    if (m_display[1] != kAutoSizeFitWindow) {
        long w = 0, h = 0;
        get_ViewSize(w, h);
        drawAt(dc, client.left, client.top, w, h, m_zoom < 1.0 ? HALFTONE : COLORONCOLOR);
        return;
    }
    // Fit the picture into the window, keeping its proportions.
    long w = cw, h = long((long long)m_picture.height * cw / m_picture.width);
    if (h > ch) {
        h = ch;
        w = long((long long)m_picture.width * ch / m_picture.height);
    }
    drawAt(dc, client.left + (cw - w) / 2, client.top + (ch - h) / 2, w, h, HALFTONE);
}

void ImageObject::drawAt(HDC dc, int x, int y, int width, int height, int mode) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LONG(m_picture.width);
    info.bmiHeader.biHeight = -LONG(m_picture.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    int oldMode = SetStretchBltMode(dc, mode);
    StretchDIBits(dc, x, y, width, height, 0, 0, int(m_picture.width), int(m_picture.height),
                  m_picture.bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    if (oldMode)
        SetStretchBltMode(dc, oldMode);
}

STDMETHODIMP ImageObject::put_PrintLeft(long twips) {
    m_print[0] = twips;
    return S_OK;
}
STDMETHODIMP ImageObject::put_PrintTop(long twips) {
    m_print[1] = twips;
    return S_OK;
}
STDMETHODIMP ImageObject::put_PrintWidth(long twips) {
    if (twips < 0)
        return E_INVALIDARG;
    m_print[2] = twips;
    return S_OK;
}
STDMETHODIMP ImageObject::put_PrintHeight(long twips) {
    if (twips < 0)
        return E_INVALIDARG;
    m_print[3] = twips;
    return S_OK;
}

STDMETHODIMP ImageObject::PrintToDC(HDC dc) {
    if (!dc)
        return E_INVALIDARG;
    if (m_picture.empty())
        return E_FAIL;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0)
        return E_FAIL;
    auto toX = [&](long twips) { return MulDiv(twips, dpiX, 1440); };
    auto toY = [&](long twips) { return MulDiv(twips, dpiY, 1440); };
    const int width = m_print[2] ? toX(m_print[2]) : MulDiv(int(m_picture.width), dpiX, 96);
    const int height = m_print[3] ? toY(m_print[3]) : MulDiv(int(m_picture.height), dpiY, 96);
    drawAt(dc, toX(m_print[0]), toY(m_print[1]), width, height, COLORONCOLOR);
    return S_OK;
}

STDMETHODIMP ImageObject::get_ImageWidthTwips(long* twips) {
    if (!twips)
        return E_POINTER;
    *twips = long(m_picture.width) * 15;
    return S_OK;
}
STDMETHODIMP ImageObject::get_ImageHeightTwips(long* twips) {
    if (!twips)
        return E_POINTER;
    *twips = long(m_picture.height) * 15;
    return S_OK;
}

} // namespace kvkits
