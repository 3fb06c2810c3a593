// Plays a GIF from the control's resources in a bitmap static it takes over:
// each frame of an animated GIF is decoded on its own and composed on an
// off-screen canvas by a worker thread that honours the frames' delays and
// disposal; other pictures (a one-image GIF, a bitmap, a JPEG) are shown
// still. The thread is always ended before the canvas goes.
#pragma once

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace obdcontrol {

class CGifAnimation : public kvatl::CWindowImplRoot {
public:
    CGifAnimation();
    ~CGifAnimation() override;

    // Finds the resource in the control's module and loads it.
    BOOL LoadResource(LPCWSTR name, LPCWSTR type);
    // The block may be freed after the call.
    BOOL Load(HGLOBAL block, DWORD size);
    // Animated: starts the thread (FALSE); still: renders once (TRUE).
    BOOL Play();
    // Ends the thread; the current frame stays for a later Play.
    void Stop();
    void Unload();

    bool IsRunning() const { return m_running.load(); }
    bool HasThread() const { return static_cast<bool>(m_thread); }
    std::size_t FrameCount() const { return m_frames.size(); }
    std::size_t CurrentFrame() const { return m_current.load(); }
    // Frames drawn by the thread since the animation was loaded.
    std::uint32_t FramesDrawn() const { return m_drawn.load(); }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    struct Frame {
        IPicture* picture = nullptr;
        std::int32_t width = 0, height = 0, left = 0, top = 0;
        std::int32_t delay = -1, disposal = 0;
    };
    static unsigned __stdcall ThreadProc(void* self);
    void FrameLoop();
    BOOL PrepareCanvas(std::int32_t width, std::int32_t height);
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void ApplyDisposal(const Frame& frame);
    void SaveArea(const Frame& frame);
    void DeleteSavedArea();
    void DeleteCanvas();
    void Render(IPicture* picture, std::int32_t x, std::int32_t y, std::int32_t cx,
                std::int32_t cy);

    std::int32_t m_width = 0, m_height = 0;
    COLORREF m_background = RGB(255, 255, 255);
    bool m_isGif = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_exit{false};
    bool m_canvasReady = false;
    // Each bitmap is declared before its context: a context goes before the
    // bitmap that was selected in it.
    kvcom::unique_hbitmap m_canvasBitmap;
    kvcom::unique_hdc m_canvas;
    HBITMAP m_canvasOld = nullptr;
    kvcom::unique_hbitmap m_savedBitmap;
    kvcom::unique_hdc m_saved;
    HBITMAP m_savedOld = nullptr;
    kvcom::unique_handle m_thread;
    kvcom::unique_handle m_stopEvent;
    IPicture* m_still = nullptr;
    std::vector<Frame> m_frames;
    std::atomic<std::size_t> m_current{0};
    std::atomic<std::uint32_t> m_drawn{0};
    // Held only while a frame is drawn on the canvas or the canvas copied.
    std::mutex m_canvasLock;
};

} // namespace obdcontrol
