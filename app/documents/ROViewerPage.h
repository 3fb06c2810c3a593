// One repair order as a vertical stack of section windows inside a
// scrolling host window: it makes the sections, lays them out and scrolls
// them, moves the focus between them and passes their notifications on to
// its owner.
#pragma once

#include "documents/KvDynamicRow.h"
#include "documents/ROViewerOwner.h"

#include "kvui/Gdi.h"

#include <memory>
#include <vector>

class CROViewerPage : public CWnd, public IROViewerSite, public IROSectionPage {
public:
    CROViewerPage();
    explicit CROViewerPage(IROViewerOwner* owner);
    ~CROViewerPage() override;

    void SetReadOnly(BOOL readOnly) { m_readOnly = readOnly != FALSE; }
    BOOL IsReadOnly() const { return m_readOnly; }
    void SetNotePrintOption(int option) { m_notePrintOption = option; }
    // A preview page makes every section without editing or context menu,
    // whatever the section's own switches say.
    void SetPreview(BOOL preview) { m_preview = preview != FALSE; }
    BOOL IsPreview() const { return m_preview; }
    IROViewerOwner* GetOwnerInterface() const { return m_owner; }

    // The section window for a record, a child of the host.
    BOOL AddSection(CROWInfo* record);
    BOOL GetSectionRecord(CROWInfo& out, int type) const;
    int SetLayout(int cx, int cy, CWnd* host);
    int RecalcLayout();
    BOOL ReloadSection(int type);
    BOOL ReloadSectionNoLayout(int type);
    void EndActiveEdit();
    void CancelActiveEdit();
    void BroadcastToSections(BOOL show);
    void SetVehicleYear(const CString& text) { SetVehicleItem(0, text); }
    void SetVehicleMake(const CString& text) { SetVehicleItem(1, text); }
    void SetVehicleModel(const CString& text) { SetVehicleItem(2, text); }
    BOOL ChangeTechnicianSection();
    void GetDezaveDireFields(std::vector<CString>& names, std::vector<CString>& descriptions) const;
    void AddDezaveDireItem(const CString& name, const CString& description);
    // The clipboard: CF_TEXT and the private "DNV_ROVIEWER" text.
    BOOL CopyToClipboard();
    BOOL IsPasteAvailable() const;
    void PasteFromClipboard();
    // Replaces item values from a private text (asking first); the changed
    // sections show them and the owner hears of it.
    void PasteText(const CString& text);
    // The two texts Copy puts on the clipboard.
    CString GetReadableText() const;
    CString GetPrivateText() const;
    // The e-mail text of the sections the settings choose.
    BOOL AppendSectionsText(CString& text) const;
    CString GetSectionText(int type, BOOL withCaption) const;
    int FindSectionByCaption(const CString& caption) const;
    int FindItemByName(int sectionIndex, const CString& name) const;
    // The host's vertical scroll-bar message.
    void OnHostVScroll(UINT code, int thumb);
    void OnHostMouseWheel(WPARAM wParam, LPARAM lParam);

    // State the tab and the tests read.
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    CKvDynamicRow* GetSection(int index) const;
    CKvDynamicRow* FindSection(int type) const;
    CWnd* GetHost() const { return m_host; }
    int GetScrollPos() const { return m_scrollPos; }
    int GetContentHeight() const { return m_contentHeight; }
    int GetHostHeight() const { return m_hostHeight; }
    BOOL IsScrollBarShown() const { return m_scrollBarShown; }
    int GetScrollBarWidth() const { return m_scrollBarWidth; }
    CFont& PageTextFont() { return m_textFont; }

    // IROViewerSite
    void OnSectionModified(int type) override;
    void OnSectionResized(int type, int reason, int notify) override;
    void SaveSectionDefaults(int type) override;
    void ChangeTechnician() override;
    void ModifyVehicle() override;
    void OnNoteDeleted(int type, int row) override;
    // IROSectionPage
    void ClearHighlights() override;
    void SetActiveSection(CKvDynamicRow* section) override { m_active = section; }
    CKvDynamicRow* GetActiveSection() const override { return m_active; }
    void SetHighlightedSection(CKvDynamicRow* section) override { m_highlighted = section; }
    CKvDynamicRow* GetHighlightedSection() const override { return m_highlighted; }
    void EnsureVisible(CKvDynamicRow* section, const RECT& rect, int margin) override;
    void MoveToAdjacentSection(int direction) override;
    void ScrollPage(int kind) override;
    void OnSectionMouseWheel(const MSG& msg) override;
    void RefreshDocumentTitle() override {}
    void OpenWebPage(const CString&) override {}

    void OnSetFocus(CWnd* oldWnd) override;

protected:
    // The section window of a record type (a test may give its own).
    virtual std::unique_ptr<CKvDynamicRow> MakeSection(int type);
    // An e-mail option of the settings.
    virtual BOOL IsEmailSettingEnabled(LPCSTR name) const;

private:
    void SetVehicleItem(int index, const CString& text);
    void Layout(int cx, int cy);
    void RelayoutKeepingPosition();
    void InvalidateParentBelowOrigin();
    int MaxScroll() const { return std::max(0, m_contentHeight - m_hostHeight); }
    // Moves the sections to their content positions less the scroll position.
    void PlaceSections(int width);
    void ScrollTo(int position);
    void ApplyScrollInfo();

    bool m_readOnly = false;
    bool m_preview = false;
    bool m_repaintParentOnLayout = true;
    std::vector<std::unique_ptr<CKvDynamicRow>> m_sections;
    std::vector<int> m_tops, m_heights;
    IROViewerOwner* m_owner = nullptr;
    CWnd* m_host = nullptr;
    int m_hostHeight = 0;
    int m_scrollPos = 0;
    int m_contentHeight = 0;
    int m_width = 0;
    bool m_inLayout = false;
    int m_notePrintOption = 0;
    CKvDynamicRow* m_active = nullptr;
    CKvDynamicRow* m_highlighted = nullptr;
    bool m_scrollBarShown = false;
    int m_scrollBarWidth = 0;
    CFont m_textFont;
};
