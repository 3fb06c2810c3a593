// The format windows' creators: each kind's own window class.
#include "FormatWindowFactory.h"

#include "obdformats/BarChartFormatWnd.h"
#include "obdformats/CustomListFormatWnd.h"
#include "obdformats/DigitalMeterFormatWnd.h"
#include "obdformats/GaugeFormatWnd.h"
#include "obdformats/MultiLineFormatWnd.h"
#include "obdformats/SplitLineFormatWnd.h"

#include "obdcore/FormatItemLists.h"

namespace obdcontrol {

// The creators dereference controller and dataSet without a test, so both must be set. The caller
// owns the returned window.
std::unique_ptr<CDataFormatWnd> CreateBarChartWindow(const FormatWindowArgs& args) {
    return std::make_unique<CBarChartFormatWnd>(
        args.owner, args.viewRecord, *args.controller, *args.dataSet, args.subviewNumber, args.live,
        args.requestKind, args.ecu, args.ddp, args.available, args.info, args.key);
}

// One window class serves both values of the gauge flag, which is passed through unchanged.
std::unique_ptr<CDataFormatWnd> CreateGaugeWindow(const FormatWindowArgs& args, BOOL gauge) {
    return std::make_unique<CGaugeFormatWnd>(
        args.owner, args.viewRecord, *args.controller, *args.dataSet, args.subviewNumber, args.live,
        args.requestKind, args.ecu, args.ddp, args.available, args.info, args.key, gauge);
}

std::unique_ptr<CDataFormatWnd> CreateDigitalMeterWindow(const FormatWindowArgs& args) {
    return std::make_unique<CDigitalMeterFormatWnd>(
        args.owner, args.viewRecord, *args.controller, *args.dataSet, args.subviewNumber, args.live,
        args.requestKind, args.ecu, args.ddp, args.available, args.info, args.key);
}

// The items come from the list entry; the single ecu, ddp and info arguments are not used for this
// kind.
std::unique_ptr<CDataFormatWnd> CreateCustomListWindow(const FormatWindowArgs& args) {
    // No list means no window, so callers must be ready for a null result.
    if (!args.list)
        return nullptr;
    return std::make_unique<CCustomListFormatWnd>(args.owner, args.viewRecord, *args.controller,
                                                  *args.dataSet, args.subviewNumber, args.live,
                                                  args.requestKind, args.list->items);
}

// The strip charts plot over time when the recording window is counted in
// seconds, else over frames.
std::unique_ptr<CDataFormatWnd> CreateSplitLineWindow(const FormatWindowArgs& args) {
    // The cast gives null both for a missing list and for an entry of another kind, so one test
    // covers both.
    auto* entry = dynamic_cast<CSplitLineItemList*>(args.list);
    if (!entry)
        return nullptr;
    // The time or frame choice is read from the trigger settings here, at creation; a windowFormat
    // of 1 selects time.
    auto wnd = std::make_unique<CSplitLineFormatWnd>(
        args.owner, args.viewRecord, *args.controller, *args.dataSet, args.subviewNumber, args.live,
        args.requestKind, args.ecu, args.ddp, args.available, args.info, args.key, args.colour,
        entry, args.dataSet->triggerSettings.windowFormat == 1);
    // Before the chart exists: its first set-up draws the grid by them.
    wnd->SetViewOptions(args.cursors != FALSE, args.gridLines != FALSE);
    return wnd;
}

// Like the custom list, this window takes all its items from the entry and needs one. It makes the
// same choice between time and frames as the split chart.
std::unique_ptr<CDataFormatWnd> CreateMultiLineWindow(const FormatWindowArgs& args) {
    if (!args.list)
        return nullptr;
    return std::make_unique<CMultiLineFormatWnd>(
        args.owner, args.viewRecord, *args.controller, *args.dataSet, args.subviewNumber, args.live,
        args.requestKind, args.dataSet->triggerSettings.windowFormat == 1, args.list->items);
}

} // namespace obdcontrol
