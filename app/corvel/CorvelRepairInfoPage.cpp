/*
 * Turns the lines of one RO into the rows of the parts-and-labor tab. CreateSource gives the base
 * page an adapter that opens the RO's line items by handle and copies each into a neutral line
 * record; BuildRows then lays such a record out in the tab's columns. The line type decides the
 * image and which cells are filled, while description and prices are handled in one place after
 * the switch.
 */
#include "CorvelRepairInfoPage.h"

#include "CorvelROLineItems.h"
#include "CorvelTechnician.h"

#include "areas/corvel_ids.h"
#include "areas/shopmgmt_ids.h"

namespace {

// The RO's lines through the work-order query.
class CCorvelPartsLaborSource : public IPartsLaborSource {
public:
    BOOL Open(long roHandle) override {
        BOOL noError = TRUE;
        return m_items.Open(roHandle, &noError) != 0;
    }
    BOOL MoveNext() override { return m_items.MoveNext() != 0; }
    void ReadLine(CPartsLaborLine& line) override {
        line.description = m_items.GetDescription();
        line.quantity = static_cast<float>(m_items.GetQuantity());
        line.salePrice = m_items.GetSalePrice();
        line.partNumber = m_items.GetPartNumber();
        line.lineType = m_items.GetLineType();
        line.lineCode = m_items.GetLineCode();
        line.coreFlag = m_items.GetCoreFlag();
        line.total = m_items.GetOtherAmount();
        line.laborHours = static_cast<float>(m_items.GetLaborHours());
        line.inventory = static_cast<float>(m_items.GetInventory());
        line.technicianIds[0] = m_items.GetTechnicianId1();
        // The query counts technicians from 1 and the array from 0: technician 2 goes to
        // technicianIds[1]. The first has a getter of its own and is read above.
        for (int n = 2; n <= CPartsLaborLine::kTechnicianCount; ++n)
            line.technicianIds[n - 1] = m_items.GetTechnicianId(n);
    }

private:
    CCorvelROLineItems m_items;
};

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CCorvelRepairInfoPage::CCorvelRepairInfoPage(IPartsLaborOwner* owner)
    : CPartsLaborPage(IDS_CORVEL_PL_SALE_TOTAL) {
    SetDocument(owner);
}

std::unique_ptr<IPartsLaborSource> CCorvelRepairInfoPage::CreateSource() {
    return std::make_unique<CCorvelPartsLaborSource>();
}

CString CCorvelRepairInfoPage::GetTechnicianName(long employeeId) {
    // The list lives in memory for the whole process: the lookup needs no
    // connection of its own.
    CCorvelTechnicianRecord record;
    // 0 means found. An id the list does not hold gives an empty cell, not an error.
    if (CCorvelDB_ITechnician::GetByEmployeeId(employeeId, record) != 0)
        return CString();
    return record.name;
}

// Each character is replaced by itself, so a CR LF pair becomes two blanks and the length of the
// text stays the same.
CString CCorvelRepairInfoPage::SingleLine(const CString& text) {
    CString line(text);
    line.Replace('\r', ' ');
    line.Replace('\n', ' ');
    return line;
}

// Gives no row for a hidden line and exactly one for a line of another type. A cell that a case
// leaves alone keeps what Row starts with.
std::vector<CPartsLaborPage::Row> CCorvelRepairInfoPage::BuildRows(const CPartsLaborLine& line) {
    std::vector<Row> rows;
    if (line.lineType == CPartsLaborLine::kHidden)
        return rows;
    Row row;
    switch (line.lineType) {
    case CPartsLaborLine::kPart:
        row.image = kPartImage;
        row.cells[kPartColumn] = line.partNumber;
        row.cells[kLineCodeColumn] = line.lineCode;
        row.cells[kQuantityColumn] = FormatPartQuantity(line.quantity);
        // The database keeps no stock: its constant factor is no inventory.
        break;
    case CPartsLaborLine::kLabor:
        row.image = kLaborImage;
        // One row: the first technician only.
        row.cells[kPartColumn] = GetTechnicianName(line.technicianIds[0]);
        row.cells[kQuantityColumn] = FormatLaborHours(line.laborHours);
        break;
    case CPartsLaborLine::kSublet:
        row.image = kSubletImage;
        row.cells[kPartColumn] = Loaded(IDS_PL_SUBLET);
        break;
    case CPartsLaborLine::kNote:
        row.image = kNoteImage;
        row.cells[kPartColumn] = Loaded(IDS_CORVEL_PL_NOTE);
        break;
    case CPartsLaborLine::kPartByNumber:
        row.image = kPartByNumberImage;
        row.cells[kPartColumn] = line.partNumber;
        break;
    // Discounts borrow the image of what they reduce; only the text in the part column tells them
    // from a part or labor line.
    case CPartsLaborLine::kPartDiscount:
        row.image = kPartImage;
        row.cells[kPartColumn] = Loaded(IDS_PL_PART_PRICE_DISCOUNT);
        break;
    case CPartsLaborLine::kLaborDiscount:
        row.image = kLaborImage;
        row.cells[kPartColumn] = Loaded(IDS_PL_LABOR_PRICE_DISCOUNT);
        break;
    // An unknown type still gets its row, with description, price and total but no image or part
    // text of its own.
    default:
        break;
    }
    row.cells[kDescriptionColumn] = SingleLine(line.description);
    // A note carries no money: its two price cells stay unfilled, so that no formatted zero
    // appears there.
    if (line.lineType != CPartsLaborLine::kNote) {
        row.cells[kPriceColumn] = FormatPrice(line.salePrice);
        row.cells[kLastColumn] = FormatPrice(line.total);
    }
    rows.push_back(row);
    return rows;
}
