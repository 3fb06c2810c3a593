#include "DeviceSetting.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

struct DeviceCase {
    const wchar_t* value;
    bool taken;
    const wchar_t* instance;
};

TEST(ServiceInstanceFromDevice, TakesTheBracketedTextAfterTheDeviceText) {
    const DeviceCase cases[] = {
        {L"F-VCI USB [0726-26000167._brava_vci._tcp.local.,5000,usb]", true,
         L"0726-26000167._brava_vci._tcp.local.,5000,usb"},
        {L"Scan tool 2 [abc] trailing", true, L"abc"},
        {L"]]Device [inst]", true, L"inst"},
        {L"Device [[inst]", true, L"inst"},
        {L"[inst]", true, L"inst"},
        {L"Device [inst", true, L"inst"},
        {L"no brackets at all", false, L""},
        {L"Device ]later [inst]", false, L""},
        {L"Device []", false, L""},
        {L"]]]", false, L""},
        {L"", false, L""},
    };
    for (const DeviceCase& c : cases) {
        std::wstring instance = L"unchanged";
        EXPECT_EQ(gui::ServiceInstanceFromDevice(c.value, instance), c.taken) << c.value;
        EXPECT_EQ(instance, c.taken ? std::wstring(c.instance) : std::wstring(L"unchanged"))
            << c.value;
    }
}

TEST(ElapsedSeconds, ShowsTwoDecimalsOfTheTicksBetweenStartAndEnd) {
    const struct {
        unsigned long start, end;
        const wchar_t* shown;
    } cases[] = {
        {1000, 2234, L"1.23"},
        {0, 0, L"0.00"},
        {5000, 5999, L"1.00"},                 // rounded, as the log shows it
        {0xFFFFFF00ul, 0x000003D2ul, L"1.23"}, // across the wrap of the tick count
    };
    for (const auto& c : cases) {
        wchar_t text[32];
        std::swprintf(text, 32, L"%.2f", static_cast<double>(gui::ElapsedSeconds(c.start, c.end)));
        EXPECT_STREQ(text, c.shown) << c.start << " -> " << c.end;
    }
}

} // namespace
