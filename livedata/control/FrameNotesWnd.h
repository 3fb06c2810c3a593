// The "Frame Notes" window (dialog 256): a light yellow tool window that
// shows and edits the note of a recorded frame, with a keep-visible button
// that makes the note open by itself at that frame. Closing it tells the
// control (message 1047), which stores the edited note.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvatlwin/GdiHolder.h"

#include "kvlink/Elements.h"

namespace kvlink {

class CFrameNotesWnd : public kvatl::CDialogImpl {
public:
    static constexpr COLORREF kBackground = RGB(255, 255, 128);
    static constexpr int kMinWidth = 270, kMinHeight = 110;
    static constexpr UINT kNoteClosed = 1047;

    CFrameNotesWnd();
    ~CFrameNotesWnd() override;
    // Made hidden; `owner` receives 1047 and is what the window centres on.
    HWND Create(HWND owner);
    void SetOwnerWindow(HWND owner) { m_owner = owner; }

    // A note with text takes its rectangle, at least 270 x 110 pixels; one
    // without keeps the window's size, centred over the owner.
    void Show(const CSampleNote& note, const std::wstring& caption);
    bool IsShown() const;
    void Hide();
    // Only while shown: the edited text, the keep-visible flag and the
    // window's rectangle; false otherwise.
    bool ReadBack(CSampleNote& note) const;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void Layout();
    void Paint(HDC dc);
    void ShowKeepVisible(bool on);
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    HWND m_owner = nullptr;
    kvatl::unique_hbrush m_brush;
    HWND m_keepVisible = nullptr;
    HWND m_tooltip = nullptr;
    bool m_closing = false;
};

} // namespace kvlink
