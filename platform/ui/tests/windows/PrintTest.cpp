// Printing without a printer: a view prints three pages (the page count grows
// while it prints) into a metafile printer in MM_TWIPS with y up; print
// preview of the same view shows page 1, then page 2, in the program's own
// preview view under the preview tool bar.
#include "kvtesting/TestSupport.h"

#include "kvui/CFrameWnd.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPreviewView.h"

#include <gtest/gtest.h>

#include <cderr.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Page n: "Page n" one inch from the top left, and a black square n inches across.
class PagesView : public CView {
public:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->SetMaxPage(2); // a third page turns up while printing
        info->m_pTargetDC = m_target;
        info->m_nNumPreviewPages = 1;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { ++m_begun; }
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CView::OnPrepareDC(dc, info);
        dc->SetMapMode(MM_TWIPS);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        m_drawRects.push_back(info->m_rectDraw);
        m_pagesPrinted.push_back(info->m_nCurPage);
        if (info->m_nCurPage == 2 && info->GetMaxPage() == 2)
            info->SetMaxPage(3);
        CFont font;
        font.CreatePointFont(240, "Arial", dc);
        CFont* old = dc->SelectObject(&font);
        CString text;
        text.Format("Page %u", info->m_nCurPage);
        dc->TextOut(1440, -1440, text);
        dc->SelectObject(old);
        int side = 1440 * static_cast<int>(info->m_nCurPage);
        CBrush black(RGB(0, 0, 0));
        CRect square(1440, -2880, 1440 + side, -2880 - side);
        dc->FillRect(&square, &black);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ++m_ended; }
    void OnDraw(CDC*) override {}

    CDC* m_target = nullptr;
    int m_begun = 0, m_ended = 0;
    std::vector<CRect> m_drawRects;
    std::vector<UINT> m_pagesPrinted;
};

// What a page's metafile holds: its mapping mode and texts with their places.
struct PageRecords {
    std::vector<int> mapModes;
    std::vector<std::wstring> texts;
    std::vector<POINTL> textAt;
};

int CALLBACK Collect(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
    auto* out = reinterpret_cast<PageRecords*>(data);
    if (rec->iType == EMR_SETMAPMODE) {
        out->mapModes.push_back(
            static_cast<int>(reinterpret_cast<const EMRSETMAPMODE*>(rec)->iMode));
    } else if (rec->iType == EMR_EXTTEXTOUTW || rec->iType == EMR_EXTTEXTOUTA) {
        auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(rec);
        const BYTE* base = reinterpret_cast<const BYTE*>(rec);
        std::wstring s;
        if (rec->iType == EMR_EXTTEXTOUTW) {
            auto* chars = reinterpret_cast<const wchar_t*>(base + t->emrtext.offString);
            s.assign(chars, t->emrtext.nChars);
        } else {
            auto* chars = reinterpret_cast<const char*>(base + t->emrtext.offString);
            s.assign(chars, chars + t->emrtext.nChars);
        }
        out->texts.push_back(s);
        out->textAt.push_back(t->emrtext.ptlReference);
    }
    return 1;
}

TEST(Printing, ThreePagesToAMetafilePrinterInTwipsWithYUp) {
    const std::string base = kvtest::ArtifactPath("kvui_printed");
    CMetaFilePrinterDC printer(base.c_str());
    // Views delete themselves with their window.
    auto* viewObject = new PagesView;
    PagesView& view = *viewObject;
    view.m_target = &printer;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "print", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));

    CPrintInfo info;
    ASSERT_TRUE(view.PrintJob(info));
    EXPECT_EQ(1, view.m_begun);
    EXPECT_EQ(1, view.m_ended);
    EXPECT_EQ((std::vector<UINT>{1, 2, 3}), view.m_pagesPrinted);
    ASSERT_EQ(3u, printer.Pages().size());
    // The drawing rectangle is the whole page in twips, y going up from 0.
    const CRect& r = view.m_drawRects.front();
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_NEAR(210.0 / 25.4 * 1440, r.right, 40.0);
    EXPECT_NEAR(-297.0 / 25.4 * 1440, r.bottom, 40.0);

    for (int page = 0; page < 3; ++page) {
        HENHMETAFILE onDisk = ::GetEnhMetaFile(printer.PagePath(page));
        ASSERT_NE(nullptr, onDisk) << "page " << page + 1 << " is a file";
        PageRecords rec;
        RECT whole{0, 0, 100, 100};
        ::EnumEnhMetaFile(nullptr, onDisk, &Collect, &rec, &whole);
        ::DeleteEnhMetaFile(onDisk);
        EXPECT_FALSE(rec.mapModes.empty());
        EXPECT_EQ(MM_TWIPS, rec.mapModes.back());
        ASSERT_EQ(1u, rec.texts.size());
        EXPECT_EQ(L"Page " + std::to_wstring(page + 1), rec.texts[0]);
        EXPECT_EQ(1440, rec.textAt[0].x);
        EXPECT_EQ(-1440, rec.textAt[0].y) << "y up: the page runs to negative y";
    }
    view.DestroyWindow();
}

