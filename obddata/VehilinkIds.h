// String-table ids and the result codes of the OBD data server, defined once.
#pragma once

#define IDS_PROJNAME 100
#define IDS_ERR_NULL_POINTER 101
#define IDS_ERR_BAD_STATE 103
#define IDS_ERR_INVALID_ARG 104
#define IDS_ECU_ENGINE 105
#define IDS_ECU_TRANSMISSION 106
#define IDS_ECU_POWERTRAIN 107
#define IDS_ECU_UNKNOWN 109
#define IDS_ECU_CHASSIS 110
#define IDS_ECU_BODY 111

#ifndef RC_INVOKED
#include <windows.h>

#include "ObdResults.h"
namespace vehilink {
// "The application is in an abnormal or incorrect state."
constexpr HRESULT kErrBadState = OBD_E_ABNORMAL_STATE;
} // namespace vehilink
#endif
