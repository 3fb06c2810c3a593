// The file name box of the system's explorer-style file dialog: the name
// combo box (cmb13) of the current dialogs, the edit box (edt1) of older
// ones.
#pragma once

#include <windows.h>
#include <dlgs.h>

inline HWND FileNameBoxOf(HWND explorer) {
    HWND box = ::GetDlgItem(explorer, cmb13);
    return box ? box : ::GetDlgItem(explorer, edt1);
}
