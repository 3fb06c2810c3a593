// The read-only RO preview under a partner browser's lists: one RO viewer
// page with the seven default sections, which the partner view fills with
// the selected RO.
#pragma once

#include "documents/ROViewerPage.h"
#include "documents/ROWInfo.h"

#include <memory>
#include <vector>

class CPreviewPane : public CWnd {
public:
    CPreviewPane();
    ~CPreviewPane() override;

    // A child window of the browser view; the page comes with it.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    void BuildSections();
    void CreateDefaultSections();
    void AddSectionsToPage();
    // The page's total height.
    int RefreshPage();
    // Shows again the page's section of the given section's type.
    BOOL RefreshSection(const CROWInfo& section);

    CROViewerPage* GetPage() const { return m_page.get(); }
    const std::vector<std::unique_ptr<CROWInfo>>& GetSections() const { return m_sections; }
    // The section of a type, null when the pane has none.
    CROWInfo* FindSection(int type) const;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;

private:
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelp(WPARAM wParam, LPARAM lParam);

    std::vector<std::unique_ptr<CROWInfo>> m_sections;
    std::unique_ptr<CROViewerPage> m_page;
};
