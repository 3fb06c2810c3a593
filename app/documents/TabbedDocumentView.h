// A document's tabbed view as its frame and the document see it: the page
// tool bars on activation, the selected tab when the layout is stored. The
// main tabbed view implements it.
#pragma once

class ITabbedDocumentView {
public:
    virtual ~ITabbedDocumentView() = default;
    virtual void UpdatePageToolbars() = 0;
    // The selected tab's index, -1 when none is.
    virtual int GetSelectedTab() const = 0;
};
