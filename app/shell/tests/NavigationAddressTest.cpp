#include "NavigationAddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* address;
    bool navigable;
};

const char kOffline[] = "C:\\Program Files\\Kelvarin\\Offline\\index.htm";

class NavigationAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(NavigationAddress, OnlyWebPagesAndTheOfflinePage) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(IsNavigableAddress(c.address, kOffline) != FALSE, c.navigable) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, NavigationAddress,
    testing::Values(
        AddressCase{"http://shop.example.com/ro?id=12", true},
        AddressCase{"HTTPS://parts.example.com", true}, AddressCase{"www.example.com/a", true},
        // Without a scheme a port reads as one: refused, write http:// first.
        AddressCase{"example.com:8080/x", false},
        AddressCase{"C:\\Program Files\\Kelvarin\\Offline\\index.htm", true},
        AddressCase{"c:\\program files\\kelvarin\\offline\\INDEX.HTM", true},
        AddressCase{"file:///C:/Program%20Files/Kelvarin/Offline/index.htm", true},
        AddressCase{"", false}, AddressCase{"http://", false}, AddressCase{"https:///x", false},
        AddressCase{"http://@evil", false}, AddressCase{"file:///C:/Windows/win.ini", false},
        AddressCase{"C:\\Windows\\win.ini", false}, AddressCase{"\\\\server\\share\\a.htm", false},
        AddressCase{"javascript:alert(1)", false}, AddressCase{"JaVaScRiPt:alert(1)", false},
        AddressCase{"res://shdoclc.dll/x", false}, AddressCase{"about:blank", false},
        AddressCase{"vbscript:x", false}, AddressCase{"..\\a.htm", false},
        AddressCase{"/etc/passwd", false}, AddressCase{"http://a.example.com/\r\nX: y", false},
        AddressCase{"mailto:a@example.com", false}));

TEST(NavigationAddressOffline, NoOfflinePageConfiguredAllowsNoFile) {
    EXPECT_FALSE(IsNavigableAddress("C:\\Kelvarin\\index.htm", ""));
    EXPECT_FALSE(IsNavigableAddress("C:\\Kelvarin\\index.htm", nullptr));
    EXPECT_TRUE(IsNavigableAddress("http://example.com", nullptr));
    EXPECT_FALSE(IsNavigableAddress(nullptr, kOffline));
}

} // namespace
