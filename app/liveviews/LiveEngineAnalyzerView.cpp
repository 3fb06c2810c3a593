/*
 * Hosts the engine analyzer control and turns each bitmap series it uploads into event file
 * records or files on disk. OnBitmapUploadBegin clears the series state, OnBitmapUploadComplete
 * handles one image at a time, and OnAllUploadsComplete tells the user how the saving went.
 * Answers that hold for the whole series are kept in members, so later images can pass without a
 * question. The host exists from a successful CreateDeviceControl until OnDestroy, and the methods
 * that use it test for it first.
 */
#include "LiveEngineAnalyzerView.h"

#include "LiveViewsFrame.h"
#include "ComponentCallError.h"
#include "DeviceSetupDialogs.h"
#include "EngineAnalyzerHost.h"
#include "EngineImagePath.h"
#include "FileReplaceConfirmDlg.h"
#include "ImagesSavedDlg.h"
#include "areas/kelvarin_ids.h"

#include "documents/AddRecordDlg.h"
#include "style/BitmapFunctions.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/TextFunctions.h"

#include "DiagnosticContract.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"

#include <vector>

namespace {

constexpr int kDefaultRecordDataType = 8;
constexpr int kConnectedState = 2;
// The Add Record dialog's pictures: an image record from the engine analyzer.
constexpr int kImageRecordKind = 8, kEngineOrigin = 2;

CString FromBstr(const kvcom::unique_bstr& text) {
    return CString(text.c_str());
}

void Warn(const CString& text, UINT icon = MB_ICONEXCLAMATION) {
    AfxMessageBox(text, MB_OK | icon);
}

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The casts give the variadic Format plain string pointers. A text with a single placeholder
// simply leaves the empty b unused.
CString Formatted(UINT id, const CString& a, const CString& b = CString()) {
    CString text;
    text.Format(id, static_cast<LPCSTR>(a), static_cast<LPCSTR>(b));
    return text;
}

// The existing file's last write in the user's local date and time; empty
// for an invalid date.
CString LocalWriteTime(const FILETIME& written) {
    FILETIME local{};
    SYSTEMTIME when{};
    if (!::FileTimeToLocalFileTime(&written, &local) || !::FileTimeToSystemTime(&local, &when))
        return CString();
    char date[128] = {}, time[128] = {};
    if (!::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, date, 128) ||
        !::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &when, nullptr, time, 128))
        return CString();
    return CString(date) + " " + time;
}

} // namespace

CLiveEngineAnalyzerChildFrame::CLiveEngineAnalyzerChildFrame()
    : CLiveDeviceChildFrame(IDC_LIVE_ENGINE_VIEW) {}

CLiveEngineAnalyzerView::CLiveEngineAnalyzerView() : CLiveView(IDD_LIVE_ENGINE_ANALYZER) {
    MapMessage(WM_HELP, &CLiveEngineAnalyzerView::OnHelp);
}

CLiveEngineAnalyzerView::~CLiveEngineAnalyzerView() = default;

ILiveViewsFrame* CLiveEngineAnalyzerView::MainFrame() const {
    // The view's own pointer wins; without it the parent frame's is used. The result can be null,
    // so callers test it.
    if (m_pMainFrame)
        return m_pMainFrame;
    auto* frame = dynamic_cast<CLiveViewChildFrame*>(GetParentFrame());
    return frame ? frame->m_pMainFrame : nullptr;
}

IUnknown* CLiveEngineAnalyzerView::GetControlUnknown() const {
    return m_host ? m_host->GetControlUnknown() : nullptr;
}

int CLiveEngineAnalyzerView::GetRecordDataType() const {
    return m_host ? m_host->GetRecordDataType() : kDefaultRecordDataType;
}

int CLiveEngineAnalyzerView::CreateDeviceControl() {
    CRect client;
    GetClientRect(&client);
    if (m_host)
        return S_OK;
    // Held in a local until Create succeeds, so a failed host is destroyed on return and a later
    // call can try again.
    auto host = std::make_unique<CEngineAnalyzerHost>(this);
    const HRESULT made = host->Create(client, IDC_ENGINE_ANALYZER_CONTROL);
    if (FAILED(made)) {
        // The missing-control text appears only when not even the host window was made; for any
        // other creation failure the caller just gets the HRESULT.
        if (!host->m_hWnd)
            ShowControlMissing(IDS_ENGINE_CONTROL_MISSING);
        return made;
    }
    m_host = std::move(host);
    try {
        // The address goes in before ActivateLiveMode, so the live screen starts with the analyzer
        // address of the settings.
        ApplyDeviceSettings();
        if (ILiveViewsFrame* main = MainFrame())
            m_host->SetToolbarState(main->GetVerticalToolbarState());
        m_host->SetLiveMode(TRUE);
        // The control starts its live screen; the user connects from it.
        m_host->ActivateLiveMode(FALSE);
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
        return error.Result();
    }
    return S_OK;
}

