// What a repair-order section window calls on the page that holds it: the
// page's site interface (notifications, in their fixed order) and the page's
// own services for its sections (highlights, the active section, scrolling,
// moving between sections).
#pragma once

#include "kvui/kvui.h"

class CKvDynamicRow;

class IROViewerSite {
public:
    // A section's data changed.
    virtual void OnSectionModified(int type) = 0;
    // A section's height may have changed; reason 0 after a value edit or an
    // expansion, 1 after a collapse, 2 after an insert or delete. notify
    // non-zero: the data changed too.
    virtual void OnSectionResized(int type, int reason, int notify) = 0;
    virtual void SaveSectionDefaults(int type) = 0;
    virtual void ChangeTechnician() = 0;
    virtual void ModifyVehicle() = 0;
    virtual void OnNoteDeleted(int type, int row) = 0;

protected:
    ~IROViewerSite() = default;
};

class IROSectionPage {
public:
    virtual void ClearHighlights() = 0;
    virtual void SetActiveSection(CKvDynamicRow* section) = 0;
    virtual CKvDynamicRow* GetActiveSection() const = 0;
    virtual void SetHighlightedSection(CKvDynamicRow* section) = 0;
    virtual CKvDynamicRow* GetHighlightedSection() const = 0;
    // rect in the section's client coordinates; margin in pixels.
    virtual void EnsureVisible(CKvDynamicRow* section, const RECT& rect, int margin) = 0;
    virtual void MoveToAdjacentSection(int direction) = 0;
    // 1 back one page, 2 forward one page, 3 to the top, 4 to the bottom.
    virtual void ScrollPage(int kind) = 0;
    virtual void OnSectionMouseWheel(const MSG& msg) = 0;
    // The document's title shows the repair-order number.
    virtual void RefreshDocumentTitle() = 0;
    // The document's view opens a web page tab.
    virtual void OpenWebPage(const CString& address) = 0;

protected:
    ~IROSectionPage() = default;
};
