// One creator per data format kind for the Current Data subview's format
// windows, each making that kind's own window class.
#pragma once

#include "obdformats/DataFormatWnd.h"

#include <memory>

namespace obdcontrol {

struct FormatWindowArgs {
    kvatl::CMessageMap* owner = nullptr; // the subview
    const CViewRecord* viewRecord = nullptr;
    ISubviewController* controller = nullptr;
    CObdDataSet* dataSet = nullptr;
    int subviewNumber = 0;
    int live = 0;
    int requestKind = 1;
    CEcuRecord* ecu = nullptr; // null for the one-window formats
    std::int32_t ddp = 0;
    BOOL available = TRUE;
    CDdpInfo* info = nullptr;
    int key = 0;                     // the window id
    CFormatItemList* list = nullptr; // the kind's item list
    // Split Line: the second id and the trace colour; Split and Multi Line:
    // the data set records (recording mode 1).
    int secondId = 0;
    COLORREF colour = 0;
    BOOL recording = FALSE;
    // Split Line: the control's "Cursors" and "Grid Lines" options.
    BOOL cursors = FALSE;
    BOOL gridLines = FALSE;
};

std::unique_ptr<CDataFormatWnd> CreateBarChartWindow(const FormatWindowArgs& args);
// gauge: TRUE for the Gauge, FALSE for the Analog Meter (one class).
std::unique_ptr<CDataFormatWnd> CreateGaugeWindow(const FormatWindowArgs& args, BOOL gauge);
std::unique_ptr<CDataFormatWnd> CreateDigitalMeterWindow(const FormatWindowArgs& args);
std::unique_ptr<CDataFormatWnd> CreateSplitLineWindow(const FormatWindowArgs& args);
std::unique_ptr<CDataFormatWnd> CreateCustomListWindow(const FormatWindowArgs& args);
std::unique_ptr<CDataFormatWnd> CreateMultiLineWindow(const FormatWindowArgs& args);

} // namespace obdcontrol
