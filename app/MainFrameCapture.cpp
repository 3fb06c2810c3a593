// The road of a captured record: from the active device's control through
// the Add Record dialog into an event file. Every step that can fail is
// checked; a record that cannot be stored stays in its device view and the
// user is told, and the display and cursor come back on every path.
#include "MainFrame.h"

#include "KelvarinApp.h"
#include "resource.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

#include "DiagnosticContract.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

// The frame's message is the one the dialog answers.
static_assert(WM_KV_DEVICE_DATA_INVALID == CAddRecordDlg::kCancelMessage);

namespace {

constexpr UINT kResetRepairOrder = 102; // WM_COMMAND to the RO viewer page

// The host numbers record kinds 0 to 9; anything else is no kind.
int RecordKindOf(int value) {
    return value >= 0 && value <= 9 ? value : -1;
}

CString FromBstr(const kvcom::unique_bstr& text) {
    return CString(text.c_str());
}

// The notes of the control's record; empty when it has none.
CString ReadNotes(IUnknown* control) {
    kvcom::com_ptr<IDiagnosticInfo> info;
    kvcom::unique_bstr notes;
    if (SUCCEEDED(control->QueryInterface(IID_IDiagnosticInfo, info.put_void())) &&
        SUCCEEDED(info->GedAdaze(notes.put())))
        return FromBstr(notes);
    return CString();
}

HRESULT WriteNotes(IUnknown* control, const CString& text) {
    kvcom::com_ptr<IDiagnosticInfo> info;
    HRESULT hr = control->QueryInterface(IID_IDiagnosticInfo, info.put_void());
    if (FAILED(hr))
        return hr;
    std::wstring wide(static_cast<size_t>(text.GetLength()), L'\0');
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), wide.data(),
                                  static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(n > 0 ? n : 0));
    kvcom::unique_bstr note{std::wstring_view(wide)};
    return info->SedAdaze(note.get());
}

// Freezes a view's display for the life of the holder.
class FrozenDisplay {
public:
    explicit FrozenDisplay(CLiveView* view) : m_view(view) {
        if (m_view)
            m_view->FreezeDisplay();
    }
    ~FrozenDisplay() {
        if (m_view)
            m_view->UnfreezeDisplay();
    }
    FrozenDisplay(const FrozenDisplay&) = delete;
    FrozenDisplay& operator=(const FrozenDisplay&) = delete;

private:
    CLiveView* m_view;
};

} // namespace

void CMainFrame::SetDeviceDataValid(Device device, BOOL valid) {
    m_devices[device].dataValid = valid;
    if (!valid && m_nActiveViewKind == device + 1 && m_dlgAddRecord.m_hWnd)
        m_dlgAddRecord.SendMessage(WM_KV_DEVICE_DATA_INVALID);
}

BOOL CMainFrame::IsActiveDeviceDataValid() const {
    if (m_nActiveViewKind < ViewGas || m_nActiveViewKind > ViewS2)
        return FALSE;
    return m_devices[m_nActiveViewKind - 1].dataValid;
}

void CMainFrame::OnUpdateDataCapture(CCmdUI* ui) {
    ui->Enable(IsActiveDeviceDataValid());
}

