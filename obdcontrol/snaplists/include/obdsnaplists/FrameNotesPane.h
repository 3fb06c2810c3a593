// CFrameNotesPane: the floating "Frame Notes" tool window (dialog 383) in
// which the technician writes the note of the recorded frame a data view
// frame shows: a yellow note edit, a label naming the frame and a push-pin
// "Keep visible for this sample". The frame creates it, shows it with a
// frame's note, reads the note back and is told (1195) when the user closed
// it.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvcom/UniqueHandle.h"

#include "obdcore/TriggerSettings.h"

namespace obdcontrol {

class CFrameNotesPane : public kvatl::CDialogImpl {
public:
    static constexpr int kMinWidth = 270;
    static constexpr int kMinHeight = 110;
    static constexpr int kPinSize = 20;

    CFrameNotesPane();
    ~CFrameNotesPane() override;
    CFrameNotesPane(const CFrameNotesPane&) = delete;
    CFrameNotesPane& operator=(const CFrameNotesPane&) = delete;

    void SetOwner(HWND owner) { m_owner = owner; }
    // Shows the note and the label; a note with text opens at its rectangle
    // (at least 270 x 110), one without text centred on the owner.
    void Show(const CFrameNote& note, const wchar_t* label);
    // FALSE (note untouched) while hidden; else the whole text, the pin's
    // state and the pane's screen rectangle.
    BOOL CollectNote(CFrameNote& note) const;
    // Visible and not in the middle of reporting its close.
    BOOL IsShown() const;
    void Hide();
    void Destroy();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog(HWND hWnd);
    void LayoutControls();
    void Paint(HWND hWnd);
    void UpdatePinIcon();
    void CentreOnOwner();
    void OnClose();

    HWND m_owner = nullptr;
    HWND m_pin = nullptr;
    HWND m_tooltip = nullptr;
    kvcom::unique_hicon m_pinUp;
    kvcom::unique_hicon m_pinDown;
    kvcom::unique_hbrush m_brush;
    BOOL m_closing = FALSE;
};

} // namespace obdcontrol
