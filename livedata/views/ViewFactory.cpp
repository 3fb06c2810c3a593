#include "ViewFactory.h"

#include "AllParamsView.h"
#include "BarGraphView.h"
#include "CustomDataView.h"
#include "CustomListView.h"
#include "DigitalMeterView.h"
#include "DtcListView.h"
#include "GaugeMeterView.h"
#include "MultiLineView.h"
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

// A child of the custom data view showing one slot: told its slot before
// its window exists.
template <class View, class... Args>
std::unique_ptr<ILiveDataView> MadeInSlot(long slot, HWND parent, const RECT& area,
                                          Args&&... args) {
    auto view = std::unique_ptr<View>(new (std::nothrow) View(std::forward<Args>(args)...));
    if (!view)
        return nullptr;
    view->SetSlot(slot);
    if (!view->Create(parent, area))
        return nullptr;
    return view;
}

} // namespace

bool IsBuiltView(long viewType) {
    return viewType == kViewAllParams || viewType == kViewCustomList || viewType == kViewBarGraph ||
           viewType == kViewGauge || viewType == kViewAnalogMeter ||
           viewType == kViewDigitalMeter || viewType == kViewDtcList ||
           viewType == kViewObdMonitors || viewType == kViewTesterPicture ||
           viewType == kViewSplitLine || viewType == kViewMultiLine || viewType == kViewCustomData;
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
    case kViewMultiLine:
        return Made<CMultiLineView>(parent, area, owner);
    case kViewCustomData:
        return Made<CCustomDataView>(parent, area, owner);
    case kViewTesterPicture:
        return Made<CTesterPictureView>(parent, area, owner.ViewRecord().GetTesterType(), owner);
    default:
        return nullptr;
    }
}

std::unique_ptr<ILiveDataView> MakeSlotView(long viewType, long slot, HWND parent, const RECT& area,
                                            IViewOwner& owner) {
    switch (viewType) {
    case kViewBarGraph:
        return MadeInSlot<CBarGraphView>(slot, parent, area, owner);
    case kViewGauge:
        return MadeInSlot<CGaugeMeterView>(slot, parent, area, owner, true);
    case kViewAnalogMeter:
        return MadeInSlot<CGaugeMeterView>(slot, parent, area, owner, false);
    case kViewDigitalMeter:
        return MadeInSlot<CDigitalMeterView>(slot, parent, area, owner);
    case kViewSplitLine:
        return MadeInSlot<CSplitLineView>(slot, parent, area, owner);
    default:
        return nullptr;
    }
}

} // namespace kvlink
