#include "ImgKelvarin.h"

#include "ImgKelvarinDoc.h"
#include "../MainFrame.h"
#include "resource.h"

#include "mainview/KVWPreviewView.h"
#include "shell/KelvarinSettings.h"
#include "style/ReportDrawing.h"
#include "style/StylePresets.h"

#include "kvui/CPreviewView.h"

#include <memory>
#include <vector>

CImgKelvarin::CImgKelvarin() {
    MapCommand(ID_EDIT_COPY, &CImgKelvarin::OnEditCopy);
    MapUpdate(ID_EDIT_COPY, &CImgKelvarin::OnUpdateEditCopy);
    MapCommand(ID_FILE_PRINT, &CImgKelvarin::OnFilePrintCommand);
    MapCommand(ID_FILE_PRINT_DIRECT, &CImgKelvarin::OnFilePrintDirectCommand);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CImgKelvarin::OnFilePrintPreviewCommand);
    MapUpdate(ID_FILE_PRINT, &CImgKelvarin::OnUpdatePrint);
    MapUpdate(ID_FILE_PRINT_DIRECT, &CImgKelvarin::OnUpdatePrint);
    MapUpdate(ID_FILE_PRINT_PREVIEW, &CImgKelvarin::OnUpdatePrint);
}

void CImgKelvarin::OnInitialUpdate() {
    CView::OnInitialUpdate();
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    if (!doc)
        return;
    if (!doc->GetPicture())
        AfxMessageBox(IDS_IMAGE_UNKNOWN_TYPE, MB_OK | MB_ICONEXCLAMATION);
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (main && main->m_wndDocumentBar.m_hWnd) {
        main->m_wndDocumentBar.AddDocumentTab(this,
                                              CImgKelvarinDoc::ImageKindOf(doc->GetPathName()));
        m_tabAdded = true;
    }
}

void CImgKelvarin::OnDestroy() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (m_tabAdded && main && main->m_wndDocumentBar.m_hWnd)
        main->m_wndDocumentBar.RemoveDocumentTab(this);
    m_tabAdded = false;
    CView::OnDestroy();
}

void CImgKelvarin::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(64, 64, 64));
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    IPicture* picture = doc ? doc->GetPicture() : nullptr;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    if (picture && SUCCEEDED(picture->get_Width(&w)) && SUCCEEDED(picture->get_Height(&h))) {
        int cx = ::MulDiv(w, ::GetDeviceCaps(*dc, LOGPIXELSX), 2540);
        int cy = ::MulDiv(h, ::GetDeviceCaps(*dc, LOGPIXELSY), 2540);
        picture->Render(*dc, 1, 1, cx, cy, 0, h, w, -h, nullptr);
        return;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(230, 230, 230));
    CString title = doc ? doc->GetTitle() : CString();
    dc->DrawText(title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CImgKelvarin::OnUpdateEditCopy(CCmdUI* ui) {
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    ui->Enable(doc && doc->GetPicture() != nullptr);
}

// The clipboard is emptied first; it holds the picture as a bitmap when
// that could be made.
void CImgKelvarin::OnEditCopy() {
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    HBITMAP bitmap = doc ? doc->MakeBitmap() : nullptr;
    if (bitmap && !::SetClipboardData(CF_BITMAP, bitmap))
        ::DeleteObject(bitmap);
    ::CloseClipboard();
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
    CPrintInfo info;
    info.m_bDirect = direct;
    info.m_pTargetDC = m_pPrintTarget;
    PrintJob(info);
}

void CImgKelvarin::OnFilePrintPreviewCommand() {
    m_bPreview = TRUE;
    auto state = std::make_unique<CPrintPreviewState>();
    // The preview owns the state once it is up.
    if (DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CKVWPreviewView),
                       state.get())) {
        state.release();
    } else {
        m_bPreview = FALSE;
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    }
}

BOOL CImgKelvarin::OnPreparePrinting(CPrintInfo* info) {
    if (!info)
        return FALSE;
    info->SetMinPage(1);
    if (info->m_bPreview)
        info->SetMaxPage(1);
    else
        info->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
    return DoPreparePrinting(info);
}

void CImgKelvarin::OnBeginPrinting(CDC* dc, CPrintInfo*) {
    m_bMorePages = TRUE;
    m_bShopPrinted = FALSE;
    m_printTime = COleDateTime::GetCurrentTime();
    const int margin = GetPrintMarginTwips();
    const int logX = dc->GetDeviceCaps(LOGPIXELSX), logY = dc->GetDeviceCaps(LOGPIXELSY);
    m_pageLeft = margin;
    m_pageTop = -margin;
    m_pageRight = logX ? MulDiv(dc->GetDeviceCaps(HORZRES), 1440, logX) - margin : margin;
    m_pageBottom = logY ? margin - MulDiv(dc->GetDeviceCaps(VERTRES), 1440, logY) : -margin;
    LOGFONT font{};
    FillPrintBodyFont(font);
    m_printFont.DeleteObject();
    m_printFont.CreateFontIndirect(&font);
    m_shopText.Empty();
    CStringArray names, values;
    CKelvarinSettings* settings = GetAppSettings();
    if (settings && settings->GetROBrowserShopInfo(names, values))
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            if (!values[i].IsEmpty())
                m_shopText += values[i] + " ";
}

