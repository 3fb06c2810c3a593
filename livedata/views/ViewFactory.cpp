#include "ViewFactory.h"

#include "AllParamsView.h"
#include "DtcListView.h"
#include "TesterPictureView.h"

#include "kvlink/DataRecord.h"

#include <new>

namespace kvlink {

namespace {

template <class View, class... Args>
std::unique_ptr<ILiveDataView> Made(HWND parent, const RECT& area, Args&&... args) {
    auto view = std::unique_ptr<View>(new (std::nothrow) View(std::forward<Args>(args)...));
    if (!view || !view->Create(parent, area))
        return nullptr;
    return view;
}

} // namespace

bool IsBuiltView(long viewType) {
    return viewType == kViewAllParams || viewType == kViewDtcList || viewType == kViewTesterPicture;
}

std::unique_ptr<ILiveDataView> MakeBuiltView(long viewType, HWND parent, const RECT& area,
                                             IViewOwner& owner) {
    switch (viewType) {
    case kViewAllParams:
        return Made<CAllParamsView>(parent, area, owner);
    case kViewDtcList:
        return Made<CDtcListView>(parent, area, owner);
    case kViewTesterPicture:
        return Made<CTesterPictureView>(parent, area, owner.ViewRecord().GetTesterType(), owner);
    default:
        return nullptr;
    }
}

} // namespace kvlink