class TestPreviewView : public CPreviewView {};

// A frame with the print view as its pane.
class PreviewFrame : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Preview Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 640, 600)));
        m_view = new PagesView;
        ASSERT_TRUE(m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_frame,
                                   AFX_IDW_PANE_FIRST));
        m_frame->SetActiveView(m_view);
        m_frame->RecalcLayout();
    }
    void TearDown() override {
        if (::IsWindow(m_frameHwnd()))
            m_frame->DestroyWindow(); // frames and views delete themselves
    }
    HWND m_frameHwnd() const { return m_frame ? m_frame->m_hWnd : nullptr; }

    // The share of dark pixels in the page's shown rectangle.
    static double DarkShare(const kvtest::Capture& shot, const CRect& r) {
        int dark = 0, all = 0;
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2, ++all)
                if (GetRValue(shot.At(x, y)) < 64)
                    ++dark;
        return all ? static_cast<double>(dark) / all : 0;
    }
    CRect ShownPage(CPreviewView* preview) const {
        CRect page = preview->PageRect(0);
        CRect viewOnScreen, frameOnScreen;
        preview->GetWindowRect(&viewOnScreen);
        m_frame->GetWindowRect(&frameOnScreen);
        page.OffsetRect(viewOnScreen.left - frameOnScreen.left,
                        viewOnScreen.top - frameOnScreen.top);
        page.DeflateRect(4, 4);
        return page;
    }

    CFrameWnd* m_frame = nullptr;
    PagesView* m_view = nullptr;
};

TEST_F(PreviewFrame, ShowsPageOneThenTwoInItsOwnPreviewView) {
    auto* state = new CPrintPreviewState;
    ASSERT_TRUE(m_view->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, m_view,
                                       RUNTIME_CLASS(TestPreviewView), state));
    auto* preview = dynamic_cast<TestPreviewView*>(m_frame->GetActiveView());
    ASSERT_NE(nullptr, preview) << "the program's preview class is the active view";
    EXPECT_FALSE(m_view->IsWindowVisible());
    EXPECT_EQ(AFX_IDW_PANE_FIRST, preview->GetDlgCtrlID());
    HWND bar = ::GetDlgItem(m_frame->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(nullptr, bar) << "the preview tool bar from template 30723";
    EXPECT_NE(nullptr, ::GetDlgItem(bar, AFX_ID_PREVIEW_NEXT));
    EXPECT_TRUE(::IsWindowVisible(bar));
    CRect barRect, previewRect;
    ::GetWindowRect(bar, &barRect);
    preview->GetWindowRect(&previewRect);
    EXPECT_LE(barRect.bottom, previewRect.top) << "the tool bar sits above the pages";
    EXPECT_EQ(1u, preview->GetCurrentPage());

    auto one = kvtest::CaptureWindow(m_frame->m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(one, "kvui_preview_page1"));
    double darkOne = DarkShare(one, ShownPage(preview));

    // The tool bar's Next button, as the user presses it.
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_NEXT)));
    EXPECT_EQ(2u, preview->GetCurrentPage());
    auto two = kvtest::CaptureWindow(m_frame->m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(two, "kvui_preview_page2"));
    double darkTwo = DarkShare(two, ShownPage(preview));
    // Page 2's square has four times page 1's area.
    EXPECT_GT(darkOne, 0.005);
    EXPECT_GT(darkTwo, darkOne * 2.5);

    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_CLOSE)));
    EXPECT_TRUE(kvtest::PumpUntil([&] { return m_view->IsWindowVisible() != FALSE; }))
        << "the view back in the preview's place";
    EXPECT_EQ(m_view, m_frame->GetActiveView());
    EXPECT_TRUE(m_view->IsWindowVisible());
    EXPECT_EQ(AFX_IDW_PANE_FIRST, m_view->GetDlgCtrlID());
    EXPECT_EQ(nullptr, ::GetDlgItem(m_frame->m_hWnd, AFX_IDW_PREVIEW_BAR));
}

// A report that carries on from page to page, as the program's reports do:
// the running position lives in the view from OnBeginPrinting on, each page
// takes the next three of its seven lines, and the last page is raised while
// lines are left. Its screen is green.
class ReportView : public CView {
public:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->SetMaxPage(1);
        info->m_nNumPreviewPages = 1;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { m_next = 1; }
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CView::OnPrepareDC(dc, info);
        if (info) // the screen keeps its pixels
            dc->SetMapMode(MM_TWIPS);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        ++m_pagePrints;
        const int last = std::min(m_next + 2, kLines);
        CString text;
        text.Format("Lines %d-%d", m_next, last);
        dc->TextOut(1440, -1440, text);
        m_next = last + 1;
        if (m_next <= kLines && info->m_nCurPage == info->GetMaxPage())
            info->SetMaxPage(info->GetMaxPage() + 1);
    }
    void OnDraw(CDC* dc) override {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, kScreen);
    }
    static constexpr int kLines = 7;
    static constexpr COLORREF kScreen = RGB(0, 160, 0);
    int m_next = 1, m_pagePrints = 0;
};

