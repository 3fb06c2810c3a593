// Dispids of the client's events (IJ1979DataEvents) and of the J2534
// server's events (IJ1979CommEvents) that this server sinks.
#pragma once

#include <windows.h>

namespace vehilink {

// Events fired to the client. The values run from 0x1 to 0x14 and then jump to 0x1E. They are a
// separate numbering from the server's events below: 0x4 is OnNewECU here but OnRequestECUs there,
// so a dispid has a meaning only together with its interface.
enum : DISPID {
    kEvOnCommStatusChange = 0x1,
    kEvOnCommStatusMessage = 0x2,
    kEvOnEndDataSequence = 0x3,
    kEvOnNewECU = 0x4,
    kEvOnCurrentDataDDPs = 0x5,
    kEvOnCurrentData = 0x6,
    kEvOnFreezeFrameDDPs = 0x7,
    kEvOnFreezeFrameData = 0x8,
    kEvOnStoredDTCs = 0x9,
    kEvOnClearEmissionsCompleted = 0xA,
    kEvOnO2SensorTIDs = 0xB,
    kEvOnO2SensorTestResults = 0xC,
    kEvOnOBDMonitorTIDs = 0xD,
    kEvOnOBDMonitorResults = 0xE,
    kEvOnPendingDTCs = 0xF,
    kEvOnOnboardControlTIDs = 0x10,
    kEvOnOnboardControlCompleted = 0x11,
    kEvOnVehicleInfoTypes = 0x12,
    kEvOnRequestInfoValues = 0x13,
    kEvOnCancelCompleted = 0x14,
    kEvOnRequestECUs = 0x1E,
    kEvOnRequestConnect = 0x1F,
    kEvOnRequestDisconnect = 0x20,
};

// Events received from the J2534 server. Only the two status events have the same number in both
// lists; OnCancelCompleted, for instance, is 0x9 here and 0x14 above, so an id must be translated
// and not passed through. The values 0xF, 0x12 and 0x13 are not assigned.
enum : DISPID {
    kCommOnCommStatusChange = 0x1,
    kCommOnCommStatusMessage = 0x2,
    kCommOnNewECU = 0x3,
    kCommOnRequestECUs = 0x4,
    kCommOnRequestCurrentPIDs = 0x5,
    kCommOnRequestConnect = 0x6,
    kCommOnRequestCurrentPIDValues = 0x7,
    kCommOnRequestDisconnect = 0x8,
    kCommOnCancelCompleted = 0x9,
    kCommOnRequestStoredDTCs = 0xA,
    kCommOnRequestPendingDTCs = 0xB,
    kCommOnRequestClearEmissionsCompleted = 0xC,
    kCommOnRequestOBDMonitorTIDs = 0xD,
    kCommOnRequestOBDMonitorResults = 0xE,
    kCommOnRequestOnboardControlTIDs = 0x10,
    kCommOnRequestOnboardControlCompleted = 0x11,
    kCommOnRequestO2SensorTIDs = 0x14,
    kCommOnRequestO2SensorTestResults = 0x15,
    kCommOnRequestFreezeFramePIDs = 0x16,
    kCommOnRequestFreezeFramePIDValues = 0x17,
    kCommOnRequestInfoTypes = 0x18,
    kCommOnRequestInfoValues = 0x19,
};

} // namespace vehilink
