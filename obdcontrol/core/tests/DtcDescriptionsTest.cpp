/*
 * Checks the trouble code lookup from several sides: exact rows and range edges, the ending of
 * chassis and body texts, the words that well-known codes must hold, and the uniqueness of texts
 * over the full 16-bit code space. In each code the top two bits select the system (powertrain,
 * chassis, body, network) and the lower 14 bits the entry. The lookup returns whether a row exists
 * and fills four texts; on a miss it still gives system, category and a general description, but
 * leaves the qualifier alone.
 */
#include "obdcore/DtcDescriptions.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace obdcontrol;

namespace {

// One expected lookup result. The system is compared in each case, so it must not be null, while
// the other three texts may be.
struct Expect {
    std::uint32_t dtc;
    bool found;
    const wchar_t* system;
    const wchar_t* category;
    const wchar_t* description; // null: not checked
    const wchar_t* qualifier;   // null: not checked
};

TEST(DtcDescriptions, RangeEdgesAbsentCodesAndAllLetters) {
    // Each row is a full 16-bit code with its letter bits in place: 0x4001 is chassis entry 1 and
    // 0xC134 is network entry 0x134. Misses fall in three groups: past a block's last row
    // (0x0AFC), in a gap between rows (0x80DE just before 0x80DF), and in a region without a
    // category of its own (0x1234), where the system name serves as the category. In rows that
    // check a miss's description, it is "Mfg Specific - " followed by the category.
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
        // The qualifier starts as "kept" so that a miss can be told from a hit: a hit without a
        // location must empty it, a miss must not write to it. The other three start empty and
        // have to be filled either way.
        CWString description, system, category, qualifier(L"kept");
        const bool found = LookupDtcDescription(c.dtc, description, system, category, qualifier);
        // Adds the code in hex to any failure below, since the loop reports the same source line
        // for each case.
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
        // Holds for misses as well, so a caller can show the description without testing the
        // result first.
        EXPECT_FALSE(description.empty());
        // The limit of 90 characters applies to each case here; a longer new text for one of these
        // codes fails.
        EXPECT_LE(description.size(), 90u);
    }
}

// Walks the first 256 entries of both letters and looks only at codes that have a row. The ending
// belongs to the row's own text, so a new row in this range needs it too, unless it joins the
// exceptions below.
TEST(DtcDescriptions, ChassisAndBodyRowsEndWithSubfault) {
    int rows = 0;
    for (std::uint32_t letter : {1u, 2u}) {
        for (std::uint32_t n = 0; n < 0x100; ++n) {
            CWString d, s, c, q;
            // The letter goes into bits 14 and 15: letter 2 with entry 0xDF makes 0x80DF.
            if (!LookupDtcDescription((letter << 14) | n, d, s, c, q)) {
                continue;
            }
            ++rows;
            // The two chassis rows 0x4064 and 0x406C stand without the ending, and the comparison
            // below fails if they gain it.
            const bool exempt = letter == 1 && (n == 0x64 || n == 0x6C);
            const std::wstring tail = L" (Subfault)";
            // The strict size test comes first because the subtraction would wrap for a shorter
            // text, and it also refuses a text made of the ending alone.
            const bool ends =
                d.size() > tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
            EXPECT_EQ(ends, !exempt) << letter << " " << n;
        }
    }
    // The total of 181 notices a row added or lost, which the loop alone would pass over because
    // it skips misses.
    EXPECT_EQ(rows, 76 + 105);
}

TEST(DtcDescriptions, CategoryTextIds) {
    // The ids are not a simple offset from the category number: 0 gives 571 and 18 gives 573.
    // Categories 7 and 9 inside that span give 0, as does 19, so callers must handle a zero id.
    EXPECT_EQ(DtcCategoryTextId(0), 571u);
    EXPECT_EQ(DtcCategoryTextId(7), 0u);
    EXPECT_EQ(DtcCategoryTextId(9), 0u);
    EXPECT_EQ(DtcCategoryTextId(18), 573u);
    EXPECT_EQ(DtcCategoryTextId(19), 0u);
}

// Works on its own copy, one character at a time, so the caller's text is unchanged and the length
// stays the same.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

