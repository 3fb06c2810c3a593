#include "SetupOptionsUrlList.h"

#include "PathFunctions.h"
#include "SetupOptionPage.h"
#include "SetupOptionsUrlEdit.h"

#include "kvui/CFileDialog.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

struct MenuDestroyer {
    void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
using MenuHolder = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

} // namespace

CSetupOptionsUrlList::CSetupOptionsUrlList() {
    MapMessage(WM_LBUTTONDBLCLK, &CSetupOptionsUrlList::OnDoubleClick);
    MapMessage(WM_KEYDOWN, &CSetupOptionsUrlList::OnKeyDown);
    MapMessage(WM_RBUTTONDOWN, &CSetupOptionsUrlList::OnRightButton);
}

void CSetupOptionsUrlList::Changed() {
    if (m_pPage)
        m_pPage->SetModified();
}

void CSetupOptionsUrlList::BeginEdit(int row) {
    CSetupOptionsUrlEdit::Begin(this, row);
}

LRESULT CSetupOptionsUrlList::OnDoubleClick(WPARAM, LPARAM) {
    LRESULT r = Default();
    int sel = GetCurSel();
    if (sel != LB_ERR) {
        BeginEdit(sel);
        Changed();
    }
    return r;
}

LRESULT CSetupOptionsUrlList::OnKeyDown(WPARAM key, LPARAM) {
    LRESULT r = Default();
    if (key == VK_DELETE) {
        int sel = GetCurSel();
        if (sel != LB_ERR) {
            DeleteString(static_cast<UINT>(sel));
            if (GetCount() > 0)
                SetCurSel(sel > 0 ? sel - 1 : 0);
            Changed();
        }
    }
    return r;
}

std::vector<UINT> CSetupOptionsUrlList::MenuCommands() const {
    int n = GetCount();
    std::vector<UINT> items;
    if (n == 0)
        items.push_back(InsertBefore); // "Insert New"
    else if (n < kMaxRows)
        items.insert(items.end(), {InsertBefore, InsertAfter, InsertLast});
    if (n > 1)
        items.insert(items.end(), {0, MoveUp, MoveDown});
    if (n >= 1)
        items.insert(items.end(), {0, Edit, Browse, 0, Delete});
    return items;
}

LRESULT CSetupOptionsUrlList::OnRightButton(WPARAM, LPARAM) {
    if (GetCount() > 0 && GetCurSel() == LB_ERR)
        return 0;
    static const char* const names[] = {"",        "Insert Before", "Insert After", "Insert Last",
                                        "Move Up", "Move Down",     "Edit",         "Browse",
                                        "Delete"};
    MenuHolder menu(::CreatePopupMenu());
    if (!menu)
        return 0;
    for (UINT id : MenuCommands()) {
        if (id == 0)
            ::AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
        else
            ::AppendMenuA(menu.get(), MF_STRING, id,
                          (id == InsertBefore && GetCount() == 0) ? "Insert New" : names[id]);
    }
    POINT p;
    ::GetCursorPos(&p);
    UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, m_hWnd, nullptr));
    menu.reset();
    if (chosen)
        RunCommand(chosen);
    return 0;
}

void CSetupOptionsUrlList::RunCommand(UINT command) {
    int n = GetCount();
    int r = GetCurSel();
    if (r == LB_ERR)
        r = 0;
    switch (command) {
    case InsertBefore:
    case InsertAfter:
    case InsertLast:
        if (n >= kMaxRows)
            return;
        if (command == InsertAfter && n > 0)
            r = r + 1;
        else if (command == InsertLast)
            r = n;
        InsertString(r, "");
        SetCurSel(r);
        BeginEdit(r);
        break;
    case MoveUp:
    case MoveDown: {
        if (n == 0)
            return;
        CString text;
        GetText(r, text);
        DeleteString(static_cast<UINT>(r));
        int to = command == MoveUp ? std::max(r - 1, 0) : std::min(r + 1, GetCount());
        InsertString(to, text);
        SetCurSel(to);
        break;
    }
    case Edit:
        BeginEdit(r);
        break;
    case Browse: {
        if (n == 0)
            return;
        CString current, chosen;
        GetText(r, current);
        if (m_browse(FileExists(current) ? current : CString(), chosen)) {
            DeleteString(static_cast<UINT>(r));
            InsertString(r, chosen);
        }
        SetCurSel(r);
        break;
    }
    case Delete:
        if (n == 0)
            return;
        DeleteString(static_cast<UINT>(r));
        SetCurSel(std::max(r - 1, 0));
        break;
    default:
        return;
    }
    Changed();
}

bool CSetupOptionsUrlList::BrowseForFile(const CString& start, CString& chosen) {
    CFileDialog dlg(TRUE, nullptr, start.IsEmpty() ? nullptr : static_cast<LPCSTR>(start),
                    // The program loads DLLs later: its current folder stays put.
                    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                    "All Files (*.*)|*.*|HTML (.htm;.html)|*.htm;*.html||");
    if (dlg.DoModal() != IDOK)
        return false;
    chosen = dlg.GetPathName();
    return true;
}
