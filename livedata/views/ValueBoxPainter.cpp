/*
 * Draws a framed value text through a memory bitmap, so that the box appears in one copy. The
 * bitmap is kept between calls and made anew only when the box size changes.
 */
#include "ValueBoxPainter.h"

#include "MeterViewBase.h"

#include "kvlink/LinkGdi.h"

namespace kvlink {

CValueBoxPainter::~CValueBoxPainter() {
    Release();
}

void CValueBoxPainter::Release() {
    // The bitmap must be out of the context before it is deleted.
    if (m_memory && m_oldBitmap)
        ::SelectObject(m_memory.get(), m_oldBitmap);
    m_oldBitmap = nullptr;
    m_bitmap.reset();
    m_memory.reset();
    m_width = m_height = 0;
}

void CValueBoxPainter::Draw(HDC dc, const RECT& box, HFONT font, const std::wstring& text) {
    const long w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0)
        return;
    if (!m_memory || w != m_width || h != m_height) {
        Release();
        m_memory.reset(::CreateCompatibleDC(dc));
        m_bitmap.reset(::CreateCompatibleBitmap(dc, w, h));
        // Release clears the half-made state, so the next Draw tries again.
        if (!m_memory || !m_bitmap) {
            Release();
            return;
        }
        m_oldBitmap = ::SelectObject(m_memory.get(), m_bitmap.get());
        m_width = w;
        m_height = h;
    }
    const RECT local{0, 0, w, h};
    DrawValueBoxFrame(m_memory.get(), local);
    DrawCentredLine(m_memory.get(), local, font, text, RGB(0, 0, 0));
    BlitMemoryDC(box, m_memory.get(), dc);
}

} // namespace kvlink
