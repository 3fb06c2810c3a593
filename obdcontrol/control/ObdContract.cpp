// The host/control contract's COM faces; CContractFace answers them.
#include "ObdController.h"

namespace obdcontrol {

// ---- IDiagnosticResult -----------------------------------------------------

STDMETHODIMP CObdController::GetProgID(BSTR* value) {
    // The COM methods here hold no state: they pass their arguments to m_contract unchanged and
    // return its HRESULT as it is, so a change in behaviour belongs there.
    return m_contract.GetProgID(value);
}
STDMETHODIMP CObdController::GetDescription(BSTR* value) {
    return m_contract.GetDescription(value);
}
STDMETHODIMP CObdController::GetTimeStamp(DATE* value) {
    return m_contract.GetTimeStamp(value);
}
STDMETHODIMP CObdController::GetRecordType(BSTR* value) {
    return m_contract.GetRecordType(value);
}
STDMETHODIMP CObdController::GetEquipmentID(BSTR* value) {
    return m_contract.GetEquipmentID(value);
}
STDMETHODIMP CObdController::GetEquipmentMfg(BSTR* value) {
    return m_contract.GetEquipmentMfg(value);
}
STDMETHODIMP CObdController::GetReserved(BSTR*) {
    // Reports that the method is not implemented and leaves the caller's pointer untouched, so
    // there is no string to read or free.
    return E_NOTIMPL;
}
STDMETHODIMP CObdController::GetAuxiliaryInfo(BSTR* value) {
    return m_contract.GetAuxiliaryInfo(value);
}

// ---- IDiagnosticInfo -------------------------------------------------------

STDMETHODIMP CObdController::GedAdaze(BSTR* note) {
    // Reads the record's note; SedAdaze below sets it through the same m_contract.
    return m_contract.GetNote(note);
}
STDMETHODIMP CObdController::SedAdaze(BSTR note) {
    return m_contract.SetNote(note);
}
STDMETHODIMP CObdController::GetRecordDataType(long* type) {
    return m_contract.GetRecordDataType(type);
}
STDMETHODIMP CObdController::SetRecordDataType(long type) {
    return m_contract.SetRecordDataType(type);
}

// ---- IDiagnosticPrint ------------------------------------------------------

STDMETHODIMP CObdController::PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top,
                                       long right, long bottom, short* morePages,
                                       long* bottomReached) {
    // The output pointers, morePages and bottomReached, go straight through as well, so m_contract
    // is what fills them.
    return m_contract.PrintPage(dc, page, reserved, left, top, right, bottom, morePages,
                                bottomReached);
}
STDMETHODIMP CObdController::BeginPrint() {
    return m_contract.BeginPrint();
}
STDMETHODIMP CObdController::EndPrint() {
    return m_contract.EndPrint();
}

// ---- IDiagnosticExport -----------------------------------------------------

STDMETHODIMP CObdController::GetExportFormats(VARIANT* formats) {
    return m_contract.GetExportFormats(formats);
}
STDMETHODIMP CObdController::Export(long format, VARIANT* data) {
    return m_contract.Export(format, data);
}

// ---- IVerticalToolbar ------------------------------------------------------

STDMETHODIMP CObdController::GetState(long* state) {
    return m_contract.GetState(state);
}
STDMETHODIMP CObdController::SetState(long state) {
    // A state set through this method raises no host event; OnToolbarCommand is the path that
    // does.
    return m_contract.SetState(state);
}

void CObdController::OnToolbarCommand(long state) {
    // An unchanged state ends here, so the host hears of real changes only and repeating the same
    // command raises no second event.
    if (state == m_contract.ToolbarState())
        return;
    // The state is stored before the event goes out, so a host that calls GetState while handling
    // it is answered from the new state.
    m_contract.SetState(state);
    m_hostEvents.ToolbarStateChanged(state);
}

} // namespace obdcontrol
