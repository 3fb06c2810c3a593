// The 352 rows of the DDP table, by DDP number. Decoded values are in the
// display unit: scale and offset include the conversion from the unit of the
// J1979 definition (degrees C to F, km/h to MPH, g/s to lb/min, kPa to PSI),
// and so do the clamp limits, which hold the J1979 range in that unit.
#include "ddptable/DdpTable.h"

#include <cwctype>

namespace vehilink {

namespace {

// clang-format off
const DdpDefinition kDdps[kDdpTableSize] = {
    {0, 0, 0, 6, 1, 7, L"Number of DTCs stored in this ECU", L"Stored DTCs", L"DTC_CNT", L"DTC_CNT", 2, 0x01, 3, 3, 0.0, 1, 255.0, 1, 0.0, 10.0, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 0
    {0, 0, 7, 7, 1, 1, L"Malfunction Indicator (MIL) Status", L"MIL Status", L"MIL", L"MIL", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"ON", L"OFF", L""}, // 1
    {1, 1, 0, 0, 1, 1, L"Misfire Monitoring Supported", L"Misfire Mon Sup", L"MIS_SUP", L"MIS_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 2
    {1, 1, 1, 1, 1, 1, L"Fuel System Monitoring Supported", L"Fuel Sys Mon Sup", L"FUEL_SUP", L"FUEL_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 3
    {1, 1, 2, 2, 1, 1, L"Comprehensive Component Monitoring Supported", L"Comp Comp Mon Sup", L"CCM_SUP", L"CCM_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 4
    {1, 1, 4, 4, 1, 1, L"Misfire Monitoring Ready", L"Misfire Mon Rdy", L"MIS_RDY", L"MIS_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 5
    {1, 1, 5, 5, 1, 1, L"Fuel System Monitoring Ready", L"Fuel Sys Mon Rdy", L"FUEL_RDY", L"FUEL_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 6
    {1, 1, 6, 6, 1, 1, L"Comprehensive Component Monitoring Ready", L"Comp Comp Mon Rdy", L"CCM_RDY", L"CCM_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 7
    {2, 2, 0, 0, 1, 1, L"Catalyst Monitoring Supported", L"Cat Mon Sup", L"CAT_SUP", L"CAT_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 8
    {2, 2, 1, 1, 1, 1, L"Heated Catalyst Monitoring Supported", L"Htd Cat Mon Sup", L"HCAT_SUP", L"HCAT_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 9
    {2, 2, 2, 2, 1, 1, L"Evaporative System Monitoring Supported", L"EVAP Mon Sup", L"EVAP_SUP", L"EVAP_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 10
    {2, 2, 3, 3, 1, 1, L"Secondary Air System Monitoring Supported", L"Sec Air Mon Sup", L"AIR_SUP", L"AIR_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 11
    {2, 2, 4, 4, 1, 1, L"A/C System Refrigerant Monitoring Supported", L"A/C Refrig Mon Sup", L"ACRF_SUP", L"ACRF_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 12
    {2, 2, 5, 5, 1, 1, L"Oxygen Sensor Monitoring Supported", L"O2S Mon Sup", L"O2S_SUP", L"O2S_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 13
    {2, 2, 6, 6, 1, 1, L"Oxygen Sensor Heater Monitoring Supported", L"O2S Htr Mon Sup", L"HTR_SUP", L"HTR_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 14
    {2, 2, 7, 7, 1, 1, L"EGR System Monitoring Supported", L"EGR Mon Sup", L"EGR_SUP", L"EGR_SUP", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 15
    {3, 3, 0, 0, 1, 1, L"Catalyst Monitoring Ready", L"Cat Mon Rdy", L"CAT_RDY", L"CAT_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 16
    {3, 3, 1, 1, 1, 1, L"Heated Catalyst Monitoring Ready", L"Htd Cat Mon Rdy", L"HCAT_RDY", L"HCAT_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 17
    {3, 3, 2, 2, 1, 1, L"Evaporative System Monitoring Ready", L"EVAP Mon Rdy", L"EVAP_RDY", L"EVAP_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 18
    {3, 3, 3, 3, 1, 1, L"Secondary Air System Monitoring Ready", L"Sec Air Mon Rdy", L"AIR_RDY", L"AIR_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 19
    {3, 3, 4, 4, 1, 1, L"A/C System Refrigerant Monitoring Ready", L"A/C Refrig Mon Rdy", L"ACRF_RDY", L"ACRF_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 20
    {3, 3, 5, 5, 1, 1, L"Oxygen Sensor Monitoring Ready", L"O2S Mon Rdy", L"O2S_RDY", L"O2S_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 21
    {3, 3, 6, 6, 1, 1, L"Oxygen Sensor Heater Monitoring Ready", L"O2S Htr Mon Rdy", L"HTR_RDY", L"HTR_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 22
    {3, 3, 7, 7, 1, 1, L"EGR System Monitoring Ready", L"EGR Mon Rdy", L"EGR_RDY", L"EGR_RDY", 3, 0x01, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 23
    {0, 1, 0, 7, 2, 16, L"DTC That Caused Freeze Frame Storage", L"Freeze Frame DTC", L"DTCFRZF", L"DTCFRZF", 2, 0x02, 1, 1, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 24
    {0, 0, 0, 4, 1, 5, L"Fuel System 1 Status", L"Fuel Sys 1", L"FUELSYS1", L"FUELSYS1", 2, 0x03, 2, 2, 0.0, 0, 0.0, 0, -0.5, 6.5, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 25
    {1, 1, 0, 4, 1, 5, L"Fuel System 2 Status", L"Fuel Sys 2", L"FUELSYS2", L"FUELSYS2", 2, 0x03, 2, 2, 0.0, 0, 0.0, 0, -0.5, 6.5, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 26
    {0, 0, 0, 7, 1, 8, L"Calculated Load Value", L"Calc Load", L"LOAD_PCT", L"LOAD_PCT", 1, 0x04, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 0, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 27
    // 28: clamp in the display unit (215 C = 419 F)
    {0, 0, 0, 7, 1, 8, L"Engine Coolant Temperature", L"ECT (\u00B0)", L"ECT", L"ECT", 1, 0x05, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 9.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 28
    {0, 0, 0, 7, 1, 8, L"Short Term Fuel Trim Bank 1", L"STFT B1", L"SHRTFT1", L"SHRTFT1", 1, 0x06, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 29
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim Bank 3", L"STFT B3", L"SHRTFT3", L"SHRTFT3", 1, 0x06, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 30
    {0, 0, 0, 7, 1, 8, L"Long Term Fuel Trim Bank 1", L"LTFT B1", L"LONGFT1", L"LONGFT1", 1, 0x07, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 31
    {1, 1, 0, 7, 1, 8, L"Long Term Fuel Trim Bank 3", L"LTFT B3", L"LONGFT3", L"LONGFT3", 1, 0x07, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 32
    {0, 0, 0, 7, 1, 8, L"Short Term Fuel Trim Bank 2", L"STFT B2", L"SHRTFT2", L"SHRTFT2", 1, 0x08, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 33
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim Bank 4", L"STFT B4", L"SHRTFT4", L"SHRTFT4", 1, 0x08, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 34
    {0, 0, 0, 7, 1, 8, L"Long Term Fuel Trim Bank 2", L"LTFT B2", L"LONGFT2", L"LONGFT2", 1, 0x09, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 35
    {1, 1, 0, 7, 1, 8, L"Long Term Fuel Trim Bank 4", L"LTFT B4", L"LONGFT4", L"LONGFT4", 1, 0x09, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 36
    {0, 0, 0, 7, 1, 8, L"Fuel Rail Pressure (Gauge)", L"Fuel Rail Press", L"FRP", L"FRP_GAUGE", 1, 0x0A, 21, 24, 0.0, 1, 110.925, 1, 0.0, 110.0, 2.0, 1, 1, 0.435, 0.0, 0, L"", L"", L""}, // 37
    // 38: the scale converts kPa to PSI: display unit PSI; the clamp is the
    // highest MAP an ECU's own scaling (PID $4F) can give, 2550 kPa
    {0, 0, 0, 7, 1, 8, L"Intake Manifold Absolute Pressure", L"MAP", L"MAP", L"MAP", 1, 0x0B, 21, 24, 0.0, 1, 369.75, 1, 0.0, 102.0, 4.0, 1, 1, 0.145, 0.0, 0, L"", L"", L""}, // 38
    {0, 1, 0, 7, 2, 16, L"Engine Speed", L"Engine Speed", L"RPM", L"RPM", 1, 0x0C, 7, 7, 0.0, 1, 16383.75, 1, 0.0, 10000.0, 2.5, 0, 1, 0.25, 0.0, 0, L"", L"", L""}, // 39
    {0, 0, 0, 7, 1, 8, L"Vehicle Speed Sensor", L"Vehicle Speed", L"VSS", L"VSS", 1, 0x0D, 12, 13, 0.0, 1, 158.1, 1, 0.0, 75.0, 3.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 40
    {0, 0, 0, 7, 1, 8, L"Ignition Timing Advance for Cylinder 1", L"Timing Adv", L"SPARKADV", L"SPARKADV", 1, 0x0E, 14, 14, -64.0, 1, 63.5, 1, -64.0, 63.5, 2.5, 0, 1, 0.5, -64.0, 0, L"", L"", L""}, // 41
    // 42: clamp in the display unit (215 C = 419 F)
    {0, 0, 0, 7, 1, 8, L"Intake Air Temperature", L"IAT (\u00B0)", L"IAT", L"IAT", 1, 0x0F, 5, 6, -40.0, 1, 419.0, 1, 0.0, 419.0, 9.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 42
    // 43: g/s to lb/min; the clamp is the highest MAF an ECU's own scaling
    // (PID $50) can give, 2550 g/s
    {0, 1, 0, 7, 2, 16, L"Air Flow Rate from Mass Air Flow Sensor", L"MAF", L"MAF", L"MAF", 1, 0x10, 44, 45, 0.0, 1, 336.6, 1, 0.0, 13.12, 0.001, 3, 1, 0.00132, 0.0, 0, L"", L"", L""}, // 43
    {0, 0, 0, 7, 1, 8, L"Absolute Throttle Position", L"Throttle Pos", L"TP", L"TP", 1, 0x11, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 44
    {0, 0, 0, 2, 1, 3, L"Commanded Secondary Air Status", L"Sec Air Status", L"STAT", L"AIR_STAT", 2, 0x12, 2, 2, 0.0, 0, 0.0, 0, -0.5, 3.5, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 45
    {0, 0, 0, 7, 1, 8, L"Location of Oxygen Sensors (PID $13)", L"O2S Location", L"O2SLOC", L"O2SLOC13", 2, 0x13, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 3, 0.0, 0.0, 0, L"", L"", L""}, // 46
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 1 Sensor 1", L"O2S B1 S1", L"O2S11", L"O2S11", 1, 0x14, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 47
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 1 Sensor 2", L"O2S B1 S2", L"O2S12", L"O2S12", 1, 0x15, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 48
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 1 Sensor 3", L"O2S B1 S3", L"O2S13/O2S21", L"O2S13", 1, 0x16, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 49
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 1 Sensor 4", L"O2S B1 S4", L"O2S14/O2S22", L"O2S14", 1, 0x17, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 50
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 2 Sensor 1", L"O2S B2 S1", L"O2S21/O2S31", L"O2S21", 1, 0x18, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 51
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 2 Sensor 2", L"O2S B2 S2", L"O2S22/O2S32", L"O2S22", 1, 0x19, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 52
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 2 Sensor 3", L"O2S B2 S3", L"O2S23/O2S41", L"O2S23", 1, 0x1A, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 53
    {0, 0, 0, 7, 1, 8, L"O2 Sensor Output Voltage Bank 2 Sensor 4", L"O2S B2 S4", L"O2S24/O2S42", L"O2S24", 1, 0x1B, 28, 28, 0.0, 1, 1.275, 1, 0.0, 1.5, 0.025, 3, 1, 0.005, 0.0, 0, L"", L"", L""}, // 54
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 1 Sensor 1", L"STFT B1 S1", L"SHRTFT11", L"SHRTFT11", 1, 0x14, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 55
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 1 Sensor 2", L"STFT B1 S2", L"SHRTFT12", L"SHRTFT12", 1, 0x15, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 56
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 1 Sensor 3", L"STFT B1 S3", L"SHRTFT13/SHRTFT21", L"SHRTFT13", 1, 0x16, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 57
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 1 Sensor 4", L"STFT B1 S4", L"SHRTFT14/SHRTFT22", L"SHRTFT14", 1, 0x17, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 58
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 2 Sensor 1", L"STFT B2 S1", L"SHRTFT21/SHRTFT31", L"SHRTFT21", 1, 0x18, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 59
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 2 Sensor 2", L"STFT B2 S2", L"SHRTFT22/SHRTFT32", L"SHRTFT22", 1, 0x19, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 60
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 2 Sensor 3", L"STFT B2 S3", L"SHRTFT23/SHRTFT41", L"SHRTFT23", 1, 0x1A, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 61
    {1, 1, 0, 7, 1, 8, L"Short Term Fuel Trim from O2 Sensor Bank 2 Sensor 4", L"STFT B2 S4", L"SHRTFT24/SHRTFT42", L"SHRTFT24", 1, 0x1B, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 62
    {0, 0, 0, 7, 1, 8, L"OBD Requirements the Vehicle is Designed to", L"OBD Type", L"OBDSUP", L"OBDSUP", 2, 0x1C, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 63
    {0, 0, 0, 7, 1, 8, L"Location of Oxygen Sensors (PID $1D)", L"O2S Location", L"O2SLOC", L"O2SLOC1D", 2, 0x1D, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 64
    {0, 0, 0, 0, 1, 1, L"Power Take Off (PTO) Status", L"PTO Status", L"PTO_STAT", L"PTO_STAT", 3, 0x1E, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"ON", L"OFF", L""}, // 65
    {0, 1, 0, 7, 2, 16, L"Time Since Engine Start", L"Run Time", L"RUNTM", L"RUNTM", 2, 0x1F, 16, 16, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 66
    {0, 1, 0, 7, 2, 16, L"Distance Travelled While MIL is Activated", L"Dist with MIL", L"MIL_DIST", L"MIL_DIST", 1, 0x21, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 67
    {0, 1, 0, 7, 2, 16, L"Fuel Rail Pressure Relative to Manifold Vacuum", L"Fuel Rail Press", L"FRP", L"FRP_MANIFOLD", 1, 0x22, 21, 24, 0.0, 1, 750.70415, 1, 0.0, 728.0, 0.0, 1, 1, 0.0115, 0.0, 0, L"", L"", L""}, // 68
    {0, 1, 0, 7, 2, 16, L"Fuel Rail Pressure (Gauge, High Range)", L"Fuel Rail Press", L"FRP", L"FRP_GAUGE_HIGH", 1, 0x23, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 0.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 69
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 1 Sensor 1", L"EQ Ratio B1 S1", L"EQ_RAT11", L"EQ_RATV11", 1, 0x24, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 70
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 1 Sensor 2", L"EQ Ratio B1 S2", L"EQ_RAT12", L"EQ_RATV12", 1, 0x25, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 71
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 1 Sensor 3", L"EQ Ratio B1 S3", L"EQ_RAT13/EQ_RAT21", L"EQ_RATV13", 1, 0x26, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 72
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 1 Sensor 4", L"EQ Ratio B1 S4", L"EQ_RAT14/EQ_RAT22", L"EQ_RATV14", 1, 0x27, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 73
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 2 Sensor 1", L"EQ Ratio B2 S1", L"EQ_RAT21/EQ_RAT31", L"EQ_RATV21", 1, 0x28, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 74
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 2 Sensor 2", L"EQ Ratio B2 S2", L"EQ_RAT22/EQ_RAT32", L"EQ_RATV22", 1, 0x29, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 75
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 2 Sensor 3", L"EQ Ratio B2 S3", L"EQ_RAT23/EQ_RAT41", L"EQ_RATV23", 1, 0x2A, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 76
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S) Bank 2 Sensor 4", L"EQ Ratio B2 S4", L"EQ_RAT24/EQ_RAT42", L"EQ_RATV24", 1, 0x2B, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 77
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 1 Sensor 1", L"O2S Volt B1 S1", L"O2S11", L"O2SEQV11", 1, 0x24, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 78
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 1 Sensor 2", L"O2S Volt B1 S2", L"O2S12", L"O2SEQV12", 1, 0x25, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 79
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 1 Sensor 3", L"O2S Volt B1 S3", L"O2S13/O2S21", L"O2SEQV13", 1, 0x26, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 80
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 1 Sensor 4", L"O2S Volt B1 S4", L"O2S14/O2S22", L"O2SEQV14", 1, 0x27, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 81
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 2 Sensor 1", L"O2S Volt B2 S1", L"O2S21/O2S31", L"O2SEQV21", 1, 0x28, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 82
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 2 Sensor 2", L"O2S Volt B2 S2", L"O2S22/O2S32", L"O2SEQV22", 1, 0x29, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 83
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 2 Sensor 3", L"O2S Volt B2 S3", L"O2S23/O2S41", L"O2SEQV23", 1, 0x2A, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 84
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Voltage Bank 2 Sensor 4", L"O2S Volt B2 S4", L"O2S24/O2S42", L"O2SEQV24", 1, 0x2B, 28, 28, 0.0, 1, 7.999, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 85
    {0, 0, 0, 7, 1, 8, L"Commanded EGR", L"Cmd EGR", L"EGR_PCT", L"EGR_PCT", 1, 0x2C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 86
    {0, 0, 0, 7, 1, 8, L"EGR Error", L"EGR Error", L"EGR_ERR", L"EGR_ERR", 1, 0x2D, 4, 4, -100.0, 1, 100.0, 1, -100.0, 100.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 87
    {0, 0, 0, 7, 1, 8, L"Commanded Evaporative Purge", L"Cmd EVAP Purge", L"EVAP_PCT", L"EVAP_PCT", 1, 0x2E, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 88
    {0, 0, 0, 7, 1, 8, L"Fuel Level Input", L"Fuel Level", L"FLI", L"FLI", 1, 0x2F, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 89
    {0, 0, 0, 7, 1, 8, L"Number of Warm-ups Since DTCs Cleared", L"Warm-ups", L"WARM_UPS", L"WARM_UPS", 2, 0x30, 3, 3, 0.0, 1, 255.0, 1, 0.0, 260.0, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 90
    {0, 1, 0, 7, 2, 16, L"Distance Travelled Since DTCs Cleared", L"Dist Since Clr", L"CLR_DIST", L"CLR_DIST", 1, 0x31, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39400.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 91
    {0, 1, 0, 7, 2, 16, L"Evap System Vapor Pressure", L"Evap Vapor", L"EVAP_VP", L"EVAP_VP", 1, 0x32, 20, 25, -32.768, 1, 32.764, 1, -328.0, 328.0, 0.0, 0, 1, 0.001, 0.0, 1, L"", L"", L""}, // 92
    // 93: the scale converts kPa to PSI: display unit PSI
    {0, 0, 0, 7, 1, 8, L"Barometric Pressure", L"Baro Press", L"BARO", L"BARO", 1, 0x33, 21, 24, 0.0, 1, 36.975, 1, 0.0, 104.0, 0.0, 1, 1, 0.145, 0.0, 0, L"", L"", L""}, // 93
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 1 Sensor 1", L"EQ Ratio B1 S1", L"EQ_RAT11", L"EQ_RATA11", 1, 0x34, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 94
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 1 Sensor 2", L"EQ Ratio B1 S2", L"EQ_RAT12", L"EQ_RATA12", 1, 0x35, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 95
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 1 Sensor 3", L"EQ Ratio B1 S3", L"EQ_RAT13/EQ_RAT21", L"EQ_RATA13", 1, 0x36, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 96
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 1 Sensor 4", L"EQ Ratio B1 S4", L"EQ_RAT14/EQ_RAT22", L"EQ_RATA14", 1, 0x37, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 97
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 2 Sensor 1", L"EQ Ratio B2 S1", L"EQ_RAT21/EQ_RAT31", L"EQ_RATA21", 1, 0x38, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 98
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 2 Sensor 2", L"EQ Ratio B2 S2", L"EQ_RAT22/EQ_RAT32", L"EQ_RATA22", 1, 0x39, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 99
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 2 Sensor 3", L"EQ Ratio B2 S3", L"EQ_RAT23/EQ_RAT41", L"EQ_RATA23", 1, 0x3A, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 100
    {0, 1, 0, 7, 2, 16, L"Equivalence Ratio (Wide Range O2S Current) Bank 2 Sensor 4", L"EQ Ratio B2 S4", L"EQ_RAT24/EQ_RAT42", L"EQ_RATA24", 1, 0x3B, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 101
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 1 Sensor 1", L"O2S Curr B1 S1", L"O2S11", L"O2SEQA11", 1, 0x34, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 102
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 1 Sensor 2", L"O2S Curr B1 S2", L"O2S12", L"O2SEQA12", 1, 0x35, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 103
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 1 Sensor 3", L"O2S Curr B1 S3", L"O2S13", L"O2SEQA13", 1, 0x36, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 104
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 1 Sensor 4", L"O2S Curr B1 S4", L"O2S14", L"O2SEQA14", 1, 0x37, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 105
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 2 Sensor 1", L"O2S Curr B2 S1", L"O2S21", L"O2SEQA21", 1, 0x38, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 106
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 2 Sensor 2", L"O2S Curr B2 S2", L"O2S22", L"O2SEQA22", 1, 0x39, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 107
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 2 Sensor 3", L"O2S Curr B2 S3", L"O2S23", L"O2SEQA23", 1, 0x3A, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 108
    {2, 3, 0, 7, 2, 16, L"Wide Range O2 Sensor Current Bank 2 Sensor 4", L"O2S Curr B2 S4", L"O2S24", L"O2SEQA24", 1, 0x3B, 27, 27, -128.0, 1, 127.996, 1, -130.0, 130.0, 0.0, 3, 1, 0.00390625, -128.0, 0, L"", L"", L""}, // 109
    // 110-113 (and the two-byte temperatures of PIDs $75-$7C): clamp in the
    // display unit (6513.5 C = 11756.3 F)
    {0, 1, 0, 7, 2, 16, L"Catalyst Temperature Bank 1 Sensor 1", L"Cat Temp B1 S1", L"CATEMP11", L"CATEMP11", 1, 0x3C, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11800.0, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 110
    {0, 1, 0, 7, 2, 16, L"Catalyst Temperature Bank 1 Sensor 2", L"Cat Temp B1 S2", L"CATEMP12", L"CATEMP12", 1, 0x3E, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11800.0, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 111
    {0, 1, 0, 7, 2, 16, L"Catalyst Temperature Bank 2 Sensor 1", L"Cat Temp B2 S1", L"CATEMP21", L"CATEMP21", 1, 0x3D, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11800.0, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 112
    {0, 1, 0, 7, 2, 16, L"Catalyst Temperature Bank 2 Sensor 2", L"Cat Temp B2 S2", L"CATEMP22", L"CATEMP22", 1, 0x3F, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11800.0, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 113
    {1, 1, 0, 0, 1, 1, L"Misfire Monitoring Enabled This Drive Cycle", L"Misfire Mon Ena", L"MIS_ENA", L"MIS_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 114
    {1, 1, 1, 1, 1, 1, L"Fuel System Monitoring Enabled This Drive Cycle", L"Fuel Sys Mon Ena", L"FUEL_ENA", L"FUEL_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 115
    {1, 1, 2, 2, 1, 1, L"Comprehensive Component Monitoring Enabled This Drive Cycle", L"Comp Comp Mon Ena", L"CCM_ENA", L"CCM_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 116
    {1, 1, 4, 4, 1, 1, L"Misfire Monitoring Completed This Drive Cycle", L"Misfire Mon Cmpl", L"MIS_CMPL", L"MIS_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 117
    {1, 1, 5, 5, 1, 1, L"Fuel System Monitoring Completed This Drive Cycle", L"Fuel Sys Mon Cmpl", L"FUELCMPL", L"FUELCMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 118
    {1, 1, 6, 6, 1, 1, L"Comprehensive Component Monitoring Completed This Drive Cycle", L"Comp Comp Mon Cmpl", L"CCM_CMPL", L"CCM_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 119
    {2, 2, 0, 0, 1, 1, L"Catalyst Monitoring Enabled This Drive Cycle", L"Cat Mon Ena", L"CAT_ENA", L"CAT_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 120
    {2, 2, 1, 1, 1, 1, L"Heated Catalyst Monitoring Enabled This Drive Cycle", L"Htd Cat Mon Ena", L"HCAT_ENA", L"HCAT_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 121
    {2, 2, 2, 2, 1, 1, L"Evaporative System Monitoring Enabled This Drive Cycle", L"EVAP Mon Ena", L"EVAP_ENA", L"EVAP_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 122
    {2, 2, 3, 3, 1, 1, L"Secondary Air System Monitoring Enabled This Drive Cycle", L"Sec Air Mon Ena", L"AIR_ENA", L"AIR_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 123
    {2, 2, 4, 4, 1, 1, L"A/C System Refrigerant Monitoring Enabled This Drive Cycle", L"A/C Refrig Mon Ena", L"ACRF_ENA", L"ACRF_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 124
    {2, 2, 5, 5, 1, 1, L"Oxygen Sensor Monitoring Enabled This Drive Cycle", L"O2S Mon Ena", L"O2S_ENA", L"O2S_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 125
    {2, 2, 6, 6, 1, 1, L"Oxygen Sensor Heater Monitoring Enabled This Drive Cycle", L"O2S Htr Mon Ena", L"HTR_ENA", L"HTR_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 126
    {2, 2, 7, 7, 1, 1, L"EGR System Monitoring Enabled This Drive Cycle", L"EGR Mon Ena", L"EGR_ENA", L"EGR_ENA", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 127
    {3, 3, 0, 0, 1, 1, L"Catalyst Monitoring Completed This Drive Cycle", L"Cat Mon Cmpl", L"CAT_CMPL", L"CAT_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 128
    {3, 3, 1, 1, 1, 1, L"Heated Catalyst Monitoring Completed This Drive Cycle", L"Htd Cat Mon Cmpl", L"HCATCMPL", L"HCATCMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 129
    {3, 3, 2, 2, 1, 1, L"Evaporative System Monitoring Completed This Drive Cycle", L"EVAP Mon Cmpl", L"EVAPCMPL", L"EVAPCMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 130
    {3, 3, 3, 3, 1, 1, L"Secondary Air System Monitoring Completed This Drive Cycle", L"Sec Air Mon Cmpl", L"AIR_CMPL", L"AIR_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 131
    {3, 3, 4, 4, 1, 1, L"A/C System Refrigerant Monitoring Completed This Drive Cycle", L"A/C Refrig Mon Cmpl", L"ACRFCMPL", L"ACRFCMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 132
    {3, 3, 5, 5, 1, 1, L"Oxygen Sensor Monitoring Completed This Drive Cycle", L"O2S Mon Cmpl", L"O2S_CMPL", L"O2S_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 133
    {3, 3, 6, 6, 1, 1, L"Oxygen Sensor Heater Monitoring Completed This Drive Cycle", L"O2S Htr Mon Cmpl", L"HTR_CMPL", L"HTR_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 134
    {3, 3, 7, 7, 1, 1, L"EGR System Monitoring Completed This Drive Cycle", L"EGR Mon Cmpl", L"EGR_CMPL", L"EGR_CMPL", 3, 0x41, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"NO", L"YES", L""}, // 135
    {0, 1, 0, 7, 2, 16, L"Control Module Voltage", L"Module Voltage", L"VPWR", L"VPWR", 1, 0x42, 28, 28, 0.0, 1, 65.535, 1, 0.0, 70.0, 0.0, 3, 1, 0.001, 0.0, 0, L"", L"", L""}, // 136
    {0, 1, 0, 7, 2, 16, L"Absolute Load Value", L"Abs Load", L"LOAD_ABS", L"LOAD_ABS", 1, 0x43, 4, 4, 0.0, 1, 25700.0, 1, 0.0, 25700.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 137
    {0, 1, 0, 7, 2, 16, L"Commanded Equivalence Ratio", L"Cmd EQ Ratio", L"EQ_RAT", L"EQ_RAT", 1, 0x44, 19, 19, 0.0, 1, 1.999, 1, 0.0, 2.0, 0.0, 3, 1, 3.05e-05, 0.0, 0, L"", L"", L""}, // 138
    {0, 0, 0, 7, 1, 8, L"Relative Throttle Position", L"Rel Throttle Pos", L"TP_R", L"TP_R", 1, 0x45, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 139
    // 140: clamp in the display unit (215 C = 419 F)
    {0, 0, 0, 7, 1, 8, L"Ambient Air Temperature", L"Ambient Temp", L"AAT", L"AAT", 1, 0x46, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 140
    {0, 0, 0, 7, 1, 8, L"Absolute Throttle Position B", L"Throttle Pos B", L"TP_B", L"TP_B", 1, 0x47, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 141
    {0, 0, 0, 7, 1, 8, L"Absolute Throttle Position C", L"Throttle Pos C", L"TP_C", L"TP_C", 1, 0x48, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 142
    {0, 0, 0, 7, 1, 8, L"Accelerator Pedal Position D", L"Accel Pedal D", L"APP_D", L"APP_D", 1, 0x49, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 143
    {0, 0, 0, 7, 1, 8, L"Accelerator Pedal Position E", L"Accel Pedal E", L"APP_E", L"APP_E", 1, 0x4A, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 144
    {0, 0, 0, 7, 1, 8, L"Accelerator Pedal Position F", L"Accel Pedal F", L"APP_F", L"APP_F", 1, 0x4B, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 145
    {0, 0, 0, 7, 1, 8, L"Commanded Throttle Actuator Control", L"Cmd Throttle", L"TAC_PCT", L"TAC_PCT", 1, 0x4C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 146
    {0, 1, 0, 7, 2, 16, L"Engine Run Time While MIL is Activated", L"Time with MIL", L"MIL_TIME", L"MIL_TIME", 2, 0x4D, 17, 17, 0.0, 1, 65535.0, 1, 0.0, 66000.0, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 147
    {0, 1, 0, 7, 2, 16, L"Engine Run Time Since DTCs Cleared", L"Time Since Clr", L"CLR_TIME", L"CLR_TIME", 2, 0x4E, 17, 17, 0.0, 1, 65535.0, 1, 0.0, 66000.0, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 148
    {0, 0, 0, 7, 1, 8, L"Maximum Value for Equivalence Ratio", L"Max EQ Ratio", L"EQRATSCALEA", L"EQRATSCALEA", 2, 0x4F, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 149
    {1, 1, 0, 7, 1, 8, L"Maximum Value for O2 Sensor Voltage", L"Max O2S Volt", L"EQRATSCALEB", L"EQRATSCALEB", 2, 0x4F, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 150
    {2, 2, 0, 7, 1, 8, L"Maximum Value for O2 Sensor Current", L"Max O2S Curr", L"EQRATSCALEC", L"EQRATSCALEC", 2, 0x4F, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 151
    {3, 3, 0, 7, 1, 8, L"Maximum Value for Intake Manifold Absolute Pressure", L"Max MAP", L"EQRATSCALED", L"EQRATSCALED", 2, 0x4F, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 152
    {0, 0, 0, 7, 1, 8, L"Maximum Value for Air Flow Rate from MAF Sensor", L"Max MAF", L"MAFSCALE", L"MAFSCALE", 2, 0x50, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 153
    {0, 0, 0, 4, 1, 5, L"Type of Fuel Currently Used", L"Fuel Type", L"FUEL_TYP", L"FUEL_TYP", 2, 0x51, 2, 2, 0.0, 0, 0.0, 0, -0.5, 16.5, 0.0, 0, 1, 0.0, 0.0, 0, L"", L"", L""}, // 154
    {0, 0, 0, 7, 1, 8, L"Alcohol Fuel Percentage", L"Alcohol Fuel", L"ALCHPCT", L"ALCHPCT", 1, 0x52, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 155
    // 156: 0.005 kPa per bit in PSI; clamp and range in PSI (327.675 kPa = 47.5252 PSI)
    {0, 1, 0, 7, 2, 16, L"Absolute Evap System Vapor Pressure", L"Abs Evap Vapor", L"EVAP_VPA", L"EVAP_VPA", 1, 0x53, 21, 24, 0.0, 1, 47.5252, 1, 0.0, 48.0, 0.0, 4, 1, 0.0007251885, 0.0, 0, L"", L"", L""}, // 156
    {0, 1, 0, 7, 2, 16, L"Evap System Vapor Pressure (Wide Range)", L"Evap Vapor", L"EVAP_VPA", L"EVAP_VP_54", 1, 0x54, 20, 25, -131.072, 1, 131.072, 1, -800.0, 800.0, 0.0, 0, 1, 0.004, 0.0, 1, L"", L"", L""}, // 157
    {0, 0, 0, 7, 1, 8, L"Short Term Secondary O2 Sensor Fuel Trim Bank 1", L"STSO2FT B1", L"STSO2FT1 ", L"STSO2FT1 ", 1, 0x55, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 158
    {1, 1, 0, 7, 1, 8, L"Short Term Secondary O2 Sensor Fuel Trim Bank 3", L"STSO2FT B3", L"STSO2FT3 ", L"STSO2FT3 ", 1, 0x55, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 159
    {0, 0, 0, 7, 1, 8, L"Long Term Secondary O2 Sensor Fuel Trim Bank 1", L"LTSO2FT B1", L"LGSO2FT1 ", L"LGSO2FT1 ", 1, 0x56, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 160
    {1, 1, 0, 7, 1, 8, L"Long Term Secondary O2 Sensor Fuel Trim Bank 3", L"LTSO2FT B3", L"LGSO2FT3 ", L"LGSO2FT3 ", 1, 0x56, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 161
    {0, 0, 0, 7, 1, 8, L"Short Term Secondary O2 Sensor Fuel Trim Bank 2", L"STSO2FT B2", L"STSO2FT2 ", L"STSO2FT2 ", 1, 0x57, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 162
    {1, 1, 0, 7, 1, 8, L"Short Term Secondary O2 Sensor Fuel Trim Bank 4", L"STSO2FT B4", L"STSO2FT4 ", L"STSO2FT4 ", 1, 0x57, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 163
    {0, 0, 0, 7, 1, 8, L"Long Term Secondary O2 Sensor Fuel Trim Bank 2", L"LTSO2FT B2", L"LGSO2FT2 ", L"LGSO2FT2 ", 1, 0x58, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 164
    {1, 1, 0, 7, 1, 8, L"Long Term Secondary O2 Sensor Fuel Trim Bank 4", L"LTSO2FT B4", L"LGSO2FT4 ", L"LGSO2FT4 ", 1, 0x58, 4, 4, -100.0, 1, 99.21875, 1, -50.0, 50.0, 0.0, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 165
    {0, 1, 0, 7, 2, 16, L"Fuel Rail Pressure (Absolute)", L"Fuel Rail Press", L"FRP", L"FRP_ABS", 1, 0x59, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 0.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 166
    {0, 0, 0, 7, 1, 8, L"Relative Accelerator Pedal Position", L"Rel Accel Pedal", L"APP_R", L"APPR", 1, 0x5A, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 167
    {0, 0, 0, 7, 1, 8, L"Hybrid Battery Pack Remaining Life", L"Hybrid Batt Life", L"BAT PWR", L"BAT PWR", 1, 0x5B, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 168
    // 169: clamp in the display unit (215 C = 419 F)
    {0, 0, 0, 7, 1, 8, L"Engine Oil Temperature", L"Oil Temp", L"EOT", L"EOT", 1, 0x5C, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 169
    {0, 1, 0, 7, 2, 16, L"Fuel Injection Timing", L"Fuel Inj Timing", L"FUEL TIMING", L"FUEL TIMING", 1, 0x5D, 14, 14, -210.0, 1, 301.992, 1, -210.0, 302.0, 5.0, 2, 1, 0.0078125, -210.0, 0, L"", L"", L""}, // 170
    {0, 1, 0, 7, 2, 16, L"Engine Fuel Rate", L"Fuel Rate", L"FUEL RATE", L"FUEL RATE", 1, 0x5E, 51, 51, 0.0, 1, 3276.75, 1, 0.0, 3277.0, 50.0, 2, 1, 0.05, 0.0, 0, L"", L"", L""}, // 171
    {0, 0, 0, 7, 1, 8, L"Emission Requirements the Vehicle is Designed to", L"Emission Type", L"EMIS SUP", L"EMIS SUP", 2, 0x5F, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 172
    {0, 0, 0, 7, 1, 8, L"Driver's Demand Engine Percent Torque", L"Demand Torque", L"TQ DD", L"TQ DD", 1, 0x61, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 173
    {0, 0, 0, 7, 1, 8, L"Actual Engine Percent Torque", L"Actual Torque", L"TQ ACT", L"TQ ACT", 1, 0x62, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 174
    {0, 1, 0, 7, 2, 16, L"Engine Reference Torque", L"Ref Torque", L"TQ REF", L"TQ REF", 1, 0x63, 52, 52, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 1, 0, 1.0, 0.0, 0, L"", L"", L""}, // 175
    {0, 0, 0, 7, 1, 8, L"Engine Percent Torque Data Point 1", L"Torque Point 1", L"TQ MAX1", L"TQ MAX1", 1, 0x64, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 176
    {1, 1, 0, 7, 1, 8, L"Engine Percent Torque Data Point 2", L"Torque Point 2", L"TQ MAX2", L"TQ MAX2", 1, 0x64, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 177
    {2, 2, 0, 7, 1, 8, L"Engine Percent Torque Data Point 3", L"Torque Point 3", L"TQ MAX3", L"TQ MAX3", 1, 0x64, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 178
    {3, 3, 0, 7, 1, 8, L"Engine Percent Torque Data Point 4", L"Torque Point 4", L"TQ MAX4", L"TQ MAX4", 1, 0x64, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 179
    {4, 4, 0, 7, 1, 8, L"Engine Percent Torque Data Point 5", L"Torque Point 5", L"TQ MAX5", L"TQ MAX5", 1, 0x64, 4, 4, -125.0, 1, 130.0, 1, -125.0, 130.0, 0.0, 1, 1, 1.0, -125.0, 0, L"", L"", L""}, // 180
    {1, 1, 0, 0, 1, 1, L"Auxiliary Power Take Off (PTO) Status", L"PTO Status", L"PTO STAT", L"PTO STAT", 3, 0x65, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"ON", L"OFF", L""}, // 181
    {1, 1, 1, 1, 1, 1, L"Auto Trans Neutral Drive Status", L"N/D Status", L"N/D STAT", L"N/D STAT", 3, 0x65, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"DRIVE", L"NEUT", L""}, // 182
    {1, 1, 2, 2, 1, 1, L"Manual Trans Neutral Gear Status", L"N/G Status", L"N/G STAT", L"N/G STAT", 3, 0x65, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"GEAR", L"NEUT", L""}, // 183
    {1, 1, 3, 3, 1, 1, L"Glow Plug Lamp Status", L"Glow Plug Lamp", L"GPL STAT", L"GPL STAT", 3, 0x65, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"ON", L"OFF", L""}, // 184
    {1, 2, 0, 7, 2, 16, L"Mass Air Flow Sensor A", L"MAF A", L"MAFA", L"MAFA", 1, 0x66, 44, 45, 0.0, 1, 270.331875, 1, 0.0, 40.9594, 0.0, 3, 1, 0.004125, 0.0, 0, L"", L"", L""}, // 185
    {3, 4, 0, 7, 2, 16, L"Mass Air Flow Sensor B", L"MAF B", L"MAFB", L"MAFB", 1, 0x66, 44, 45, 0.0, 1, 270.331875, 1, 0.0, 40.9594, 0.0, 3, 1, 0.004125, 0.0, 0, L"", L"", L""}, // 186
    // 187: clamp in the display unit (215 C = 419 F)
    {1, 1, 0, 7, 1, 8, L"Engine Coolant Temperature Sensor 1", L"ECT 1", L"ECT 1", L"ECT 1", 1, 0x67, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 187
    // 188: clamp in the display unit (215 C = 419 F)
    {2, 2, 0, 7, 1, 8, L"Engine Coolant Temperature Sensor 2", L"ECT 2", L"ECT 2", L"ECT 2", 1, 0x67, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 188
    // 189: clamp in the display unit (215 C = 419 F)
    {1, 1, 0, 7, 1, 8, L"Intake Air Temperature Bank 1 Sensor 1", L"IAT B1 S1", L"IAT 11", L"IAT 11", 1, 0x68, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 189
    // 190: clamp in the display unit (215 C = 419 F)
    {2, 2, 0, 7, 1, 8, L"Intake Air Temperature Bank 1 Sensor 2", L"IAT B1 S2", L"IAT 12", L"IAT 12", 1, 0x68, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 190
    // 191: clamp in the display unit (215 C = 419 F)
    {3, 3, 0, 7, 1, 8, L"Intake Air Temperature Bank 1 Sensor 3", L"IAT B1 S3", L"IAT 13", L"IAT 13", 1, 0x68, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 191
    // 192: clamp in the display unit (215 C = 419 F)
    {4, 4, 0, 7, 1, 8, L"Intake Air Temperature Bank 2 Sensor 1", L"IAT B2 S1", L"IAT 21", L"IAT 21", 1, 0x68, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 192
    // 193: clamp in the display unit (215 C = 419 F)
    {5, 5, 0, 7, 1, 8, L"Intake Air Temperature Bank 2 Sensor 2", L"IAT B2 S2", L"IAT 22", L"IAT 22", 1, 0x68, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 193
    // 194: clamp in the display unit (215 C = 419 F)
    {6, 6, 0, 7, 1, 8, L"Intake Air Temperature Bank 2 Sensor 3", L"IAT B2 S3", L"IAT 23", L"IAT 23", 1, 0x68, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 194
    {1, 1, 0, 7, 1, 8, L"Commanded EGR A Duty Cycle/Position", L"Cmd EGR A", L"EGR A CMD", L"EGR A CMD", 1, 0x69, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 195
    {2, 2, 0, 7, 1, 8, L"Actual EGR A Duty Cycle/Position", L"Act EGR A", L"EGR A ACT", L"EGR A ACT", 1, 0x69, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 196
    {3, 3, 0, 7, 1, 8, L"EGR Error A", L"EGR Err A", L"EGR A ERR", L"EGR A ERR", 1, 0x69, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 197
    {4, 4, 0, 7, 1, 8, L"Commanded EGR B Duty Cycle/Position", L"Cmd EGR B", L"EGR B CMD", L"EGR B CMD", 1, 0x69, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 198
    {5, 5, 0, 7, 1, 8, L"Actual EGR B Duty Cycle/Position", L"Act EGR B", L"EGR B ACT", L"EGR B ACT", 1, 0x69, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 199
    {6, 6, 0, 7, 1, 8, L"EGR Error B", L"EGR Err B", L"EGR B ERR", L"EGR B ERR", 1, 0x69, 4, 4, -100.0, 1, 99.21875, 1, -100.0, 100.0, 3.90625, 1, 1, 0.78125, -100.0, 0, L"", L"", L""}, // 200
    {1, 1, 0, 7, 1, 8, L"Commanded Intake Air Flow A Control Position", L"Cmd IAF A", L"IAF A CMD", L"IAF A CMD", 1, 0x6A, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 201
    {2, 2, 0, 7, 1, 8, L"Relative Intake Air Flow A Position", L"Rel IAF A", L"IAF A REL", L"IAF A REL", 1, 0x6A, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 202
    {3, 3, 0, 7, 1, 8, L"Commanded Intake Air Flow B Control Position", L"Cmd IAF B", L"IAF B CMD", L"IAF B CMD", 1, 0x6A, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 203
    {4, 4, 0, 7, 1, 8, L"Relative Intake Air Flow B Position", L"Rel IAF B", L"IAF B REL", L"IAF B REL", 1, 0x6A, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 0, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 204
    // 205: clamp in the display unit (215 C = 419 F)
    {1, 1, 0, 7, 1, 8, L"EGR Temperature Bank 1 Sensor 1", L"EGR Temp B1 S1", L"EGRT11", L"EGRT11", 1, 0x6B, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 205
    // 206: clamp in the display unit (215 C = 419 F)
    {2, 2, 0, 7, 1, 8, L"EGR Temperature Bank 1 Sensor 2", L"EGR Temp B1 S2", L"EGRT12", L"EGRT12", 1, 0x6B, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 206
    // 207: clamp in the display unit (215 C = 419 F)
    {3, 3, 0, 7, 1, 8, L"EGR Temperature Bank 2 Sensor 1", L"EGR Temp B2 S1", L"EGRT21", L"EGRT21", 1, 0x6B, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 207
    // 208: clamp in the display unit (215 C = 419 F)
    {4, 4, 0, 7, 1, 8, L"EGR Temperature Bank 2 Sensor 2", L"EGR Temp B2 S2", L"EGRT22", L"EGRT22", 1, 0x6B, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 208
    {1, 1, 0, 7, 1, 8, L"Commanded Throttle Actuator A Position", L"Cmd TAC A", L"TAC A CMD", L"TAC A CMD", 1, 0x6C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 209
    {2, 2, 0, 7, 1, 8, L"Relative Throttle A Position", L"Rel TP A", L"TP A REL", L"TP A REL", 1, 0x6C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 210
    {3, 3, 0, 7, 1, 8, L"Commanded Throttle Actuator B Position", L"Cmd TAC B", L"TAC B CMD", L"TAC B CMD", 1, 0x6C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 211
    {4, 4, 0, 7, 1, 8, L"Relative Throttle B Position", L"Rel TP B", L"TP B REL", L"TP B REL", 1, 0x6C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 212
    {1, 2, 0, 7, 2, 16, L"Commanded Fuel Rail Pressure A", L"Cmd FRP A", L"FRP A CMD", L"FRP A CMD", 1, 0x6D, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 213
    {3, 4, 0, 7, 2, 16, L"Fuel Rail Pressure A", L"FRP A", L"FRP A", L"FRP A", 1, 0x6D, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 214
    // 215: clamp in the display unit (215 C = 419 F)
    {5, 5, 0, 7, 1, 8, L"Fuel Rail Temperature A", L"FRT A", L"FRT A", L"FRT A", 1, 0x6D, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 215
    {6, 7, 0, 7, 2, 16, L"Commanded Fuel Rail Pressure B", L"Cmd FRP B", L"FRP B CMD", L"FRP B CMD", 1, 0x6D, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 216
    {8, 9, 0, 7, 2, 16, L"Fuel Rail Pressure B", L"FRP B", L"FRP B", L"FRP B", 1, 0x6D, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 217
    // 218: clamp in the display unit (215 C = 419 F)
    {10, 10, 0, 7, 1, 8, L"Fuel Rail Temperature B", L"FRT B", L"FRT B", L"FRT B", 1, 0x6D, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 218
    {1, 2, 0, 7, 2, 16, L"Commanded Injection Control Pressure A", L"Cmd ICP A", L"ICP A CMD", L"ICP A CMD", 1, 0x6E, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 219
    {3, 4, 0, 7, 2, 16, L"Injection Control Pressure A", L"ICP A", L"ICP A", L"ICP A", 1, 0x6E, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 220
    {5, 6, 0, 7, 2, 16, L"Commanded Injection Control Pressure B", L"Cmd ICP B", L"ICP B CMD", L"ICP B CMD", 1, 0x6E, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 221
    {7, 8, 0, 7, 2, 16, L"Injection Control Pressure B", L"ICP B", L"ICP B", L"ICP B", 1, 0x6E, 21, 24, 0.0, 1, 95025.75, 1, 0.0, 91800.0, 2.0, 1, 1, 1.45, 0.0, 0, L"", L"", L""}, // 222
    // 223: the scale converts kPa to PSI: display unit PSI
    {1, 1, 0, 7, 1, 8, L"Turbocharger A Compressor Inlet Pressure", L"TC A Comp In P", L"TCA CINP", L"TCA CINP", 1, 0x6F, 21, 24, 0.0, 1, 36.975, 1, 0.0, 102.0, 0.0, 1, 1, 0.145, 0.0, 0, L"", L"", L""}, // 223
    // 224: the scale converts kPa to PSI: display unit PSI
    {2, 2, 0, 7, 1, 8, L"Turbocharger B Compressor Inlet Pressure", L"TC B Comp In P", L"TCB CINP", L"TCB CINP", 1, 0x6F, 21, 24, 0.0, 1, 36.975, 1, 0.0, 102.0, 0.0, 1, 1, 0.145, 0.0, 0, L"", L"", L""}, // 224
    {1, 2, 0, 7, 2, 16, L"Commanded Boost Pressure A", L"Cmd Boost A", L"BP A CMD", L"BP A CMD", 1, 0x70, 21, 24, 0.0, 1, 296.95536, 1, 0.0, 40.9594, 0.0, 1, 1, 0.00453, 0.0, 0, L"", L"", L""}, // 225
    {3, 4, 0, 7, 2, 16, L"Boost Pressure Sensor A", L"Boost A", L"BP A ACT", L"BP A ACT", 1, 0x70, 21, 24, 0.0, 1, 296.95536, 1, 0.0, 40.9594, 0.0, 1, 1, 0.00453, 0.0, 0, L"", L"", L""}, // 226
    {5, 6, 0, 7, 2, 16, L"Commanded Boost Pressure B", L"Cmd Boost B", L"BP B CMD", L"BP B CMD", 1, 0x70, 21, 24, 0.0, 1, 296.95536, 1, 0.0, 40.9594, 0.0, 1, 1, 0.00453, 0.0, 0, L"", L"", L""}, // 227
    {7, 8, 0, 7, 2, 16, L"Boost Pressure Sensor B", L"Boost B", L"BP B ACT", L"BP B ACT", 1, 0x70, 21, 24, 0.0, 1, 296.95536, 1, 0.0, 40.9594, 0.0, 1, 1, 0.00453, 0.0, 0, L"", L"", L""}, // 228
    {9, 9, 0, 1, 1, 2, L"Boost Pressure A Control Status", L"Boost A Status", L"BP A STAT", L"BP A STAT", 2, 0x70, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 229
    {9, 9, 2, 3, 1, 2, L"Boost Pressure B Control Status", L"Boost B Status", L"BP B STAT", L"BP B STAT", 2, 0x70, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 230
    {1, 1, 0, 7, 1, 8, L"Commanded Variable Geometry Turbo A Position", L"Cmd VGT A", L"VGT A CMD", L"VGT A CMD", 1, 0x71, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 231
    {2, 2, 0, 7, 1, 8, L"Variable Geometry Turbo A Position", L"VGT A", L"VGT A ACT", L"VGT A ACT", 1, 0x71, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 232
    {3, 3, 0, 7, 1, 8, L"Commanded Variable Geometry Turbo B Position", L"Cmd VGT B", L"VGT B CMD", L"VGT B CMD", 1, 0x71, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 233
    {4, 4, 0, 7, 1, 8, L"Variable Geometry Turbo B Position", L"VGT B", L"VGT B ACT", L"VGT B ACT", 1, 0x71, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 234
    {5, 5, 0, 1, 1, 2, L"Variable Geometry Turbo A Control Status", L"VGT A Status", L"VGT A STAT", L"VGT A STAT", 2, 0x71, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 235
    {5, 5, 2, 3, 1, 2, L"Variable Geometry Turbo B Control Status", L"VGT B Status", L"VGT B STAT", L"VGT B STAT", 2, 0x71, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 236
    {1, 1, 0, 7, 1, 8, L"Commanded Wastegate A Position", L"Cmd WG A", L"WG A CMD", L"WG A CMD", 1, 0x72, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 237
    {2, 2, 0, 7, 1, 8, L"Wastegate A Position", L"WG A", L"WG A ACT", L"WG A ACT", 1, 0x72, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 238
    {3, 3, 0, 7, 1, 8, L"Commanded Wastegate B Position", L"Cmd WG B", L"WG B CMD", L"WG B CMD", 1, 0x72, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 239
    {4, 4, 0, 7, 1, 8, L"Wastegate B Position", L"WG B", L"WG B ACT", L"WG B ACT", 1, 0x72, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 240
    {1, 2, 0, 7, 2, 16, L"Exhaust Pressure Bank 1", L"Exh Press B1", L"EP 1", L"EP 1", 1, 0x73, 21, 24, 0.0, 1, 95.02575, 1, 0.0, 91.749, 0.0, 3, 1, 0.00145, 0.0, 0, L"", L"", L""}, // 241
    {3, 4, 0, 7, 2, 16, L"Exhaust Pressure Bank 2", L"Exh Press B2", L"EP 2", L"EP 2", 1, 0x73, 21, 24, 0.0, 1, 95.02575, 1, 0.0, 91.749, 0.0, 3, 1, 0.00145, 0.0, 0, L"", L"", L""}, // 242
    {1, 2, 0, 7, 2, 16, L"Turbocharger A Speed", L"TC A RPM", L"TCA RPM", L"TCA RPM", 1, 0x74, 7, 7, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 243
    {3, 4, 0, 7, 2, 16, L"Turbocharger B Speed", L"TC B RPM", L"TCB RPM", L"TCB RPM", 1, 0x74, 7, 7, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 244
    // 245: clamp in the display unit (215 C = 419 F)
    {1, 1, 0, 7, 1, 8, L"Turbocharger A Compressor Inlet Temperature", L"TC A Comp In T", L"TCA CINT", L"TCA CINT", 1, 0x75, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 245
    // 246: clamp in the display unit (215 C = 419 F)
    {2, 2, 0, 7, 1, 8, L"Turbocharger A Compressor Outlet Temperature", L"TC A Comp Out T", L"TCA COUTT", L"TCA COUTT", 1, 0x75, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 246
    {3, 4, 0, 7, 2, 16, L"Turbocharger A Turbine Inlet Temperature", L"TC A Turb In T", L"TCA TINT", L"TCA TINT", 1, 0x75, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 0, 1, 0.18, -40.0, 0, L"", L"", L""}, // 247
    {5, 6, 0, 7, 2, 16, L"Turbocharger A Turbine Outlet Temperature", L"TC A Turb Out T", L"TCA TOUTT", L"TCA TOUTT", 1, 0x75, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 0, 1, 0.18, -40.0, 0, L"", L"", L""}, // 248
    // 249: clamp in the display unit (215 C = 419 F)
    {1, 1, 0, 7, 1, 8, L"Turbocharger B Compressor Inlet Temperature", L"TC B Comp In T", L"TCB CINT", L"TCB CINT", 1, 0x76, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 249
    // 250: clamp in the display unit (215 C = 419 F)
    {2, 2, 0, 7, 1, 8, L"Turbocharger B Compressor Outlet Temperature", L"TC B Comp Out T", L"TCB COUTT", L"TCB COUTT", 1, 0x76, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 250
    {3, 4, 0, 7, 2, 16, L"Turbocharger B Turbine Inlet Temperature", L"TC B Turb In T", L"TCB TINT", L"TCB TINT", 1, 0x76, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 0, 1, 0.18, -40.0, 0, L"", L"", L""}, // 251
    {5, 6, 0, 7, 2, 16, L"Turbocharger B Turbine Outlet Temperature", L"TC B Turb Out T", L"TCB TOUTT", L"TCB TOUTT", 1, 0x76, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 0, 1, 0.18, -40.0, 0, L"", L"", L""}, // 252
    // 253: clamp in the display unit (215 C = 419 F)
    {1, 1, 0, 7, 1, 8, L"Charge Air Cooler Temperature Bank 1 Sensor 1", L"CAC Temp B1 S1", L"CACT 11", L"CACT 11", 1, 0x77, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 253
    // 254: clamp in the display unit (215 C = 419 F)
    {2, 2, 0, 7, 1, 8, L"Charge Air Cooler Temperature Bank 1 Sensor 2", L"CAC Temp B1 S2", L"CACT 12", L"CACT 12", 1, 0x77, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 254
    // 255: clamp in the display unit (215 C = 419 F)
    {3, 3, 0, 7, 1, 8, L"Charge Air Cooler Temperature Bank 2 Sensor 1", L"CAC Temp B2 S1", L"CACT 21", L"CACT 21", 1, 0x77, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 255
    // 256: clamp in the display unit (215 C = 419 F)
    {4, 4, 0, 7, 1, 8, L"Charge Air Cooler Temperature Bank 2 Sensor 2", L"CAC Temp B2 S2", L"CACT 22", L"CACT 22", 1, 0x77, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 256
    {1, 2, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 1 Sensor 1", L"EGT B1 S1", L"EGT11", L"EGT11", 1, 0x78, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 257
    {3, 4, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 1 Sensor 2", L"EGT B1 S2", L"EGT12", L"EGT12", 1, 0x78, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 258
    {5, 6, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 1 Sensor 3", L"EGT B1 S3", L"EGT13", L"EGT13", 1, 0x78, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 259
    {7, 8, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 1 Sensor 4", L"EGT B1 S4", L"EGT14", L"EGT14", 1, 0x78, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 260
    {1, 2, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 2 Sensor 1", L"EGT B2 S1", L"EGT21", L"EGT21", 1, 0x79, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 261
    {3, 4, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 2 Sensor 2", L"EGT B2 S2", L"EGT22", L"EGT22", 1, 0x79, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 262
    {5, 6, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 2 Sensor 3", L"EGT B2 S3", L"EGT23", L"EGT23", 1, 0x79, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 263
    {7, 8, 0, 7, 2, 16, L"Exhaust Gas Temperature Bank 2 Sensor 4", L"EGT B2 S4", L"EGT24", L"EGT24", 1, 0x79, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 264
    {1, 2, 0, 7, 2, 16, L"Diesel Particulate Filter 1 Delta Pressure", L"DPF1 Delta P", L"DPF1 DP", L"DPF1 DP", 1, 0x7A, 21, 24, -47.5136, 1, 47.51215, 1, -45.874, 45.874, 0.0, 3, 1, 0.00145, 0.0, 1, L"", L"", L""}, // 265
    {3, 4, 0, 7, 2, 16, L"Diesel Particulate Filter 1 Inlet Pressure", L"DPF1 Inlet P", L"DPF1 INP", L"DPF1 INP", 1, 0x7A, 21, 24, 0.0, 1, 95.02575, 1, 0.0, 91.749, 0.0, 3, 1, 0.00145, 0.0, 0, L"", L"", L""}, // 266
    {5, 6, 0, 7, 2, 16, L"Diesel Particulate Filter 1 Outlet Pressure", L"DPF1 Outlet P", L"DPF1 OUTP", L"DPF1 OUTP", 1, 0x7A, 21, 24, 0.0, 1, 95.02575, 1, 0.0, 91.749, 0.0, 3, 1, 0.00145, 0.0, 0, L"", L"", L""}, // 267
    {1, 2, 0, 7, 2, 16, L"Diesel Particulate Filter 2 Delta Pressure", L"DPF2 Delta P", L"DPF2 DP", L"DPF2 DP", 1, 0x7B, 21, 24, -47.5136, 1, 47.51215, 1, -45.874, 45.874, 0.0, 3, 1, 0.00145, 0.0, 1, L"", L"", L""}, // 268
    {3, 4, 0, 7, 2, 16, L"Diesel Particulate Filter 2 Inlet Pressure", L"DPF2 Inlet P", L"DPF2 INP", L"DPF2 INP", 1, 0x7B, 21, 24, 0.0, 1, 95.02575, 1, 0.0, 91.749, 0.0, 3, 1, 0.00145, 0.0, 0, L"", L"", L""}, // 269
    {5, 6, 0, 7, 2, 16, L"Diesel Particulate Filter 2 Outlet Pressure", L"DPF2 Outlet P", L"DPF2 OUTP", L"DPF2 OUTP", 1, 0x7B, 21, 24, 0.0, 1, 95.02575, 1, 0.0, 91.749, 0.0, 3, 1, 0.00145, 0.0, 0, L"", L"", L""}, // 270
    {1, 2, 0, 7, 2, 16, L"Diesel Particulate Filter 1 Inlet Temperature", L"DPF1 Inlet T", L"DPF1 INT", L"DPF1 INT", 1, 0x7C, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 271
    {3, 4, 0, 7, 2, 16, L"Diesel Particulate Filter 1 Outlet Temperature", L"DPF1 Outlet T", L"DPF1 OUTT", L"DPF1 OUTT", 1, 0x7C, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 272
    {5, 6, 0, 7, 2, 16, L"Diesel Particulate Filter 2 Inlet Temperature", L"DPF2 Inlet T", L"DPF2 INT", L"DPF2 INT", 1, 0x7C, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 273
    {7, 8, 0, 7, 2, 16, L"Diesel Particulate Filter 2 Outlet Temperature", L"DPF2 Outlet T", L"DPF2 OUTT", L"DPF2 OUTT", 1, 0x7C, 5, 6, -40.0, 1, 11756.3, 1, -40.0, 11756.3, 0.0, 1, 1, 0.18, -40.0, 0, L"", L"", L""}, // 274
    {0, 0, 0, 0, 1, 1, L"NOx NTE Control Area Status: Inside", L"NOx NTE Inside", L"NNTE:IN", L"NNTE:IN", 3, 0x7D, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 275
    {0, 0, 1, 1, 1, 1, L"NOx NTE Control Area Status: Outside", L"NOx NTE Outside", L"NNTE:OUT", L"NNTE:OUT", 3, 0x7D, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 276
    {0, 0, 2, 2, 1, 1, L"NOx NTE Control Area Status: Carve-out Area", L"NOx NTE Carve-out", L"NNTE:CAA", L"NNTE:CAA", 3, 0x7D, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 277
    {0, 0, 3, 3, 1, 1, L"NOx NTE Control Area Status: Deficiency Active", L"NOx NTE Deficiency", L"NNTE:DEF", L"NNTE:DEF", 3, 0x7D, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 278
    {0, 0, 0, 0, 1, 1, L"PM NTE Control Area Status: Inside", L"PM NTE Inside", L"PNTE:IN", L"PNTE:IN", 3, 0x7E, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 279
    {0, 0, 1, 1, 1, 1, L"PM NTE Control Area Status: Outside", L"PM NTE Outside", L"PNTE:OUT", L"PNTE:OUT", 3, 0x7E, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 280
    {0, 0, 2, 2, 1, 1, L"PM NTE Control Area Status: Carve-out Area", L"PM NTE Carve-out", L"PNTE:CAA", L"PNTE:CAA", 3, 0x7E, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 281
    {0, 0, 3, 3, 1, 1, L"PM NTE Control Area Status: Deficiency Active", L"PM NTE Deficiency", L"PNTE:DEF", L"PNTE:DEF", 3, 0x7E, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 282
    {1, 4, 0, 7, 4, 32, L"Total Engine Run Time", L"Total Eng Run Time", L"RUN TIME", L"RUN TIME", 1, 0x7F, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 283
    {5, 8, 0, 7, 4, 32, L"Total Idle Run Time", L"Total Idle Time", L"IDLE TIME", L"IDLE TIME", 1, 0x7F, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 284
    {9, 12, 0, 7, 4, 32, L"Total Run Time With PTO Active", L"Total PTO Time", L"PTO TIME", L"PTO TIME", 1, 0x7F, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 285
    {1, 4, 0, 7, 4, 32, L"Total Run Time With EI-AECD #1 Active", L"AECD1 Run Time", L"AECD1 TIME", L"AECD1 TIME", 1, 0x81, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 286
    {5, 8, 0, 7, 4, 32, L"Total Run Time With EI-AECD #2 Active", L"AECD2 Run Time", L"AECD2 TIME", L"AECD2 TIME", 1, 0x81, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 287
    {9, 12, 0, 7, 4, 32, L"Total Run Time With EI-AECD #3 Active", L"AECD3 Run Time", L"AECD3 TIME", L"AECD3 TIME", 1, 0x81, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 288
    {13, 16, 0, 7, 4, 32, L"Total Run Time With EI-AECD #4 Active", L"AECD4 Run Time", L"AECD4 TIME", L"AECD4 TIME", 1, 0x81, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 289
    {17, 20, 0, 7, 4, 32, L"Total Run Time With EI-AECD #5 Active", L"AECD5 Run Time", L"AECD5 TIME", L"AECD5 TIME", 1, 0x81, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 290
    {1, 4, 0, 7, 4, 32, L"Total Run Time With EI-AECD #6 Active", L"AECD6 Run Time", L"AECD6 TIME", L"AECD6 TIME", 1, 0x82, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 291
    {5, 8, 0, 7, 4, 32, L"Total Run Time With EI-AECD #7 Active", L"AECD7 Run Time", L"AECD7 TIME", L"AECD7 TIME", 1, 0x82, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 292
    {9, 12, 0, 7, 4, 32, L"Total Run Time With EI-AECD #8 Active", L"AECD8 Run Time", L"AECD8 TIME", L"AECD8 TIME", 1, 0x82, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 293
    {13, 16, 0, 7, 4, 32, L"Total Run Time With EI-AECD #9 Active", L"AECD9 Run Time", L"AECD9 TIME", L"AECD9 TIME", 1, 0x82, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 294
    {17, 20, 0, 7, 4, 32, L"Total Run Time With EI-AECD #10 Active", L"AECD10 Run Time", L"AECD10 TIME", L"AECD10 TIME", 1, 0x82, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 295
    // 296: scale 1 ppm per bit (a scale of 0 read every value as 0)
    {1, 2, 0, 7, 2, 16, L"NOx Sensor Concentration Bank 1 Sensor 1", L"NOx B1 S1", L"NOX11", L"NOX11", 1, 0x83, 55, 55, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 296
    // 297: scale 1 ppm per bit (a scale of 0 read every value as 0)
    {3, 4, 0, 7, 2, 16, L"NOx Sensor Concentration Bank 2 Sensor 1", L"NOx B2 S1", L"NOX21", L"NOX21", 1, 0x83, 55, 55, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 0, 1, 1.0, 0.0, 0, L"", L"", L""}, // 297
    // 298: clamp in the display unit (215 C = 419 F)
    {0, 0, 0, 7, 1, 8, L"Manifold Surface Temperature", L"Manifold Surf T", L"MST", L"MST", 1, 0x84, 5, 6, -40.0, 1, 419.0, 1, -40.0, 419.0, 0.0, 0, 1, 1.8, -40.0, 0, L"", L"", L""}, // 298
    {1, 2, 0, 7, 2, 16, L"Average Reagent Consumption", L"Reagent Rate", L"REAG RATE", L"REAG RATE", 1, 0x85, 51, 51, 0.0, 1, 327.675, 1, 0.0, 328.0, 50.0, 2, 1, 0.005, 0.0, 0, L"", L"", L""}, // 299
    {3, 4, 0, 7, 2, 16, L"Average Demanded Reagent Consumption", L"Reagent Demand", L"REAG DEMD", L"REAG DEMD", 1, 0x85, 51, 51, 0.0, 1, 327.675, 1, 0.0, 328.0, 50.0, 2, 1, 0.005, 0.0, 0, L"", L"", L""}, // 300
    {5, 5, 0, 7, 1, 8, L"Reagent Tank Level", L"Reagent Level", L"REAG LVL", L"REAG LVL", 1, 0x85, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 1.960784, 0, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 301
    {6, 9, 0, 7, 4, 32, L"Total Run Time With NOx Warning Mode Activated", L"NOx Warn Time", L"NWI TIME", L"NWI TIME", 1, 0x85, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 302
    {1, 2, 0, 7, 2, 16, L"Particulate Matter Sensor Bank 1 Sensor 1", L"PM B1 S1", L"PM11", L"PM11", 1, 0x86, 56, 56, 0.0, 1, 819.1875, 1, 0.0, 820.0, 0.0, 2, 1, 0.0125, 0.0, 0, L"", L"", L""}, // 303
    {3, 4, 0, 7, 2, 16, L"Particulate Matter Sensor Bank 2 Sensor 1", L"PM B2 S1", L"PM21", L"PM21", 1, 0x86, 56, 56, 0.0, 1, 819.1875, 1, 0.0, 820.0, 0.0, 2, 1, 0.0125, 0.0, 0, L"", L"", L""}, // 304
    {1, 2, 0, 7, 2, 16, L"Intake Manifold Absolute Pressure A", L"MAP A", L"MAP A", L"MAP A", 1, 0x87, 21, 24, 0.0, 1, 296.955469, 1, 0.0, 287.0, 0.0, 3, 1, 0.00453, 0.0, 0, L"", L"", L""}, // 305
    {3, 4, 0, 7, 2, 16, L"Intake Manifold Absolute Pressure B", L"MAP B", L"MAP B", L"MAP B", 1, 0x87, 21, 24, 0.0, 1, 296.955469, 1, 0.0, 287.0, 0.0, 3, 1, 0.00453, 0.0, 0, L"", L"", L""}, // 306
    {0, 0, 0, 3, 1, 4, L"SCR Inducement System Status", L"SCR Induce Sys", L"SCR INDUCE SYS", L"SCR INDUCE SYS", 2, 0x88, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 307
    {1, 1, 0, 3, 1, 4, L"SCR Inducement System History 1", L"SCR Ind Hist 1", L"SCR IND HST1", L"SCR IND HST1", 2, 0x88, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 308
    {1, 1, 4, 7, 1, 4, L"SCR Inducement System History 2", L"SCR Ind Hist 2", L"SCR IND HST2", L"SCR IND HST2", 2, 0x88, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 309
    {2, 2, 0, 3, 1, 4, L"SCR Inducement System History 3", L"SCR Ind Hist 3", L"SCR IND HST3", L"SCR IND HST3", 2, 0x88, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 310
    {2, 2, 4, 7, 1, 4, L"SCR Inducement System History 4", L"SCR Ind Hist 4", L"SCR IND HST4", L"SCR IND HST4", 2, 0x88, 2, 2, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, L"", L"", L""}, // 311
    {3, 4, 0, 7, 2, 16, L"Distance Travelled While Inducement System Active (Current 10K Block)", L"SCR Ind Dist 1N", L"SCR IND DST 1N", L"SCR IND DST 1N", 1, 0x88, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 312
    {5, 6, 0, 7, 2, 16, L"Distance Travelled in Current 10K Block (0-10,000 km)", L"SCR Ind Dist 1D", L"SCR IND DST 1D", L"SCR IND DST 1D", 1, 0x88, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 313
    {7, 8, 0, 7, 2, 16, L"Distance Travelled While Inducement System Active (10K Block 2)", L"SCR Ind Dist 2N", L"SCR IND DST 2N", L"SCR IND DST 2N", 1, 0x88, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 314
    {9, 10, 0, 7, 2, 16, L"Distance Travelled While Inducement System Active (10K Block 3)", L"SCR Ind Dist 3N", L"SCR IND DST 3N", L"SCR IND DST 3N", 1, 0x88, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 315
    {11, 12, 0, 7, 2, 16, L"Distance Travelled While Inducement System Active (10K Block 4)", L"SCR Ind Dist 4N", L"SCR IND DST 4N", L"SCR IND DST 4N", 1, 0x88, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 316
    {1, 4, 0, 7, 4, 32, L"EI-AECD #11 Timer 1 Run Time", L"AECD11 Timer 1", L"AECD11 TIME1", L"AECD11 TIME1", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 317
    {5, 8, 0, 7, 4, 32, L"EI-AECD #11 Timer 2 Run Time", L"AECD11 Timer 2", L"AECD11 TIME2", L"AECD11 TIME2", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 318
    {9, 12, 0, 7, 4, 32, L"EI-AECD #12 Timer 1 Run Time", L"AECD12 Timer 1", L"AECD12 TIME1", L"AECD12 TIME1", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 319
    {13, 16, 0, 7, 4, 32, L"EI-AECD #12 Timer 2 Run Time", L"AECD12 Timer 2", L"AECD12 TIME2", L"AECD12 TIME2", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 320
    {17, 20, 0, 7, 4, 32, L"EI-AECD #13 Timer 1 Run Time", L"AECD13 Timer 1", L"AECD13 TIME1", L"AECD13 TIME1", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 321
    {21, 24, 0, 7, 4, 32, L"EI-AECD #13 Timer 2 Run Time", L"AECD13 Timer 2", L"AECD13 TIME2", L"AECD13 TIME2", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 322
    {25, 28, 0, 7, 4, 32, L"EI-AECD #14 Timer 1 Run Time", L"AECD14 Timer 1", L"AECD14 TIME1", L"AECD14 TIME1", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 323
    {29, 32, 0, 7, 4, 32, L"EI-AECD #14 Timer 2 Run Time", L"AECD14 Timer 2", L"AECD14 TIME2", L"AECD14 TIME2", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 324
    {33, 36, 0, 7, 4, 32, L"EI-AECD #15 Timer 1 Run Time", L"AECD15 Timer 1", L"AECD15 TIME1", L"AECD15 TIME1", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 325
    {37, 40, 0, 7, 4, 32, L"EI-AECD #15 Timer 2 Run Time", L"AECD15 Timer 2", L"AECD15 TIME2", L"AECD15 TIME2", 1, 0x89, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 326
    {1, 4, 0, 7, 4, 32, L"EI-AECD #16 Timer 1 Run Time", L"AECD16 Timer 1", L"AECD16 TIME1", L"AECD16 TIME1", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 327
    {5, 8, 0, 7, 4, 32, L"EI-AECD #16 Timer 2 Run Time", L"AECD16 Timer 2", L"AECD16 TIME2", L"AECD16 TIME2", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 328
    {9, 12, 0, 7, 4, 32, L"EI-AECD #17 Timer 1 Run Time", L"AECD17 Timer 1", L"AECD17 TIME1", L"AECD17 TIME1", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 329
    {13, 16, 0, 7, 4, 32, L"EI-AECD #17 Timer 2 Run Time", L"AECD17 Timer 2", L"AECD17 TIME2", L"AECD17 TIME2", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 330
    {17, 20, 0, 7, 4, 32, L"EI-AECD #18 Timer 1 Run Time", L"AECD18 Timer 1", L"AECD18 TIME1", L"AECD18 TIME1", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 331
    {21, 24, 0, 7, 4, 32, L"EI-AECD #18 Timer 2 Run Time", L"AECD18 Timer 2", L"AECD18 TIME2", L"AECD18 TIME2", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 332
    {25, 28, 0, 7, 4, 32, L"EI-AECD #19 Timer 1 Run Time", L"AECD19 Timer 1", L"AECD19 TIME1", L"AECD19 TIME1", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 333
    {29, 32, 0, 7, 4, 32, L"EI-AECD #19 Timer 2 Run Time", L"AECD19 Timer 2", L"AECD19 TIME2", L"AECD19 TIME2", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 334
    {33, 36, 0, 7, 4, 32, L"EI-AECD #20 Timer 1 Run Time", L"AECD20 Timer 1", L"AECD20 TIME1", L"AECD20 TIME1", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 335
    {37, 40, 0, 7, 4, 32, L"EI-AECD #20 Timer 2 Run Time", L"AECD20 Timer 2", L"AECD20 TIME2", L"AECD20 TIME2", 1, 0x8A, 18, 18, 0.0, 1, 119296.47, 1, 0.0, 120000.0, 0.0, 2, 0, 0.000277777, 0.0, 0, L"", L"", L""}, // 336
    {1, 1, 0, 0, 1, 1, L"Diesel Particulate Filter (DPF) Regen Status", L"DPF Regen Status", L"DPF REGEN", L"DPF REGEN", 3, 0x8B, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 337
    {1, 1, 1, 1, 1, 1, L"Diesel Particulate Filter (DPF) Regen Type", L"DPF REGEN", L"DPF REGEN", L"DPF REGEN", 3, 0x8B, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"ACTIVE", L"PASSIVE", L""}, // 338
    {1, 1, 2, 2, 1, 1, L"NOx Adsorber Regen Status", L"NOx Ads Regen", L"NOX ADS REGEN", L"NOX ADS REGEN", 3, 0x8B, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 339
    {1, 1, 3, 3, 1, 1, L"NOx Adsorber Desulfurization Status", L"NOx Ads Desulf", L"NOX ADS DESULF", L"NOX ADS DESULF", 3, 0x8B, 0, 0, 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 0, 0, 1.0, 0.0, 0, L"YES", L"NO", L""}, // 340
    {2, 2, 0, 7, 1, 8, L"Normalized Trigger for DPF Regen", L"DPF Regen Trigger", L"DPF REGEN PCT", L"DPF REGEN PCT", 1, 0x8B, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 1, 1, 0.392156862745098, 0.0, 0, L"", L"", L""}, // 341
    {3, 4, 0, 7, 2, 16, L"Average Time Between DPF Regens", L"Ave Time btwn DPF Regen", L"DPF REGEN AVGT", L"DPF REGEN AVGT", 1, 0x8B, 17, 17, 0.0, 1, 65535.0, 1, 0.0, 65535.0, 0.0, 0, 0, 1.0, 0.0, 0, L"", L"", L""}, // 342
    {5, 6, 0, 7, 2, 16, L"Average Distance Between DPF Regens", L"Ave Dist btwn DPF Regen", L"DPF REGEN AVGD", L"DPF REGEN AVGD", 1, 0x8B, 8, 9, 0.0, 1, 40631.7, 1, 0.0, 39321.0, 0.0, 0, 1, 0.62, 0.0, 0, L"", L"", L""}, // 343
    {1, 2, 0, 7, 2, 16, L"O2 Sensor Concentration Bank 1 Sensor 1", L"O2S Conc B1 S1", L"O2S11 PCT", L"O2S11 PCT", 1, 0x8C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 6, 1, 0.001526, 0.0, 0, L"", L"", L""}, // 344
    {3, 4, 0, 7, 2, 16, L"O2 Sensor Concentration Bank 1 Sensor 2", L"O2S Conc B1 S2", L"O2S12 PCT", L"O2S12 PCT", 1, 0x8C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 6, 1, 0.001526, 0.0, 0, L"", L"", L""}, // 345
    {5, 6, 0, 7, 2, 16, L"O2 Sensor Concentration Bank 2 Sensor 1", L"O2S Conc B2 S1", L"O2S21 PCT", L"O2S21 PCT", 1, 0x8C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 6, 1, 0.001526, 0.0, 0, L"", L"", L""}, // 346
    {7, 8, 0, 7, 2, 16, L"O2 Sensor Concentration Bank 2 Sensor 2", L"O2S Conc B2 S2", L"O2S22 PCT", L"O2S22 PCT", 1, 0x8C, 4, 4, 0.0, 1, 100.0, 1, 0.0, 100.0, 0.0, 6, 1, 0.001526, 0.0, 0, L"", L"", L""}, // 347
    // 348: lambda is a ratio: unit "ratio"
    {9, 10, 0, 7, 2, 16, L"O2 Sensor Lambda Bank 1 Sensor 1", L"O2S Lambda B1 S1", L"LAMBDA11", L"LAMBDA11", 1, 0x8C, 19, 19, 0.0, 1, 7.99, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 348
    // 349: lambda is a ratio: unit "ratio"
    {11, 12, 0, 7, 2, 16, L"O2 Sensor Lambda Bank 1 Sensor 2", L"O2S Lambda B1 S2", L"LAMBDA12", L"LAMBDA12", 1, 0x8C, 19, 19, 0.0, 1, 7.99, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 349
    // 350: lambda is a ratio: unit "ratio"
    {13, 14, 0, 7, 2, 16, L"O2 Sensor Lambda Bank 2 Sensor 1", L"O2S Lambda B2 S1", L"LAMBDA21", L"LAMBDA21", 1, 0x8C, 19, 19, 0.0, 1, 7.99, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 350
    // 351: lambda is a ratio: unit "ratio"
    {15, 16, 0, 7, 2, 16, L"O2 Sensor Lambda Bank 2 Sensor 2", L"O2S Lambda B2 S2", L"LAMBDA22", L"LAMBDA22", 1, 0x8C, 19, 19, 0.0, 1, 7.99, 1, 0.0, 8.0, 0.0, 3, 1, 0.000122, 0.0, 0, L"", L"", L""}, // 351
};
// clang-format on

bool sameText(const wchar_t* a, const wchar_t* b) noexcept {
    // Compares in step, one character at a time, and stops at the first difference or at the end
    // of the shorter text. Each pair is folded with towlower, so "rpm" matches "RPM"; characters
    // outside ASCII depend on the C locale in force. Nothing is allocated, which suits the
    // noexcept. Both pointers must be valid, as they are dereferenced at once.
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    // Reached when at least one text has ended. They are equal only if both have: "MAP" against
    // "MAP A" stops with the terminator on one side and a blank on the other and gives false, so a
    // prefix never matches. Two empty texts are equal. Blanks count like any other character, so
    // "FRPA" doesn't find the key "FRP A".
    return *a == *b;
}

} // namespace

// The DDP number is the index into the array, with no search and no stored number to check
// against. Rows can therefore be added only at the end, together with a larger kDdpTableSize; one
// inserted in the middle would give every later DDP the description of its neighbour, and the
// trailing number comments would no longer be true.
const DdpDefinition& DdpRecord(std::int32_t ddp) noexcept {
    // No range check here: an index outside 0 to 351 reads past the array, so callers test with
    // IsValidDdp first. The table is constant and lives as long as the program, so the reference
    // may be kept and read from any thread. GetDdpDefinition copies the row, but the text pointers
    // in the copy still point to the same literals.
    return kDdps[ddp];
}

// Searches the key acronyms and not the ones shown to the user, because those are shared: "FRP" is
// displayed for DDPs 37, 68, 69 and 166, whose keys are FRP_GAUGE, FRP_MANIFOLD, FRP_GAUGE_HIGH
// and FRP_ABS. Searching for "FRP" alone therefore finds nothing. Since stored snaplists refer to
// DDPs by these keys, changing a key in the table means that lists saved with the old one no
// longer find their DDP.
bool FindDdpByAcronym(const wchar_t* text, std::int32_t& ddp) noexcept {
    // Null is answered like an unknown name. An empty text needs no test of its own: it gets
    // through the search and matches nothing, because every row has a key with at least one
    // character.
    if (!text)
        return false;
    // Goes upward from 0, and that order decides between equal keys: DDPs 337 and 338 both have
    // the key "DPF REGEN", so the search returns 337 and never 338. A plain scan of at most 352
    // short comparisons; a sorted or hashed index would have to keep the rule that the lowest
    // number wins. The loop counts to kDdpTableSize, so every row needs a key: a row left out of
    // the initializer would be filled with zeros, and its null key would be dereferenced here.
    for (std::int32_t n = 0; n < kDdpTableSize; ++n) {
        // The row's key comes first and the caller's text second, but the comparison is symmetric.
        // A mismatch is usually found within the first few characters, so most rows cost very
        // little.
        if (sameText(kDdps[n].keyAcronym, text)) {
            // The only place where the output is written. The number found is always a valid
            // index, so the caller can pass it to DdpRecord without a range check.
            ddp = n;
            return true;
        }
    }
    // The caller's variable still has its old value here, so the return value must be checked
    // before ddp is used.
    return false;
}

} // namespace vehilink
