// What an open shop-management document asks of its partner's running RO
// browser view: the item tree positioned on its RO, its sections refreshed
// from the partner, the cross-reference map and its file, and the browser's
// own refresh after a write-back. The document finds the view through the
// main frame's RO browser frame; without one every answer is "no change".
#pragma once

#include "ROCrossReferenceStore.h"
#include "ROItemTree.h"

class CROWInfo;

class IROBrowserLink {
public:
    virtual CROItemTree* GetROItemTree() = 0;
    // Positions the item tree on the RO; FALSE when it has no such RO.
    virtual BOOL SelectRO(long roHandle) = 0;
    // One section of the document from the RO SelectRO positioned on.
    virtual void RefreshROSection(CROWInfo* section, BOOL* changed) = 0;
    virtual CROCrossRefMap& GetCrossRefMap() = 0;
    // Writes the map into the shared cross-reference file.
    virtual void SaveCrossReference() = 0;
    virtual void OnIdleRefresh() = 0;

protected:
    ~IROBrowserLink() = default;
};
