#include "ImageViewerDisplay.h"

#include "kvcom/UniqueHandle.h"
#include "kvkits/ImagingKit.h"

#include <cstring>

namespace kvcontractsim {
namespace {

constexpr wchar_t kWindowClass[] = L"KvImageViewerDoubleWindow";
constexpr LONG kMarkHalfSide = 3;
constexpr COLORREF kBackground = RGB(64, 64, 64);
const CLSID kImageViewerClass = {
    0x0303D859, 0x8837, 0x11D5, {0xB5, 0x93, 0x00, 0xC0, 0x4F, 0x09, 0xA4, 0xD6}};

HINSTANCE OwnModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

} // namespace

ImageViewerDisplay::ImageViewerDisplay(IUnknown* outer, std::function<void()> annotated)
    : outer_(outer), annotated_(std::move(annotated)) {}

ImageViewerDisplay::~ImageViewerDisplay() {
    DestroyWindowNow();
    if (site_)
        site_->Release();
}

HRESULT ImageViewerDisplay::Answer(REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IOleObject))
        *out = static_cast<IOleObject*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceObject) || IsEqualIID(iid, IID_IOleWindow))
        *out = static_cast<IOleInPlaceObject*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::QueryInterface(REFIID iid, void** out) {
    return outer_->QueryInterface(iid, out);
}

STDMETHODIMP_(ULONG) ImageViewerDisplay::AddRef() {
    return outer_->AddRef();
}

STDMETHODIMP_(ULONG) ImageViewerDisplay::Release() {
    return outer_->Release();
}

// ---- the picture

long ImageViewerDisplay::Load(const wchar_t* path) {
    kvkits::Picture read;
    const long code = kvkits::decodeFile(path, read);
    if (code != kvkits::kImagOk)
        return code;
    picture_ = std::move(read);
    if (window_)
        ::InvalidateRect(window_, nullptr, TRUE);
    return kvkits::kImagOk;
}

long ImageViewerDisplay::Save(const wchar_t* path) const {
    if (picture_.empty())
        return kvkits::kImagNoImage;
    // Only types the path names: a name without one is refused, not guessed.
    const long type = kvkits::saveTypeForPath(path);
    if (type == 0)
        return kvkits::kImagNotSupported;
    return kvkits::encodeToFile(picture_, type, path);
}

BITMAPINFOHEADER ImageViewerDisplay::Header() const {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = static_cast<LONG>(picture_.width);
    header.biHeight = -static_cast<LONG>(picture_.height); // top row first
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(picture_.bits.size());
    return header;
}

HGLOBAL ImageViewerDisplay::PackedDib() const {
    if (picture_.empty())
        return nullptr;
    const SIZE_T stride = picture_.stride();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + picture_.bits.size());
    if (!memory)
        return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(memory));
    if (!header) {
        ::GlobalFree(memory);
        return nullptr;
    }
    *header = Header();
    header->biHeight = static_cast<LONG>(picture_.height); // bottom row first
    BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (UINT y = 0; y < picture_.height; ++y)
        std::memcpy(pixels + stride * (picture_.height - 1 - y), &picture_.bits[stride * y],
                    stride);
    ::GlobalUnlock(memory);
    return memory;
}

LONG ImageViewerDisplay::Print(HDC dc, LONG left, LONG top, LONG right, LONG bottom) const {
    const LONG availW = right - left;
    const LONG availH = top > bottom ? top - bottom : bottom - top;
    if (picture_.empty() || availW <= 0 || availH <= 0)
        return top;
    LONG w = availW;
    LONG h = ::MulDiv(w, static_cast<int>(picture_.height), static_cast<int>(picture_.width));
    if (h > availH) {
        h = availH;
        w = ::MulDiv(h, static_cast<int>(picture_.width), static_cast<int>(picture_.height));
    }
    const LONG x = left + (availW - w) / 2;
    const LONG down = top > bottom ? -h : h;
    BITMAPINFO info{};
    info.bmiHeader = Header();
    ::SetStretchBltMode(dc, COLORONCOLOR);
    if (!::StretchDIBits(dc, x, top, w, down, 0, 0, static_cast<int>(picture_.width),
                         static_cast<int>(picture_.height), picture_.bits.data(), &info,
                         DIB_RGB_COLORS, SRCCOPY))
        return top;
    return top + down;
}