void CLiveEngineAnalyzerView::ApplyDeviceSettings() {
    if (!m_host)
        return;
    DWORD address = 0;
    CString text;
    if (m_pSettings->GetEngineAnalyzerPort(address)) {
        FormatIPAddress(address, text);
    } else {
        // With no stored address the default is used and, if it parses, also written to the
        // settings. The control gets the default text either way.
        text = kDefaultEngineAddress;
        if (ParseIPAddress(text, address))
            m_pSettings->SetEngineAnalyzerPort(address);
    }
    m_host->SetTesterIPAddress(text);
}

BOOL CLiveEngineAnalyzerView::IsConnected() const {
    return m_host && m_host->GetConnectionState() == kConnectedState;
}

// The display stays live when the control cannot stop or restart it.
void CLiveEngineAnalyzerView::UnfreezeDisplay() {
    try {
        if (m_host)
            m_host->ResumeLiveUpdates();
    } catch (const CComponentCallError&) {
    }
}

void CLiveEngineAnalyzerView::FreezeDisplay() {
    try {
        if (m_host)
            m_host->SuspendLiveUpdates();
    } catch (const CComponentCallError&) {
    }
}

CString CLiveEngineAnalyzerView::GetTesterIPAddress() const {
    try {
        return m_host ? m_host->GetTesterIPAddress() : CString();
    } catch (const CComponentCallError&) {
        return CString(); // the status bar shows the device without an address
    }
}

