// What the parameter dialogs share: an owner-drawn list or combo item of a
// parameter, a list box item's text and data, and an error box of a
// string-table text.
#pragma once

#include <windows.h>

#include <string>

namespace kvlink {

// Selected: navy with white text; otherwise white with black text. A greyed
// item (a parameter that cannot be chosen) is grey on white whatever its state.
void DrawParameterItem(const DRAWITEMSTRUCT& item, bool greyed);

struct ListItem {
    std::wstring Text;
    LPARAM Data = 0;
};
ListItem ReadListItem(HWND list, int index);
// Adds (or, at >= 0, inserts) an item with its data; its index.
int PutListItem(HWND list, const ListItem& item, int at = -1);

// An error box over the dialog, of a text whose %d takes `number`.
void ShowErrorBox(HWND owner, UINT textId, int number = 0);

// The owner to centre a dialog over: none when hidden or minimised.
HWND CentringOwner(HWND dialog);

} // namespace kvlink
