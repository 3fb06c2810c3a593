// The Ashgrove RO browser's form (template 324): the technician tree or the
// search form's place on the left, the browse and search lists, the preview
// pane below them, two hand-made splitters and the pane tool bar, all over
// the Ashgrove item tree; its pane sizes, lists and tree keep their state.
#pragma once

#include "AGROBrowserLink.h"
#include "AGROItemTree.h"
#include "PreviewPane.h"
#include "AGCrossReference.h"
#include "ROBrowserView.h"
#include "ROListItem.h"

#include "kvui/CImageList.h"
#include "kvui/CTreeCtrl.h"

#include <map>
#include <memory>
#include <vector>

class CAGROSearchView;
class CKelvarinSettings;
class CROBrowserFrame;
class IROBrowserOwner;

class CAGROBrowserView : public CROBrowserView, public IAGROBrowserLink {
public:
    CAGROBrowserView();
    ~CAGROBrowserView() override;

    int GetItemCount() override { return m_itemCount; }
    BOOL IsConnected() override;
    void ClearROList(BOOL browse) override;
    void AddROItem(CListCtrl* list, int index, long roHandle, BOOL browse) override;
    void FinishROList(BOOL browse) override;
    BOOL OpenDataSource() override;

    // The open shop-management documents' side (IAGROBrowserLink): the tree
    // positioned on a document's RO, one of its sections refreshed from it
    // (changed: whether a value moved), the cross-reference map the document
    // updates and its save.
    CROItemTree* GetROItemTree() override { return m_pItemTree.get(); }
    BOOL SelectRO(long roHandle) override;
    void RefreshROSection(CROWInfo* section, BOOL* changed) override {
        if (section)
            RefreshROSection(*section, changed);
        else if (changed)
            *changed = FALSE;
    }
    void RefreshROSection(CROWInfo& section, BOOL* changed);
    CROCrossRefMap& GetCrossRefMap() override { return m_crossReference.Map(); }
    void SaveCrossReference() override { m_crossReference.Save(); }
    CROCrossRefMap& GetCrossReferenceMap() { return m_crossReference.Map(); }
    BOOL IsCrossReferenceUsable() const { return m_crossReference.IsUsable(); }

    // The main frame's periodic refresh: now when the user is idle and the
    // view active, else at the next activation.
    void OnIdleRefresh() override;

    void SetFrame(CROBrowserFrame* frame, CFrameWnd* owner) {
        m_pFrame = frame;
        m_pOwnerFrame = owner;
        m_crossReference.SetOwner(Owner());
    }

    // What tests and the frame read back.
    CTreeCtrl& Tree() { return m_tree; }
    CListCtrl& BrowseList() { return m_browseList; }
    CListCtrl& SearchList() { return m_searchList; }
    int PaneWidth() const { return m_paneWidth; }
    int PreviewHeight() const { return m_previewHeight; }
    double PaneRatio() const { return m_paneRatio; }
    double PreviewRatio() const { return m_previewRatio; }
    BOOL IsBrowseMode() const { return m_browseMode; }
    BOOL IsPreviewShown() const { return m_previewShown; }
    int SortColumn() const { return m_sortColumn; }
    // The handle of a list row's RO (0 for the placeholder row).
    long RowHandle(BOOL browse, int row);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    using Rows = std::vector<std::unique_ptr<CROListItem>>;

    // Form, panes and state.
    void LoadState();
    void SaveState();
    BOOL CreatePaneToolBar();
    void ResetSpacerText();
    void InitPaneSizes(int w, int h);
    void AdjustPaneSizes(int w, int h);
    void SetSplitterRects(const CRect& client);
    void RecalcLayout();
    BOOL LeftPaneShown() const { return m_searchPaneShown || m_browsePaneShown; }
    IROBrowserOwner* Owner() const;
    void RefreshBars();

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
    void OnUpdateRefresh(CCmdUI* ui);
    void OnUpdatePreview(CCmdUI* ui);
    void UpdateExpandState();

