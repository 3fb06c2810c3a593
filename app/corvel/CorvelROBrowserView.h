// The Corvel RO browser's form (template 324): the Ashgrove browser's panes
// over the Corvel item tree, with the order-type bar (dialog bar 472) on top
// of the left pane and the browse list retrieved under the Task In Progress
// dialog, so that a long list can be paused, resumed or abandoned.
#pragma once

#include "CorvelROItemTree.h"
#include "CorvelRORetrieval.h"

#include "../shopmgmt/PreviewPane.h"
#include "../shopmgmt/ROBrowserLink.h"
#include "../shopmgmt/ROBrowserView.h"
#include "../shopmgmt/ROCrossReferenceStore.h"
#include "../shopmgmt/ROListItem.h"

#include "kvui/CComboBox.h"
#include "kvui/CControlBar.h"
#include "kvui/CImageList.h"
#include "kvui/CTreeCtrl.h"

#include <map>
#include <memory>
#include <vector>

class CCorvelROSearchView;
class CKelvarinSettings;
class CROBrowserFrame;
class IROBrowserOwner;

// What the Corvel shop-management document reads when it opens: the RO's
// handle as "%ld", its RO Number, 1 when it was picked in the browse list
// (0 in the search list), 1 when no event file was cross-referenced.
extern CString g_strCorvelOpenROId;
extern CString g_strCorvelOpenRONumber;
extern int g_nCorvelOpenROList;
extern int g_bCorvelOpenRONew;

class CCorvelROBrowserView : public CROBrowserView, public IROBrowserLink {
public:
    CCorvelROBrowserView();
    ~CCorvelROBrowserView() override;

    int GetItemCount() override;
    BOOL IsConnected() override;
    void ClearROList(BOOL browse) override;
    void FinishROList(BOOL browse) override;
    BOOL OpenDataSource() override;
    // The row of one RO; every order type is listed.
    void AddROItem(CROItemTree* tree, CListCtrl* list, int index, long roHandle, BOOL browse);

    // The name of an order type, as the bar and the list's ninth column
    // show it; "" for a type the bar does not offer.
    static CString OrderTypeText(long type);
    // The item data of the order type chosen in the bar (0 without one).
    int GetSelectedOrderType();
    // Called by the Corvel shop-management document after a write-back.
    void OnIdleRefresh() override;
    // Positions the item tree on a document's RO.
    BOOL SelectRO(long roHandle) override;
    // The open shop-management documents' side (CorvelROBrowserDocuments.cpp).
    CROItemTree* GetROItemTree() override { return m_pItemTree.get(); }
    void RefreshROSection(CROWInfo* section, BOOL* changed) override;
    CROCrossRefMap& GetCrossRefMap() override { return m_crossRef; }
    void SaveCrossReference() override;
    // Lets the main frame bring its bars up to date (the count, Resume).
    void RefreshBars();

    void SetFrame(CROBrowserFrame* frame, CFrameWnd* owner) {
        m_pFrame = frame;
        m_pOwnerFrame = owner;
    }

    // What tests and the frame read back.
    CTreeCtrl& Tree() { return m_tree; }
    CListCtrl& BrowseList() { return m_browseList; }
    CListCtrl& SearchList() { return m_searchList; }
    CComboBox& OrderTypeCombo() { return m_orderCombo; }
    CDialogBar& OrderTypeBar() { return m_orderBar; }
    CPreviewPane* Preview() const { return m_pPreview.get(); }
    CCorvelROSearchView* SearchForm() const { return m_pSearchView.get(); }
    const CCorvelRORetrieval& Retrieval() const { return *m_pRetrieval; }
    BOOL IsBrowseMode() const { return m_browseMode; }
    long RowHandle(BOOL browse, int row);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    using Rows = std::vector<std::unique_ptr<CROListItem>>;

    // Form, bars and state.
    void LoadState();
    void SaveState();
    BOOL CreatePaneToolBar();
    BOOL CreateOrderTypeBar();
    void InitPaneSizes(int w, int h);
    void AdjustPaneSizes(int w, int h);
    void SetSplitterRects(const CRect& client);
    void RecalcLayout();
    int PaneHeaderHeight();
    BOOL LeftPaneShown() const { return m_searchPaneShown || m_browsePaneShown; }
    IROBrowserOwner* Owner() const;

    // Splitters.
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    BOOL OutOfRange(CPoint pt) const;
    void DrawTracker(CPoint pt);
    void EraseTracker();

