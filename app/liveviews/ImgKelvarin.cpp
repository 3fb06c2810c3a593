/*
 * Hosts the image viewer control and connects it to the document, the document bar, the clipboard
 * and the printer. OnInitialUpdate makes the control, connects its interfaces and event sinks, and
 * then loads the document's file. The interface pointers taken there stay null when the control
 * lacks them, so the copy, tool bar and print code tests them first. A print run goes from
 * OnPreparePrinting through OnBeginPrinting and a pair of OnPrepareDC and OnPrint per page to
 * OnEndPrinting, sharing m_bMorePages, m_bPreview and m_bShopPrinted.
 */
#include "ImgKelvarin.h"

#include "ComponentCallError.h"
#include "ExportedPicture.h"
#include "ImgKelvarinDoc.h"
#include "LiveViewsFrame.h"
#include "frame/MainFrameDocumentBar.h"
#include "areas/kelvarin_ids.h"

#include "pages/RecordExport.h"
#include "pages/RecordKinds.h"
#include "shell/KelvarinSettings.h"
#include "style/ReportDrawing.h"
#include "style/StylePresets.h"

#include "kvcom/Bstr.h"
#include "kvcom/Variant.h"
#include "kvui/COleDataSource.h"
#include "kvui/CPreviewView.h"

#include "DiagnosticContract.h"
#include "KvImageViewer.h"

#include <memory>

namespace {
// The format number passed to Export; the result is taken as the handle of a DIB memory block.
constexpr long kBitmapFormat = 1;
} // namespace

STDMETHODIMP CImgKelvarin::CDataChangeSink::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IAdviseSink))
        return E_NOINTERFACE;
    *out = static_cast<IAdviseSink*>(this);
    // The count is kept for COM's sake only: the sink is a member of the view, so Release never
    // deletes it.
    AddRef();
    return S_OK;
}

STDMETHODIMP_(void) CImgKelvarin::CDataChangeSink::OnDataChange(FORMATETC*, STGMEDIUM*) {
    if (CDocument* doc = m_owner->GetDocument())
        doc->SetModifiedFlag(TRUE);
}

CImgKelvarin::CImgKelvarin() : CFormView(IDD_IMAGE_FILE) {
    MapCommand(ID_EDIT_COPY, &CImgKelvarin::OnEditCopy);
    MapUpdate(ID_EDIT_COPY, &CImgKelvarin::OnUpdateEditCopy);
    MapCommand(ID_FILE_PRINT, &CImgKelvarin::OnFilePrintCommand);
    MapCommand(ID_FILE_PRINT_DIRECT, &CImgKelvarin::OnFilePrintDirectCommand);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CImgKelvarin::OnFilePrintPreviewCommand);
    MapUpdate(ID_FILE_PRINT, &CImgKelvarin::OnUpdatePrint);
    MapUpdate(ID_FILE_PRINT_DIRECT, &CImgKelvarin::OnUpdatePrint);
    MapUpdate(ID_FILE_PRINT_PREVIEW, &CImgKelvarin::OnUpdatePrint);
}

CImgKelvarin::~CImgKelvarin() {
    // After OnDestroy this finds the sinks and pointers empty and does nothing more.
    DisconnectControl();
}

int CImgKelvarin::OnCreate(LPCREATESTRUCT cs) {
    const int result = CFormView::OnCreate(cs);
    if (result == 0)
        if (auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd()))
            main->ShowImageViewToolbars();
    return result;
}

IUnknown* CImgKelvarin::GetControlUnknown() const {
    return m_controlSite.m_hWnd ? m_controlSite.GetControlUnknown() : nullptr;
}