    // Technician tree.
    void BuildTechnicianTree();
    void OnTreeSelChanged(NMHDR*, LRESULT*);
    void ShowAllOpenROs();
    void SelectLastTechnician();
    HTREEITEM FindTechnician(long id) const;
    void FillTechnicianList(long id);

    // Lists (filling, columns, sorting, keys).
    void FillAllOpenROs();
    void FillTechnicianROs(long technicianId);
    void LoadColumnCaptions();
    BOOL InsertColumns(CListCtrl& list, const CString& text);
    void GetColumnWidths(CListCtrl& list, std::vector<int>& widths);
    void SetColumnWidths(CListCtrl& list, const std::vector<int>& widths);
    void StoreColumnWidths();
    void SortLists(int column, int direction);
    void DrawSortArrow(CListCtrl& list, int column, BOOL ascending);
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

    // Preview (the visible list's RO of a handle; 0 changes nothing).
    void ShowROInPreview(long roHandle);
    int FindPreviewSection(int type) const;
    void FillPreviewSection(int index);
    void FillAllPreviewSections();
    void ClearPreview();
    void FillSectionValues(CROWInfo& section, BOOL* changed, BOOL clear);
    void FillNotesSection(CROWInfo& section, BOOL* changed, long roHandle);
    void FillSymptomsSection(CROWInfo& section, BOOL* changed, long roHandle);
    void FillTechnicianSection(CROWInfo& section);
    void SaveShopInfo();
    void UpdateSummary();

    // Opening an RO and its cross-reference file.
    long GetSelectedROHandle(BOOL browse);
    void OpenSelectedRO(BOOL browse);
    // The full path of an event file inside the shop-management directory;
    // empty for one anywhere else.
    CString ShopFilePath(const CString& path) const;

    std::unique_ptr<CAGROSearchView> m_pSearchView;
    CAGCrossReference m_crossReference;
    BOOL m_previewCleared = TRUE;
    CWnd m_toolbarPlace;
    std::unique_ptr<CAGROItemTree> m_pItemTree;
    std::unique_ptr<CPreviewPane> m_pPreview;
    std::map<CString, long> m_browseMap, m_searchMap;
    CROBrowserFrame* m_pFrame = nullptr;
    CFrameWnd* m_pOwnerFrame = nullptr;
    int m_dragState = 0;
    CTreeCtrl m_tree;
    CListCtrl m_browseList;
    CWnd m_title;
    CFont m_titleFont;
    CWnd m_vSplitter, m_hSplitter;
    CRect m_vRect, m_hRect, m_tracker;
    HCURSOR m_cursorNS = nullptr, m_cursorWE = nullptr, m_cursorArrow = nullptr;
    int m_paneWidth = 245;
    int m_previewHeight = 268;
    long m_lastTechnician = 0;
    BOOL m_browseMode = FALSE;
    BOOL m_expandLabel = FALSE;
    BOOL m_initialised = FALSE;
    BOOL m_previewShown = FALSE;
    CToolBar m_paneToolBar;
    CImageList m_paneHotImages, m_paneImages;
    int m_layoutGuard = 0;
    int m_itemCount = 0;
    int m_sortColumn = -1;
    CStringArray m_captions;
    std::vector<int> m_widths;
    int m_sortDirections[CROListItem::kColumns] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    CImageList m_treeImages;
    CKelvarinSettings* m_pSettings = nullptr;
    BOOL m_refreshPending = FALSE;
    BOOL m_placeholder = FALSE;
    Rows m_browseRows, m_searchRows;
    BOOL m_connected = FALSE;
    long m_browseSelection = 0, m_searchSelection = 0, m_currentRO = 0;
    double m_paneRatio = 0.24;
    double m_previewRatio = 0.35;
    BOOL m_laidOut = FALSE;
};
