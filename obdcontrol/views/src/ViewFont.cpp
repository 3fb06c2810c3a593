#include "ViewFont.h"

namespace obdcontrol {

HFONT CreateCaptionFont(bool underline) {
    LOGFONTW lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
    lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    ::lstrcpynW(lf.lfFaceName, L"Verdana", LF_FACESIZE);
    return ::CreateFontIndirectW(&lf);
}

HFONT CCaptionFont::Get() {
    if (!m_font)
        m_font.reset(CreateCaptionFont());
    return m_font.get();
}

void CCaptionFont::Delete() {
    m_font.reset();
}

} // namespace obdcontrol