void ImageViewerDisplay::Annotate(LONG x, LONG y) {
    if (picture_.empty())
        return;
    const LONG width = static_cast<LONG>(picture_.width);
    const LONG height = static_cast<LONG>(picture_.height);
    for (LONG row = y - kMarkHalfSide; row <= y + kMarkHalfSide; ++row)
        for (LONG column = x - kMarkHalfSide; column <= x + kMarkHalfSide; ++column) {
            if (row < 0 || row >= height || column < 0 || column >= width)
                continue;
            BYTE* pixel = &picture_.bits[static_cast<size_t>(row) * picture_.stride() + column * 3];
            pixel[0] = 0;
            pixel[1] = 0;
            pixel[2] = 255;
        }
    if (window_)
        ::InvalidateRect(window_, nullptr, FALSE);
    if (annotated_)
        annotated_();
}

// ---- the window

void ImageViewerDisplay::Paint(HDC dc) const {
    RECT client{};
    ::GetClientRect(window_, &client);
    const kvcom::unique_hbrush background(::CreateSolidBrush(kBackground));
    if (background)
        ::FillRect(dc, &client, background.get());
    if (picture_.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader = Header();
    ::SetDIBitsToDevice(dc, 0, 0, picture_.width, picture_.height, 0, 0, 0, picture_.height,
                        picture_.bits.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK ImageViewerDisplay::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ImageViewerDisplay*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self) {
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (HDC dc = ::BeginPaint(wnd, &paint)) {
                self->Paint(dc);
                ::EndPaint(wnd, &paint);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            // A click marks the picture where it falls (the picture sits at 0, 0).
            self->outer_->AddRef(); // the host may let go of the control meanwhile
            self->Annotate(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            self->outer_->Release();
            return 0;
        default:
            break;
        }
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

void ImageViewerDisplay::DestroyWindowNow() {
    if (!window_)
        return;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
    window_ = nullptr;
}

// ---- IOleObject

STDMETHODIMP ImageViewerDisplay::SetClientSite(IOleClientSite* site) {
    if (site)
        site->AddRef();
    if (site_)
        site_->Release();
    site_ = site;
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::GetClientSite(IOleClientSite** site) {
    if (!site)
        return E_POINTER;
    *site = site_;
    if (site_)
        site_->AddRef();
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::Close(DWORD) {
    return InPlaceDeactivate();
}

STDMETHODIMP ImageViewerDisplay::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                        LPCRECT rect) {
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE &&
        verb != OLEIVERB_PRIMARY)
        return OLEOBJ_S_INVALIDVERB;
    if (window_)
        return S_OK;
    // Registered once per load of this library; a class left by an earlier
    // load would still point at that load's code.
    static const ATOM atom = [] {
        ::UnregisterClassW(kWindowClass, OwnModule());
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ImageViewerDisplay::Proc;
        wc.hInstance = OwnModule();
        wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32515)); // the cross
        wc.lpszClassName = kWindowClass;
        return ::RegisterClassW(&wc);
    }();
    if (!parent || !atom)
        return E_UNEXPECTED;
    const RECT where = rect ? *rect : RECT{0, 0, 0, 0};
    window_ = ::CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                where.left, where.top, where.right - where.left,
                                where.bottom - where.top, parent, nullptr, OwnModule(), nullptr);
    if (!window_)
        return HRESULT_FROM_WIN32(::GetLastError());
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The host sizes the window from now on through IOleInPlaceObject.
    IOleInPlaceSite* inPlace = nullptr;
    IOleClientSite* from = site ? site : site_;
    if (from &&
        SUCCEEDED(from->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->OnInPlaceActivate();
        inPlace->Release();
    }
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::GetUserClassID(CLSID* id) {
    if (!id)
        return E_POINTER;
    *id = kImageViewerClass;
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::GetMiscStatus(DWORD, DWORD* status) {
    if (!status)
        return E_POINTER;
    *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
              OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

// ---- IOleInPlaceObject

STDMETHODIMP ImageViewerDisplay::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = window_;
    return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP ImageViewerDisplay::InPlaceDeactivate() {
    if (!window_)
        return S_OK;
    DestroyWindowNow();
    IOleInPlaceSite* inPlace = nullptr;
    if (site_ &&
        SUCCEEDED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->OnInPlaceDeactivate();
        inPlace->Release();
    }
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position)
        return E_POINTER;
    if (window_)
        ::MoveWindow(window_, position->left, position->top, position->right - position->left,
                     position->bottom - position->top, TRUE);
    return S_OK;
}

} // namespace kvcontractsim
