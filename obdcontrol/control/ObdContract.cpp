// The host/control contract's COM faces; CContractFace answers them.
#include "ObdController.h"

namespace obdcontrol {

// ---- IDiagnosticResult -----------------------------------------------------

STDMETHODIMP CObdController::GetProgID(BSTR* value) {
    return contract_.GetProgID(value);
}
STDMETHODIMP CObdController::GetDescription(BSTR* value) {
    return contract_.GetDescription(value);
}
STDMETHODIMP CObdController::GetTimeStamp(DATE* value) {
    return contract_.GetTimeStamp(value);
}
STDMETHODIMP CObdController::GetRecordType(BSTR* value) {
    return contract_.GetRecordType(value);
}
STDMETHODIMP CObdController::GetEquipmentID(BSTR* value) {
    return contract_.GetEquipmentID(value);
}
STDMETHODIMP CObdController::GetEquipmentMfg(BSTR* value) {
    return contract_.GetEquipmentMfg(value);
}
STDMETHODIMP CObdController::GetReserved(BSTR*) {
    return E_NOTIMPL;
}
STDMETHODIMP CObdController::GetAuxiliaryInfo(BSTR* value) {
    return contract_.GetAuxiliaryInfo(value);
}

// ---- IDiagnosticInfo -------------------------------------------------------

STDMETHODIMP CObdController::GedAdaze(BSTR* note) {
    return contract_.GetNote(note);
}
STDMETHODIMP CObdController::SedAdaze(BSTR note) {
    return contract_.SetNote(note);
}
STDMETHODIMP CObdController::GetRecordDataType(long* type) {
    return contract_.GetRecordDataType(type);
}
STDMETHODIMP CObdController::SetRecordDataType(long type) {
    return contract_.SetRecordDataType(type);
}

// ---- IDiagnosticPrint ------------------------------------------------------

STDMETHODIMP CObdController::PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top,
                                       long right, long bottom, short* morePages,
                                       long* bottomReached) {
    return contract_.PrintPage(dc, page, reserved, left, top, right, bottom, morePages,
                               bottomReached);
}
STDMETHODIMP CObdController::BeginPrint() {
    return contract_.BeginPrint();
}
STDMETHODIMP CObdController::EndPrint() {
    return contract_.EndPrint();
}

// ---- IDiagnosticExport -----------------------------------------------------

STDMETHODIMP CObdController::GetExportFormats(VARIANT* formats) {
    return contract_.GetExportFormats(formats);
}
STDMETHODIMP CObdController::Export(long format, VARIANT* data) {
    return contract_.Export(format, data);
}

// ---- IVerticalToolbar ------------------------------------------------------

STDMETHODIMP CObdController::GetState(long* state) {
    return contract_.GetState(state);
}
STDMETHODIMP CObdController::SetState(long state) {
    return contract_.SetState(state);
}

void CObdController::OnToolbarCommand(long state) {
    if (state == contract_.ToolbarState())
        return;
    contract_.SetState(state);
    FireToolbarStateChanged(state);
}

} // namespace obdcontrol
