// The value boxes of one paint of a meter view: each box is drawn in a
// memory bitmap of its size and copied onto the target, through one memory
// context and bitmap kept while the boxes keep their size (the boxes of a
// view are all alike), not a new pair per box.
#pragma once

#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <string>

namespace kvlink {

class CValueBoxPainter {
public:
    CValueBoxPainter() = default;
    ~CValueBoxPainter();
    CValueBoxPainter(const CValueBoxPainter&) = delete;
    CValueBoxPainter& operator=(const CValueBoxPainter&) = delete;

    // White box, thin black outline, sunken edge and one centred line of
    // text, copied onto dc at box.
    void Draw(HDC dc, const RECT& box, HFONT font, const std::wstring& text);

private:
    void Release();

    kvcom::unique_hdc m_memory;
    kvcom::unique_hbitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    long m_width = 0, m_height = 0;
};

} // namespace kvlink
