// What a dialog makes from its template beyond the dialog manager's work:
// DLGINIT data for list and combo boxes, and the ActiveX controls.
#pragma once

#include "DialogTemplate.h"

#include <unknwn.h>

#include <memory>
#include <vector>

class CDialog;
class COleControlSite;

struct KvuiDialogControls {
    KvuiDialogControls();
    ~KvuiDialogControls();

    // At WM_INITDIALOG, before the program's OnInitDialog.
    void Initialise(CDialog* dlg);
    COleControlSite* Find(HWND dlg, int id) const;
    IUnknown* Unknown(HWND dlg, int id) const;

    std::vector<kvui::TemplateControl> activeX;
    std::vector<kvui::DlgInitEntry> dlgInit;
    // ActiveX controls that could not be made (id, reason).
    std::vector<std::pair<int, HRESULT>> failures;
};
