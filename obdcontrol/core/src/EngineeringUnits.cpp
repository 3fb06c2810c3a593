#include "obdcore/EngineeringUnits.h"

namespace {

constexpr const wchar_t* kUnitNames[kUnitCount] = {
    L"",          L"DTC",     L"enumeration", L"count", L"%",    L"\u00B0C", L"\u00B0F", L"RPM",
    L"km",        L"miles",   L"inches",      L"mm",    L"Km/h", L"MPH",     L"deg",     L"us",
    L"sec",       L"min",     L"hrs",         L"ratio", L"Pa",   L"kPa",     L"mmHg",    L"inHg",
    L"PSI",       L"inH2O",   L"A",           L"mA",    L"V",    L"mV",      L"Ohms",    L"kOhms",
    L"mOhms",     L"lambda",  L"A/F Ratio",   L"Hz",    L"KHz",  L"MHz",     L"V/ms",    L"mV/s",
    L"Pa/s",      L"kPa/sec", L"inH2O/sec",   L"Kg/hr", L"g/s",  L"lb/min",  L"lb/sec",  L"g/cyl",
    L"mg/stroke", L"L",       L"switches",    L"L/h",   L"Nm",   L"g",       L"mm2",     L"ppm",
    L"mg/m3",
};

struct Rule {
    std::int32_t from, to;
    double factor;
};

// Each direction has its own constant; there is no chaining.
constexpr Rule kRules[] = {
    {8, 9, 0.62137},
    {9, 8, 1.609347},
    {12, 13, 0.62137},
    {13, 12, 1.609347},
    {20, 25, 0.004014630759755623},
    {21, 22, 7.5},
    {21, 23, 0.2953},
    {21, 24, 0.1450377},
    {21, 25, 4.014630759755623},
    {22, 21, 0.1333224},
    {22, 23, 0.3937},
    {22, 24, 0.193367},
    {23, 21, 3.386388},
    {23, 22, 2.54},
    {23, 24, 0.491154},
    {24, 21, 6.894759},
    {24, 22, 5.1715132},
    {24, 23, 2.0360212},
    {25, 20, 249.08891},
    {25, 21, 0.24908891},
    // 1 lb = 453.59237 g: 1 g/s = 60 / 453.59237 lb/min.
    {44, 45, 0.13227735731092654},
    {45, 44, 7.5598728333333333},
};

} // namespace

CWString GetUnitName(std::int32_t unit) {
    if (unit < 0 || unit >= kUnitCount) {
        return CWString();
    }
    return CWString(kUnitNames[unit]);
}

double ConvertUnits(double value, std::int32_t fromUnit, std::int32_t toUnit) {
    if (fromUnit == toUnit) {
        return value;
    }
    if (fromUnit == 5 && toUnit == 6) {
        return value * 1.8 + 32;
    }
    if (fromUnit == 6 && toUnit == 5) {
        return (value - 32) * 0.5555555555555556;
    }
    for (const Rule& r : kRules) {
        if (r.from == fromUnit && r.to == toUnit) {
            return value * r.factor;
        }
    }
    return value;
}
