// Scaling and texts of the on-board test results of services $05 and $06.
#pragma once

#include <cstdint>

#include "obdshared/CWString.h"

namespace obdcontrol {

bool GetO2SensorTestScaling(std::uint8_t tid, double& scale, std::int32_t& unit,
                            std::int32_t& decimals);
void FormatO2SensorTestValues(std::uint8_t tid, std::uint16_t rawValue, std::uint16_t rawMinimum,
                              std::uint16_t rawMaximum, float& value, float& minimum,
                              float& maximum, std::int32_t& unit, CWString& valueText,
                              CWString& minimumText, CWString& maximumText, CWString& unitText);
// TIDs $01..$0A; the text is left alone otherwise.
bool GetO2SensorTestText(std::uint8_t tid, CWString& text);
// TIDs $01..$0C; the empty text otherwise.
bool GetStandardTestIdText(std::uint8_t tid, CWString& text);
bool GetObdMonitorIdText(std::uint8_t obdmid, CWString& text);
// True for a listed unit-and-scaling id.
bool DecodeObdMonitorTestValues(std::uint8_t uasid, std::uint16_t rawValue,
                                std::uint16_t rawMinimum, std::uint16_t rawMaximum,
                                std::int32_t& unit, float& value, float& minimum, float& maximum,
                                CWString& valueText, CWString& minimumText, CWString& maximumText,
                                CWString& unitText);
// The process-wide "<unknown>" and time-unit texts from the string table.
void LoadNoUnitText();
void LoadTimeUnitTexts();

} // namespace obdcontrol