// True when the text holds one of the '|'-separated alternatives, ignoring case.
bool HoldsAny(const std::wstring& text, const std::wstring& alternatives) {
    // Only the alternatives are lowered here, so the text must already be in lower case; passing
    // it in mixed case would miss matches. For "ECM|PCM" the first pass tries characters 0 to 2
    // and moves start to 4, the second tries the rest and moves start to 8, past the size of 7,
    // which ends the loop. An empty alternative would match any text, because an empty string is
    // found everywhere.
    std::size_t start = 0;
    while (start <= alternatives.size()) {
        std::size_t end = alternatives.find(L'|', start);
        if (end == std::wstring::npos) {
            end = alternatives.size();
        }
        if (text.find(Lower(alternatives.substr(start, end - start))) != std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Checks meaning by key words instead of whole texts, so a description may be reworded as long as
// these words stay in it.
struct Meaning {
    std::uint32_t dtc;
    std::vector<const wchar_t*> words; // each must appear; "a|b" accepts either
    const wchar_t* absent;             // must not appear (null: none)
};

// Well-known codes: the words that carry each one's meaning must be in its text
// (description and location), so a text that names the wrong part or fault fails.
TEST(DtcDescriptions, WellKnownCodesSayWhatTheyMean) {
    // The absent word matters where a wrong text could still hold the wanted ones. For 0x0442
    // "Small Leak" is also found inside "Very Small Leak", the text wanted for 0x0456, so "Very
    // Small" is ruled out. The lean and rich codes rule each other out in the same way.
    const Meaning cases[] = {
        {0x0011, {L"Camshaft", L"Over-Advanced", L"Bank 1"}, nullptr},
        {0x0016, {L"Crankshaft", L"Camshaft", L"Correlation", L"Bank 1"}, nullptr},
        {0x0101, {L"Air Flow", L"Range/Performance"}, nullptr},
        {0x0102, {L"Air Flow", L"Low"}, nullptr},
        {0x0113, {L"Intake Air Temperature", L"High"}, nullptr},
        {0x0117, {L"Coolant Temperature", L"Low"}, nullptr},
        {0x0128, {L"Thermostat", L"Coolant Temperature"}, L"Throttle"},
        {0x0131, {L"Oxygen Sensor", L"Low", L"Bank 1 Sensor 1"}, L"Heater"},
        {0x0135, {L"Oxygen Sensor", L"Heater", L"Bank 1 Sensor 1"}, nullptr},
        {0x0141, {L"Oxygen Sensor", L"Heater", L"Bank 1 Sensor 2"}, nullptr},
        {0x0171, {L"Lean", L"Bank 1"}, L"Rich"},
        {0x0172, {L"Rich", L"Bank 1"}, L"Lean"},
        {0x0174, {L"Lean", L"Bank 2"}, L"Rich"},
        {0x0175, {L"Rich", L"Bank 2"}, L"Lean"},
        {0x0201, {L"Injector", L"Cylinder 1"}, nullptr},
        {0x0300, {L"Misfire", L"Random|Multiple"}, nullptr},
        {0x0301, {L"Misfire", L"Cylinder 1"}, nullptr},
        {0x0308, {L"Misfire", L"Cylinder 8"}, nullptr},
        {0x0325, {L"Knock Sensor", L"Bank 1"}, nullptr},
        {0x0332, {L"Knock Sensor", L"Low", L"Bank 2"}, nullptr},
        {0x0335, {L"Crankshaft Position", L"Circuit"}, nullptr},
        {0x0340, {L"Camshaft Position", L"Bank 1"}, nullptr},
        {0x0351, {L"Ignition Coil", L"'A'"}, nullptr},
        {0x0401, {L"Exhaust Gas Recirculation|EGR", L"Insufficient"}, nullptr},
        {0x0411, {L"Secondary Air", L"Incorrect Flow"}, nullptr},
        {0x0420, {L"Catalyst", L"Efficiency", L"Bank 1"}, nullptr},
        {0x0430, {L"Catalyst", L"Efficiency", L"Bank 2"}, nullptr},
        {0x0440, {L"Evaporative|EVAP"}, L"Leak"},
        {0x0442, {L"Evaporative|EVAP", L"Small Leak"}, L"Very Small"},
        {0x0446, {L"Evaporative|EVAP", L"Vent"}, nullptr},
        {0x0455, {L"Evaporative|EVAP", L"Large Leak|Gross Leak"}, nullptr},
        {0x0456, {L"Evaporative|EVAP", L"Very Small Leak"}, nullptr},
        {0x0500, {L"Vehicle Speed Sensor"}, nullptr},
        {0x0505, {L"Idle Air Control"}, nullptr},
        {0x0562, {L"System Voltage", L"Low"}, nullptr},
        {0x0606, {L"Control Module", L"Processor"}, nullptr},
        {0x0700, {L"Transmission Control System"}, nullptr},
        {0x0741, {L"Torque Converter Clutch", L"Stuck Off"}, nullptr},
        {0x2096, {L"Post Catalyst", L"Lean", L"Bank 1"}, nullptr},
        {0x2135, {L"Throttle/Pedal Position", L"'A'/'B'", L"Correlation"}, nullptr},
        {0x2187, {L"Lean", L"Idle", L"Bank 1"}, nullptr},
        {0x2195, {L"Oxygen Sensor", L"Lean", L"Bank 1 Sensor 1"}, nullptr},
        {0x2270, {L"Oxygen Sensor", L"Lean", L"Bank 1 Sensor 2"}, nullptr},
        {0x2A00, {L"Oxygen Sensor", L"Range/Performance", L"Bank 1 Sensor 1"}, nullptr},
        {0x3400, {L"Cylinder Deactivation", L"Bank 1"}, nullptr},
        {0x3401, {L"Intake Valve", L"Cylinder 1"}, nullptr},
        {0x4020, {L"ABS Pump"}, nullptr},
        {0x4031, {L"Left Front", L"Wheel Speed Sensor"}, nullptr},
        {0x4034, {L"Right Front", L"Wheel Speed Sensor"}, nullptr},
        {0x4063, {L"Yaw Rate"}, nullptr},
        {0x8001, {L"Driver", L"Frontal", L"Stage 1"}, nullptr},
        {0x8010, {L"Passenger", L"Frontal", L"Stage 1"}, nullptr},
        {0x8050, {L"Driver", L"Seat Belt"}, nullptr},
        {0xC001, {L"High Speed CAN", L"Bus"}, nullptr},
        {0xC073, {L"Communication Bus", L"Off"}, nullptr},
        {0xC100, {L"Lost Communication", L"ECM|PCM"}, nullptr},
        {0xC101, {L"Lost Communication", L"Transmission Control Module"}, nullptr},
        {0xC121, {L"Lost Communication", L"Anti-Lock|ABS"}, nullptr},
        {0xC140, {L"Lost Communication", L"Body Control Module"}, nullptr},
        {0xC151, {L"Lost Communication", L"Restraints"}, nullptr},
        {0xC155, {L"Lost Communication", L"Instrument Panel"}, nullptr},
        {0xC401, {L"Invalid Data", L"ECM|PCM"}, nullptr},
        {0xC415, {L"Invalid Data", L"Anti-Lock|ABS"}, nullptr},
    };
    for (const Meaning& c : cases) {
        CWString description, system, category, qualifier;
        SCOPED_TRACE(testing::Message() << std::hex << c.dtc);
        // A missing row ends the whole test here, because the word checks need a found text.
        ASSERT_TRUE(LookupDtcDescription(c.dtc, description, system, category, qualifier));
        // Location words such as "Bank 1 Sensor 2" may stand in the qualifier, so both texts are
        // joined, with a space to keep words apart, and lowered once for HoldsAny.
        const std::wstring text = Lower(description + L" " + qualifier);
        for (const wchar_t* word : c.words) {
            EXPECT_TRUE(HoldsAny(text, word))
                << "missing " << testing::PrintToString(std::wstring(word)) << " in "
                << testing::PrintToString(text);
        }
        if (c.absent) {
            EXPECT_FALSE(HoldsAny(text, c.absent)) << testing::PrintToString(text);
        }
    }
}

// Two codes of different meaning never read alike: apart from rows that only give
// their block's category, every description and location pair is its letter's own.
TEST(DtcDescriptions, NoTwoCodesShareOneText) {
    // Counts rows with a text of their own, leaving out those that merely repeat the category.
    int specific = 0;
    for (std::uint32_t letter = 0; letter < 4; ++letter) {
        // Starts empty for each letter, so equal texts under different letters are allowed. The
        // key holds description and qualifier together: 0x0420 and 0x0430 may share a description
        // because Bank 1 and Bank 2 keep them apart.
        std::map<std::pair<std::wstring, std::wstring>, std::uint32_t> seen;
        // The full 14-bit range is walked, 4 * 16384 = 65536 lookups in all, so a new row is
        // covered without being listed here.
        for (std::uint32_t n = 0; n < 0x4000; ++n) {
            CWString description, system, category, qualifier;
            if (!LookupDtcDescription((letter << 14) | n, description, system, category,
                                      qualifier)) {
                continue;
            }
            // Such rows may repeat freely, but must not carry a location, as that would claim more
            // than the text says.
            if (description == category || description == category + L" (Subfault)") {
                EXPECT_TRUE(qualifier.empty()) << letter << " " << std::hex << n;
                continue;
            }
            ++specific;
            // When the pair is already present, emplace inserts nothing and returns the existing
            // entry, so the message can name both codes.
            const auto inserted = seen.emplace(std::make_pair(description, qualifier), n);
            EXPECT_TRUE(inserted.second) << "letter " << letter << ": " << std::hex << n
                                         << " reads as " << inserted.first->second;
        }
    }
    // A lower bound, so that the test cannot pass on a table that is empty or nearly all general
    // rows.
    EXPECT_GT(specific, 2000);
}

} // namespace
