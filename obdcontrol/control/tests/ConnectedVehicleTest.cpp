// What the control knows of the vehicle it talks to: the data server's
// protocol facts checked as they come, a stored record's taken as saved, and
// the status strip's texts.
#include "../ConnectedVehicle.h"

#include <gtest/gtest.h>

#include <string>

using namespace obdcontrol;

namespace {

// Gives the tests a std::wstring, so that comparing with a literal compares characters and rfind
// is available.
std::wstring Text(const CWString& s) {
    return std::wstring(s.c_str());
}

} // namespace

// Protocol and id type are range checked apart from each other: protocol 6 becomes 0 while its id
// type 2 is kept, and id type 4 becomes 0 while protocol 5 stays CAN. Only the CAN text carries id
// width and speed, and each part is left out when it is not known, as with id type 1 and rate 0.
// 500000 and 250000 are shortened to 500K and 250K, but 50000 is written in full.
TEST(ConnectedVehicle, TheDataServersProtocolGivesTheStatusStripsText) {
    struct Case {
        std::int32_t protocol, ecuIdType, baudRate;
        bool fastInit;
        const wchar_t* text;
        std::int32_t keptProtocol, keptIdType;
        bool can;
    } cases[] = {
        {1, 1, 10400, false, L"J1850 VPW", 1, 1, false},
        {2, 1, 41600, false, L"J1850 PWM", 2, 1, false},
        {3, 1, 10400, false, L"ISO 9141", 3, 1, false},
        {4, 1, 10400, false, L"ISO 14230", 4, 1, false},
        {5, 2, 500000, false, L"ISO 15765 (CAN) 11-Bit 500K", 5, 2, true},
        {5, 3, 250000, false, L"ISO 15765 (CAN) 29-Bit 250K", 5, 3, true},
        {5, 2, 50000, false, L"ISO 15765 (CAN) 11-Bit 50000", 5, 2, true},
        {5, 1, 0, false, L"ISO 15765 (CAN)", 5, 1, true},
        // Out of range: unknown, not CAN.
        {6, 2, 500000, false, L"<unknown>", 0, 2, false},
        {0, 1, 0, false, L"<unknown>", 0, 1, false},
        {5, 4, 500000, false, L"ISO 15765 (CAN) 500K", 5, 0, true},
    };
    // A new vehicle for each row keeps a value from an earlier row from passing as the result of
    // this one.
    for (const Case& c : cases) {
        CConnectedVehicle vehicle;
        vehicle.SetProtocol(c.protocol, c.ecuIdType, c.fastInit, c.baudRate);
        EXPECT_EQ(Text(vehicle.ProtocolText()), c.text) << c.protocol << "/" << c.ecuIdType;
        EXPECT_EQ(vehicle.Protocol(), c.keptProtocol) << c.protocol;
        EXPECT_EQ(vehicle.EcuIdType(), c.keptIdType) << c.ecuIdType;
        EXPECT_EQ(vehicle.IsCan(), c.can) << c.protocol;
        // The hint carries the checked protocol but the baud rate as given: the row with protocol
        // 6 expects protocol 0 together with 500000.
        const ProtocolHint hint = vehicle.Hint();
        EXPECT_EQ(hint.protocol, c.keptProtocol);
        EXPECT_EQ(hint.baudRate, c.baudRate);
    }
}

TEST(ConnectedVehicle, FastInitIsNamedAfterIso14230Only) {
    CConnectedVehicle vehicle;
    vehicle.SetProtocol(4, 1, true, 10400);
    // Finding the prefix at position 0 is a starts-with test. It requires something after the name
    // and its space but leaves the wording open.
    EXPECT_EQ(Text(vehicle.ProtocolText()).rfind(L"ISO 14230 ", 0), 0u);
    // The same object is used again with fast init still true, so the suffix must depend on the
    // protocol and must not linger from the call before.
    vehicle.SetProtocol(3, 1, true, 10400);
    EXPECT_EQ(Text(vehicle.ProtocolText()), L"ISO 9141");
}

TEST(ConnectedVehicle, AStoredRecordsFactsAreTakenAsSavedAndClearForgetsThem) {
    CConnectedVehicle vehicle;
    vehicle.Restore(5, 3, false, 500000, CWString(L"1HGCM82633A004352"));
    EXPECT_TRUE(vehicle.IsCan());
    EXPECT_EQ(vehicle.EcuIdType(), 3);
    EXPECT_EQ(Text(vehicle.VinText()), L"1HGCM82633A004352");
    EXPECT_EQ(Text(vehicle.ProtocolText()), L"ISO 15765 (CAN) 29-Bit 500K");
    vehicle.Clear();
    EXPECT_FALSE(vehicle.IsCan());
    EXPECT_EQ(vehicle.Protocol(), 0);
    EXPECT_EQ(Text(vehicle.VinText()), L"<unknown>");
    EXPECT_EQ(Text(vehicle.ProtocolText()), L"<unknown>");
    // The VIN can be set on its own after Clear, with no protocol known.
    vehicle.SetVin(CWString(L"JH4KA8260MC000000"));
    EXPECT_EQ(Text(vehicle.VinText()), L"JH4KA8260MC000000");
}
