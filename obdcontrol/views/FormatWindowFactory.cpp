// The meter formats' creators: each kind's own window class.
#include "FormatWindowFactory.h"

#include "obdformats/BarChartFormatWnd.h"
#include "obdformats/CustomListFormatWnd.h"
#include "obdformats/DigitalMeterFormatWnd.h"
#include "obdformats/GaugeFormatWnd.h"

// The controller and data set pointers are dereferenced without a test, here and in the other
// creators, so both must be set. The caller owns the returned window object.
std::unique_ptr<CDataFormatWnd> CreateBarChartWindow(const FormatWindowArgs& args) {
    return std::make_unique<CBarChartFormatWnd>(
        args.owner, args.viewRecord, *args.controller, *args.dataSet, args.subviewNumber, args.live,
        args.requestKind, args.ecu, args.ddp, args.available, args.info, args.key);
}

// The gauge flag is handed on unchanged as the last argument, so one window class serves both of
// its values.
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

// Built from a whole item list instead of one ECU and item, so ecu, ddp, available, info and key
// are not passed on.
std::unique_ptr<CDataFormatWnd> CreateCustomListWindow(const FormatWindowArgs& args) {
    // Without a list there is no window to build, and the caller must be ready for a null result.
    if (!args.list)
        return nullptr;
    return std::make_unique<CCustomListFormatWnd>(args.owner, args.viewRecord, *args.controller,
                                                  *args.dataSet, args.subviewNumber, args.live,
                                                  args.requestKind, args.list->items);
}
