// The plain facts of the live-data record's model and stream: texts that may
// be absent, the data types, view types and slot codes, the parameter type
// codes the stream carries. The model and its stream reader build without
// Windows headers (natively, for fuzzing); there the few Win32 names the
// model's signatures use are declared here with their Win32 meaning.
#pragma once

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <wtypes.h>
#else
#include <cstdint>
using HRESULT = std::int32_t;
using DATE = double;
struct RECT {
    long left, top, right, bottom;
};
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
#endif

namespace kvlink {

// An absent text and an empty text are distinct and both are kept.
using Text = std::optional<std::wstring>;

inline std::wstring TextOr(const Text& text) {
    return text ? *text : std::wstring();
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

// A parameter's type as the record and its stream keep it: the codes of the
// interface's _PARAMTYPE (RecordTypes.h checks that they agree).
enum ParamKind : long {
    kParamString = 0,
    kParamBoolean = 1,
    kParamNumeric = 2,
    kParamNumericDouble = 3
};

// The flags byte that shows a value's own text instead of the number.
constexpr unsigned char kValueTextMarker = 255;
// A split-line cursor that is not placed.
constexpr double kCursorUnset = -99999.0;
// The live ring.
constexpr long kRingCapacity = 24000;

} // namespace kvlink
