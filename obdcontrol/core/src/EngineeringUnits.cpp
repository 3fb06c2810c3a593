#include "obdcore/EngineeringUnits.h"

#include "ddptable/DdpTable.h"

#include <array>

namespace obdcontrol {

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

// The DDPs whose unit the user may switch, by runs of ids. Every list holds
// the Metric unit, then the English one; DDP 157 has alternatives without
// defaults, so the unit systems leave it alone.
struct UnitRow {
    std::int32_t first, last, metric, english, altA, altB;
};

constexpr UnitRow kUnitRows[] = {
    {28, 28, 5, 6, 5, 6},       // engine coolant temperature
    {37, 37, 21, 24, 21, 24},   // fuel rail pressure (gauge)
    {38, 38, 21, 23, 21, 23},   // intake manifold absolute pressure
    {40, 40, 12, 13, 12, 13},   // vehicle speed
    {42, 42, 5, 6, 5, 6},       // intake air temperature
    {43, 43, 44, 45, 44, 45},   // mass air flow
    {67, 67, 8, 9, 8, 9},       // distance with MIL on
    {68, 69, 21, 24, 21, 24},   // fuel rail pressure (relative, gauge)
    {91, 91, 8, 9, 8, 9},       // distance since codes cleared
    {92, 92, 20, 25, 20, 25},   // evaporative system vapour pressure
    {93, 93, 21, 23, 21, 23},   // barometric pressure
    {110, 113, 5, 6, 5, 6},     // catalyst temperatures
    {140, 140, 5, 6, 5, 6},     // ambient air temperature
    {156, 156, 21, 25, 21, 25}, // absolute evaporative vapour pressure
    {157, 157, 0, 0, 20, 25},   // evaporative vapour pressure, second form
    {166, 166, 21, 24, 21, 24}, // fuel rail pressure absolute
    {185, 186, 44, 45, 44, 45}, // mass air flow A and B
    {187, 194, 5, 6, 5, 6},     // coolant and intake air temperatures by sensor
    {205, 208, 5, 6, 5, 6},     // EGR temperatures
    {213, 214, 21, 24, 21, 24}, // fuel rail pressure A
    {215, 215, 5, 6, 5, 6},     // fuel rail temperature A
    {216, 217, 21, 24, 21, 24}, // fuel rail pressure B
    {218, 218, 5, 6, 5, 6},     // fuel rail temperature B
    {219, 222, 21, 24, 21, 24}, // injection control pressures
    {223, 224, 21, 23, 21, 23}, // turbocharger compressor inlet pressures
    {225, 228, 21, 24, 21, 24}, // boost pressures
    {241, 242, 21, 24, 21, 24}, // exhaust pressures
    {245, 264, 5, 6, 5, 6},     // turbocharger, charge air cooler, exhaust gas temperatures
    {265, 270, 21, 24, 21, 24}, // particulate filter pressures
    {271, 274, 5, 6, 5, 6},     // particulate filter temperatures
    {298, 298, 5, 6, 5, 6},     // manifold surface temperature
    {305, 306, 21, 24, 21, 24}, // intake manifold absolute pressure A and B
    {312, 316, 8, 9, 8, 9},     // distances with the inducement system
};

constexpr bool RowsFitTheDdpTable() {
    for (const UnitRow& row : kUnitRows) {
        if (row.first < 0 || row.first > row.last || row.last >= vehilink::kDdpTableSize) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFitTheDdpTable());

struct UnitTables {
    std::array<std::int32_t, vehilink::kDdpTableSize> metric{};
    std::array<std::int32_t, vehilink::kDdpTableSize> english{};
    std::array<std::array<std::int32_t, 3>, vehilink::kDdpTableSize> alternatives{};
    std::array<bool, vehilink::kDdpTableSize> hasAlternatives{};
};

UnitTables& Tables() {
    static UnitTables tables;
    return tables;
}

} // namespace

void BuildUnitTables() {
    UnitTables& t = Tables();
    t = UnitTables();
    for (const UnitRow& row : kUnitRows) {
        for (std::int32_t ddp = row.first; ddp <= row.last; ++ddp) {
            t.metric[ddp] = row.metric;
            t.english[ddp] = row.english;
            t.alternatives[ddp] = {row.altA, row.altB, 0};
            t.hasAlternatives[ddp] = true;
        }
    }
}

std::int32_t GetMetricUnit(std::int32_t ddp) {
    return vehilink::IsValidDdp(ddp) ? Tables().metric[ddp] : 0;
}

std::int32_t GetEnglishUnit(std::int32_t ddp) {
    return vehilink::IsValidDdp(ddp) ? Tables().english[ddp] : 0;
}

const std::int32_t* GetAlternativeUnits(std::int32_t ddp) {
    if (!vehilink::IsValidDdp(ddp) || !Tables().hasAlternatives[ddp]) {
        return nullptr;
    }
    return Tables().alternatives[ddp].data();
}

bool SameUnitList(const std::int32_t* a, const std::int32_t* b) {
    if (!a || !b) {
        return a == b;
    }
    for (;; ++a, ++b) {
        if (*a != *b) {
            return false;
        }
        if (*a == 0) {
            return true;
        }
    }
}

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

} // namespace obdcontrol
