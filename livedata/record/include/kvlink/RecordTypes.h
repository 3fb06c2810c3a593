// Shared facts of the live-data control's data record: texts that may be
// absent, the data types, view types and slot codes, the control's failure
// codes as HRESULTs, and the string-table ids the record reads.
#pragma once

#include "KvLinkController.h"

#include <windows.h>

#include <optional>
#include <string>

namespace kvlink {

// An absent text and an empty text are distinct and both are kept.
using Text = std::optional<std::wstring>;

inline std::wstring TextOr(const Text& text) {
    return text ? *text : std::wstring();
}

// The HRESULT of one of the control's own failure codes.
constexpr HRESULT KvwError(_ERR_KVLINKCONTROLLER code) {
    return static_cast<HRESULT>(0x80000000u | static_cast<unsigned>(code));
}

enum DataType : long {
    kDataLive = 0,
    kDataSnapshot = 1,
    kDataFreezeFrame = 2,
    kDataObdMonitor = 3,
    kDataDtc = 4,
    kDataNone = 5
};

// _VIEWTYPES_ plus the views the control uses internally.
enum ViewType : long {
    kViewAllParams = 0,
    kViewCustomList = 1,
    kViewBarGraph = 2,
    kViewGauge = 3,
    kViewAnalogMeter = 4,
    kViewDigitalMeter = 5,
    kViewSplitLine = 6,
    kViewMultiLine = 7,
    kViewCustomData = 8,
    kViewDtcList = 9,
    kViewObdMonitors = 10,
    kViewTesterPicture = 11
};

// Slot codes of the custom display.
enum SlotCode : long {
    kSlotNone = 0,
    kSlotBarGraph = 1,
    kSlotGauge = 2,
    kSlotAnalogMeter = 3,
    kSlotDigitalMeter = 4,
    kSlotLineGraph = 5
};

// The flags byte that shows a value's own text instead of the number.
constexpr unsigned char kValueTextMarker = 255;
// A split-line cursor that is not placed.
constexpr double kCursorUnset = -99999.0;
// The live ring.
constexpr long kRingCapacity = 24000;

// Messages the record posts or sends to its owner's window.
constexpr UINT kMsgViewParametersChanged = 1038;

// String-table texts the record uses.
enum RecordString : UINT {
    kTextEquipmentMfg = 175,
    kTextFreezeFrame = 181,
    kTextDtc = 187,
    kTextSystem = 189,
    kTextType = 191,
    kTextDescription = 192,
    kTextSupported = 196,
    kTextContinuousMonitors = 201,
    kTextNonContinuousMonitors = 202,
    kTextUnitSec = 243,
    kTextUnitMinSec = 244,
    kTextUnitHourMinSec = 245,
    kTextSampleTime = 251,
    kTextSampleTimeFormat = 252,
    kTextFrameNumber = 32803,
    kTextFreezeFrameData = 253,
    kTextNotSupported = 254,
    kTextStatus = 32804,
    kTextSymptom = 32805
};

// A text of the control's string table ("" when it has none).
std::wstring RecordText(UINT id);

} // namespace kvlink
