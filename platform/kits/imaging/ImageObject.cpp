#include "ImageObject.h"

#include "ControlWindow.h"

#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"

#include <cstring>

namespace kvkits {

void ImageObject::FinalRelease() {
    if (window_) {
        HWND window = window_;
        window_ = nullptr;
        DestroyWindow(window);
    }
    releaseSaveBuffer();
    sinks_.clear();
}

DWORD ImageObject::connect(IUnknown* sink) {
    if (!sink)
        return 0;
    kvcom::com_ptr<IDispatch> events;
    if (FAILED(sink->QueryInterface(DIID_ImagingKitEvents, events.put_void())) || !events)
        return 0;
    DWORD cookie = nextCookie_++;
    sinks_.emplace_back(cookie, std::move(events));
    return cookie;
}

bool ImageObject::disconnect(DWORD cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->first == cookie) {
            sinks_.erase(it);
            return true;
        }
    }
    return false;
}

void ImageObject::fire(DISPID dispid, std::vector<long> args) {
    // Snapshot first: a sink may disconnect itself while handling the event.
    std::vector<kvcom::com_ptr<IDispatch>> targets;
    for (const auto& entry : sinks_)
        targets.push_back(entry.second.copy());
    std::vector<VARIANTARG> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) { // reversed, as dispatch wants
        VariantInit(&values[i]);
        values[i].vt = VT_I4;
        values[i].lVal = args[args.size() - 1 - i];
    }
    DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr, UINT(values.size()), 0};
    for (auto& target : targets)
        target->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                       nullptr, nullptr);
}

STDMETHODIMP ImageObject::CreateControlWindow(HWND parent, long x, long y, long width,
                                              long height) {
    if (window_)
        return S_FALSE;
    window_ = createControlWindow(this, parent, x, y, width, height, visible_ != 0);
    RETURN_LAST_ERROR_IF_NULL(window_);
    return S_OK;
}

STDMETHODIMP ImageObject::GetWindowHandle(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = window_;
    return S_OK;
}

