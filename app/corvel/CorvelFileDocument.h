// A Corvel event file (stored type 4) opened from disk: the Ashgrove file
// document over the Corvel catalogue. The stored vehicle is checked on all
// five levels, engine included, each by id and text; the file opens under
// the wait cursor. A save keeps its type.
#pragma once

#include "shopmgmt/AGFileDocument.h"

class CCorvelFileDocument : public CAGFileDocument {
public:
    BOOL OnOpenDocument(LPCTSTR path) override;

protected:
    int GetStoredDocumentType() const override { return kEvnCorvelFile; }
    std::unique_ptr<CROItemTree> CreateItemTree() override;
    BOOL IsStoredVehicleInCatalogue(CROItemTree& tree) override;
};
