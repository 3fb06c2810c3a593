#include "obdcore/DtcDescriptions.h"

#include <gtest/gtest.h>

namespace {

struct Expect {
    std::uint32_t dtc;
    bool found;
    const wchar_t* system;
    const wchar_t* category;
    const wchar_t* description; // null: not checked
    const wchar_t* qualifier;   // null: not checked
};

TEST(DtcDescriptions, RangeEdgesAbsentCodesAndAllLetters) {
    const Expect cases[] = {
        // Rows the product fixes word for word.
        {0x0001, true, L"Powertrain", L"Fuel and Air Metering and Auxiliary Emission Controls",
         L"Fuel Volume Regulator Control Circuit/Open", L""},
        {0x0008, true, L"Powertrain", nullptr, L"Engine Position System Performance", L"Bank 1"},
        {0x042D, true, L"Powertrain", L"Auxiliary Emission Controls",
         L"Catalyst Temperature Sensor Circuit High", L"Bank 1 Sensor 2"},
        {0x3497, true, L"Powertrain", L"Cylinder Deactivation", L"Cylinder Deactivation System",
         L"Bank 2"},
        {0x4001, true, L"Chassis", L"Brakes and Traction Control",
         L"TCS Control Channel 'A' Valve 1 (Subfault)", L""},
        {0x8001, true, L"Body", L"Restraints",
         L"Driver Frontal Stage 1 Deployment Control (Subfault)", L""},
        {0xC134, true, L"Network", L"Network Communication",
         L"Lost Communication With Power Steering Control Module", L"Rear"},
        {0xF011, true, L"Network", L"Control Module/Power Distribution", L"Ignition Input Off",
         L""},
        {0x4064, true, L"Chassis", nullptr, L"Roll Rate Sensor", L""},
        {0x406C, true, L"Chassis", nullptr, L"Stability System", L""},
        {0x0420, true, L"Powertrain", L"Auxiliary Emission Controls", nullptr, nullptr},
        // Edges of ranges: first and last rows, one past, one before.
        {0x0000, false, L"Powertrain", L"Fuel and Air Metering and Auxiliary Emission Controls",
         L"Mfg Specific - Fuel and Air Metering and Auxiliary Emission Controls", L"kept"},
        {0x000D, true, L"Powertrain", nullptr, nullptr, nullptr},
        {0x000E, false, L"Powertrain", nullptr, nullptr, L"kept"},
        {0x0364, false, L"Powertrain", L"Ignition or Misfire",
         L"Mfg Specific - Ignition or Misfire", L"kept"},
        {0x0AFB, true, L"Powertrain", L"Hybrid Propulsion", nullptr, nullptr},
        {0x0AFC, false, L"Powertrain", L"Hybrid Propulsion", L"Mfg Specific - Hybrid Propulsion",
         L"kept"},
        {0x2590, true, L"Powertrain", L"Auxiliary Inputs", nullptr, nullptr},
        {0x2591, false, L"Powertrain", L"Auxiliary Inputs", nullptr, L"kept"},
        {0x3498, false, L"Powertrain", L"Cylinder Deactivation", nullptr, L"kept"},
        {0x1234, false, L"Powertrain", L"Powertrain", L"Mfg Specific - Powertrain", L"kept"},
        {0x3FFF, false, L"Powertrain", L"Powertrain", nullptr, L"kept"},
        {0x4000, false, L"Chassis", L"Brakes and Traction Control", nullptr, L"kept"},
        {0x408A, true, L"Chassis", nullptr, nullptr, nullptr},
        {0x408B, false, L"Chassis", L"Brakes and Traction Control", nullptr, L"kept"},
        {0x4200, false, L"Chassis", L"Chassis", L"Mfg Specific - Chassis", L"kept"},
        {0x8000, false, L"Body", L"Restraints", L"Mfg Specific - Restraints", L"kept"},
        {0x80DF, true, L"Body", L"Restraints", nullptr, nullptr},
        {0x80DE, false, L"Body", L"Restraints", nullptr, L"kept"},
        {0x9000, false, L"Body", L"Body", nullptr, L"kept"},
        {0xC000, false, L"Network", L"Network Electrical", L"Mfg Specific - Network Electrical",
         L"kept"},
        {0xC001, true, L"Network", L"Network Electrical", nullptr, nullptr},
        {0xC290, false, L"Network", L"Network Communication", nullptr, L"kept"},
        {0xC291, true, L"Network", L"Network Communication", nullptr, nullptr},
        {0xC49A, true, L"Network", L"Network Data", nullptr, nullptr},
        {0xF000, true, L"Network", L"Control Module/Power Distribution", nullptr, nullptr},
        {0xF012, false, L"Network", L"Control Module/Power Distribution", nullptr, L"kept"},
        {0xD000, false, L"Network", L"Network", L"Mfg Specific - Network", L"kept"},
        // Bits above 15 are ignored.
        {0x10420, true, L"Powertrain", L"Auxiliary Emission Controls", nullptr, nullptr},
    };
    for (const Expect& c : cases) {
        CWString description, system, category, qualifier(L"kept");
        const bool found = LookupDtcDescription(c.dtc, description, system, category, qualifier);
        SCOPED_TRACE(testing::Message() << std::hex << c.dtc);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(system, c.system);
        if (c.category) {
            EXPECT_EQ(category, c.category);
        }
        if (c.description) {
            EXPECT_EQ(description, c.description);
        }
        if (c.qualifier) {
            EXPECT_EQ(qualifier, c.qualifier);
        }
        EXPECT_FALSE(description.empty());
        EXPECT_LE(description.size(), 90u);
    }
}

TEST(DtcDescriptions, ChassisAndBodyRowsEndWithSubfault) {
    int rows = 0;
    for (std::uint32_t letter : {1u, 2u}) {
        for (std::uint32_t n = 0; n < 0x100; ++n) {
            CWString d, s, c, q;
            if (!LookupDtcDescription((letter << 14) | n, d, s, c, q)) {
                continue;
            }
            ++rows;
            const bool exempt = letter == 1 && (n == 0x64 || n == 0x6C);
            const std::wstring tail = L" (Subfault)";
            const bool ends =
                d.size() > tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
            EXPECT_EQ(ends, !exempt) << letter << " " << n;
        }
    }
    EXPECT_EQ(rows, 76 + 105);
}

TEST(DtcDescriptions, CategoryTextIds) {
    EXPECT_EQ(DtcCategoryTextId(0), 571u);
    EXPECT_EQ(DtcCategoryTextId(7), 0u);
    EXPECT_EQ(DtcCategoryTextId(9), 0u);
    EXPECT_EQ(DtcCategoryTextId(18), 573u);
    EXPECT_EQ(DtcCategoryTextId(19), 0u);
}

} // namespace
