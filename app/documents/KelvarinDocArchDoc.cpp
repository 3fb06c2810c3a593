#include "KelvarinDocArchDoc.h"

#include "CustomEvnFileSaveDlg.h"
#include "SelectUserDialog.h"
#include "DocumentsFrame.h"
#include "frame/MainFrameDocumentBar.h"
#include "frame/MainViewLinks.h"
#include "areas/kelvarin_ids.h"
#include "kvui/CFileDialog.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"

namespace {

// The application's main window (not a UI thread's own).
CWnd* ApplicationMainWindow() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

constexpr char kDatabaseEnable[] = "Setup Option Database Enable";
// A year and a model this long together leave no room for the make.
constexpr int kVehicleNameRoom = 48;

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

CString ItemValue(const CROWInfo* section, int index) {
    const CROWItem* item = section ? section->GetItemAt(index) : nullptr;
    return item ? item->Description : CString();
}

CString FileNamePart(const CString& path) {
    int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(cut + 1);
}

bool EndsWithNoCase(const CString& text, const CString& end) {
    return text.GetLength() >= end.GetLength() &&
           text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

} // namespace

CKelvarinDocArchDoc::CKelvarinDocArchDoc() {
    m_diagnostics.SetDocument(this);
    m_roViewer.SetRecords(&m_sections);
}

CKelvarinDocArchDoc::~CKelvarinDocArchDoc() = default;

CView* CKelvarinDocArchDoc::GetKelvarinView() const {
    POSITION pos = GetFirstViewPosition();
    return pos ? GetNextView(pos) : nullptr;
}

CFrameWnd* CKelvarinDocArchDoc::GetFirstFrame() const {
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CFrameWnd* frame = GetNextView(pos)->GetParentFrame())
            return frame;
    return nullptr;
}

BOOL CKelvarinDocArchDoc::OnNewDocument() {
    m_bIsNew = TRUE;
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_defaultTitle = GetTitle();
    return TRUE;
}

BOOL CKelvarinDocArchDoc::OnSaveDocument(LPCTSTR path) {
    SetPathName(path, TRUE);
    UpdateTitle();
    m_bIsNew = FALSE;
    return TRUE;
}

void CKelvarinDocArchDoc::OnCloseDocument() {
    if (auto* frame = dynamic_cast<IDocumentsFrame*>(ApplicationMainWindow()))
        frame->ForgetDocumentFrame(this);
    CDocument::OnCloseDocument();
}

void CKelvarinDocArchDoc::OnFileSave() {
    CommitROViewer();
    CDocument::OnFileSave();
    UpdateTitle();
}

void CKelvarinDocArchDoc::OnFileSaveAs() {
    CommitROViewer();
    CDocument::OnFileSaveAs();
    UpdateTitle();
}

