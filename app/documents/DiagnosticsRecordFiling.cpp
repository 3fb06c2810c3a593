// Filing a control's record: the header from the host/control contract, a
// new record item with its stream, and the control saved into that stream.
// A record whose control cannot save is taken out again, so the document
// never keeps a record it could not show later.
#include "DocumentPages.h"

#include "KelvarinDocArchDoc.h"
#include "RecordItemInfo.h"

#include "ViewerControls.h"
#include "areas/kelvarin_ids.h"
#include "../pages/ControlPersistence.h"
#include "../shell/KelvarinSettings.h"
#include "../pages/RecordKinds.h"

#include "DiagnosticContract.h"
#include "kvcom/Bstr.h"

namespace {

constexpr long kImageRecordType = 8;

CString AnsiOf(const kvcom::unique_bstr& text) {
    return CString(text.c_str());
}

} // namespace

HRESULT CDiagnosticsPage::FillRecordInfoFromControl(IUnknown* control, CRecordItemInfo* header) {
    if (!control || !header)
        return E_FAIL;
    kvcom::com_ptr<IDiagnosticResult> result;
    kvcom::com_ptr<IDiagnosticInfo> info;
    if (FAILED(control->QueryInterface(IID_IDiagnosticResult, result.put_void())) ||
        FAILED(control->QueryInterface(IID_IDiagnosticInfo, info.put_void())))
        return E_FAIL;
    long dataType = -1;
    DATE stamp = 0;
    kvcom::unique_bstr progId, description, recordType, equipmentId, equipmentMfg, auxiliary;
    HRESULT hr = info->GetRecordDataType(&dataType);
    if (SUCCEEDED(hr))
        hr = result->GetTimeStamp(&stamp);
    if (SUCCEEDED(hr))
        hr = result->GetProgID(progId.put());
    if (SUCCEEDED(hr))
        hr = result->GetDescription(description.put());
    if (SUCCEEDED(hr))
        hr = result->GetRecordType(recordType.put());
    if (SUCCEEDED(hr))
        hr = result->GetEquipmentID(equipmentId.put());
    if (SUCCEEDED(hr))
        hr = result->GetEquipmentMfg(equipmentMfg.put());
    if (SUCCEEDED(hr))
        hr = result->GetAuxiliaryInfo(auxiliary.put()); // read, not kept
    if (FAILED(hr))
        return hr;
    header->RecordDataType = ToRecordKind(dataType);
    header->Timestamp = COleDateTime(stamp);
    header->RecordType = AnsiOf(recordType);
    header->Description = AnsiOf(description);
    header->EquipmentID = AnsiOf(equipmentId);
    header->EquipmentMfg = AnsiOf(equipmentMfg);
    // Pictures are always shown by the image viewer, whoever made them.
    header->ProgID =
        header->RecordDataType == kImageRecordType ? CString(kImageViewerProgId) : AnsiOf(progId);
    if (CKelvarinSettings* settings = GetAppSettings())
        header->TechnicianName = settings->GetCurrentUserName();
    return S_OK;
}

BOOL CDiagnosticsPage::AddRecordFromControl(IUnknown* control) {
    if (!control || !m_pDocument)
        return FALSE;
    CRecordItemInfo header;
    header.State = kRecordNew;
    if (FAILED(FillRecordInfoFromControl(control, &header)))
        return FALSE;
    kvcom::com_ptr<IStream> stream;
    const int id = m_pDocument->AddRecordItem(header, stream);
    if (id < 0 || !stream)
        return FALSE;
    if (FAILED(SaveControlToStream(control, stream.get()))) {
        AfxMessageBox(IDS_RECORD_SAVE_FAILED, MB_OK | MB_ICONWARNING);
        // An empty record would fail to load every time it is opened.
        stream.reset();
        m_pDocument->DeleteRecordItem(id);
        return FALSE;
    }
    ++m_recordCount;
    if (m_pList)
        m_pList->OnRecordFiled(id, m_pDocument->GetRecords().Find(id));
    return TRUE;
}