    // Commands and menu.
    LRESULT OnShowSearchMessage(WPARAM, LPARAM);
    LRESULT OnShowBrowseMessage(WPARAM, LPARAM);
    LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpMessage(WPARAM, LPARAM);
    void OnSearchPane();
    void OnBrowsePane();
    void OnHidePane();
    void OnPreviewPane();
    void OnExpandTree();
    void OnRefresh();
    void OnOpenSelected();
    void OnResume();
    void OnUpdateRefresh(CCmdUI* ui);
    void OnUpdatePreview(CCmdUI* ui);
    void OnUpdateResume(CCmdUI* ui);
    void UpdateExpandState();

    // Technician tree and retrieval.
    void BuildTechnicianTree();
    void OnTreeSelChanged(NMHDR*, LRESULT*);
    void OnTreeClick(NMHDR*, LRESULT* result) { *result = 0; }
    void ShowAllROs();
    void SelectLastTechnician();
    HTREEITEM FindTechnician(long id) const;
    void RetrieveROs(long technician);
    LRESULT OnAddRetrievedRO(WPARAM wParam, LPARAM);
    LRESULT OnRetrievalDone(WPARAM, LPARAM);

    // Lists (columns, sorting, keys).
    void LoadColumnCaptions();
    void StoreColumnWidths();
    void SortList(int column, int direction, BOOL browse);
    void MoveSelection(BOOL browse, BOOL down);
    void OnListClick(NMHDR* hdr, LRESULT*);
    void OnListOpen(NMHDR* hdr, LRESULT*);
    void OnListKeyDown(NMHDR* hdr, LRESULT*);
    void OnColumnClick(NMHDR* hdr, LRESULT*);
    CListCtrl& VisibleList() { return m_browseMode ? m_browseList : m_searchList; }
    CListCtrl& ListOf(BOOL browse) { return browse ? m_browseList : m_searchList; }
    Rows& RowsOf(BOOL browse) { return browse ? m_browseRows : m_searchRows; }
    std::map<CString, long>& MapOf(BOOL browse) { return browse ? m_browseMap : m_searchMap; }
    BOOL HasRealSelection(CListCtrl& list);

    // Preview, summary and opening.
    void ShowROInPreview(long roHandle);
    void ClearPreview();
    void FillAllPreviewSections();
    void FillPreviewSection(CROWInfo& section);
    void FillNotesSection(CROWInfo& section, BOOL* changed);
    void FillSymptomsSection(CROWInfo& section, BOOL* changed);
    void FillSummary();
    void SaveShopInfo();
    long GetSelectedROHandle(BOOL browse);
    void OpenSelectedRO(BOOL browse);
    BOOL PrepareCrossReference();
    void LoadCrossReference(BOOL emptyFirst);

    std::unique_ptr<CCorvelROItemTree> m_pItemTree;
    std::unique_ptr<CCorvelRORetrieval> m_pRetrieval;
    std::unique_ptr<CCorvelROSearchView> m_pSearchView;
    std::unique_ptr<CPreviewPane> m_pPreview;
    std::unique_ptr<CROCrossReferenceStore> m_pCrossRefStore;
    CROCrossRefMap m_crossRef;
    CString m_crossRefPath;
    BOOL m_crossRefUsable = FALSE;
    BOOL m_previewCleared = TRUE;
    std::map<CString, long> m_browseMap, m_searchMap;
    Rows m_browseRows, m_searchRows;
    CROBrowserFrame* m_pFrame = nullptr;
    CFrameWnd* m_pOwnerFrame = nullptr;
    CKelvarinSettings* m_pSettings = nullptr;

    CTreeCtrl m_tree;
    CListCtrl m_browseList;
    CWnd m_vSplitter, m_hSplitter;
    CToolBar m_paneToolBar;
    CImageList m_paneHotImages, m_paneImages, m_treeImages;
    CDialogBar m_orderBar;
    CComboBox m_orderCombo;
    CRect m_vRect, m_hRect, m_tracker;
    HCURSOR m_cursorNS = nullptr, m_cursorWE = nullptr, m_cursorArrow = nullptr;
    int m_dragState = 0;

    int m_paneWidth = 245;
    int m_previewHeight = 268;
    double m_paneRatio = 0.24;
    double m_previewRatio = 0.35;
    long m_lastTechnician = 0;
    long m_retrievalTechnician = -1;
    BOOL m_browseMode = FALSE;
    BOOL m_expandLabel = FALSE;
    BOOL m_initialised = FALSE;
    BOOL m_previewShown = FALSE;
    BOOL m_refreshPending = FALSE;
    BOOL m_placeholder = FALSE;
    BOOL m_connected = FALSE;
    BOOL m_laidOut = FALSE;
    int m_layoutGuard = 0;
    long m_browseSelection = 0, m_searchSelection = 0, m_currentRO = 0;
    int m_searchCount = 0;

    int m_sortColumn = -1;
    int m_sortDirections[CROListItem::kColumns] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    CStringArray m_captions;
    std::vector<int> m_widths;
};