void CImgKelvarin::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    auto* doc = GetDocument();
    if (!m_controlSite.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // Without the control the view stays empty, and the user hears why.
        if (!m_controlSite.CreateControl(CLSID_ImageViewerCtrl, nullptr, WS_CHILD | WS_VISIBLE,
                                         client, this, IDC_IMAGE_FILE_VIEWER)) {
            if (doc)
                AfxMessageBox(IDS_IMAGING_KIT_UNAVAILABLE, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    IUnknown* control = GetControlUnknown();
    if (!control)
        return;
    ConnectControl(control);
    if (doc) {
        kvcom::com_ptr<IImageViewerCtrl2> viewer;
        // A control without this interface gets the same message as one that could not be made,
        // but the view and its tab stay.
        if (SUCCEEDED(control->QueryInterface(IID_IImageViewerCtrl2, viewer.put_void()))) {
            viewer->put_Mode(DNV_IMAGE_VIEWER_MODE_NORMAL);
            const CStringW path(doc->GetPathName());
            kvcom::unique_bstr name(static_cast<const wchar_t*>(path));
            if (FAILED(viewer->LoadImageFile(name.get())))
                AfxMessageBox(IDS_IMAGE_UNKNOWN_TYPE, MB_OK | MB_ICONEXCLAMATION);
        } else {
            AfxMessageBox(IDS_IMAGING_KIT_UNAVAILABLE, MB_OK | MB_ICONEXCLAMATION);
        }
        // The zero lParam arrives in OnSize as a size of 0 by 0, so the message goes to the base
        // class only and the control is not moved.
        SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    }
    ResizeParentToFit(FALSE);
    auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd());
    if (CDocumentBar* bar = doc && main ? main->GetDocumentBar() : nullptr) {
        bar->AddDocumentTab(this, CImgKelvarinDoc::ImageKindOf(doc->GetPathName()));
        // Remembered so that OnDestroy removes a tab only if one was added.
        m_tabAdded = true;
    }
}

void CImgKelvarin::ConnectControl(IUnknown* control) {
    control->QueryInterface(IID_IDiagnosticPrint, m_print.put_void());
    control->QueryInterface(IID_IDiagnosticExport, m_export.put_void());
    control->QueryInterface(IID_IVerticalToolbar, m_toolbar.put_void());
    if (auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd()))
        SetToolbarState(main->GetVerticalToolbarState());
    // A control without the tool bar's events is simply not mirrored.
    auto sink = std::make_unique<CVerticalToolbarSink>(this);
    DWORD cookie = 0;
    if (AfxConnectionAdvise(control, DIID_IVerticalToolbarEvents, sink->GetIDispatch(FALSE), FALSE,
                            &cookie)) {
        // The sink is kept only once advised, so a non-null m_toolbarSink means that
        // m_toolbarCookie is valid. A refused sink is deleted on return.
        m_toolbarSink = std::move(sink);
        m_toolbarCookie = cookie;
    }
    // Any data change of the control (an annotation) makes the document
    // modified; a control without the advise cannot tell.
    kvcom::com_ptr<IDataObject> data;
    if (SUCCEEDED(control->QueryInterface(IID_IDataObject, data.put_void()))) {
        FORMATETC any{0, nullptr, 0, -1, TYMED_NULL};
        DWORD connection = 0;
        // ADVF_NODATA asks for the notice without the data, as the sink only needs to know that
        // something changed.
        if (SUCCEEDED(data->DAdvise(&any, ADVF_NODATA, &m_dataSink, &connection))) {
            // The data object is held because DUnadvise must go to the object that gave the
            // connection number.
            m_dataSource = std::move(data);
            m_dataConnection = connection;
        }
    }
}

// Both sinks point back to this view, so they are unadvised before the interface pointers are let
// go. This must run while the control's window exists, because GetControlUnknown returns null
// afterwards and the tool bar events could not be unadvised.
void CImgKelvarin::DisconnectControl() {
    if (m_toolbarSink) {
        if (IUnknown* control = GetControlUnknown())
            AfxConnectionUnadvise(control, DIID_IVerticalToolbarEvents,
                                  m_toolbarSink->GetIDispatch(FALSE), FALSE, m_toolbarCookie);
        m_toolbarSink.reset();
        m_toolbarCookie = 0;
    }
    if (m_dataSource) {
        m_dataSource->DUnadvise(m_dataConnection);
        m_dataSource.reset();
        m_dataConnection = 0;
    }
    m_print.reset();
    m_export.reset();
    m_toolbar.reset();
}

void CImgKelvarin::SetToolbarState(int state) {
    if (m_toolbar)
        m_toolbar->SetState(state);
}

BOOL CImgKelvarin::SaveImageFile(LPCTSTR path) {
    IUnknown* control = GetControlUnknown();
    kvcom::com_ptr<IImageViewerCtrl2> viewer;
    // Without a control or this interface the result is FALSE and no message appears; only a save
    // the control refuses is reported here.
    if (!control || FAILED(control->QueryInterface(IID_IImageViewerCtrl2, viewer.put_void())))
        return FALSE;
    const CStringW wide(path ? path : "");
    kvcom::unique_bstr name(static_cast<const wchar_t*>(wide));
    if (FAILED(viewer->SaveImageFile(name.get()))) {
        AfxMessageBox("Unable to save the document", MB_OK);
        return FALSE;
    }
    return TRUE;
}

