/*
 * Turns the lines of an RO into rows for the parts-and-labor list. The page gets its lines from
 * CAGPartsLaborSource, which wraps a CAGROLineItems, and BuildRows makes zero, one or several rows
 * of each line. Technician names come from elsewhere: GetTechnicianName looks them up through the
 * data access of the open RO browser's tree, so they depend on that browser being there.
 */
#include "AGRepairInfoPage.h"

#include "AGROItemTree.h"
#include "AGROLineItems.h"

#include "areas/shopmgmt_ids.h"

namespace {

// A list that never comes back to its end is walked no further than this.
constexpr int kMaxTechnicians = 10000;

// The RO's lines through the partner's RO detail object.
class CAGPartsLaborSource : public IPartsLaborSource {
public:
    // An order that is not found and a failed call both come out as FALSE.
    BOOL Open(long roId) override {
        BOOL noError = TRUE;
        return m_items.Open(roId, &noError) != 0;
    }
    BOOL MoveNext() override { return m_items.MoveNext() != 0; }
    // Reads the current line, so it belongs after an Open or MoveNext that returned TRUE. A value
    // whose call fails arrives as 0 or empty, and the rest are still read.
    void ReadLine(CPartsLaborLine& line) override {
        line.description = m_items.GetDescription();
        line.quantity = m_items.GetQuantity();
        line.salePrice = m_items.GetSalePrice();
        line.partNumber = m_items.GetPartNumber();
        line.lineType = m_items.GetLineType();
        line.lineCode = m_items.GetLineCode();
        line.coreFlag = m_items.GetCoreFlag();
        line.total = m_items.GetOtherAmount();
        line.laborHours = m_items.GetLaborHours();
        line.inventory = m_items.GetInventory();
        line.technicianIds[0] = m_items.GetTechnicianId1();
        line.technicianIds[1] = m_items.GetTechnicianId2();
        line.technicianIds[2] = m_items.GetTechnicianId3();
        line.technicianIds[3] = m_items.GetTechnicianId4();
        line.technicianIds[4] = m_items.GetTechnicianId5();
        line.technicianIds[5] = m_items.GetTechnicianId6();
    }

private:
    CAGROLineItems m_items;
};

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CAGRepairInfoPage::CAGRepairInfoPage() : CPartsLaborPage(IDS_PL_CORE_CHARGE) {}

std::unique_ptr<IPartsLaborSource> CAGRepairInfoPage::CreateSource() {
    return std::make_unique<CAGPartsLaborSource>();
}

CString CAGRepairInfoPage::GetTechnicianName(long technicianId) {
    IAGROBrowserLink* link = BrowserLink();
    // The browser's tree may be absent or of another class; either way the pointer is null and the
    // name comes back empty.
    auto* tree = link ? dynamic_cast<CAGROItemTree*>(link->GetROItemTree()) : nullptr;
    CAGDataAccess* access = tree ? tree->GetDataAccess() : nullptr;
    if (!access || !access->OpenTechnicianSource())
        return CString();
    long id = access->GetFirstTechnicianId();
    // Stops on the wanted id, on an id of 0 or less as the end of the list, or at the limit. With
    // ids 12, 7 and 30, a search for 7 takes one step and leaves technician 7 current for the name
    // calls below.
    for (int n = 0; id > 0 && id != technicianId && n < kMaxTechnicians; ++n)
        id = access->GetNextTechnicianId();
    // The test for 0 or less is needed too: a technicianId of 0 would otherwise match the 0 that
    // ends the list.
    if (id <= 0 || id != technicianId)
        return CString();
    CString name;
    // Gives for example "Smith,Ann 12". The casts are needed because a variadic call does not
    // convert a CString by itself.
    name.Format("%s,%s %ld", static_cast<LPCSTR>(access->GetTechnicianLastName()),
                static_cast<LPCSTR>(access->GetTechnicianFirstName()), technicianId);
    return name;
}

std::vector<CPartsLaborPage::Row> CAGRepairInfoPage::BuildRows(const CPartsLaborLine& line) {
    std::vector<Row> rows;
    // An empty vector means the line is not shown at all.
    if (line.lineType == CPartsLaborLine::kNote || line.lineType == CPartsLaborLine::kHidden)
        return rows;
    Row first;
    switch (line.lineType) {
    case CPartsLaborLine::kPart:
        first.image = kPartImage;
        first.cells[kPartColumn] = line.partNumber;
        first.cells[kLineCodeColumn] = line.lineCode;
        first.cells[kQuantityColumn] = FormatPartQuantity(line.quantity);
        first.cells[kInventoryColumn] = FormatInventory(line.inventory);
        if (line.coreFlag)
            first.cells[kLastColumn] = Loaded(IDS_PL_CORE);
        break;
    case CPartsLaborLine::kLabor:
        first.image = kLaborImage;
        // Ids of 0 or less name no technician, so the cell stays empty and no lookup is made.
        if (line.technicianIds[0] > 0)
            first.cells[kPartColumn] = GetTechnicianName(line.technicianIds[0]);
        first.cells[kQuantityColumn] = FormatLaborHours(line.laborHours);
        break;
    case CPartsLaborLine::kSublet:
        first.image = kSubletImage;
        first.cells[kPartColumn] = Loaded(IDS_PL_SUBLET);
        break;
    case CPartsLaborLine::kPartByNumber:
        first.image = kPartByNumberImage;
        first.cells[kPartColumn] = line.partNumber;
        break;
    case CPartsLaborLine::kPartDiscount:
        first.image = kPartImage;
        first.cells[kPartColumn] = Loaded(IDS_PL_PART_PRICE_DISCOUNT);
        break;
    case CPartsLaborLine::kLaborDiscount:
        first.image = kLaborImage;
        first.cells[kPartColumn] = Loaded(IDS_PL_LABOR_PRICE_DISCOUNT);
        break;
    // An unlisted type still gets a row, with its description and price but no image chosen here.
    default:
        break;
    }
    first.cells[kDescriptionColumn] = line.description;
    // Labor and part discount rows leave the price cell empty; the other types shown fill it.
    if (line.lineType != CPartsLaborLine::kLabor && line.lineType != CPartsLaborLine::kPartDiscount)
        first.cells[kPriceColumn] = FormatPrice(line.salePrice);
    rows.push_back(first);
    // Each further technician of a labor line on a row of its own.
    if (line.lineType == CPartsLaborLine::kLabor)
        for (int i = 1; i < CPartsLaborLine::kTechnicianCount; ++i)
            if (line.technicianIds[i] > 0) {
                // Holds nothing but the name, since the first row already carries the line's
                // values. Ids 4, 0 and 9 give two rows: the line with technician 4, then one for
                // 9.
                Row extra;
                extra.cells[kPartColumn] = GetTechnicianName(line.technicianIds[i]);
                rows.push_back(extra);
            }
    return rows;
}
