/*
 * Paints owner-drawn rows of list and combo boxes and carries rows between list boxes. The drawing
 * fetches each row's text from the control itself, so the control must store its strings.
 * ReadListItem and PutListItem work as a pair: a row's text and data are read into a ListItem and
 * then put into another list or place. Two small helpers serve dialogs, and nothing is kept
 * between calls.
 */
#include "ParameterListItem.h"

#include "LinkControllerIds.h"

#include "kvlink/RecordTypes.h"

#include <cwchar>
#include <vector>

namespace kvlink {

// Greyed wins over selected: such a row keeps the white background and grey text even while the
// control reports it as selected.
void DrawParameterItem(const DRAWITEMSTRUCT& item, bool greyed) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0 && !greyed;
    HDC dc = item.hDC;
    const COLORREF back = selected ? RGB(0, 0, 128) : RGB(255, 255, 255);
    const COLORREF fore = selected ? RGB(255, 255, 255)
                          : greyed ? RGB(128, 128, 128)
                                   : RGB(0, 0, 0);
    HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(dc, &item.rcItem, brush);
    ::DeleteObject(brush);
    // An item id of -1 means the control is empty. Only the background and, if needed, the focus
    // frame are drawn then.
    if (item.itemID != static_cast<UINT>(-1)) {
        const bool combo = item.CtlType == ODT_COMBOBOX;
        // The two control classes use different message numbers for the same request, so the pair
        // is chosen by control type.
        const UINT lengthMsg = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
        const UINT textMsg = combo ? CB_GETLBTEXT : LB_GETTEXT;
        const LRESULT length = ::SendMessageW(item.hwndItem, lengthMsg, item.itemID, 0);
        // Zero is an empty text and a negative value the control's error code; neither leaves
        // anything to draw.
        if (length > 0) {
            std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
            ::SendMessageW(item.hwndItem, textMsg, item.itemID,
                           reinterpret_cast<LPARAM>(text.data()));
            RECT r = item.rcItem;
            r.left += 2;
            // The device context belongs to the control, so its background mode and text colour
            // are put back after drawing.
            const int mode = ::SetBkMode(dc, TRANSPARENT);
            const COLORREF before = ::SetTextColor(dc, fore);
            ::DrawTextW(dc, text.data(), -1, &r,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
            ::SetTextColor(dc, before);
            ::SetBkMode(dc, mode);
        }
    }
    // Drawn last, because the background fill would otherwise cover the frame.
    if (item.itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &item.rcItem);
}

// For an index the list does not have, Text stays empty and Data holds LB_ERR, which is -1.
ListItem ReadListItem(HWND list, int index) {
    ListItem out;
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length > 0) {
        std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
        ::SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        out.Text = text.data();
    }
    out.Data = ::SendMessageW(list, LB_GETITEMDATA, index, 0);
    return out;
}

// A negative position uses LB_ADDSTRING, which may sort the row in, so the data is attached at the
// returned index. Position 2 inserts before the present row 2. A negative return means the row was
// not added.
int PutListItem(HWND list, const ListItem& item, int at) {
    const LRESULT index =
        at < 0 ? ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text.c_str()))
               : ::SendMessageW(list, LB_INSERTSTRING, at,
                                reinterpret_cast<LPARAM>(item.Text.c_str()));
    if (index >= 0)
        ::SendMessageW(list, LB_SETITEMDATA, index, item.Data);
    return static_cast<int>(index);
}

void ShowErrorBox(HWND owner, UINT textId, int number) {
    std::wstring text = RecordText(textId);
    // Only the first %d is replaced. Plain replacement instead of formatting means a text without
    // it, or with other percent signs, is shown unchanged.
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(number));
    ::MessageBoxW(owner, text.c_str(), RecordText(IDS_ERROR).c_str(), MB_OK | MB_ICONERROR);
}

// Null when there is no owner or it is hidden or minimized, since its position is then no use for
// centring.
HWND CentringOwner(HWND dialog) {
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    return owner && ::IsWindowVisible(owner) && !::IsIconic(owner) ? owner : nullptr;
}

} // namespace kvlink
