// The snaplist editor (view kind 6). It edits the configuration it is given
// and, when the user leaves it ("Save and Return" or "Cancel"), tells the
// control with the snaplist's id.
#pragma once

#include "PaneWindow.h"
#include "ViewIds.h"

#include "obdshared/CWString.h"

#include <cstdint>

class CSnaplistEditor : public CPaneWindow {
public:
    CSnaplistEditor(HWND owner, CObdController& control)
        : CPaneWindow(IDD_SNAPLIST_EDITOR, owner, control), owner_(owner) {}

    // What it edits: the folder its file lives in and the snaplist's id.
    void SetConfiguration(const CWString& folder, std::int32_t snaplistId) {
        folder_ = folder;
        snaplistId_ = snaplistId;
    }
    const CWString& Folder() const { return folder_; }
    std::int32_t SnaplistId() const { return snaplistId_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    HWND owner_;
    CWString folder_;
    std::int32_t snaplistId_ = 0;
};
