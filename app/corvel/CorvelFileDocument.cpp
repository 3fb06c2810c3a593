#include "CorvelFileDocument.h"

#include "CorvelROItemTree.h"

BOOL CCorvelFileDocument::OnOpenDocument(LPCTSTR path) {
    // The catalogue check reads the partner database.
    CWaitCursor wait;
    return CAGFileDocument::OnOpenDocument(path);
}

std::unique_ptr<CROItemTree> CCorvelFileDocument::CreateItemTree() {
    return std::make_unique<CCorvelROItemTree>();
}

BOOL CCorvelFileDocument::IsStoredVehicleInCatalogue(CROItemTree& tree) {
    // Every level counts, an empty one too: the database holds a code for
    // each.
    const CServiceInfo& info = GetServiceInfo();
    return ListHolds(tree.GetYearList(), info.YearId, info.Year) &&
           ListHolds(tree.GetMakeList(info.YearId), info.MakeId, info.Make) &&
           ListHolds(tree.GetModelList(info.YearId, info.MakeId), info.ModelId, info.Model) &&
           ListHolds(tree.GetBodyStyleList(info.YearId, info.MakeId, info.ModelId),
                     info.BodyStyleId, info.BodyStyle) &&
           ListHolds(tree.GetEngineList(info.YearId, info.MakeId, info.ModelId, info.BodyStyleId),
                     info.EngineId, info.Engine);
}