void CImgKelvarin::OnSize(UINT type, int cx, int cy) {
    // An empty size, as when the window is minimised, leaves the scroll sizes and the control as
    // they were.
    if (cx <= 0 || cy <= 0) {
        CFormView::OnSize(type, cx, cy);
        return;
    }
    // A scroll size equal to the client area leaves nothing to scroll. The control then fills the
    // area but for one pixel at the left and top and two at the right and bottom: a client of 200
    // by 100 gives it 197 by 97 at (1, 1).
    SetScrollSizes(MM_TEXT, CSize(cx, cy));
    CFormView::OnSize(type, cx, cy);
    if (m_controlSite.m_hWnd)
        m_controlSite.MoveWindow(1, 1, cx - 3, cy - 3, TRUE);
}

void CImgKelvarin::OnDestroy() {
    // Comes before the base class call, while the control is still there to be unadvised.
    DisconnectControl();
    auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd());
    if (CDocumentBar* bar = m_tabAdded && main ? main->GetDocumentBar() : nullptr)
        bar->RemoveDocumentTab(this);
    m_tabAdded = false;
    CFormView::OnDestroy();
}

void CImgKelvarin::OnUpdateEditCopy(CCmdUI* ui) {
    ui->Enable(m_export && SupportsExportFormat(m_export.get(), kBitmapFormat));
}

namespace {
// What this process put on the OLE clipboard goes first, then everything else.
void EmptyTheClipboard(HWND owner) {
    ::OleSetClipboard(nullptr);
    // When another program holds the clipboard open, this step is skipped without a message.
    if (::OpenClipboard(owner)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}
} // namespace

// The clipboard is emptied first; it holds the picture as a bitmap when the
// control gave one.
void CImgKelvarin::OnEditCopy() {
    EmptyTheClipboard(m_hWnd);
    if (!m_export)
        return;
    CWaitCursor wait;
    HRESULT hr = m_export->BeginExport();
    if (FAILED(hr)) {
        ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticExport));
        return;
    }
    // Nothing returns between here and EndExport, so each successful BeginExport is matched even
    // when no picture comes. A failing Export shows no message.
    if (SupportsExportFormat(m_export.get(), kBitmapFormat)) {
        kvcom::unique_variant picture;
        if (SUCCEEDED(m_export->Export(kBitmapFormat, picture.get())) && picture->vt == VT_I4 &&
            picture->lVal != 0) {
            // From here dib owns the block: it stays locked while the data source is filled, and
            // is unlocked and freed at the end of this scope, before EndExport.
            CExportedDib dib(reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(picture->lVal)));
            auto source = std::make_unique<COleDataSource>();
            // The clipboard takes the source over, or it is deleted when refused.
            if (AddBitmapToDataSource(source.get(), dib.data(), dib.size()))
                source.release()->SetClipboard();
        }
    }
    hr = m_export->EndExport();
    if (FAILED(hr))
        ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticExport));
}

// --- printing

void CImgKelvarin::OnFilePrintCommand() {
    m_bPreview = FALSE;
    RunPrint(FALSE);
}

void CImgKelvarin::OnFilePrintDirectCommand() {
    m_bPreview = FALSE;
    RunPrint(TRUE);
}

void CImgKelvarin::RunPrint(BOOL direct) {
    RunReportPrint(this, direct, m_pPrintTarget);
}

void CImgKelvarin::OnFilePrintPreviewCommand() {
    // Set before the preview starts, because OnPrepareDC and OnPrint read it while pages are
    // drawn. OnEndPrinting clears it, or the next line when the preview does not start.
    m_bPreview = TRUE;
    if (!StartReportPreview(this))
        m_bPreview = FALSE;
}

BOOL CImgKelvarin::OnPreparePrinting(CPrintInfo* info) {
    if (!info)
        return FALSE;
    info->SetMinPage(1);
    // A preview is held to one page. A printed run may grow in OnPrint, so its length is unknown
    // here and the dialog offers no page range.
    if (info->m_bPreview)
        info->SetMaxPage(1);
    else
        info->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
    // The control's own print run; its failures change nothing here.
    const bool printing = m_controlSite.m_hWnd && m_print;
    if (printing)
        m_print->BeginPrint();
    // When this fails or the user cancels, no printing follows, so EndPrint is called here to
    // match BeginPrint; otherwise OnEndPrinting does it.
    if (!DoPreparePrinting(info)) {
        if (printing)
            m_print->EndPrint();
        return FALSE;
    }
    return TRUE;
}

