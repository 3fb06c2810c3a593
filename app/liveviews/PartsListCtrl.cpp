#include "PartsListCtrl.h"

#include "kvcom/UniqueHandle.h"

#include <cstring>

namespace {

constexpr char kNoTextToPaste[] = "No text to paste!";

// Closes the clipboard however the copy or paste ends.
struct OpenClipboardScope {
    explicit OpenClipboardScope(HWND owner) : open(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open)
            ::CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool open;
};

} // namespace

int CPartsListCtrl::GetSelectedItems(CUIntArray& items) const {
    items.RemoveAll();
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        items.Add(static_cast<UINT>(i));
    return GetItemCount();
}

void CPartsListCtrl::DeleteItems(const CUIntArray& items) {
    for (INT_PTR i = items.GetSize() - 1; i >= 0; --i)
        DeleteItem(static_cast<int>(items[i]));
}

int CPartsListCtrl::SplitText(const CString& text, const CString& separator, CStringArray& pieces) {
    int count = 0;
    int start = 0;
    if (!separator.IsEmpty())
        for (int at = text.Find(separator, start); at >= 0; at = text.Find(separator, start)) {
            pieces.Add(text.Mid(start, at - start));
            ++count;
            start = at + separator.GetLength();
        }
    pieces.Add(text.Mid(start));
    return count + 1;
}

BOOL CPartsListCtrl::CopySelection(BOOL cut) {
    CUIntArray selected;
    if (GetSelectedItems(selected) == 0)
        return FALSE;
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 0;
    CString text;
    for (INT_PTR row = 0; row < selected.GetSize(); ++row) {
        if (row > 0)
            text += "\r\n";
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += "\t";
            text += GetItemText(static_cast<int>(selected[row]), column);
        }
    }
    {
        OpenClipboardScope clipboard(m_hWnd);
        if (!clipboard.open)
            return FALSE;
        ::EmptyClipboard();
        const size_t size = static_cast<size_t>(text.GetLength()) + 1;
        kvcom::unique_hglobal memory(::GlobalAlloc(GMEM_MOVEABLE, size));
        void* data = memory ? ::GlobalLock(memory.get()) : nullptr;
        if (!data)
            return FALSE;
        std::memcpy(data, static_cast<LPCSTR>(text), size);
        ::GlobalUnlock(memory.get());
        // The clipboard owns the memory once it took it.
        if (!::SetClipboardData(CF_TEXT, memory.get()))
            return FALSE;
        static_cast<void>(memory.release());
    }
    if (cut)
        DeleteItems(selected);
    return TRUE;
}

BOOL CPartsListCtrl::Paste(BOOL replaceSelection) {
    if (!::IsClipboardFormatAvailable(CF_TEXT)) {
        AfxMessageBox(kNoTextToPaste, MB_OK);
        return FALSE;
    }
    if (replaceSelection) {
        CUIntArray selected;
        GetSelectedItems(selected);
        DeleteItems(selected);
    }
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return FALSE;
    const int columns = header->GetItemCount();
    CString text;
    {
        OpenClipboardScope clipboard(m_hWnd);
        if (!clipboard.open)
            return FALSE;
        HANDLE handle = ::GetClipboardData(CF_TEXT);
        const char* data = handle ? static_cast<const char*>(::GlobalLock(handle)) : nullptr;
        if (data) {
            // Bounded by the memory block: a text without its zero ends there.
            const SIZE_T size = ::GlobalSize(handle);
            text = CString(data, static_cast<int>(strnlen(data, size)));
            ::GlobalUnlock(handle);
        }
    }
    CStringArray lines;
    SplitText(text, "\r\n", lines);
    for (INT_PTR line = 0; line < lines.GetSize(); ++line) {
        CStringArray cells;
        SplitText(lines[line], "\t", cells);
        const int item = InsertItem(static_cast<int>(line), cells[0]);
        if (item < 0)
            continue;
        for (INT_PTR cell = 1; cell < cells.GetSize(); ++cell) {
            if (cell < columns)
                SetItemText(item, static_cast<int>(cell), cells[cell]);
            else if (columns > 0)
                SetItemText(item, columns - 1, GetItemText(item, columns - 1) + cells[cell]);
        }
    }
    return TRUE;
}

BOOL CPartsListCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        GetSelectedCount() > 0)
        CopySelection(FALSE);
    return CListCtrl::PreTranslateMessage(msg);
}