BOOL CKelvarinDocArchDoc::SaveModified() {
    if (!IsModified())
        return TRUE;
    CString name = GetFileTitleFromPath(GetPathName());
    if (name.IsEmpty())
        name = m_defaultTitle;
    if (name.IsEmpty())
        name = Loaded(IDS_EVN_SERVICE_EVENT);
    CString prompt;
    prompt.FormatMessage(AFX_IDP_ASK_TO_SAVE, static_cast<LPCTSTR>(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoSave(GetPathName(), TRUE);
    default:
        return TRUE;
    }
}

BOOL CKelvarinDocArchDoc::DoSave(LPCTSTR path, BOOL replace) {
    CKelvarinSettings* settings = GetAppSettings();
    const bool repairOrderRoad =
        settings && settings->ReadInt(kvreg::kSettings, kDatabaseEnable, 0);
    const UINT titleId = replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY;
    CString name = path ? path : "";
    const bool asked = name.IsEmpty();
    if (asked && !repairOrderRoad) {
        // The document keeps its path until a save under the new name
        // succeeds: a cancelled dialog changes nothing.
        if (replace) {
            name = GetDefaultFileName();
            int bad = name.FindOneOf("#%;/\\");
            if (bad >= 0)
                name = name.Left(bad);
            CString ext;
            if (CDocTemplate* tmpl = GetDocTemplate())
                tmpl->GetDocString(ext, CDocTemplate::filterExt);
            if (!ext.IsEmpty() && name.GetLength() > ext.GetLength() + 1 &&
                !EndsWithNoCase(name, ext))
                name += ext;
        }
        if (!AskPlainSaveName(name, titleId)) {
            m_bSaveFailed = FALSE;
            return FALSE;
        }
    } else if (asked) {
        name = GetFileTitleFromPath(GetPathName());
        if (replace && name.IsEmpty())
            name = GetFileNameFromRONumber();
        if (name.IsEmpty()) {
            AfxMessageBox(IDS_EVN_RO_NUMBER_MISSING, MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        if (!AskRepairOrderSaveName(name, titleId, name.Find('-'))) {
            m_bSaveFailed = FALSE;
            return FALSE;
        }
    }
    const bool existed = FileExists(name);
    {
        CWaitCursor wait;
        if (OnSaveDocument(name)) {
            if (replace)
                SetPathName(name, TRUE);
            return TRUE;
        }
    }
    // Only a file this save made goes away; a file the user chose to
    // overwrite is left as it was.
    if (asked && !existed && FileExists(name))
        ::DeleteFileA(name);
    CString text;
    text.Format(IDS_EVN_SAVE_FAILED, static_cast<LPCSTR>(name));
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    m_bSaveFailed = FALSE;
    return FALSE;
}

BOOL CKelvarinDocArchDoc::AskPlainSaveName(CString& name, UINT titleId) {
    CString filter = Loaded(IDS_EVN_FILTER) + "|*.evn||";
    CFileDialog dialog(FALSE, "evn", name,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                       filter, AfxGetMainWnd());
    CString title = Loaded(titleId), folder;
    dialog.m_ofn.lpstrTitle = title;
    if (CKelvarinSettings* settings = GetAppSettings())
        settings->GetSaveDirectory(folder);
    dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(folder);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.GetPathName();
    return TRUE;
}

BOOL CKelvarinDocArchDoc::AskRepairOrderSaveName(CString& name, UINT titleId, int protectedEnd) {
    CCustomEvnFileSaveDlg dialog(AfxGetMainWnd());
    CString title = Loaded(titleId), folder;
    dialog.m_ofn.lpstrTitle = title;
    lstrcpynA(dialog.m_szFileName, name, MAX_PATH);
    if (CKelvarinSettings* settings = GetAppSettings())
        settings->GetSaveDirectory(folder);
    dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(folder);
    dialog.SetDefExt("evn");
    dialog.SetProtectedRange(0, protectedEnd);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.GetPathName();
    return TRUE;
}

int CKelvarinDocArchDoc::AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream) {
    SetModifiedFlag(TRUE);
    auto item = std::make_unique<CRecordItem>(header);
    item->SetData(stream.get());
    return m_records.Add(std::move(item));
}

bool CKelvarinDocArchDoc::DeleteRecordItem(int id) {
    return m_records.Remove(id);
}

bool CKelvarinDocArchDoc::SetRecordItemDescription(int id, const CString& text) {
    SetModifiedFlag(TRUE);
    return m_records.SetDescription(id, text);
}

bool CKelvarinDocArchDoc::GetRecordItemStream(int id, IStream** stream) {
    CRecordItem* item = m_records.Find(id);
    if (!item || !item->Loaded)
        return false;
    item->GetData(stream);
    return true;
}

bool CKelvarinDocArchDoc::RewindRecordItemStream(int id) {
    CRecordItem* item = m_records.Find(id);
    return item && item->Loaded && item->RewindData();
}

bool CKelvarinDocArchDoc::GetNextRecordItem(int& id, CRecordItemInfo*& header) {
    if (!m_records.HasNext())
        return false;
    CRecordItem* item = nullptr;
    m_records.GetNext(id, item);
    header = item;
    return true;
}

bool CKelvarinDocArchDoc::SetRecordItemState(int id, int state) {
    CRecordLock lock(m_recordMutex);
    CRecordItem* item = m_records.Find(id);
    if (!item)
        return false;
    item->State = state;
    return true;
}

bool CKelvarinDocArchDoc::GetSections(std::vector<CROWInfo*>& sections) {
    for (auto& section : m_sections)
        sections.push_back(section.get());
    return true;
}

CROWInfo* CKelvarinDocArchDoc::FindSection(int type) const {
    for (const auto& section : m_sections)
        if (section->Type == type)
            return section.get();
    return nullptr;
}

bool CKelvarinDocArchDoc::SaveSectionDefaults() {
    CKelvarinSettings* settings = GetAppSettings();
    if (!settings)
        return true;
    for (const auto& section : m_sections) {
        CStringArray names, values;
        for (const auto& item : section->Items) {
            names.Add(item->Name);
            values.Add(item->Description);
        }
        switch (section->Type) {
        case kROWVehicle:
            settings->SetROBrowserVehicleFields(names);
            break;
        case kROWCustomer:
            settings->SetROBrowserCustomerFields(names);
            break;
        case kROWRepairOrder:
            settings->SetROBrowserROInfoFields(names);
            break;
        case kROWSymptoms:
            settings->SetROBrowserSymptomsFields(names);
            break;
        case kROWShopInfo:
            settings->SetROBrowserShopInfo(names, values);
            break;
        case kROWRONotes:
            settings->SetROBrowserNotesFields(names);
            break;
        default:
            break; // the other sections keep no defaults
        }
    }
    return true;
}

bool CKelvarinDocArchDoc::SelectTechnician() {
    // The Technician section wherever the file put it; one without its three
    // fields is left alone.
    CROWInfo* technician = FindSection(kROWTechnician);
    if (!technician || technician->GetItemCount() < 3)
        return false;
    CROWItem* fields[3] = {technician->GetItemAt(0), technician->GetItemAt(1),
                           technician->GetItemAt(2)};
    CString last = fields[0]->Description, first = fields[1]->Description,
            id = fields[2]->Description;
    if (!ChooseTechnician(last, first, id))
        return false;
    if (last == fields[0]->Description && first == fields[1]->Description &&
        id == fields[2]->Description)
        return false;
    fields[0]->Description = last;
    fields[1]->Description = first;
    fields[2]->Description = id;
    return true;
}

BOOL CKelvarinDocArchDoc::ChooseTechnician(CString& lastName, CString& firstName, CString& userId) {
    CSelectUserDialog dialog(AfxGetMainWnd());
    dialog.SetTechnician(lastName, firstName, userId);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    lastName = dialog.GetLastName();
    firstName = dialog.GetFirstName();
    userId = dialog.GetTechNumber();
    return TRUE;
}

CString CKelvarinDocArchDoc::GetCustomerDescription() {
    CROWInfo* customer = FindSection(kROWCustomer);
    CString text;
    if (!customer)
        return text;
    for (const auto& item : customer->Items) {
        if (item->Description.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += " ";
        text += item->Description;
    }
    return text;
}

CString CKelvarinDocArchDoc::GetVehicleDescription() {
    CROWInfo* vehicle = FindSection(kROWVehicle);
    CString text;
    for (int i = 0; vehicle && i < 5; ++i) {
        CString value = ItemValue(vehicle, i);
        if (value.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += " ";
        text += value;
    }
    text.Trim();
    return text;
}

CString CKelvarinDocArchDoc::GetSectionItemValue(int type, const CString& caption) const {
    const CROWInfo* section = FindSection(type);
    if (!section)
        return CString();
    for (const auto& item : section->Items)
        if (item->Name == caption)
            return item->Description;
    return CString();
}

CString CKelvarinDocArchDoc::GetVehicleYearMakeModel() const {
    CString year = GetSectionItemValue(kROWVehicle, Loaded(IDS_KV_FIELD_YEAR));
    CString make = GetSectionItemValue(kROWVehicle, Loaded(IDS_KV_FIELD_MAKE));
    CString model = GetSectionItemValue(kROWVehicle, Loaded(IDS_KV_FIELD_MODEL));
    CString text;
    if (!year.IsEmpty())
        text += year + " ";
    if (!make.IsEmpty())
        text += make + " ";
    return text + model;
}

bool CKelvarinDocArchDoc::GetVehicleFields(CString& year, CString& make, CString& model,
                                           CString& bodyStyle, CString& engine) const {
    const CROWInfo* vehicle = FindSection(kROWVehicle);
    if (!vehicle)
        return false;
    CString* out[] = {&year, &make, &model, &bodyStyle, &engine};
    for (int i = 0; i < 5; ++i)
        if (const CROWItem* item = vehicle->GetItemAt(i))
            *out[i] = item->Description;
    return true;
}

BOOL CKelvarinDocArchDoc::SetVehicleFields(const CString& year, const CString& make,
                                           const CString& model, const CString& bodyStyle,
                                           const CString& engine) {
    CROWInfo* vehicle = FindSection(kROWVehicle);
    if (!vehicle)
        return FALSE;
    const CString* in[] = {&year, &make, &model, &bodyStyle, &engine};
    for (int i = 0; i < 5; ++i)
        if (CROWItem* item = vehicle->GetItemAt(i))
            item->Description = *in[i];
    return TRUE;
}

void CKelvarinDocArchDoc::UpdateTitle() {
    CString title = FileNamePart(GetPathName());
    if (title.IsEmpty())
        title = GetVehicleYearMakeModel();
    if (title.IsEmpty())
        return;
    SetTitle(title);
    if (auto* frame = dynamic_cast<IMainViewFrame*>(ApplicationMainWindow()))
        if (CDocumentBar* bar = frame->GetDocumentBar())
            bar->SetCurrentDocumentTitle(title);
}

CString CKelvarinDocArchDoc::GetDefaultFileName() const {
    CString name = GetTitle();
    int slash = name.ReverseFind('\\');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    int dot = name.Find('.');
    if (dot >= 0)
        name = name.Left(dot);
    return name + GetVehicleYearMakeModel();
}

CString CKelvarinDocArchDoc::GetFileNameFromRONumber() const {
    CString ro, vehicle, customer;
    for (const auto& section : m_sections) {
        if (section->Type == kROWRepairOrder) {
            ro = ItemValue(section.get(), 0);
            if (ro.IsEmpty())
                return CString();
        } else if (section->Type == kROWVehicle) {
            CString year = MakeSafeFileName(ItemValue(section.get(), 0), "_", TRUE);
            CString make = MakeSafeFileName(ItemValue(section.get(), 1), "_", TRUE);
            CString model = MakeSafeFileName(ItemValue(section.get(), 2), "_", TRUE);
            vehicle.Empty();
            if (!year.IsEmpty())
                vehicle += year + " ";
            if (year.GetLength() + model.GetLength() < kVehicleNameRoom)
                vehicle += make + " ";
            if (!model.IsEmpty())
                vehicle += model;
            vehicle.Trim();
        } else if (section->Type == kROWCustomer) {
            CString first = ItemValue(section.get(), 0);
            if (!first.IsEmpty())
                customer = first;
        }
    }
    return ro + "-" + vehicle + "-" + MakeSafeFileName(customer, "_", TRUE);
}
