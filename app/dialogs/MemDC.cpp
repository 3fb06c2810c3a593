#include "MemDC.h"

CMemDC::CMemDC(CDC* target) : m_pTarget(target) {
    m_bMemory = target->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER;
    if (!m_bMemory) {
        // Drawing on the printer itself: share its contexts, own nothing.
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        m_bPrinting = target->m_bPrinting;
        return;
    }
    target->GetClipBox(&m_rect);
    HDC memory = ::CreateCompatibleDC(target->m_hDC);
    if (!memory || !m_bitmap.CreateCompatibleBitmap(target->m_hDC, m_rect.right - m_rect.left,
                                                    m_rect.bottom - m_rect.top)) {
        if (memory)
            ::DeleteDC(memory);
        // No memory for the picture: draw directly rather than not at all.
        m_bMemory = false;
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        return;
    }
    Attach(memory);
    m_oldBitmap = ::SelectObject(m_hDC, m_bitmap);
    ::SetWindowOrgEx(m_hDC, m_rect.left, m_rect.top, nullptr);
}

CMemDC::~CMemDC() {
    if (m_bMemory) {
        ::BitBlt(m_pTarget->m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                 m_rect.bottom - m_rect.top, m_hDC, m_rect.left, m_rect.top, SRCCOPY);
        ::SelectObject(m_hDC, m_oldBitmap);
        // The base deletes the memory context it owns; the bitmap goes after.
    } else {
        // Not ours: the base must not delete the target's context.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
