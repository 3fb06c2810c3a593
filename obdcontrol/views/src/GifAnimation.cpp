#include "GifAnimation.h"

#include "GifBlocks.h"

#include "kvatlwin/Module.h"

#include <process.h>

#include <cstring>

namespace obdcontrol {

namespace {

IPicture* PictureFromBytes(const void* bytes, std::size_t size) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void* p = ::GlobalLock(block);
    if (!p) {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    // The stream frees the block when it is released.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
        ::GlobalFree(block);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (FAILED(::OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&picture))))
        picture = nullptr;
    stream->Release();
    return picture;
}

} // namespace

CGifAnimation::CGifAnimation() : stopEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CGifAnimation::~CGifAnimation() {
    Unload();
    if (stopEvent_)
        ::CloseHandle(stopEvent_);
}

BOOL CGifAnimation::LoadResource(LPCWSTR name, LPCWSTR type) {
    HINSTANCE module = kvatl::ModuleInstance();
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found)
        return FALSE;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes || size == 0)
        return FALSE;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return FALSE;
    if (void* p = ::GlobalLock(block)) {
        std::memcpy(p, bytes, size);
        ::GlobalUnlock(block);
    } else {
        ::GlobalFree(block);
        return FALSE;
    }
    const BOOL result = Load(block, size);
    ::GlobalFree(block);
    return result;
}

BOOL CGifAnimation::Load(HGLOBAL block, DWORD size) {
    Unload();
    const auto* data = static_cast<const std::uint8_t*>(::GlobalLock(block));
    if (!data)
        return FALSE;
    CGifBlocks gif(data, size);
    auto loadStill = [&]() -> BOOL {
        still_ = PictureFromBytes(data, size);
        ::GlobalUnlock(block);
        return still_ != nullptr;
    };
    if (!gif.IsGif()) {
        if (!loadStill())
            return FALSE;
        OLE_XSIZE_HIMETRIC hmWidth = 0;
        OLE_YSIZE_HIMETRIC hmHeight = 0;
        still_->get_Width(&hmWidth);
        still_->get_Height(&hmHeight);
        HDC dc = ::GetDC(m_hWnd);
        width_ = ::MulDiv(hmWidth, dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96, 2540);
        height_ = ::MulDiv(hmHeight, dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96, 2540);
        if (dc)
            ::ReleaseDC(m_hWnd, dc);
        return PrepareCanvas(width_, height_);
    }
    isGif_ = true;
    width_ = gif.ScreenWidth();
    height_ = gif.ScreenHeight();
    const int images = gif.CountImages();
    if (images == 0) {
        ::GlobalUnlock(block);
        return FALSE;
    }
    if (images == 1) {
        if (!loadStill())
            return FALSE;
        return PrepareCanvas(width_, height_);
    }
    for (GifFrameBytes& bytes : gif.Frames()) {
        IPicture* picture = PictureFromBytes(bytes.gif.data(), bytes.gif.size());
        if (!picture)
            continue; // a frame that cannot be decoded is left out
        frames_.push_back(Frame{picture, bytes.width, bytes.height, bytes.left, bytes.top,
                                bytes.delay, bytes.disposal});
    }
    ::GlobalUnlock(block);
    if (frames_.empty())
        return FALSE;
    return PrepareCanvas(width_, height_);
}

BOOL CGifAnimation::PrepareCanvas(std::int32_t width, std::int32_t height) {
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return FALSE;
    std::lock_guard<std::mutex> guard(canvasLock_);
    canvas_ = ::CreateCompatibleDC(dc);
    canvasBitmap_ = canvas_ ? ::CreateCompatibleBitmap(dc, width, height) : nullptr;
    ::ReleaseDC(m_hWnd, dc);
    if (!canvas_ || !canvasBitmap_) {
        if (canvasBitmap_)
            ::DeleteObject(canvasBitmap_);
        if (canvas_)
            ::DeleteDC(canvas_);
        canvas_ = nullptr;
        canvasBitmap_ = nullptr;
        return FALSE;
    }
    canvasOld_ = static_cast<HBITMAP>(::SelectObject(canvas_, canvasBitmap_));
    background_ = ::GetSysColor(COLOR_BTNFACE);
    RECT all{0, 0, width, height};
    ::FillRect(canvas_, &all, ::GetSysColorBrush(COLOR_MENU));
    canvasReady_ = true;
    return TRUE;
}

