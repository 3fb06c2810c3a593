// Flicker-free painting: drawing goes to an off-screen bitmap of the target's
// clip box, in the target's coordinates, and reaches the target in one copy
// when the object goes. On a printer everything is drawn directly.
#pragma once

#include "kvui/CDC.h"
#include "kvui/Gdi.h"

class CMemDC : public CDC {
public:
    explicit CMemDC(CDC* target);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    bool IsMemory() const { return m_bMemory; }
    const RECT& GetClipRect() const { return m_rect; }

private:
    CDC* m_pTarget;
    bool m_bMemory = false;
    RECT m_rect{};
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
