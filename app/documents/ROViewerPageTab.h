// The "RO Viewer" tab of a document's tabbed view: it owns the repair-order
// viewer page, hosts its sections as a scrolling window and forwards the
// view's and the document's requests to it. The document keeps one of these
// without a window over its own sections, so start-up and capture can fill
// the repair order before (or without) a view; while the view's tab exists
// the document's one hands every request to it.
#pragma once

#include "documents/ROViewerPage.h"
#include "frame/MainViewLinks.h"

#include "kvui/CPropertySheet.h"

#include <memory>
#include <vector>

class CROViewerPageTab : public CPropertyPage, public IROViewerPage {
public:
    CROViewerPageTab();
    explicit CROViewerPageTab(IROViewerOwner* owner);
    // Over a page of the caller's (a page with sections of its own).
    explicit CROViewerPageTab(std::unique_ptr<CROViewerPage> page);
    ~CROViewerPageTab() override;

    // The records the tab shows (the document's sections), not owned.
    void SetRecords(CROWInfoArray* records) { m_records = records; }
    // Made as a child of parent from dialog template 157.
    BOOL CreateTab(CWnd* parent);
    // The document's window-less tab and the view's tab know each other.
    void LinkWindowTab(CROViewerPageTab* windowTab);

    CROViewerPage* GetPage() const { return m_page.get(); }

    // What start-up, capture and the documents call.
    void SetVehicleItem1(const CString& text) { SetSectionItemText(kROWVehicle, 0, text); }
    void SetVehicleItem2(const CString& text) { SetSectionItemText(kROWVehicle, 1, text); }
    void SetVehicleItem3(const CString& text) { SetSectionItemText(kROWVehicle, 2, text); }
    // The value of an item of the first section of a type; empty when there is none.
    CString GetSectionItemText(int sectionType, int item) const;
    // Sets it (adding items up to it when the text is not empty) and shows it.
    void SetSectionItemText(int sectionType, int item, const CString& text);

    // Forwarded to the page.
    void SetVehicleYear(const CString& text);
    void SetVehicleMake(const CString& text);
    void SetVehicleModel(const CString& text);
    BOOL ChangeTechnician();
    void NotifySectionModified(int type);
    void NotifySectionResized(int type, int reason, int notify);
    void SaveSectionDefaults(int type);
    void RequestTechnicianChange();
    void RequestVehicleChange();
    void EndActiveEdit();
    void CommitActiveSection();
    BOOL AddSection(CROWInfo* record);
    BOOL GetSectionRecord(CROWInfo& out, int type) const;
    int RecalcLayoutPage();
    BOOL ExpandSection(int type);
    void OnRelayout() { Relayout(); }

    // IROViewerPage (the tabbed view)
    void SetSectionIds(const std::vector<int>& ids) override;
    void Relayout() override;
    void CommitEdits() override;
    void CopyToClipboard() override;
    void AppendSectionsText(CString& text) override;
    BOOL IsPasteAvailable() const override;
    void Paste() override;
    void AddToDezaveDire(const CString& name, const CString& address) override;
    int GetSectionCount() const override;
    IROSectionWindow* GetSection(int index) const override;

    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;

private:
    CROViewerPageTab* Target() { return m_windowTab ? m_windowTab : this; }
    const CROViewerPageTab* Target() const { return m_windowTab ? m_windowTab : this; }
    CROWInfo* FirstRecord(int type) const;
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelp(WPARAM wParam, LPARAM lParam);

    class SectionLink;
    std::unique_ptr<CROViewerPage> m_page;
    std::vector<std::unique_ptr<SectionLink>> m_links;
    CROWInfoArray* m_records = nullptr;
    // The document's tab points at the view's tab, and back.
    CROViewerPageTab* m_windowTab = nullptr;
    CROViewerPageTab* m_documentTab = nullptr;
};

// The RO Viewer tab of an event file's view.
class CFileROViewerPage : public CROViewerPageTab {
public:
    CFileROViewerPage() = default;
    explicit CFileROViewerPage(IROViewerOwner* owner) : CROViewerPageTab(owner) {}
};
