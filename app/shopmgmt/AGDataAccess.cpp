#include "AGDataAccess.h"

#include "ShopMgmt.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"

CAGDataAccess::CAGDataAccess() {
    HRESULT hr = ::CoCreateInstance(CLSID_AshgroveLedgerPlus, nullptr, CLSCTX_ALL,
                                    IID_IAshgroveLedgerPlus, m_server.put_void());
    if (FAILED(hr)) {
        CString format, text;
        format.LoadString(IDS_AG_COM_EXCEPTION);
        text.Format(format, static_cast<unsigned long>(hr));
        GetAppSettings()->ShowMessage(text, MB_OK | MB_ICONERROR);
        return;
    }
    m_connected = TRUE;
}

CAGDataAccess::~CAGDataAccess() = default;

BOOL CAGDataAccess::OpenTechnicianList() {
    // The partner's technician object comes with the shop-management
    // integration; until it is there no list opens and no user changes.
    return m_technicians.get() != nullptr;
}

long CAGDataAccess::GetFirstTechnicianId() {
    return 0;
}

long CAGDataAccess::GetNextTechnicianId() {
    return 0;
}

int CAGDataAccess::GetTechnicianType() {
    return 0;
}

void CAGDataAccess::GetTechnicianLastName(CString& name) {
    name.Empty();
}

void CAGDataAccess::GetTechnicianFirstName(CString& name) {
    name.Empty();
}
