// The Ashgrove "Parts And Labor" tab: the lines of the document's RO from
// the LedgerPlus server (parts, labor with a row for each of its further
// technicians, sublet and discount lines), technicians named from the open
// RO browser's technician list.
#pragma once

#include "AGROBrowserLink.h"
#include "PartsLaborPage.h"

class CAGRepairInfoPage : public CPartsLaborPage {
public:
    CAGRepairInfoPage();

    // "Last,First <id>" of a technician of the browser's list; empty without
    // a browser or for an id the list does not hold.
    CString GetTechnicianName(long technicianId);

protected:
    std::unique_ptr<IPartsLaborSource> CreateSource() override;
    std::vector<Row> BuildRows(const CPartsLaborLine& line) override;
    // Overridable for tests of the page alone.
    virtual IAGROBrowserLink* BrowserLink() const { return FindAGROBrowserLink(); }
};
