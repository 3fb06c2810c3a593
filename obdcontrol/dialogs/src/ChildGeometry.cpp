/*
 * Writes a list of strings into a multi-line edit and checks an edit for text.
 */
#include "ChildGeometry.h"

#include <string>

namespace obdcontrol {

void SetEditLines(HWND edit, const CWString* lines, int count) {
    std::wstring text;
    // A null lines array leaves the edit empty, whatever count says.
    for (int i = 0; lines && i < count; ++i) {
        text += lines[i];
        text += L"\r\n";
    }
    ::SetWindowTextW(edit, text.c_str());
    const LRESULT lineCount = ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    ::SendMessageW(edit, EM_LINESCROLL, 0, lineCount);
}

bool EditHoldsText(HWND edit) {
    wchar_t text[260] = {};
    return edit && ::GetWindowTextW(edit, text, 260) > 0;
}

} // namespace obdcontrol
