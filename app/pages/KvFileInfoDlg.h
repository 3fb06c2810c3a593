// The page of repair-order facts that the open dialog shows for an event or
// snapshot file, in place of a picture preview.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CPropertySheet.h"

class CSectionTextImporter;

class CKvFileInfoDlg : public CPropertyPage {
public:
    CKvFileInfoDlg();
    // A child of parent, hidden until shown.
    BOOL CreatePage(CWnd* parent);
    // The four texts of the importer (vehicle, customer, repair order, symptoms).
    void ShowDocumentInfo(const CSectionTextImporter& importer);
};
