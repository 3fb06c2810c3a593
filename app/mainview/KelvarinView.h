// The view of every document window that shows a repair order: a tab
// control fills it and each tab shows one page (RO viewer, diagnostics, the
// partners' pages, web pages). The view routes the menu commands to the
// selected page, prints the repair order as a paginated report and sends
// records and files by e-mail.
#pragma once

#include "KelvarinTabCtrl.h"
#include "documents/TabbedDocumentView.h"
#include "frame/MainViewLinks.h"

#include "kvui/CImageList.h"

#include <map>
#include <memory>
#include <vector>

class CKelvarinSettings;

// Page kinds, kept in each tab's item data.
enum KvPageKind {
    kPageROViewer = 0,
    kPageDiagnostics = 1,
    kPagePartsLabor = 2,
    kPageServiceInfo = 3,
    kPageVehicleHistory = 4,
    kPageWeb = 5
};

class CKelvarinView : public CView, public ITabbedDocumentView {
public:
    static constexpr int kMaxTabs = 20;
    static constexpr int kFirstBrowserId = 3300;
    static constexpr UINT kStartupTimer = 2;
    static constexpr UINT kStartupDelayMs = 750;
    // No report runs past this many pages, whatever its texts.
    static constexpr int kMaxReportPages = 500;

    CKelvarinView();
    ~CKelvarinView() override;

    // Derived views create their pages here with AddPage.
    virtual void CreatePages() {}
    virtual void CommitROViewer();
    virtual void OnRecordStored() {}
    virtual BOOL CanActivatePage(int) { return TRUE; }
    virtual void OnSectionsAdded() {}
    void UpdatePageToolbars() override;

    // The new tab's index; stringId -1 takes the page window's text.
    int AddPage(CWnd* page, int kind, int stringId);
    void ActivatePage(int index);
    void SelectPage(int index);
    void AddROWebSurferPage(const CString& address);
    void CloseWebPage();
    void AddToDezaveDire(const CString& name, const CString& address);
    void ShowShopToolbars();
    IWebSurferPage* GetSelectedWebPage() const;
    void GetWebPageAddress(CString& address) const;
    // A command chosen in the tab control's context menu (0: none).
    void OnTabMenuCommand(UINT id);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CWnd* GetPage(int index) const;
    int GetCurrentPage() const { return m_nCurrentPage; }
    CKelvarinTabCtrl* GetTabCtrl() const { return m_pTabCtrl.get(); }
    int GetSelectedTab() const override { return m_pTabCtrl ? m_pTabCtrl->GetCurSel() : -1; }
    const CRect& GetPageRect() const { return m_pageRect; }
    UINT_PTR GetStartupTimer() const { return m_nStartupTimer; }
    // The id the next web page tab gets: the smallest one no tab uses.
    int NextBrowserId() const;

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(CWnd* oldWnd) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Printing (the repair order as a report; web pages print themselves)
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnSendRecord();
    void OnSendFile();
    BOOL IsPrintPreviewRunning() const { return m_bPrintPreview; }
    // Print target of the next job (a metafile or file printer); null: the printer.
    CDC* m_pPrintTarget = nullptr;

protected:
    IROViewerPage* m_pROViewerPage = nullptr;
    IDiagnosticsPage* m_pDiagnosticsPage = nullptr;
    CWnd* m_pROViewerWnd = nullptr;
    CWnd* m_pDiagnosticsWnd = nullptr;
    std::vector<int> m_sectionIds;
    IMainViewFrame* MainFrame() const;
    // Shared by the event-file and shop-management views (KelvarinViewPages.cpp).
    // The diagnostics tab over the document's record list, or null.
    CWnd* CreateDiagnosticsInfoPage();
    // After the first display: the diagnostics tab lists the file's records
    // and takes the stored layout, and the stored tab is selected as if the
    // user had chosen it (a tab beyond the pages leaves the first one).
    void RestoreStoredLayout();

private:
    // A block of one section on one page.
    struct PageChunk {
        CString caption;
        std::vector<CString> labels;
        std::vector<CString> values;
        int page = 0;
        int type = 0;
    };

    void MapViewCommands();
    void HideAllPages();
    void ShowPage(int index);
    void OnTabSelChange();
    void OnWebTitle(int browserId, LPCTSTR title);
    int SelectedKind() const;
    void UpdatePrintCommand(CCmdUI* ui);
    void RunPrint(BOOL direct);
    void OnFilePrintCommand();
    void OnFilePrintDirectCommand();
    void OnUpdateSendRecord(CCmdUI* ui);
    void OnUpdateSendFile(CCmdUI* ui);
    // Diagnostics and clipboard commands
    void OnNewMemo();
    void OnImport();
    void OnUpdateImport(CCmdUI* ui);
    void OnRecordList();
    void OnUpdateRecordList(CCmdUI* ui);
    void OnRecordNotes();
    void OnUpdateRecordNotes(CCmdUI* ui);
    void OnDeleteRecord();
    void OnUpdateDeleteRecord(CCmdUI* ui);
    void OnExport();
    void OnUpdateExport(CCmdUI* ui);
    void OnCopy();
    void OnUpdateCopy(CCmdUI* ui);
    void OnCopyAllFrames();
    void OnUpdateCopyAllFrames(CCmdUI* ui);
    void OnPaste();
    void OnUpdatePaste(CCmdUI* ui);
    void OnWebCommand(UINT id);
    void OnUpdateWebCommand(CCmdUI* ui);
    void PostToDiagnostics(UINT msg);

    // Report pagination and drawing
    void CollectSections();
    void Paginate(CDC* dc);
    // Returns the y below the page's last chunk.
    int DrawPageChunks(CDC* dc, int page);
    CRect ValuesColumn() const;
    bool IsDetailed() const;

    // E-mail
    void SendMail(const std::vector<CString>& attachments, const CString& subject,
                  const CString& body);

    std::vector<std::unique_ptr<CWnd>> m_pages;
    std::unique_ptr<CKelvarinTabCtrl> m_pTabCtrl;
    CRect m_pageRect;
    CImageList m_images;
    CKelvarinSettings* m_pSettings = nullptr;
    UINT_PTR m_nStartupTimer = 0;
    int m_nCurrentPage = 0;

    // Printing state
    BOOL m_bMorePages = FALSE;
    BOOL m_bPrintPreview = FALSE;
    BOOL m_bFirstPage = TRUE;
    CRect m_rectPage, m_rectContent;
    CFont m_sectionFont, m_labelFont, m_bodyFont;
    COleDateTime m_printTime;
    int m_nContentTop = 0;
    BOOL m_bPaginated = FALSE;
    int m_nLastPage = -1;
    CString m_shopText, m_shopTextLines;
    std::map<int, const ROWSection*> m_printSections;
    std::multimap<int, PageChunk> m_pageChunks;
};
