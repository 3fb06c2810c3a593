// Setup > J2534: the choice of the pass-thru device the generic OBD view uses.
#include "MainFrame.h"

#include "liveviews/J2534SetupDlg.h"
#include "KelvarinSettings.h"
#include "liveviews/LiveViews.h"
#include "areas/kelvarin_ids.h"

void CMainFrame::OnSetupJ2534() {
    // The device cannot change under a live connection.
    CLiveViewChildFrame* obd = m_devices[GenericOBD].frame;
    if (obd && obd->IsViewConnected())
        return;
    {
        CPassThruVendorList vendors;
        EnumeratePassThruVendors(vendors);
        if (vendors.GetCount() == 0) {
            CString text;
            text.LoadString(IDS_NO_J2534_DEVICES);
            m_pSettings->ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // A device whose library was uninstalled is no longer the selection.
    CPassThruDevice selected;
    if (m_pSettings->GetSelectedPassThruDevice(selected) &&
        ::GetFileAttributesA(selected.m_strFunctionLibrary) == INVALID_FILE_ATTRIBUTES)
        m_pSettings->SetSelectedPassThruDevice("", "", CPassThruDevice::kApi0202);

    CJ2534SetupDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    if (CLiveViewChildFrame* frame = m_devices[GenericOBD].frame)
        frame->ApplyDeviceSettings();
    UpdateDeviceToolbars();
}
