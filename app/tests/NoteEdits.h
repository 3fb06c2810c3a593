// The note control's edit (201) as the program shows it: in the notes pane
// of the diagnostics tab (1130) or in a memo dialog (1141); typed into as a
// keyboard would and read back across the process boundary.
#pragma once

#include "KelvarinProcess.h"

#include <windows.h>

#include <string>

namespace kvtest {

inline constexpr int kNoteEditId = 201;
inline constexpr int kNotesPaneId = 1130;
inline constexpr int kMemoNoteId = 1141;

struct NoteEditSearch {
    int hostId;
    HWND found;
};

inline BOOL CALLBACK FindNoteEdit(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<NoteEditSearch*>(p);
    if (::GetDlgCtrlID(w) != s->hostId)
        return TRUE;
    s->found = DescendantOfClass(w, "Edit", kNoteEditId);
    return s->found ? FALSE : TRUE;
}

// The note edit inside the first descendant of `top` with child id `hostId`.
inline HWND NoteEditIn(HWND top, int hostId) {
    NoteEditSearch search{hostId, nullptr};
    ::EnumChildWindows(top, FindNoteEdit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::string NoteEditText(HWND edit) {
    char text[4096] = {};
    DWORD_PTR got = 0;
    ::SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 5000, &got);
    return text;
}

inline bool NoteEditReadOnly(HWND edit) {
    return (::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
}

// Replaces the whole text as a user would: select all, then type (an empty
// text deletes the selection).
inline bool TypeIntoNote(HWND edit, const std::string& text) {
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 5000, &answer))
        return false;
    if (text.empty())
        return ::SendMessageTimeoutA(edit, WM_CHAR, VK_BACK, 1, SMTO_ABORTIFHUNG, 5000, &answer) !=
               0;
    for (char c : text)
        if (!::SendMessageTimeoutA(edit, WM_CHAR, static_cast<unsigned char>(c), 1,
                                   SMTO_ABORTIFHUNG, 5000, &answer))
            return false;
    return true;
}

} // namespace kvtest