void CLiveEngineAnalyzerView::ShowTesterInfo() {
    try {
        if (m_host)
            m_host->ShowTesterInfo();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveEngineAnalyzerView::OnConnectionChanged(BOOL connected) {
    // This remembered state answers IsPrintReady, while IsConnected asks the host afresh each
    // time.
    m_bConnected = connected;
    if (ILiveViewsFrame* main = MainFrame()) {
        main->SetEngineAnalyzerDataValid(connected);
        main->UpdateDeviceToolbars();
    }
}

// ---- the uploaded bitmap series ----

void CLiveEngineAnalyzerView::OnBitmapUploadBegin() {
    // Everything the user decided for the previous series is dropped here, so an earlier Yes to
    // All or Add All cannot replace files or store records in this one unasked.
    m_bUploadActive = TRUE;
    m_nImagesReceived = 0;
    m_nImagesSaved = 0;
    m_bReplaceAll = FALSE;
    m_bReplaceAllReadOnly = FALSE;
    m_bSaveToDisk = FALSE;
    m_bAddAll = FALSE;
    m_pTargetDocument = nullptr;
}

void CLiveEngineAnalyzerView::CancelUpload() {
    // A failing cancel is reported here and goes no further, so callers can cancel and simply
    // return.
    try {
        if (m_host)
            m_host->CancelUpload();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveEngineAnalyzerView::OnBitmapUploadComplete(const CString& fileName) {
    if (!m_bUploadActive)
        return;
    // Counted before anything can fail or be declined, so OnAllUploadsComplete can compare images
    // received with images saved. If three arrive and the user refuses to replace one file, it
    // sees 3 and 2.
    ++m_nImagesReceived;
    const bool first = m_nImagesReceived == 1;
    // Once saving was chosen with the first image, the later ones go straight to disk without the
    // Add Record dialog.
    if (!first && m_bSaveToDisk) {
        SaveBitmapToDisk(fileName);
        return;
    }
    IUnknown* control = GetControlUnknown();
    if (!control)
        return;
    // A failing control call ends this image's handling here, not inside
    // the control's event.
    try {
        // After Add All the dialog is passed over. If the user answers Add All at image 2 of 5,
        // images 3 to 5 are stored here, each with notes read anew from the control and in the
        // document last stored to.
        if (!first && m_bAddAll) {
            kvcom::com_ptr<IDiagnosticInfo> info;
            kvcom::unique_bstr notes;
            RaiseIfFailed(control->QueryInterface(IID_IDiagnosticInfo, info.put_void()),
                          IID_IDiagnosticInfo);
            RaiseIfFailed(info->GedAdaze(notes.put()), IID_IDiagnosticInfo);
            StoreImageRecord(FromBstr(notes), m_pTargetDocument);
            return;
        }
        AskForImageRecord(control, first, fileName);
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveEngineAnalyzerView::StoreImageRecord(const CString& notes, CKelvarinDocArchDoc* doc) {
    ILiveViewsFrame* main = MainFrame();
    // The document is remembered only once the record was stored in it, so a failed store leaves
    // the series' target as it was.
    if (main && main->StoreRecordInEventFile(GetControlUnknown(), notes, doc))
        m_pTargetDocument = doc;
}

void CLiveEngineAnalyzerView::AskForImageRecord(IUnknown* control, bool first,
                                                const CString& fileName) {
    ILiveViewsFrame* main = MainFrame();
    if (!main)
        return;
    kvcom::com_ptr<IDiagnosticResult> result;
    // All the image's data is read before the dialog is touched. A failed call here leaves by
    // exception to OnBitmapUploadComplete, and the user sees the error instead of a half-filled
    // dialog.
    RaiseIfFailed(control->QueryInterface(IID_IDiagnosticResult, result.put_void()),
                  IID_IDiagnosticResult);
    DATE stamp = 0;
    kvcom::unique_bstr type, maker, name, notes;
    RaiseIfFailed(result->GetTimeStamp(&stamp), IID_IDiagnosticResult);
    RaiseIfFailed(result->GetRecordType(type.put()), IID_IDiagnosticResult);
    RaiseIfFailed(result->GetEquipmentMfg(maker.put()), IID_IDiagnosticResult);
    RaiseIfFailed(result->GetEquipmentID(name.put()), IID_IDiagnosticResult);
    kvcom::com_ptr<IDiagnosticInfo> info;
    RaiseIfFailed(control->QueryInterface(IID_IDiagnosticInfo, info.put_void()),
                  IID_IDiagnosticInfo);
    RaiseIfFailed(info->GedAdaze(notes.put()), IID_IDiagnosticInfo);

    CAddRecordDlg& dialog = main->GetAddRecordDialog();
    dialog.SetCaption(CString());
    dialog.SetTimestamp(COleDateTime(stamp));
    dialog.SetRecordType(FromBstr(type));
    dialog.SetOrigin(JoinWithSpace(FromBstr(maker), FromBstr(name)));
    dialog.SedAdaze(FromBstr(notes));
    dialog.SetMultiRecordMode(true);
    // Saving to disk is offered with the first image only, since that choice holds for the whole
    // series.
    dialog.SetOfferSaveImages(first);
    dialog.SetRecordKind(kImageRecordKind);
    dialog.SetOriginKind(kEngineOrigin);
    // The main frame is asked for a document only while the series has none; after a stored record
    // the dialog opens with that record's document.
    if (!m_pTargetDocument)
        m_pTargetDocument = main->GetTargetDocument();
    dialog.SetActiveDocument(m_pTargetDocument);
    const INT_PTR answer = dialog.DoModal();
    // DoModal returns a negative value when the dialog could not be shown; that stops the upload
    // just as Cancel does.
    if (answer == IDCANCEL || answer < 0) {
        CancelUpload();
        return;
    }
    // The dialog object belongs to the main frame and is used again for each image, so its save
    // choice is read only when it was offered.
    if (first)
        m_bSaveToDisk = dialog.GetSaveImages();
    if (m_bSaveToDisk) {
        SaveBitmapToDisk(fileName);
        return;
    }
    if (answer == CAddRecordDlg::kSkip)
        return;
    if (answer == CAddRecordDlg::kAddAll)
        m_bAddAll = TRUE;
    StoreImageRecord(dialog.GedAdaze(), dialog.GetChosenDocument());
}

BOOL CLiveEngineAnalyzerView::MayReplace(const CString& folder, const CString& name,
                                         const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    // No attributes means there is nothing to replace, and the user is not asked.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // A Yes to All given for a read-only file also covers ordinary files, but one given for an
    // ordinary file does not cover read-only ones. After Yes to All on an ordinary file, the next
    // read-only file still brings up the question.
    const bool ask = readOnly ? !m_bReplaceAllReadOnly : !(m_bReplaceAll || m_bReplaceAllReadOnly);
    if (ask) {
        // Access 0 asks only for the file's facts, not its contents, and the sharing flags let
        // others keep it open for reading or writing.
        kvcom::unique_handle file(::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                                nullptr));
        BY_HANDLE_FILE_INFORMATION facts{};
        if (!file.get() || !::GetFileInformationByHandle(file.get(), &facts)) {
            Warn(Formatted(IDS_IMAGE_FILE_UNREADABLE, path));
            CancelUpload();
            return FALSE;
        }
        CFileReplaceConfirmDlg dialog(this);
        dialog.m_strMessage =
            Formatted(readOnly ? IDS_REPLACE_READ_ONLY : IDS_REPLACE_ORDINARY, folder, name);
        dialog.m_strDate = LocalWriteTime(facts.ftLastWriteTime);
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 0 give 4294967296 bytes.
        dialog.m_strSize = CFileReplaceConfirmDlg::FormatSize(
            (static_cast<ULONGLONG>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow);
        switch (dialog.DoModal()) {
        case IDOK:
            break;
        case CFileReplaceConfirmDlg::kYesToAll:
            (readOnly ? m_bReplaceAllReadOnly : m_bReplaceAll) = TRUE;
            break;
        // No passes over this image only: the upload goes on, and the image stays out of the saved
        // count.
        case IDNO:
            return FALSE;
        // Cancel, or a dialog that could not be shown, ends the whole upload.
        default:
            CancelUpload();
            return FALSE;
        }
    }
    // The user agreed to replace it: a read-only file would refuse the write.
    if (readOnly)
        ::SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    return TRUE;
}

void CLiveEngineAnalyzerView::SaveBitmapToDisk(const CString& fileName) {
    CString folder;
    m_pSettings->GetSaveDirectory(folder);
    if (folder.IsEmpty()) {
        char current[MAX_PATH] = {};
        // A result of MAX_PATH or more means the directory did not fit the buffer, and the folder
        // then stays empty.
        if (::GetCurrentDirectoryA(MAX_PATH, current) < MAX_PATH)
            folder = current;
    }
    CString path;
    // The file name comes from the control's event, so the path is built from it by a function
    // that can refuse it; a refusal stops the upload before anything is written.
    if (!MakeEngineImagePath(folder, fileName, path)) {
        Warn(Formatted(IDS_IMAGE_NAME_REFUSED, fileName));
        CancelUpload();
        return;
    }
    // The second IsDirectory accepts a folder that someone else made between the first test and
    // CreateDirectoryA. Only the last level is created, so a missing parent ends in the warning.
    if (!IsDirectory(folder) && !::CreateDirectoryA(folder, nullptr) && !IsDirectory(folder)) {
        Warn(Formatted(IDS_IMAGE_FOLDER_FAILED, folder));
        CancelUpload();
        return;
    }
    const CString name = GetFileNameFromPath(path);
    if (!MayReplace(folder, name, path))
        return;
    std::vector<BYTE> image;
    DWORD size = 0;
    int width = 0, height = 0;
    HBITMAP bitmap = nullptr;
    try {
        bitmap = m_host ? m_host->GetDIB() : nullptr;
    } catch (const CComponentCallError&) {
        bitmap = nullptr; // reported as the bitmap that could not be made
    }
    // The image is built in memory before CREATE_ALWAYS empties an existing file, so a bitmap that
    // cannot be had does not cost the old contents.
    if (!bitmap || !BuildDibFromBitmap(bitmap, image, size, width, height)) {
        Warn(Loaded(IDS_IMAGE_NOT_COMPRESSED));
        CancelUpload();
        return;
    }
    kvcom::unique_handle file(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // A short write counts as a failure too: WriteFile can succeed with fewer bytes than asked.
    if (!file.get() || !::WriteFile(file.get(), image.data(), size, &written, nullptr) ||
        written != size) {
        Warn(Formatted(IDS_EVN_SAVE_FAILED, path));
        CancelUpload();
        return;
    }
    // Reached only when the whole image was written; every earlier return leaves the count as it
    // was.
    ++m_nImagesSaved;
}

void CLiveEngineAnalyzerView::OnAllUploadsComplete(long result) {
    // Only a series that ended with result 0 and went to disk gets a summary; records stored in an
    // event file get none.
    if (!m_bUploadActive || result != 0 || !m_bSaveToDisk)
        return;
    if (m_nImagesSaved == 0) {
        Warn(Loaded(IDS_IMAGES_NONE_SAVED), MB_ICONERROR);
    } else if (m_nImagesSaved == m_nImagesReceived) {
        CImagesSavedDlg dialog(this);
        dialog.DoModal();
    } else {
        Warn(Loaded(IDS_IMAGES_SOME_NOT_SAVED));
    }
}

void CLiveEngineAnalyzerView::OnSize(UINT type, int cx, int cy) {
    CLiveView::OnSize(type, cx, cy);
    // The window can be sized before the control exists; CreateDeviceControl then uses the client
    // area of that moment.
    if (m_host && m_host->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_host->MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CLiveEngineAnalyzerView::OnDestroy() {
    if (m_host) {
        // The member is emptied before the window is destroyed, so an event or message that comes
        // in meanwhile finds no host and does nothing with it.
        std::unique_ptr<CEngineAnalyzerHost> host = std::move(m_host);
        if (host->m_hWnd)
            host->DestroyWindow();
        host.reset(); // disconnects both sinks and releases the interfaces
    }
    CLiveView::OnDestroy();
}

LRESULT CLiveEngineAnalyzerView::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Working_with_the_Engine_Analyzer.htm");
    return TRUE;
}
