// The Corvel "Parts And Labor" tab: the Ashgrove page's design over the
// lines of the partner database (parts, labor with its first technician,
// notes and charges, each with its price and total). The database gives no
// stock figure, so the Inventory column stays empty.
#pragma once

#include "shopmgmt/PartsLaborPage.h"

class CCorvelRepairInfoPage : public CPartsLaborPage {
public:
    // owner: the document whose RO handle the page reads at each fill.
    explicit CCorvelRepairInfoPage(IPartsLaborOwner* owner = nullptr);

    // The name of the technician list's employee; empty when the list (read
    // once per process) does not hold it.
    static CString GetTechnicianName(long employeeId);
    // Line feeds and carriage returns as blanks, one each.
    static CString SingleLine(const CString& text);

protected:
    std::unique_ptr<IPartsLaborSource> CreateSource() override;
    std::vector<Row> BuildRows(const CPartsLaborLine& line) override;
};
