#include "ErrorMessage.h"

#include "AnalyzerDialogs.h"
#include "AnalyzerMessages.h"

namespace kvanalyzer {

namespace {

UINT IconStyle(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return MB_ICONERROR;
    case MessageIcon::Warning:
        return MB_ICONWARNING;
    case MessageIcon::Information:
        return MB_ICONINFORMATION;
    default:
        return 0;
    }
}

} // namespace

int ShowErrorMessage(HWND owner, UINT textId, UINT captionId, std::uint32_t code) {
    // The texts are cut at 255 characters as the boxes always showed them.
    std::wstring text = AnalyzerText(textId).substr(0, 255);
    const std::wstring caption = AnalyzerText(captionId).substr(0, 255);
    text = WithResultCode(text, code);
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(),
                         MB_OK | IconStyle(MessageIconFor(static_cast<int>(captionId), code)));
}

} // namespace kvanalyzer
