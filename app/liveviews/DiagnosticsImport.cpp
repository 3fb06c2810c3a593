#include "DiagnosticsImport.h"

#include "DataImporter.h"

#include "LiveViewsFrame.h"
#include "../documents/AddRecordDlg.h"
#include "areas/kelvarin_ids.h"
#include "CustomFileDialog.h"
#include "../pages/RecordKinds.h"
#include "../shell/TextFunctions.h"

#include "DiagnosticContract.h"
#include "kvcom/Bstr.h"

#include <commdlg.h>

namespace {

ILiveViewsFrame* MainFrameOf() {
    return dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd());
}

} // namespace

BOOL CDiagnosticsImport::ImportFromFile() {
    CString filter;
    filter.LoadString(IDS_IMPORT_FILTER);
    CCustomFileDialog dialog(TRUE, TRUE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, nullptr, 1,
                             nullptr, m_page);
    if (dialog.DoModal() != IDOK) {
        if (::CommDlgExtendedError() != 0)
            AfxMessageBox(IDS_COMMON_DIALOG_ERROR, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CDataImporter& importer = dialog.GetDataImporter();
    // The dialog's last selection is normally the chosen file: its importer
    // keeps what the preview found (an image is valid once it was shown).
    const CString path = dialog.GetPathName();
    CImporterBase* chosen = importer.GetSelectedImporter();
    if (!chosen || chosen->m_path.CompareNoCase(path) != 0)
        chosen = importer.SelectImporter(path, dialog.GetFileExt());
    return ImportChosenFile(importer, chosen);
}

BOOL CDiagnosticsImport::ImportChosenFile(CDataImporter& importer, CImporterBase* chosen) {
    if (importer.GetKind() == CDataImporter::KindNone) {
        AfxMessageBox(IDS_FILE_TYPE_NOT_SUPPORTED, MB_OK);
        return FALSE;
    }
    IUnknown* control = chosen && chosen->Import() ? chosen->GetControl(0) : nullptr;
    if (!control) {
        AfxMessageBox(IDS_FILE_CONTENT_INVALID, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return FileControl(control, IDS_ADDREC_IMPORT_CAPTION);
}

BOOL CDiagnosticsImport::FileControl(IUnknown* control, UINT captionId) {
    CAddRecordDlg dlg(m_page);
    if (!control || !FillAndRunAddRecord(control, dlg, captionId))
        return FALSE;
    return FileRecord(control, dlg.GedAdaze(), dlg.GetChosenDocument());
}

BOOL CDiagnosticsImport::FillAndRunAddRecord(IUnknown* control, CAddRecordDlg& dlg,
                                             UINT captionId) {
    kvcom::com_ptr<IDiagnosticResult> result;
    kvcom::com_ptr<IDiagnosticInfo> info;
    if (FAILED(control->QueryInterface(IID_IDiagnosticResult, result.put_void())) ||
        FAILED(control->QueryInterface(IID_IDiagnosticInfo, info.put_void())))
        return FALSE;
    kvcom::unique_bstr type, maker, equipment, notes;
    DATE stamp = 0;
    long dataType = -1;
    // A control that fails here ends the import without a further message.
    if (FAILED(result->GetRecordType(type.put())) || FAILED(result->GetEquipmentMfg(maker.put())) ||
        FAILED(result->GetEquipmentID(equipment.put())) || FAILED(result->GetTimeStamp(&stamp)) ||
        FAILED(info->GetRecordDataType(&dataType)) || FAILED(info->GedAdaze(notes.put())))
        return FALSE;
    dlg.SetRecordType(CString(type.c_str()));
    dlg.SetOrigin(JoinWithSpace(CString(maker.c_str()), CString(equipment.c_str())));
    dlg.SetTimestamp(COleDateTime(stamp));
    CString caption;
    caption.LoadString(captionId);
    dlg.SetCaption(caption);
    dlg.SetRecordKind(ToRecordKind(dataType));
    dlg.SedAdaze(CString(notes.c_str()));
    dlg.SetActiveDocument(TargetDocument());
    return RunAddRecord(dlg) == IDOK;
}

INT_PTR CDiagnosticsImport::RunAddRecord(CAddRecordDlg& dlg) {
    return dlg.DoModal();
}

BOOL CDiagnosticsImport::FileRecord(IUnknown* control, const CString& notes,
                                    CKelvarinDocArchDoc* doc) {
    ILiveViewsFrame* frame = MainFrameOf();
    return frame && frame->AddCapturedRecord(control, notes, doc);
}

CKelvarinDocArchDoc* CDiagnosticsImport::TargetDocument() const {
    ILiveViewsFrame* frame = MainFrameOf();
    return frame ? frame->GetTargetDocument() : nullptr;
}