void CMainFrame::ReportCaptureProblem(UINT textId, HRESULT hr) {
    CString text;
    text.LoadString(textId);
    if (FAILED(hr)) {
        CString code;
        code.Format("\n\n(Error 0x%08lX)", static_cast<unsigned long>(hr));
        text += code;
    }
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

void CMainFrame::OnDataCapture() {
    static const int kOrigins[] = {0, 2, 1, 5, 6, 7, 1}; // kinds 1 to 7
    if (!IsActiveDeviceDataValid())
        return;
    CWaitCursor wait;
    if (m_nActiveViewKind == ViewGenericOBD) {
        auto* view = DeviceView<CLiveGenericOBDView>(GenericOBD);
        FrozenDisplay frozen(view);
        IUnknown* control = view ? view->GetControlUnknown() : nullptr;
        if (!control) {
            ReportCaptureProblem(IDS_CAPTURE_NO_RECORD);
            return;
        }
        if (!FillAddRecordAndStore(control, 6, RecordKindOf(view->GetRecordDataType())))
            return;
        DATE stamp = 0;
        if (ReadTimeStamp(control, stamp))
            AddOBDIIHistoryEntry(view, stamp);
        return;
    }
    auto device = static_cast<Device>(m_nActiveViewKind - 1);
    CaptureFromView(device, kOrigins[m_nActiveViewKind - 1]);
}

BOOL CMainFrame::CaptureFromView(Device device, int origin) {
    if (!m_devices[device].dataValid)
        return FALSE;
    auto* view = DeviceView<CLiveView>(device);
    IUnknown* control = view ? view->GetControlUnknown() : nullptr;
    if (!control) {
        ReportCaptureProblem(IDS_CAPTURE_NO_RECORD);
        return FALSE;
    }
    return FillAddRecordAndStore(control, origin, RecordKindOf(view->GetRecordDataType()));
}

BOOL CMainFrame::CaptureGasAnalyzerRecord() {
    CWaitCursor wait;
    return CaptureFromView(Gas, 0);
}

BOOL CMainFrame::CaptureScanToolRecord() {
    CWaitCursor wait;
    return CaptureFromView(ScanTool, 1);
}

void CMainFrame::CaptureGenericOBDRecord() {
    if (!m_devices[GenericOBD].dataValid)
        return;
    auto* view = DeviceView<CLiveGenericOBDView>(GenericOBD);
    IUnknown* control = view ? view->GetControlUnknown() : nullptr;
    if (!control || !FillAddRecordAndStore(control, 6, RecordKindOf(view->GetRecordDataType())))
        return;
    DATE stamp = 0;
    if (ReadTimeStamp(control, stamp))
        AddOBDIIHistoryEntry(view, stamp);
}

BOOL CMainFrame::CaptureImageRecord(IUnknown* control) {
    return control && FillAddRecordAndStore(control, 4, RecordKindOf(8));
}

BOOL CMainFrame::ReadTimeStamp(IUnknown* control, DATE& stamp) {
    kvcom::com_ptr<IDiagnosticResult> result;
    HRESULT hr = control->QueryInterface(IID_IDiagnosticResult, result.put_void());
    if (SUCCEEDED(hr))
        hr = result->GetTimeStamp(&stamp);
    if (FAILED(hr)) {
        ReportCaptureProblem(IDS_CAPTURE_NO_TIMESTAMP, hr);
        return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::FillAddRecordAndStore(IUnknown* control, int origin, int recordKind) {
    if (!control)
        return FALSE;
    DATE stamp = 0;
    if (!ReadTimeStamp(control, stamp))
        return FALSE;
    kvcom::com_ptr<IDiagnosticResult> result;
    control->QueryInterface(IID_IDiagnosticResult, result.put_void());
    kvcom::unique_bstr type, equipment, maker;
    // The texts are shown only; a control that has none shows them empty.
    result->GetRecordType(type.put());
    result->GetEquipmentID(equipment.put());
    result->GetEquipmentMfg(maker.put());
    // One dialog for every capture: everything it shows is set anew.
    m_dlgAddRecord.SetCaption(CString());
    m_dlgAddRecord.SetMultiRecordMode(false);
    m_dlgAddRecord.SetOfferSaveImages(false);
    m_dlgAddRecord.SetRecordType(FromBstr(type));
    m_dlgAddRecord.SetRecordKind(recordKind);
    m_dlgAddRecord.SetOrigin(JoinWithSpace(FromBstr(equipment), FromBstr(maker)));
    m_dlgAddRecord.SetOriginKind(origin);
    m_dlgAddRecord.SetTimestamp(COleDateTime(stamp));
    m_dlgAddRecord.SedAdaze(ReadNotes(control));
    m_dlgAddRecord.SetActiveDocument(GetTargetDocument());
    if (m_dlgAddRecord.DoModal() != IDOK)
        return FALSE;
    CWaitCursor wait;
    CKelvarinDocArchDoc* doc = m_dlgAddRecord.GetChosenDocument();
    return StoreRecordInEventFile(control, m_dlgAddRecord.GedAdaze(), doc);
}

CKelvarinDocArchDoc* CMainFrame::OpenNewEventFile() {
    CMultiDocTemplate* tmpl = m_pApp ? m_pApp->GetEventFileTemplate() : nullptr;
    return tmpl ? dynamic_cast<CKelvarinDocArchDoc*>(tmpl->OpenDocumentFile(nullptr, TRUE))
                : nullptr;
}

CKelvarinDocArchDoc* CMainFrame::NewCaptureDocument() {
    CKelvarinDocArchDoc* doc = OpenNewEventFile();
    if (!doc) {
        ReportCaptureProblem(IDS_CAPTURE_NO_NEW_FILE);
        return nullptr;
    }
    CROViewerPageTab* page = doc->GetROViewerPage();
    if (page && page->m_hWnd)
        ::SendMessage(page->m_hWnd, WM_COMMAND, kResetRepairOrder, 0);
    RefreshUserBarFromRepairOrder();
    return doc;
}

BOOL CMainFrame::AddRecordToDocument(IUnknown* control, const CString& notes,
                                     CKelvarinDocArchDoc* doc) {
    HRESULT hr = WriteNotes(control, notes);
    if (FAILED(hr)) {
        ReportCaptureProblem(IDS_CAPTURE_NOT_ADDED, hr);
        return FALSE;
    }
    m_pLastCaptureDocument = doc;
    CDiagnosticsPage* page = doc->GetDiagnosticsPage();
    if (!page || !page->AddRecordFromControl(control)) {
        ReportCaptureProblem(IDS_CAPTURE_NOT_ADDED);
        return FALSE; // the notes stay with the control's record
    }
    return TRUE;
}

BOOL CMainFrame::AddCapturedRecord(IUnknown* control, const CString& notes,
                                   CKelvarinDocArchDoc* doc) {
    if (!control)
        return FALSE;
    if (!doc)
        doc = NewCaptureDocument();
    return doc && AddRecordToDocument(control, notes, doc);
}

BOOL CMainFrame::StoreRecordInEventFile(IUnknown* control, const CString& notes,
                                        CKelvarinDocArchDoc*& doc) {
    if (!control)
        return FALSE;
    const bool created = doc == nullptr;
    if (created) {
        doc = NewCaptureDocument();
        if (!doc)
            return FALSE;
    }
    if (!AddRecordToDocument(control, notes, doc))
        return FALSE;
    WriteNotes(control, CString());
    if (created)
        if (CView* view = doc->GetKelvarinView())
            view->PostMessage(WM_KV_RECORD_STORED);
    return TRUE;
}

void CMainFrame::AddOBDIIHistoryEntry(CLiveGenericOBDView* view, DATE stamp) {
    if (!m_pLastCaptureDocument || !view)
        return;
    COBDIIHistoryEntry entry;
    int protocol = 0, ecuIdType = 0, baudRate = 0;
    if (!view->GetProtocolInfo(&protocol, &ecuIdType, &entry.m_bFastInit, &baudRate))
        return;
    entry.m_dwProtocolID = static_cast<DWORD>(protocol);
    entry.m_dwECUIDType = static_cast<DWORD>(ecuIdType);
    entry.m_dwBaudRate = static_cast<DWORD>(baudRate);
    entry.m_strVIN = view->GetVIN();
    CROViewerPageTab* page = m_pLastCaptureDocument->GetROViewerPage();
    if (page) {
        for (int i = 0; i < 3; ++i)
            entry.m_strVehicleDescription += page->GetSectionItemText(0, i) + " ";
        entry.m_strCustomerDescription =
            page->GetSectionItemText(1, 1) + " " + page->GetSectionItemText(1, 0);
        entry.m_strVehicleDescription.TrimRight();
        entry.m_strCustomerDescription.TrimLeft();
        entry.m_strCustomerDescription.TrimRight();
    }
    if (!entry.HasVIN() && !entry.HasDescription())
        return;
    entry.m_dTimestamp = stamp;
    m_pSettings->LookupOBDIIHistory(entry);
    view->ApplyDeviceSettings();
}