void CImgKelvarin::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    if (!dc || !info || !dc->IsPrinting())
        return;
    dc->SetMapMode(MM_TWIPS);
    info->m_bContinuePrinting = m_bPreview ? TRUE : m_bMorePages;
}

void CImgKelvarin::OnPrint(CDC* dc, CPrintInfo* info) {
    m_bMorePages = FALSE;
    const CRect page(m_pageLeft, m_pageTop, m_pageRight, m_pageBottom);
    const int headerBottom = DrawReportPageHeader(dc, page, m_printTime, CString());
    const int footerTop = DrawReportPageFooter(dc, page, static_cast<int>(info->m_nCurPage));
    const int spacing = GetPrintSpacingTwips();
    int contentTop = headerBottom - spacing;
    const int contentBottom = footerTop + spacing;
    CKelvarinSettings* settings = GetAppSettings();
    if (!m_bShopPrinted && !m_shopText.IsEmpty() &&
        (!settings || settings->IsSettingEnabled("Print Shop Info"))) {
        CRect shop(m_pageLeft, contentTop, m_pageRight, contentBottom);
        const int saved = dc->SaveDC();
        if (m_printFont.GetSafeHandle())
            dc->SelectObject(&m_printFont);
        CRect needed = shop;
        dc->DrawText(m_shopText, -1, &needed, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        shop.bottom = needed.bottom;
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(m_shopText, -1, &shop, DT_CENTER | DT_WORDBREAK);
        dc->RestoreDC(saved);
        contentTop = shop.bottom - spacing;
        m_bShopPrinted = TRUE;
    }
    auto* doc = GetDocument();
    const CString caption = doc ? doc->GetTitle() : CString();
    const int freeTop = DrawReportSectionHeader(dc, m_pageLeft, contentTop, m_pageRight,
                                                contentBottom, caption, TRUE);
    // A page whose header and shop text leave no room gives the picture the
    // next one; a page without the shop text always takes it.
    if (freeTop - contentBottom < spacing && info->m_nCurPage == 1 && !m_bPreview) {
        m_bMorePages = TRUE;
        if (info->m_nCurPage == info->GetMaxPage())
            info->SetMaxPage(info->GetMaxPage() + 1);
        return;
    }
    DrawPicture(dc, CRect(m_pageLeft, freeTop, m_pageRight, contentBottom));
}

void CImgKelvarin::OnEndPrinting(CDC*, CPrintInfo*) {
    m_bMorePages = FALSE;
    m_bPreview = FALSE;
    m_printFont.DeleteObject();
}

BOOL CImgKelvarin::DrawPicture(CDC* dc, const CRect& space) {
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    CBitmap bitmap;
    if (!doc || !bitmap.Attach(doc->MakeBitmap()))
        return FALSE;
    BITMAP facts{};
    if (!::GetObject(bitmap, sizeof(facts), &facts) || facts.bmWidth <= 0 || facts.bmHeight <= 0)
        return FALSE;
    // The pixels as a 24-bit bottom-up DIB, which any printer takes.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = facts.bmWidth;
    bi.bmiHeader.biHeight = facts.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    const int stride = ((facts.bmWidth * 3 + 3) / 4) * 4;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * facts.bmHeight);
    HDC screen = ::GetDC(nullptr);
    const int rows =
        screen ? ::GetDIBits(screen, bitmap, 0, facts.bmHeight, bits.data(), &bi, DIB_RGB_COLORS)
               : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    if (rows != facts.bmHeight)
        return FALSE;
    // The picture fills the space as far as its proportions allow.
    const int availW = space.Width();
    const int availH = space.top - space.bottom; // y grows upwards
    if (availW <= 0 || availH <= 0)
        return FALSE;
    int w = availW;
    int h = MulDiv(w, facts.bmHeight, facts.bmWidth);
    if (h > availH) {
        h = availH;
        w = MulDiv(h, facts.bmWidth, facts.bmHeight);
    }
    const int left = space.left + (availW - w) / 2;
    ::SetStretchBltMode(dc->GetSafeHdc(), COLORONCOLOR);
    return ::StretchDIBits(dc->GetSafeHdc(), left, space.top, w, -h, 0, 0, facts.bmWidth,
                           facts.bmHeight, bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY) != 0;
}
