#include "DialogControls.h"

#include "kvui/CDialog.h"

#include <string>

KvuiDialogControls::KvuiDialogControls() = default;
KvuiDialogControls::~KvuiDialogControls() = default;

namespace {

// List and combo box strings from DLGINIT, stored as narrow text with its zero.
void ApplyListData(HWND dlg, const kvui::DlgInitEntry& e) {
    HWND item = ::GetDlgItem(dlg, e.id);
    if (!item || e.data.empty())
        return;
    std::string text(reinterpret_cast<const char*>(e.data.data()), e.data.size());
    text.resize(strnlen(text.c_str(), text.size()));
    switch (e.msg) {
    case CB_ADDSTRING:
    case LB_ADDSTRING:
        ::SendMessageA(item, e.msg, 0, reinterpret_cast<LPARAM>(text.c_str()));
        break;
    default:
        break;
    }
}

} // namespace

void KvuiDialogControls::Initialise(CDialog* dlg) {
    for (const kvui::DlgInitEntry& e : dlgInit)
        ApplyListData(dlg->m_hWnd, e);
}

COleControlSite* KvuiDialogControls::Find(int) const {
    return nullptr;
}
IUnknown* KvuiDialogControls::Unknown(int) const {
    return nullptr;
}
