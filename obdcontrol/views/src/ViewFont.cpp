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
    if (!font_)
        font_ = CreateCaptionFont();
    return font_;
}

void CCaptionFont::Delete() {
    if (font_)
        ::DeleteObject(font_);
    font_ = nullptr;
}

} // namespace obdcontrol