void CGifAnimation::Render(IPicture* picture, std::int32_t x, std::int32_t y, std::int32_t cx,
                           std::int32_t cy) {
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    bool drawn = false;
    {
        std::lock_guard<std::mutex> guard(canvasLock_);
        drawn = canvas_ && SUCCEEDED(picture->Render(canvas_, x, y, cx, cy, 0, hmHeight, hmWidth,
                                                     -hmHeight, nullptr));
    }
    if (drawn && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CGifAnimation::Play() {
    if (!canvasReady_)
        return FALSE;
    if (isGif_ && frames_.size() > 1) {
        if (thread_)
            return FALSE;
        exit_ = false;
        const std::uintptr_t handle = ::_beginthreadex(nullptr, 0, &CGifAnimation::ThreadProc, this,
                                                       CREATE_SUSPENDED, nullptr);
        if (handle) {
            thread_ = reinterpret_cast<HANDLE>(handle);
            ::ResumeThread(thread_);
        }
        return FALSE;
    }
    if (!still_)
        return FALSE;
    Render(still_, 0, 0, width_, height_);
    return TRUE;
}

unsigned __stdcall CGifAnimation::ThreadProc(void* self) {
    auto* me = static_cast<CGifAnimation*>(self);
    me->running_ = true;
    me->FrameLoop();
    me->running_ = false;
    return 0;
}

void CGifAnimation::FillRect(std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height) {
    std::lock_guard<std::mutex> guard(canvasLock_);
    if (!canvas_)
        return;
    HBRUSH brush = ::CreateSolidBrush(background_);
    RECT rc{left, top, left + width, top + height};
    ::FillRect(canvas_, &rc, brush);
    ::DeleteObject(brush);
}

void CGifAnimation::DeleteSavedArea() {
    if (saved_) {
        ::SelectObject(saved_, savedOld_);
        ::DeleteDC(saved_);
    }
    if (savedBitmap_)
        ::DeleteObject(savedBitmap_);
    saved_ = nullptr;
    savedBitmap_ = savedOld_ = nullptr;
}

void CGifAnimation::SaveArea(const Frame& f) {
    std::lock_guard<std::mutex> guard(canvasLock_);
    DeleteSavedArea();
    if (!canvas_)
        return;
    saved_ = ::CreateCompatibleDC(canvas_);
    savedBitmap_ = saved_ ? ::CreateCompatibleBitmap(canvas_, f.width, f.height) : nullptr;
    if (!savedBitmap_) {
        DeleteSavedArea();
        return;
    }
    savedOld_ = static_cast<HBITMAP>(::SelectObject(saved_, savedBitmap_));
    ::BitBlt(saved_, 0, 0, f.width, f.height, canvas_, f.left, f.top, SRCCOPY);
}

void CGifAnimation::ApplyDisposal(const Frame& f) {
    if (f.disposal == 2) {
        FillRect(f.left, f.top, f.width, f.height);
    } else if (f.disposal == 3) {
        std::lock_guard<std::mutex> guard(canvasLock_);
        if (saved_ && canvas_)
            ::BitBlt(canvas_, f.left, f.top, f.width, f.height, saved_, 0, 0, SRCCOPY);
        DeleteSavedArea();
    }
}

void CGifAnimation::FrameLoop() {
    if (current_ < frames_.size())
        ApplyDisposal(frames_[current_]);
    while (!exit_) {
        const Frame& f = frames_[current_];
        if (f.picture) {
            if (f.disposal == 3)
                SaveArea(f);
            Render(f.picture, f.left, f.top, f.width, f.height);
            ++drawn_;
        }
        if (exit_)
            return;
        const DWORD wait = CGifBlocks::FrameWaitMs(f.delay);
        ::WaitForSingleObject(stopEvent_, wait);
        if (exit_)
            return;
        ApplyDisposal(f);
        if (current_ + 1 >= frames_.size()) {
            current_ = 0;
            FillRect(0, 0, width_, height_);
        } else {
            ++current_;
        }
    }
}

void CGifAnimation::Stop() {
    running_ = false;
    exit_ = true;
    if (stopEvent_)
        ::SetEvent(stopEvent_);
    if (thread_) {
        // Without a limit: the thread only draws and waits on the stop event,
        // and a thread left running would draw on a canvas about to go.
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (stopEvent_)
        ::ResetEvent(stopEvent_);
    exit_ = false;
}

void CGifAnimation::DeleteCanvas() {
    std::lock_guard<std::mutex> guard(canvasLock_);
    DeleteSavedArea();
    if (canvas_) {
        ::SelectObject(canvas_, canvasOld_);
        ::DeleteDC(canvas_);
    }
    if (canvasBitmap_)
        ::DeleteObject(canvasBitmap_);
    canvas_ = nullptr;
    canvasBitmap_ = canvasOld_ = nullptr;
    canvasReady_ = false;
}

void CGifAnimation::Unload() {
    Stop();
    if (still_)
        still_->Release();
    still_ = nullptr;
    for (Frame& f : frames_)
        if (f.picture)
            f.picture->Release();
    frames_.clear();
    DeleteCanvas();
    width_ = height_ = 0;
    isGif_ = false;
    current_ = 0;
    drawn_ = 0;
    background_ = RGB(255, 255, 255);
}

BOOL CGifAnimation::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM, LPARAM, LRESULT& lResult,
                                         DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_PAINT: {
        if (!::GetUpdateRect(hWnd, nullptr, FALSE)) {
            lResult = 0;
            return TRUE;
        }
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(hWnd, &ps);
        if (!dc) {
            lResult = E_FAIL;
            return TRUE;
        }
        {
            std::lock_guard<std::mutex> guard(canvasLock_);
            if (canvas_)
                ::BitBlt(dc, 0, 0, width_, height_, canvas_, 0, 0, SRCCOPY);
        }
        ::EndPaint(hWnd, &ps);
        lResult = 0;
        return TRUE;
    }
    case WM_DESTROY:
        Stop();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
