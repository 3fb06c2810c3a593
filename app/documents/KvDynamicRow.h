// The window of one repair-order section: a header button with the
// section's caption and, expanded, a two-column grid of the section's items
// (Name, Description) edited in place, or, collapsed, one summary line of all
// values. Items are inserted and deleted through the section's context menu;
// every change goes straight into the section record.
#pragma once

#include "documents/KvDynamicRowSite.h"
#include "documents/ROWInfo.h"
#include "documents/SectionControls.h"
#include "shell/MSFlexGrid.h"

#include "kvui/CPropertySheet.h"

class CKelvarinSettings;
class CMenu;

// The grid of a section: keys sent to its host window (the in-place editor
// hands Down and Tab back this way) reach the grid control itself through
// the host, past the Vehicle combo boxes placed over the cells.
class CSectionGrid : public CMSFlexGrid {
public:
    CSectionGrid();

private:
    // Controls placed on the grid (the Vehicle combo boxes) tell the section.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CKvDynamicRow : public CPropertyPage {
public:
    // The section's private messages.
    static constexpr UINT kEndEditMessage = WM_USER + 124;
    static constexpr UINT kMoveSectionMessage = WM_USER + 139;
    static constexpr UINT kExpandMessage = WM_USER + 140;
    static constexpr UINT kSelectFirstMessage = WM_USER + 141;
    static constexpr UINT kScrollPageMessage = WM_USER + 142;
    // The section background, and the highlighted caption.
    static constexpr COLORREF kSectionBack = RGB(29, 67, 109);
    static constexpr COLORREF kHighlightBack = RGB(0, 128, 255);
    static constexpr COLORREF kHighlightText = RGB(255, 255, 255);

    CKvDynamicRow(IROViewerSite* site, IROSectionPage* page);
    ~CKvDynamicRow() override;

    // What the page binds before the window exists.
    void BindRecord(CROWInfo* record);
    void SetSubmenuIndex(int index) { m_submenuIndex = index; }
    void SetHeaderImages(const UINT expanded[3], const UINT collapsed[3]);
    // Made from template 185 as a child of host.
    BOOL CreateSection(CWnd* host);

    virtual void OnColorsChanged() {}
    virtual void UpdateHeight();
    virtual BOOL Reload();
    virtual void CancelEdit();
    virtual void FinishEdit();
    virtual BOOL StoreEdit();
    virtual int HeightForWidth(int width);
    virtual void Refill(BOOL relayout);
    virtual void Unhighlight();
    virtual void SetFocusToSection();
    virtual void SelectCell(long row, long col);
    virtual void RefreshValues();
    virtual long AddGridRow(const CString& name, const CString& description, int where);
    virtual void ClearGrid();
    virtual void AppendItem(const CString&, const CString&, int) {}
    virtual BOOL IsExpanded() const { return m_expanded; }
    virtual void SetExpanded(BOOL expanded) { m_expanded = expanded != FALSE; }
    virtual BOOL IsEditable() const;
    virtual void SetEditable(BOOL editable);
    virtual void SetNotePrintOption(int option) { m_notePrintOption = option; }
    virtual BOOL HasContextMenu() const;
    virtual void SetHasContextMenu(BOOL has);
    virtual void OnEditUpdate();
    virtual void OnGridMouseUp(short button, short shift, long x, long y);
    virtual void OnGridKeyDown(short* key, short shift);
    virtual void BeginEdit();
    virtual void DeleteCurrentItem(int notify);
    virtual void EndEdit();
    virtual void Init(IROViewerSite* site, CKelvarinSettings* settings, CWnd* mainWnd);
    virtual void InsertItem(int where);

    // Expands or collapses as the header button, Shift+Enter and Enter do.
    void ToggleExpanded();
    void Highlight();