void CImgKelvarin::OnBeginPrinting(CDC* dc, CPrintInfo*) {
    // Starts TRUE because OnPrepareDC passes it on for the first page before OnPrint has had a
    // chance to set it.
    m_bMorePages = TRUE;
    m_bShopPrinted = FALSE;
    m_layout.Begin(dc);
    LOGFONT font{};
    FillPrintBodyFont(font);
    // A CFont holds one GDI font at a time, so the one of an earlier run goes before a new one is
    // made.
    m_printFont.DeleteObject();
    m_printFont.CreateFontIndirect(&font);
    m_shopText = ReportShopText(GetAppSettings(), true);
}

void CImgKelvarin::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // Calls CView directly, past the scroll view's version, which would apply the MM_TEXT mapping
    // set in OnSize.
    CView::OnPrepareDC(dc, info);
    PrepareReportDC(dc, info, m_bPreview, m_bMorePages);
}

void CImgKelvarin::OnPrint(CDC* dc, CPrintInfo* info) {
    // This page counts as the last unless a step below finds that more is to come.
    m_bMorePages = FALSE;
    int contentTop = 0, contentBottom = 0;
    m_layout.DrawPage(dc, static_cast<int>(info->m_nCurPage), CString(), contentTop, contentBottom);
    const CRect& page = m_layout.Page();
    const int spacing = GetPrintSpacingTwips();
    CKelvarinSettings* settings = GetAppSettings();
    // Without a settings object the shop text counts as switched on.
    if (!m_bShopPrinted && !m_shopText.IsEmpty() &&
        (!settings || settings->IsSettingEnabled("Print Shop Info"))) {
        CRect shop(page.left, contentTop, page.right, contentBottom);
        const int saved = dc->SaveDC();
        if (m_printFont.GetSafeHandle())
            dc->SelectObject(&m_printFont);
        CRect needed = shop;
        // DT_CALCRECT only measures. Just the bottom is taken from the result, since the call may
        // also narrow the rectangle and the text is to be centred on the full page width.
        dc->DrawText(m_shopText, -1, &needed, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        shop.bottom = needed.bottom;
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(m_shopText, -1, &shop, DT_CENTER | DT_WORDBREAK);
        dc->RestoreDC(saved);
        // Heights grow upward here, so going down the page subtracts: a shop text ending at -2000
        // with a spacing of 200 lets the content go on at -2200.
        contentTop = shop.bottom - spacing;
        m_bShopPrinted = TRUE;
    }
    auto* doc = GetDocument();
    const CString caption = doc ? doc->GetTitle() : CString();
    const int freeTop = DrawReportSectionHeader(dc, page.left, contentTop, page.right,
                                                contentBottom, caption, TRUE);
    // A page whose header and shop text leave no room gives the picture the
    // next one; a page without the shop text always takes it.
    if (freeTop - contentBottom < spacing && info->m_nCurPage == 1 && !m_bPreview) {
        // The run would stop at its maximum page, so that is raised with it: on page 1 of 1 it
        // becomes 2. A preview never comes here, as it has one page only.
        m_bMorePages = TRUE;
        if (info->m_nCurPage == info->GetMaxPage())
            info->SetMaxPage(info->GetMaxPage() + 1);
        return;
    }
    const CRect space(page.left, freeTop, page.right, contentBottom);
    if (m_print) {
        if (FAILED(PrintControlPage(m_print.get(), dc, info->m_nCurPage, space, m_bMorePages))) {
            // The run ends at the failing page; the user has heard why.
            info->m_bContinuePrinting = FALSE;
            return;
        }
        if (m_bMorePages && info->m_nCurPage == info->GetMaxPage())
            info->SetMaxPage(info->GetMaxPage() + 1);
        return;
    }
    // Without the print interface the control draws itself once into the space left, and no
    // further page follows.
    if (IUnknown* control = GetControlUnknown())
        ::OleDraw(control, DVASPECT_DOCPRINT, dc->GetSafeHdc(), &space);
}

void CImgKelvarin::OnEndPrinting(CDC*, CPrintInfo*) {
    m_bMorePages = FALSE;
    m_bPreview = FALSE;
    m_printFont.DeleteObject();
    if (m_controlSite.m_hWnd && m_print)
        m_print->EndPrint();
}