STDMETHODIMP ImageObject::put_Visible(long visible) {
    visible_ = visible;
    if (window_)
        ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

STDMETHODIMP ImageObject::get_Visible(long* visible) {
    if (!visible)
        return E_POINTER;
    *visible = visible_;
    return S_OK;
}

STDMETHODIMP ImageObject::put_ScrollBars(long value) {
    display_[0] = value;
    return S_OK;
}
STDMETHODIMP ImageObject::put_AutoSize(long value) {
    display_[1] = value;
    if (window_)
        InvalidateRect(window_, nullptr, TRUE);
    return S_OK;
}
STDMETHODIMP ImageObject::put_BorderType(long value) {
    display_[2] = value;
    return S_OK;
}
STDMETHODIMP ImageObject::get_DisplaySetting(long index, long* value) {
    if (!value)
        return E_POINTER;
    if (index < 0 || index > 2)
        return E_INVALIDARG;
    *value = display_[index];
    return S_OK;
}

void ImageObject::finishLoad(long code, Picture&& picture) {
    lastError_ = code;
    if (code == kImagOk) {
        picture_ = std::move(picture);
        saveType_ = picture_.sourceSaveType ? picture_.sourceSaveType : kSaveBmp;
    }
    if (window_)
        InvalidateRect(window_, nullptr, TRUE);
}

STDMETHODIMP ImageObject::put_FileName(BSTR path) {
    try {
        fileName_ = path ? path : L"";
        if (fileName_.empty()) { // the empty name releases the picture
            picture_ = Picture{};
            lastError_ = kImagOk;
            if (window_)
                InvalidateRect(window_, nullptr, TRUE);
            return S_OK;
        }
        Picture loaded;
        long code = decodeFile(fileName_.c_str(), loaded);
        finishLoad(code, std::move(loaded));
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::get_FileName(BSTR* path) {
    if (!path)
        return E_POINTER;
    *path = SysAllocStringLen(fileName_.c_str(), UINT(fileName_.size()));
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
    if (picture_.empty())
        return E_FAIL;
    const UINT stride = picture_.stride();
    const SIZE_T bitsSize = SIZE_T(stride) * picture_.height;
    kvcom::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + bitsSize));
    RETURN_IF_NULL_ALLOC(block.get());
    BYTE* out = static_cast<BYTE*>(GlobalLock(block.get()));
    RETURN_LAST_ERROR_IF_NULL(out);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = LONG(picture_.width);
    info.biHeight = LONG(picture_.height); // bottom-up, as most readers expect
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = DWORD(bitsSize);
    memcpy(out, &info, sizeof(info));
    for (UINT row = 0; row < picture_.height; ++row)
        memcpy(out + sizeof(info) + SIZE_T(picture_.height - 1 - row) * stride,
               picture_.bits.data() + SIZE_T(row) * stride, stride);
    GlobalUnlock(block.get());
    *packedDib = block.release();
    return S_OK;
}

STDMETHODIMP ImageObject::get_ImagError(long* code) {
    if (!code)
        return E_POINTER;
    *code = lastError_;
    return S_OK;
}

STDMETHODIMP ImageObject::GetImageWidth(long* width) {
    if (!width)
        return E_POINTER;
    *width = long(picture_.width);
    return S_OK;
}

STDMETHODIMP ImageObject::GetImageHeight(long* height) {
    if (!height)
        return E_POINTER;
    *height = long(picture_.height);
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveFileName(BSTR path) {
    try {
        saveFileName_ = path ? path : L"";
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::put_SaveFileType(long type) {
    saveType_ = type;
    return S_OK;
}

STDMETHODIMP ImageObject::get_SaveFileType(long* type) {
    if (!type)
        return E_POINTER;
    *type = saveType_;
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveMultiPage(long value) {
    saveMultiPage_ = value; // single-page saves only; kept so callers may set it
    return S_OK;
}

STDMETHODIMP ImageObject::put_SaveToBuffer(long toBuffer) {
    saveToBuffer_ = toBuffer;
    return S_OK;
}

STDMETHODIMP ImageObject::SaveImage() {
    try {
        if (saveToBuffer_) {
            releaseSaveBuffer();
            lastError_ = encodeToMemory(picture_, saveType_, saveBuffer_.put());
        } else {
            lastError_ = encodeToFile(picture_, saveType_, saveFileName_.c_str());
        }
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ImageObject::GetSaveBuffer(HGLOBAL* buffer) {
    if (!buffer)
        return E_POINTER;
    *buffer = saveBuffer_.get(); // still ours: FreeSaveBuffer or the next save frees it
    return saveBuffer_ ? S_OK : E_FAIL;
}

STDMETHODIMP ImageObject::FreeSaveBuffer() {
    releaseSaveBuffer();
    return S_OK;
}

void ImageObject::releaseSaveBuffer() {
    saveBuffer_.reset();
}

void ImageObject::paint(HDC dc, const RECT& client) const {
    if (picture_.empty())
        return;
    const long cw = client.right - client.left, ch = client.bottom - client.top;
    if (cw <= 0 || ch <= 0)
        return;
    // Fit the picture into the window, keeping its proportions.
    long w = cw, h = long((long long)picture_.height * cw / picture_.width);
    if (h > ch) {
        h = ch;
        w = long((long long)picture_.width * ch / picture_.height);
    }
    drawAt(dc, client.left + (cw - w) / 2, client.top + (ch - h) / 2, w, h, HALFTONE);
}

void ImageObject::drawAt(HDC dc, int x, int y, int width, int height, int mode) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LONG(picture_.width);
    info.bmiHeader.biHeight = -LONG(picture_.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    int oldMode = SetStretchBltMode(dc, mode);
    StretchDIBits(dc, x, y, width, height, 0, 0, int(picture_.width), int(picture_.height),
                  picture_.bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    if (oldMode)
        SetStretchBltMode(dc, oldMode);
}

STDMETHODIMP ImageObject::put_PrintLeft(long twips) {
    print_[0] = twips;
    return S_OK;
}
STDMETHODIMP ImageObject::put_PrintTop(long twips) {
    print_[1] = twips;
    return S_OK;
}
STDMETHODIMP ImageObject::put_PrintWidth(long twips) {
    if (twips < 0)
        return E_INVALIDARG;
    print_[2] = twips;
    return S_OK;
}
STDMETHODIMP ImageObject::put_PrintHeight(long twips) {
    if (twips < 0)
        return E_INVALIDARG;
    print_[3] = twips;
    return S_OK;
}

STDMETHODIMP ImageObject::PrintToDC(HDC dc) {
    if (!dc)
        return E_INVALIDARG;
    if (picture_.empty())
        return E_FAIL;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0)
        return E_FAIL;
    auto toX = [&](long twips) { return MulDiv(twips, dpiX, 1440); };
    auto toY = [&](long twips) { return MulDiv(twips, dpiY, 1440); };
    const int width = print_[2] ? toX(print_[2]) : MulDiv(int(picture_.width), dpiX, 96);
    const int height = print_[3] ? toY(print_[3]) : MulDiv(int(picture_.height), dpiY, 96);
    drawAt(dc, toX(print_[0]), toY(print_[1]), width, height, COLORONCOLOR);
    return S_OK;
}

STDMETHODIMP ImageObject::get_ImageWidthTwips(long* twips) {
    if (!twips)
        return E_POINTER;
    *twips = long(picture_.width) * 15;
    return S_OK;
}
STDMETHODIMP ImageObject::get_ImageHeightTwips(long* twips) {
    if (!twips)
        return E_POINTER;
    *twips = long(picture_.height) * 15;
    return S_OK;
}

} // namespace kvkits
