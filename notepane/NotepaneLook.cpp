#include "NotepaneLook.h"

#include "kvcom/UniqueHandle.h"

namespace notepane {
namespace {

struct SharedLook {
    long instances = 0;
    kvcom::unique_hbrush brush;
    kvcom::unique_hfont textFont;
    kvcom::unique_hfont printFont;
};

SharedLook& Look() {
    static SharedLook look;
    return look;
}

} // namespace

COLORREF GetNotepaneBackColor() {
    return RGB(255, 255, 206);
}

COLORREF GetNotepaneTextColor() {
    return RGB(0, 0, 0);
}

void FillNotepaneFont(LOGFONTA& font) {
    font = LOGFONTA{};
    font.lfHeight = -13;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_CHARACTER_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynA(font.lfFaceName, "Verdana", LF_FACESIZE);
}

void FillNotepaneTextFont(LOGFONTA& font) {
    FillNotepaneFont(font);
    font.lfWeight = FW_NORMAL;
}

void NotepaneLook::AddInstance() {
    SharedLook& look = Look();
    if (look.instances++ > 0)
        return;
    look.brush.reset(::CreateSolidBrush(GetNotepaneBackColor()));
    LOGFONTA font;
    FillNotepaneTextFont(font);
    look.textFont.reset(::CreateFontIndirectA(&font));
    font.lfHeight *= 20;
    look.printFont.reset(::CreateFontIndirectA(&font));
}

void NotepaneLook::ReleaseInstance() {
    SharedLook& look = Look();
    if (look.instances == 0 || --look.instances > 0)
        return;
    look.brush.reset();
    look.textFont.reset();
    look.printFont.reset();
}

HBRUSH NotepaneLook::BackBrush() {
    return Look().brush.get();
}

HFONT NotepaneLook::TextFont() {
    return Look().textFont.get();
}

HFONT NotepaneLook::PrintFont() {
    return Look().printFont.get();
}

} // namespace notepane
