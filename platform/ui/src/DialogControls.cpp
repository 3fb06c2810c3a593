/*
 * Finishes a dialog once its window exists, from the two lists in KvuiDialogControls, which must
 * be filled beforehand. Initialise sends the DLGINIT strings to their list and combo boxes, then
 * creates a site for each ActiveX control and notes the ones that fail. Find and Unknown later get
 * from a dialog item's id to its site and its interface.
 */
#include "DialogControls.h"

#include "kvui/CDialog.h"
#include "kvui/COleControlSite.h"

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
    // Cuts at the first zero, or keeps all the bytes if there is none; strnlen never looks past
    // the data.
    text.resize(strnlen(text.c_str(), text.size()));
    switch (e.msg) {
    case CB_ADDSTRING:
    case LB_ADDSTRING:
        ::SendMessageA(item, e.msg, 0, reinterpret_cast<LPARAM>(text.c_str()));
        break;
    // Other entries, such as the stored state of ActiveX controls, are not list strings;
    // Initialise picks those up itself.
    default:
        break;
    }
}

} // namespace

void KvuiDialogControls::Initialise(CDialog* dlg) {
    for (const kvui::DlgInitEntry& e : dlgInit)
        ApplyListData(dlg->m_hWnd, e);
    // The template's ActiveX controls, each with its persisted state.
    for (const kvui::TemplateControl& c : activeX) {
        // A copy, since MapDialogRect overwrites it with pixels and the stored dialog units must
        // stay as they are.
        RECT r = c.dialogUnits;
        ::MapDialogRect(dlg->m_hWnd, &r);
        // Stays null for a control without stored state, which is then created with no data and
        // size 0. If several entries match, the last one counts.
        const kvui::DlgInitEntry* state = nullptr;
        for (const kvui::DlgInitEntry& e : dlgInit)
            if (e.id == c.id && e.msg == kvui::kDlgInitLoadFromStream)
                state = &e;
        HRESULT why = S_OK;
        COleControlSite* site = COleControlSite::Create(
            c.classText.c_str(), c.style, r, dlg, static_cast<UINT>(c.id),
            state ? state->data.data() : nullptr,
            state ? static_cast<ULONG>(state->data.size()) : 0, nullptr, &why);
        // One control that can't be made doesn't stop the others; its id and reason are kept for
        // later.
        if (!site)
            failures.push_back({c.id, why});
    }
}

COleControlSite* KvuiDialogControls::Find(HWND dlg, int id) const {
    return COleControlSite::FromHandle(::GetDlgItem(dlg, id));
}

IUnknown* KvuiDialogControls::Unknown(HWND dlg, int id) const {
    COleControlSite* site = Find(dlg, id);
    return site ? site->GetControlUnknown() : nullptr;
}
