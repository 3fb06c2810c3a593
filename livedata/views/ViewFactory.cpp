#include "ViewFactory.h"

#include "AllParamsView.h"
#include "BarGraphView.h"
#include "CustomListView.h"
#include "DigitalMeterView.h"
#include "DtcListView.h"
#include "GaugeMeterView.h"
#include "ObdMonitorView.h"
#include "SplitLineView.h"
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
    return viewType == kViewAllParams || viewType == kViewCustomList || viewType == kViewBarGraph ||
           viewType == kViewGauge || viewType == kViewAnalogMeter ||
           viewType == kViewDigitalMeter || viewType == kViewDtcList ||
           viewType == kViewObdMonitors || viewType == kViewTesterPicture ||
           viewType == kViewSplitLine;
}

std::unique_ptr<ILiveDataView> MakeBuiltView(long viewType, HWND parent, const RECT& area,
                                             IViewOwner& owner) {
    switch (viewType) {
    case kViewAllParams:
        return Made<CAllParamsView>(parent, area, owner);
    case kViewCustomList:
        return Made<CCustomListView>(parent, area, owner);
    case kViewBarGraph:
        return Made<CBarGraphView>(parent, area, owner);
    case kViewGauge:
        return Made<CGaugeMeterView>(parent, area, owner, true);
    case kViewAnalogMeter:
        return Made<CGaugeMeterView>(parent, area, owner, false);
    case kViewDigitalMeter:
        return Made<CDigitalMeterView>(parent, area, owner);
    case kViewSplitLine:
        return Made<CSplitLineView>(parent, area, owner);
    case kViewDtcList:
        return Made<CDtcListView>(parent, area, owner);
    case kViewObdMonitors:
        return Made<CObdMonitorView>(parent, area, owner);
    case kViewTesterPicture:
        return Made<CTesterPictureView>(parent, area, owner.ViewRecord().GetTesterType(), owner);
    default:
        return nullptr;
    }
}

} // namespace kvlink
