/*
 * Turns the two leaving commands into a message to the owner, posted so that this handler has
 * returned before the owner acts on it.
 */
#include "SnaplistEditor.h"

namespace {
constexpr WPARAM kSaveAndReturn = 212;
constexpr WPARAM kCancel = 215;
} // namespace

BOOL CSnaplistEditor::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && msg == WM_OBD_EDITOR_COMMAND) {
        // Both leave the editor; the control takes it from there.
        if ((wParam == kSaveAndReturn || wParam == kCancel) && owner_)
            ::PostMessageW(owner_, WM_OBD_EDITOR_CLOSED, static_cast<WPARAM>(snaplistId_), 0);
        // Other editor commands, too, end here as handled with no effect.
        lResult = 0;
        return TRUE;
    }
    return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}
