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
    : m_outer(outer), m_annotated(std::move(annotated)) {}

ImageViewerDisplay::~ImageViewerDisplay() {
    DestroyWindowNow();
    if (m_site)
        m_site->Release();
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
    return m_outer->QueryInterface(iid, out);
}

STDMETHODIMP_(ULONG) ImageViewerDisplay::AddRef() {
    return m_outer->AddRef();
}

STDMETHODIMP_(ULONG) ImageViewerDisplay::Release() {
    return m_outer->Release();
}

// ---- the picture

long ImageViewerDisplay::Load(const wchar_t* path) {
    kvkits::Picture read;
    const long code = kvkits::decodeFile(path, read);
    if (code != kvkits::kImagOk)
        return code;
    m_picture = std::move(read);
    if (m_window)
        ::InvalidateRect(m_window, nullptr, TRUE);
    return kvkits::kImagOk;
}

long ImageViewerDisplay::LoadBytes(const BYTE* data, DWORD size) {
    kvkits::Picture read;
    const long code = kvkits::decodeMemory(data, size, read);
    if (code != kvkits::kImagOk)
        return code;
    m_picture = std::move(read);
    if (m_window)
        ::InvalidateRect(m_window, nullptr, TRUE);
    return kvkits::kImagOk;
}

long ImageViewerDisplay::Save(const wchar_t* path) const {
    if (m_picture.empty())
        return kvkits::kImagNoImage;
    // Only types the path names: a name without one is refused, not guessed.
    const long type = kvkits::saveTypeForPath(path);
    if (type == 0)
        return kvkits::kImagNotSupported;
    return kvkits::encodeToFile(m_picture, type, path);
}

BITMAPINFOHEADER ImageViewerDisplay::Header() const {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = static_cast<LONG>(m_picture.width);
    header.biHeight = -static_cast<LONG>(m_picture.height); // top row first
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(m_picture.bits.size());
    return header;
}

HGLOBAL ImageViewerDisplay::PackedDib() const {
    if (m_picture.empty())
        return nullptr;
    const SIZE_T stride = m_picture.stride();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + m_picture.bits.size());
    if (!memory)
        return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(memory));
    if (!header) {
        ::GlobalFree(memory);
        return nullptr;
    }
    *header = Header();
    header->biHeight = static_cast<LONG>(m_picture.height); // bottom row first
    BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (UINT y = 0; y < m_picture.height; ++y)
        std::memcpy(pixels + stride * (m_picture.height - 1 - y), &m_picture.bits[stride * y],
                    stride);
    ::GlobalUnlock(memory);
    return memory;
}

LONG ImageViewerDisplay::Print(HDC dc, LONG left, LONG top, LONG right, LONG bottom) const {
    const LONG availW = right - left;
    const LONG availH = top > bottom ? top - bottom : bottom - top;
    if (m_picture.empty() || availW <= 0 || availH <= 0)
        return top;
    LONG w = availW;
    LONG h = ::MulDiv(w, static_cast<int>(m_picture.height), static_cast<int>(m_picture.width));
    if (h > availH) {
        h = availH;
        w = ::MulDiv(h, static_cast<int>(m_picture.width), static_cast<int>(m_picture.height));
    }
    const LONG x = left + (availW - w) / 2;
    const LONG down = top > bottom ? -h : h;
    BITMAPINFO info{};
    info.bmiHeader = Header();
    ::SetStretchBltMode(dc, COLORONCOLOR);
    if (!::StretchDIBits(dc, x, top, w, down, 0, 0, static_cast<int>(m_picture.width),
                         static_cast<int>(m_picture.height), m_picture.bits.data(), &info,
                         DIB_RGB_COLORS, SRCCOPY))
        return top;
    return top + down;
}

void ImageViewerDisplay::Annotate(LONG x, LONG y) {
    if (m_picture.empty())
        return;
    const LONG width = static_cast<LONG>(m_picture.width);
    const LONG height = static_cast<LONG>(m_picture.height);
    for (LONG row = y - kMarkHalfSide; row <= y + kMarkHalfSide; ++row)
        for (LONG column = x - kMarkHalfSide; column <= x + kMarkHalfSide; ++column) {
            if (row < 0 || row >= height || column < 0 || column >= width)
                continue;
            BYTE* pixel =
                &m_picture.bits[static_cast<size_t>(row) * m_picture.stride() + column * 3];
            pixel[0] = 0;
            pixel[1] = 0;
            pixel[2] = 255;
        }
    if (m_window)
        ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_annotated)
        m_annotated();
}

// ---- the window

void ImageViewerDisplay::Paint(HDC dc) const {
    RECT client{};
    ::GetClientRect(m_window, &client);
    const kvcom::unique_hbrush background(::CreateSolidBrush(kBackground));
    if (background)
        ::FillRect(dc, &client, background.get());
    if (m_picture.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader = Header();
    ::SetDIBitsToDevice(dc, 0, 0, m_picture.width, m_picture.height, 0, 0, 0, m_picture.height,
                        m_picture.bits.data(), &info, DIB_RGB_COLORS);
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
            self->m_outer->AddRef(); // the host may let go of the control meanwhile
            self->Annotate(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            self->m_outer->Release();
            return 0;
        default:
            break;
        }
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

void ImageViewerDisplay::DestroyWindowNow() {
    if (!m_window)
        return;
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
    m_window = nullptr;
}

// ---- IOleObject

STDMETHODIMP ImageViewerDisplay::SetClientSite(IOleClientSite* site) {
    if (site)
        site->AddRef();
    if (m_site)
        m_site->Release();
    m_site = site;
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::GetClientSite(IOleClientSite** site) {
    if (!site)
        return E_POINTER;
    *site = m_site;
    if (m_site)
        m_site->AddRef();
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
    if (m_window)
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
    m_window = ::CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                 where.left, where.top, where.right - where.left,
                                 where.bottom - where.top, parent, nullptr, OwnModule(), nullptr);
    if (!m_window)
        return HRESULT_FROM_WIN32(::GetLastError());
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The host sizes the window from now on through IOleInPlaceObject.
    IOleInPlaceSite* inPlace = nullptr;
    IOleClientSite* from = site ? site : m_site;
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
    *window = m_window;
    return m_window ? S_OK : E_FAIL;
}

STDMETHODIMP ImageViewerDisplay::InPlaceDeactivate() {
    if (!m_window)
        return S_OK;
    DestroyWindowNow();
    IOleInPlaceSite* inPlace = nullptr;
    if (m_site && SUCCEEDED(m_site->QueryInterface(IID_IOleInPlaceSite,
                                                   reinterpret_cast<void**>(&inPlace)))) {
        inPlace->OnInPlaceDeactivate();
        inPlace->Release();
    }
    return S_OK;
}

STDMETHODIMP ImageViewerDisplay::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position)
        return E_POINTER;
    if (m_window)
        ::MoveWindow(m_window, position->left, position->top, position->right - position->left,
                     position->bottom - position->top, TRUE);
    return S_OK;
}

} // namespace kvcontractsim