    // State the page and the tests read.
    CROWInfo* GetRecord() const { return m_record; }
    int GetSectionType() const { return m_sectionType; }
    int GetItemCount() const { return m_itemCount; }
    long GetHighlightRow() const { return m_highlightRow; }
    BOOL IsEditing() const { return m_editing; }
    long GetEditRow() const { return m_editRow; }
    const CString& GetSummaryText() const { return m_summaryText; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    CSectionGrid& Grid() { return m_grid; }
    CColorEdit& Editor() { return m_editor; }
    CColorStatic& SummaryLine() { return m_summary; }
    CRegionBitmapButton& ExpandedHeader() { return m_expandedHeader; }
    CRegionBitmapButton& CollapsedHeader() { return m_collapsedHeader; }
    // The summary line's text for a record: its non-empty values joined by
    // a blank, line breaks made blanks.
    static CString SummaryOf(const CROWInfo& record);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

protected:
    // The context menu at a screen point (TPM_RIGHTBUTTON); a test plays it.
    virtual void TrackContextMenu(CMenu& menu, POINT screen);
    // The "Add New Item" dialog; FALSE on Cancel.
    virtual BOOL AskNewItem(CString& name, CString& description);
    // The current user is an administrator (the settings' flag; none: not).
    virtual BOOL IsAdministrator() const;

    // What the list and Vehicle sections build on.
    int HeaderWidth() const;
    bool FocusIsInGrid() const;
    int ToPixelsX(long twips) const { return ::MulDiv(twips, m_dpiX, 1440); }
    int ToPixelsY(long twips) const { return ::MulDiv(twips, m_dpiY, 1440); }
    long MeasureRow(int width);
    void ApplyVisibility();
    void ShowContextMenu(long x, long y);
    void OnSaveSettings();
    void OnOpenItem();
    void OnHeaderClicked();

    // One ending of an edit, never re-entered: false while another ending
    // runs or nothing is edited; else the edit is over, the editor hidden and
    // its cleaned text kept.
    class CEditEnding {
    public:
        explicit CEditEnding(CKvDynamicRow& row);
        ~CEditEnding();
        CEditEnding(const CEditEnding&) = delete;
        CEditEnding& operator=(const CEditEnding&) = delete;
        explicit operator bool() const { return m_started; }
        const CString& Text() const { return m_text; }

    private:
        CKvDynamicRow& m_row;
        bool m_started = false;
        CString m_text;
    };
    // The edited row's description cell shows text; the row's height is
    // fitted to it when it differs by more than half the least row height.
    void ShowEditedText(const CString& text);

    LRESULT OnCtlColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnEndEditMessage(WPARAM, LPARAM);
    LRESULT OnMoveSection(WPARAM wParam, LPARAM);
    LRESULT OnExpandMessage(WPARAM, LPARAM);
    LRESULT OnSelectFirst(WPARAM, LPARAM);
    LRESULT OnScrollPageMessage(WPARAM wParam, LPARAM);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);

    CROWInfo* m_record = nullptr;
    int m_sectionType = 0;
    CString m_caption;
    IROViewerSite* m_site = nullptr;
    IROSectionPage* m_page = nullptr;
    CKelvarinSettings* m_settings = nullptr;
    CWnd* m_mainWnd = nullptr;
    bool m_expanded = true;
    bool m_collapsed = false;
    int m_itemCount = 0;
    long m_highlightRow = -1;
    bool m_editing = false;
    long m_editRow = 0;
    CString m_editStartText;
    bool m_inEndEdit = false;
    int m_notePrintOption = 0;
    int m_submenuIndex = 0;
    int m_dpiX = 96, m_dpiY = 96;
    int m_headerHeight = 0;
    int m_scrollBarWidth = 0;
    UINT m_expandedImages[3] = {};
    UINT m_collapsedImages[3] = {};
    CString m_summaryText;

    CSectionGrid m_grid;
    CColorEdit m_editor;
    CColorStatic m_summary;
    CRegionBitmapButton m_expandedHeader, m_collapsedHeader;
    CFont m_headerFont, m_summaryFont;
    CBrush m_sectionBrush, m_editorBrush;
};
