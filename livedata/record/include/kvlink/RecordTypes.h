// Shared facts of the live-data control's data record beyond the plain ones
// (RecordBasics.h): the control's failure codes as HRESULTs, the messages to
// its owner and the string-table ids the record reads.
#pragma once

#include "kvlink/RecordBasics.h"

#include "KvLinkController.h"

#include <string>

namespace kvlink {

// The interface's parameter types are the codes the record keeps.
static_assert(long{kParamString} == long{PARAM_TYPE_STRING} &&
              long{kParamBoolean} == long{PARAM_TYPE_BOOLEAN} &&
              long{kParamNumeric} == long{PARAM_TYPE_NUMERIC} &&
              long{kParamNumericDouble} == long{PARAM_TYPE_NUMERIC_DOUBLE});

// The HRESULT of one of the control's own failure codes.
constexpr HRESULT KvwError(_ERR_KVLINKCONTROLLER code) {
    return static_cast<HRESULT>(0x80000000u | static_cast<unsigned>(code));
}

// Messages the record posts or sends to its owner's window.
constexpr UINT kMsgViewParametersChanged = 1038; // also: redisplay the view (lParam 1)
constexpr UINT kMsgSelectParameters = 1046;      // the views' "Select Parameters..."
constexpr UINT kMsgRecordingComplete = 1052;
constexpr UINT kMsgTriggerSetupChanged = 1055;

// The record bar's buttons, one bit each in the available and enabled masks.
enum RecordBarButton : unsigned {
    kBarRecord = 0x001,
    kBarStop = 0x002,
    kBarPause = 0x004,
    kBarPlay = 0x008,
    kBarFirst = 0x010,
    kBarLast = 0x020,
    kBarNext = 0x040,
    kBarPrevious = 0x080,
    kBarTriggerSetup = 0x100,
    kBarFrameNotes = 0x200
};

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
    kTextSymptom = 32805,
    kTextTime = 155,
    kTextTriggerReady = 156,
    kTextNoSamplesRecorded = 193,
    kTextFrame = 239,
    kTextRecording = 240,
    kTextError = 246
};

// A text of the control's string table ("" when it has none).
std::wstring RecordText(UINT id);

} // namespace kvlink
