#include "CorvelVehicleHistoryPage.h"

#include "CorvelVehicleHistoryModel.h"

#include <memory>

CCorvelVehicleHistoryPage::CCorvelVehicleHistoryPage(IVehicleHistoryOwner* owner)
    : CAGVehicleHistoryPage(owner, std::make_unique<CCorvelVehicleHistoryModel>()) {}

CString CCorvelVehicleHistoryPage::FirstLineOf(const CString& text) {
    CString line = text;
    const int cr = line.Find('\r');
    if (cr >= 0)
        line = line.Left(cr);
    const int lf = line.Find('\n');
    if (lf >= 0)
        line = line.Left(lf);
    return line;
}

int CCorvelVehicleHistoryPage::DrawLaborText(CDC* dc, const CVehicleHistoryVisit& visit,
                                             const CVehicleHistoryEntry& entry, int top) {
    // The wrapped text stays within the item column and is drawn whole.
    if (visit.expanded)
        return DrawCell(dc, ItemColumn(), top, entry.text, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    return DrawCell(dc, ItemColumn(), top, FirstLineOf(entry.text),
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}
