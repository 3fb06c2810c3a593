/*
 * Loads a picture, splits an animated GIF into one picture per frame and draws on an off-screen
 * canvas that WM_PAINT copies to the window. Load has to succeed before Play, which needs the
 * canvas it prepares. A still picture is drawn on the caller's thread, while several frames are
 * drawn, timed and disposed of by a worker thread. m_canvasLock keeps that thread and painting
 * apart, and Unload stops the thread before it frees the pictures.
 */
#include "GifAnimation.h"

#include "GifBlocks.h"

#include "kvatlwin/Module.h"

#include <process.h>

#include <cstring>

namespace obdcontrol {

namespace {

// Returns a picture the caller must release, or null. The bytes are copied, because the stream
// needs a movable global block of its own; the source may go after the call.
IPicture* PictureFromBytes(const void* bytes, std::size_t size) {
    kvcom::unique_hglobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block)
        return nullptr;
    void* p = ::GlobalLock(block.get());
    if (!p)
        return nullptr;
    std::memcpy(p, bytes, size);
    ::GlobalUnlock(block.get());
    IStream* stream = nullptr;
    // If this fails the block still belongs to unique_hglobal, which frees it; only a created
    // stream takes it over.
    if (FAILED(::CreateStreamOnHGlobal(block.get(), TRUE, &stream)))
        return nullptr;
    // The stream frees the block when it is released.
    (void)block.release();
    IPicture* picture = nullptr;
    if (FAILED(::OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&picture))))
        picture = nullptr;
    stream->Release();
    return picture;
}

} // namespace

// A manual-reset event stays set until Stop resets it, so a signal given before the thread starts
// to wait is not lost.
CGifAnimation::CGifAnimation() : m_stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CGifAnimation::~CGifAnimation() {
    Unload();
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
    // Load expects a block it can lock with GlobalLock, which resource memory is not, so the bytes
    // are copied into one.
    kvcom::unique_hglobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block)
        return FALSE;
    void* p = ::GlobalLock(block.get());
    if (!p)
        return FALSE;
    std::memcpy(p, bytes, size);
    ::GlobalUnlock(block.get());
    return Load(block.get(), size);
}

// Ends and frees whatever was loaded before. The block stays the caller's and is locked only while
// it is read; the pictures are made from copies.
BOOL CGifAnimation::Load(HGLOBAL block, DWORD size) {
    Unload();
    const auto* data = static_cast<const std::uint8_t*>(::GlobalLock(block));
    if (!data)
        return FALSE;
    CGifBlocks gif(data, size);
    // Unlocks the block whether or not the picture loads, so data must not be used after this
    // call.
    auto loadStill = [&]() -> BOOL {
        m_still = PictureFromBytes(data, size);
        ::GlobalUnlock(block);
        return m_still != nullptr;
    };
    if (!gif.IsGif()) {
        if (!loadStill())
            return FALSE;
        OLE_XSIZE_HIMETRIC hmWidth = 0;
        OLE_YSIZE_HIMETRIC hmHeight = 0;
        m_still->get_Width(&hmWidth);
        m_still->get_Height(&hmHeight);
        HDC dc = ::GetDC(m_hWnd);
        // Picture sizes come in hundredths of a millimetre, 2540 to the inch: 1270 at 96 dots per
        // inch gives 48 pixels.
        m_width = ::MulDiv(hmWidth, dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96, 2540);
        m_height = ::MulDiv(hmHeight, dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96, 2540);
        if (dc)
            ::ReleaseDC(m_hWnd, dc);
        return PrepareCanvas(m_width, m_height);
    }
    m_isGif = true;
    m_width = gif.ScreenWidth();
    m_height = gif.ScreenHeight();
    const int images = gif.CountImages();
    if (images == 0) {
        ::GlobalUnlock(block);
        return FALSE;
    }
    // A GIF with one image needs no thread and is loaded whole as a still picture.
    if (images == 1) {
        if (!loadStill())
            return FALSE;
        return PrepareCanvas(m_width, m_height);
    }
    for (GifFrameBytes& bytes : gif.Frames()) {
        IPicture* picture = PictureFromBytes(bytes.gif.data(), bytes.gif.size());
        if (!picture)
            continue; // a frame that cannot be decoded is left out
        m_frames.push_back(Frame{picture, bytes.width, bytes.height, bytes.left, bytes.top,
                                 bytes.delay, bytes.disposal});
    }
    ::GlobalUnlock(block);
    if (m_frames.empty())
        return FALSE;
    return PrepareCanvas(m_width, m_height);
}

