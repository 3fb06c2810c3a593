// Texts, numbers and result codes shared by the OBD control and both servers.
// Free of Win32 types; the COM helpers live in ComHelpers.h.
#pragma once

#include <cstdint>

#include "obdshared/CWString.h"

#include "ObdResults.h"

// Result codes of the data server's events (the J1979 results).
constexpr std::uint32_t kResultSuccess = J1979_OK;
constexpr std::uint32_t kResultGeneralFailure = J1979_GENERAL_FAILURE;

// The code itself when it is one the control knows, else general failure.
std::uint32_t NormalizeDataResult(std::uint32_t result);
// Interface-facility HRESULTs map onto the 0x405xx family; all else fails.
std::uint32_t ResultFromHresult(std::int32_t hr);

// "No DTC" for 0, else letter, digit and three hexadecimal digits (P0133).
void FormatDtcCode(std::uint16_t code, CWString& text);
// hh:mm:ss.mmm, or **:mm:ss.mmm from 100 hours on; negative gets "-".
void FormatSignedTime(std::int32_t milliseconds, CWString& text);
// The shortest of six forms with its caption ("min:sec" ...).
void FormatElapsedTime(std::int32_t milliseconds, CWString& text, CWString& caption);
// Decimals 1 to 8 print that many; any other count rounds to a whole
// number, halves away from zero (2.5 -> 3, -2.5 -> -3).
void FormatNumber(double value, std::int32_t decimals, CWString& text);
// Date and time as "DD MON YYYY hh:mm AM"; month outside 1..12 shows "---".
void FormatDateTimeFields(int day, int month, int year, int hour, int minute, CWString& text);
// Characters outside 32..126 are replaced (replace) or removed; TRUE when any.
int SanitizeText(CWString& text, int replace, wchar_t replacement);
int IsPrintable(std::uint16_t ch);
// The text (or string-table entry of an id) with one character appended.
CWString TextPlusChar(const wchar_t* textOrId, wchar_t ch);

const wchar_t* SkipWhitespace(const wchar_t* start, const wchar_t* end);
const wchar_t* SkipTrailingWhitespace(const wchar_t* end, const wchar_t* begin);

// Truncates, then rounds up from .5 (2.5 -> 3, -2.5 -> -2); NaN gives 0 and
// values beyond the 32-bit range its nearest end.
std::int32_t RoundToInt(double value);
int NearlyEqual(double a, double b);
// The low 16 bits as a signed number.
double Int16ToDouble(std::int32_t pattern);