std::wstring PageTextOf(HENHMETAFILE page) {
    PageRecords rec;
    RECT whole{0, 0, 100, 100};
    ::EnumEnhMetaFile(nullptr, page, &Collect, &rec, &whole);
    ::DeleteEnhMetaFile(page);
    std::wstring all;
    for (const std::wstring& t : rec.texts)
        all += t;
    return all;
}

TEST(PrintPreview, PagesOfAReportThatCarriesOnStayTheSameBackAndForthAndTheCountIsKnown) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Report Preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 640, 600)));
    auto* view = new ReportView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame,
                             AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    frame->RecalcLayout();
    ASSERT_TRUE(view->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, view, RUNTIME_CLASS(TestPreviewView),
                                     new CPrintPreviewState));
    auto* preview = dynamic_cast<TestPreviewView*>(frame->GetActiveView());
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(3u, preview->GetPageCount()) << "known before the first page is shown";
    HWND bar = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(nullptr, bar);
    const auto press = [&](int id) {
        ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(bar, id)));
        ::UpdateWindow(preview->m_hWnd); // painted as the user sees it
    };
    const struct Step {
        int button; // 0: none, the first page as shown
        UINT page;
        const wchar_t* text;
    } steps[] = {
        {0, 1, L"Lines 1-3"},
        {AFX_ID_PREVIEW_NEXT, 2, L"Lines 4-6"},
        {AFX_ID_PREVIEW_NEXT, 3, L"Lines 7-7"},
        {AFX_ID_PREVIEW_NEXT, 3, L"Lines 7-7"}, // the last page stays
        {AFX_ID_PREVIEW_PREV, 2, L"Lines 4-6"},
        {AFX_ID_PREVIEW_PREV, 1, L"Lines 1-3"},
        {AFX_ID_PREVIEW_NEXT, 2, L"Lines 4-6"},
    };
    for (const Step& step : steps) {
        if (step.button)
            press(step.button);
        SCOPED_TRACE(step.page);
        EXPECT_EQ(step.page, preview->GetCurrentPage());
        EXPECT_EQ(step.text, PageTextOf(preview->RenderPage(step.page)));
    }
    EXPECT_EQ(3, view->m_pagePrints) << "the report is printed once, whatever is shown";
    EXPECT_EQ(nullptr, preview->RenderPage(4));

    // After Close the view's whole screen is its own again: nothing of the
    // pages or of their tool bar is left on it.
    press(AFX_ID_PREVIEW_CLOSE);
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        return view->IsWindowVisible() && !::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR);
    })) << "the view back and the preview's bar gone";
    // Paint what Close left invalid, without invalidating anything more.
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_EQ(view, frame->GetActiveView());
    CRect shown;
    view->GetWindowRect(&shown);
    CRect frameOnScreen;
    frame->GetWindowRect(&frameOnScreen);
    shown.OffsetRect(-frameOnScreen.left, -frameOnScreen.top);
    auto shot = kvtest::CaptureWindow(frame->m_hWnd, false);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "kvui_preview_closed"));
    int other = 0, all = 0;
    for (int y = shown.top + 1; y < shown.bottom - 1; y += 3)
        for (int x = shown.left + 1; x < shown.right - 1; x += 3, ++all)
            other += shot.At(x, y) != ReportView::kScreen;
    EXPECT_GT(all, 0);
    EXPECT_EQ(0, other) << "of " << all << " pixels of the view";
    frame->DestroyWindow();
}

} // namespace

namespace {

// What this Wine offers: without a CUPS printer there is no default printer
// (PDERR_NODEFAULTPRN) and direct printing fails cleanly; with one, its
// device context is a printer's.
TEST(Printing, DefaultPrinterOrACleanRefusal) {
    CPrintDialog pd(FALSE);
    if (!pd.GetDefaults()) {
        EXPECT_EQ(static_cast<DWORD>(PDERR_NODEFAULTPRN), ::CommDlgExtendedError());
        auto* view = new PagesView;
        ASSERT_TRUE(view->CreateEx(0, nullptr, "print", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        CPrintInfo info;
        info.m_bDirect = TRUE;
        view->m_target = nullptr;
        EXPECT_FALSE(view->PrintJob(info)) << "no printer: the job is refused, nothing printed";
        EXPECT_TRUE(view->m_pagesPrinted.empty());
        view->DestroyWindow();
        return;
    }
    EXPECT_FALSE(pd.GetDeviceName().IsEmpty());
    HDC dc = pd.CreatePrinterDC();
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(DT_RASPRINTER, ::GetDeviceCaps(dc, TECHNOLOGY));
}

} // namespace