BOOL CGifAnimation::PrepareCanvas(std::int32_t width, std::int32_t height) {
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    // Without a window this is the screen's device context, so a picture can be loaded before the
    // window exists.
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return FALSE;
    std::lock_guard<std::mutex> guard(m_canvasLock);
    m_canvas.reset(::CreateCompatibleDC(dc));
    // Made to match the window's context; a fresh memory context holds a monochrome bitmap and
    // would give a canvas without colour.
    m_canvasBitmap.reset(m_canvas ? ::CreateCompatibleBitmap(dc, width, height) : nullptr);
    ::ReleaseDC(m_hWnd, dc);
    if (!m_canvas || !m_canvasBitmap) {
        m_canvasBitmap.reset();
        m_canvas.reset();
        return FALSE;
    }
    // The former bitmap is kept because a bitmap cannot be deleted while it is selected;
    // DeleteCanvas selects the old one back first.
    m_canvasOld = static_cast<HBITMAP>(::SelectObject(m_canvas.get(), m_canvasBitmap.get()));
    m_background = ::GetSysColor(COLOR_BTNFACE);
    RECT all{0, 0, width, height};
    ::FillRect(m_canvas.get(), &all, ::GetSysColorBrush(COLOR_MENU));
    m_canvasReady = true;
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
        std::lock_guard<std::mutex> guard(m_canvasLock);
        // The source runs from hmHeight with a negative height, since picture coordinates grow
        // upwards; otherwise the image would be upside down.
        drawn = m_canvas && SUCCEEDED(picture->Render(m_canvas.get(), x, y, cx, cy, 0, hmHeight,
                                                      hmWidth, -hmHeight, nullptr));
    }
    if (drawn && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Returns TRUE when a still picture was passed to Render at once. For an animation the result is
// FALSE, as the drawing is left to the thread; a second call while m_thread is held starts no
// other.
BOOL CGifAnimation::Play() {
    if (!m_canvasReady)
        return FALSE;
    if (m_isGif && m_frames.size() > 1) {
        if (m_thread)
            return FALSE;
        m_exit = false;
        // Created suspended so that m_thread holds the handle before the thread runs.
        const std::uintptr_t handle = ::_beginthreadex(nullptr, 0, &CGifAnimation::ThreadProc, this,
                                                       CREATE_SUSPENDED, nullptr);
        if (handle) {
            m_thread.reset(reinterpret_cast<HANDLE>(handle));
            ::ResumeThread(m_thread.get());
        }
        return FALSE;
    }
    if (!m_still)
        return FALSE;
    Render(m_still, 0, 0, m_width, m_height);
    return TRUE;
}

unsigned __stdcall CGifAnimation::ThreadProc(void* self) {
    auto* me = static_cast<CGifAnimation*>(self);
    me->m_running = true;
    me->FrameLoop();
    me->m_running = false;
    return 0;
}

void CGifAnimation::FillRect(std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height) {
    std::lock_guard<std::mutex> guard(m_canvasLock);
    if (!m_canvas)
        return;
    kvcom::unique_hbrush brush(::CreateSolidBrush(m_background));
    RECT rc{left, top, left + width, top + height};
    ::FillRect(m_canvas.get(), &rc, brush.get());
}

// The caller holds m_canvasLock. The mutex is not recursive, so locking it here as well would hang
// the thread.
void CGifAnimation::DeleteSavedArea() {
    if (m_saved)
        ::SelectObject(m_saved.get(), m_savedOld);
    m_saved.reset();
    m_savedBitmap.reset();
    m_savedOld = nullptr;
}

// Copies the canvas under a frame before that frame is drawn, for ApplyDisposal to put back. If
// the copy cannot be made, nothing is restored later.
void CGifAnimation::SaveArea(const Frame& f) {
    std::lock_guard<std::mutex> guard(m_canvasLock);
    DeleteSavedArea();
    if (!m_canvas)
        return;
    m_saved.reset(::CreateCompatibleDC(m_canvas.get()));
    m_savedBitmap.reset(m_saved ? ::CreateCompatibleBitmap(m_canvas.get(), f.width, f.height)
                                : nullptr);
    if (!m_savedBitmap) {
        DeleteSavedArea();
        return;
    }
    m_savedOld = static_cast<HBITMAP>(::SelectObject(m_saved.get(), m_savedBitmap.get()));
    ::BitBlt(m_saved.get(), 0, 0, f.width, f.height, m_canvas.get(), f.left, f.top, SRCCOPY);
}

// Removes a frame after its time as its GIF disposal code asks: 2 fills its area with the
// background colour, 3 puts back what SaveArea kept, and with other codes the frame stays on the
// canvas.
void CGifAnimation::ApplyDisposal(const Frame& f) {
    if (f.disposal == 2) {
        FillRect(f.left, f.top, f.width, f.height);
    } else if (f.disposal == 3) {
        std::lock_guard<std::mutex> guard(m_canvasLock);
        if (m_saved && m_canvas)
            ::BitBlt(m_canvas.get(), f.left, f.top, f.width, f.height, m_saved.get(), 0, 0,
                     SRCCOPY);
        DeleteSavedArea();
    }
}

void CGifAnimation::FrameLoop() {
    // After Stop and a new Play, m_current still names the frame left on the canvas, so its
    // disposal is made up for before drawing goes on.
    if (m_current < m_frames.size())
        ApplyDisposal(m_frames[m_current]);
    while (!m_exit) {
        const Frame& f = m_frames[m_current];
        if (f.picture) {
            if (f.disposal == 3)
                SaveArea(f);
            Render(f.picture, f.left, f.top, f.width, f.height);
            ++m_drawn;
        }
        if (m_exit)
            return;
        // Waiting on the stop event instead of sleeping lets Stop end even a long frame delay at
        // once.
        const DWORD wait = CGifBlocks::FrameWaitMs(f.delay);
        ::WaitForSingleObject(m_stopEvent.get(), wait);
        if (m_exit)
            return;
        ApplyDisposal(f);
        // With three frames, index 2 is the last: the next index is 0 and the canvas is cleared,
        // so that each round starts on an empty background.
        if (m_current + 1 >= m_frames.size()) {
            m_current = 0;
            FillRect(0, 0, m_width, m_height);
        } else {
            ++m_current;
        }
    }
}

void CGifAnimation::Stop() {
    m_running = false;
    // Set before the event, because the woken thread looks at this flag to decide whether to
    // leave.
    m_exit = true;
    if (m_stopEvent)
        ::SetEvent(m_stopEvent.get());
    if (m_thread) {
        // Without a limit: the thread only draws and waits on the stop event,
        // and a thread left running would draw on a canvas about to go.
        ::WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
    }
    // Reset only after the thread has ended; an event left set would make every frame wait of the
    // next Play return immediately.
    if (m_stopEvent)
        ::ResetEvent(m_stopEvent.get());
    m_exit = false;
}

void CGifAnimation::DeleteCanvas() {
    std::lock_guard<std::mutex> guard(m_canvasLock);
    DeleteSavedArea();
    if (m_canvas)
        ::SelectObject(m_canvas.get(), m_canvasOld);
    m_canvas.reset();
    m_canvasBitmap.reset();
    m_canvasOld = nullptr;
    m_canvasReady = false;
}

// The thread is stopped first, as it uses the frames' pictures and the canvas freed below. Going
// back to frame 0 lets the next Load start afresh, and calling this with nothing loaded does no
// harm.
void CGifAnimation::Unload() {
    Stop();
    if (m_still)
        m_still->Release();
    m_still = nullptr;
    for (Frame& f : m_frames)
        if (f.picture)
            f.picture->Release();
    m_frames.clear();
    DeleteCanvas();
    m_width = m_height = 0;
    m_isGif = false;
    m_current = 0;
    m_drawn = 0;
    m_background = RGB(255, 255, 255);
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
            // Held during the copy so the thread cannot draw on the canvas meanwhile.
            std::lock_guard<std::mutex> guard(m_canvasLock);
            if (m_canvas)
                ::BitBlt(dc, 0, 0, m_width, m_height, m_canvas.get(), 0, 0, SRCCOPY);
        }
        ::EndPaint(hWnd, &ps);
        lResult = 0;
        return TRUE;
    }
    case WM_DESTROY:
        // The thread must not outlive the window it invalidates; pictures and canvas stay until
        // Unload.
        Stop();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
