// The report list of the partners' parts-and-labor pages: its selected rows
// go to the clipboard as tab-separated text lines ("\r\n" between rows), and
// such lines from the clipboard come back as new rows at the top.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CListCtrl.h"

class CPartsListCtrl : public CListCtrl {
public:
    // Empties items, appends the index of every selected item in ascending
    // order; returns the number of all items.
    int GetSelectedItems(CUIntArray& items) const;
    // Deletes the items from the last entry to the first, so the remaining
    // indexes stay valid.
    void DeleteItems(const CUIntArray& items);
    // Copies the selected rows (an empty text when none is selected) and,
    // with cut, deletes them. FALSE for an empty list or a clipboard that
    // does not open.
    BOOL CopySelection(BOOL cut);
    // Inserts the clipboard's lines as new items at the top; with replace,
    // the selected items go first. "No text to paste!" without text.
    BOOL Paste(BOOL replaceSelection);
    // Appends the pieces between separators (the last one too, also when
    // empty); returns their number.
    static int SplitText(const CString& text, const CString& separator, CStringArray& pieces);

    // Ctrl+C with a selection copies it before the normal handling.
    BOOL PreTranslateMessage(MSG* msg) override;
};
