// The ad-hoc setup program's pieces that need no window: the profile file,
// the two command lines, the adapter rule, the serial rule and the settings.
#include "AdHocSettings.h"
#include "AdapterInfo.h"
#include "NetshCommands.h"
#include "SerialNumber.h"
#include "WlanProfile.h"

#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/SlotFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring TestFile(const char* name) {
    return kvtest::WindowsPathOf((kvtest::SlotFolder(KV_TEST_DIR) + "/" + name).c_str());
}

TEST(WlanProfile, EqualsTheGoldenFileByteForByte) {
    const std::string golden = ReadBytes(kvtest::WindowsPathOf(KV_GOLDEN_PROFILE));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(adhoc::ProfileXml(L"12345678"), golden);

    // Written as single-byte text without a byte-order mark; a second write
    // leaves only the second profile.
    const std::wstring path = TestFile("profile.xml");
    ASSERT_TRUE(adhoc::WriteProfileFile(path, L"87654321"));
    ASSERT_TRUE(adhoc::WriteProfileFile(path, L"12345678"));
    EXPECT_EQ(ReadBytes(path), golden);
}

TEST(WlanProfile, SsidIsTheUpperCaseHexOfEachCharacter) {
    const struct {
        const wchar_t* serial;
        const wchar_t* hex;
    } cases[] = {{L"12345678", L"3132333435363738"},
                 {L"00000000", L"3030303030303030"},
                 {L"", L""},
                 {L"\u00e9z", L"E97A"},
                 {L"\u20ac", L"20AC"}};
    for (const auto& c : cases)
        EXPECT_EQ(adhoc::ToHexSsid(c.serial), c.hex);
}

TEST(WlanProfile, EscapesEveryValueItWrites) {
    EXPECT_EQ(adhoc::XmlEscape(L"a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&apos;");
    EXPECT_EQ(adhoc::XmlEscape(L"x\u00e9"), "x&#233;");
    const std::string xml = adhoc::ProfileXml(L"1</name><x>");
    EXPECT_EQ(xml.find("<x>"), std::string::npos);
    EXPECT_NE(xml.find(" <name>1&lt;/name&gt;&lt;x&gt;</name>\r\n"), std::string::npos);
}

TEST(NetshCommands, QuoteEachValueWithTheTablesSpacing) {
    std::wstring add, connect;
    ASSERT_TRUE(adhoc::BuildAddProfileCommand(L"C:\\ProgramData\\FVCIAdHocSetup\\p.xml",
                                              L"Wireless Network Connection 2", add));
    EXPECT_EQ(add, L"netsh wlan add profile filename=\"C:\\ProgramData\\FVCIAdHocSetup\\p.xml\" "
                   L"interface=\"Wireless Network Connection 2\"");
    ASSERT_TRUE(adhoc::BuildConnectCommand(L"12345678", L"Wi-Fi", connect));
    EXPECT_EQ(connect,
              L"netsh wlan connect name=\"12345678\" ssid=\"12345678\"  interface=\"Wi-Fi\"");

    // A double quote would end the value early and add words of its own.
    std::wstring refused = L"unchanged";
    EXPECT_FALSE(adhoc::BuildAddProfileCommand(L"C:\\p.xml", L"x\" name=\"evil", refused));
    EXPECT_FALSE(adhoc::BuildConnectCommand(L"1234\"678", L"Wi-Fi", refused));
    EXPECT_FALSE(adhoc::BuildConnectCommand(L"12345678", L"Wi\"Fi", refused));
    EXPECT_EQ(refused, L"unchanged");
}

TEST(SerialNumber, IsExactlyEightDigits) {
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {{L"12345678", true},
                 {L"00000000", true},
                 {L"1234567", false},
                 {L"123456789", false},
                 {L"1234567a", false},
                 {L"1234\"678", false},
                 {L"1234 678", false},
                 {L"", false},
                 {L"\uff11\uff12\uff13\uff14\uff15\uff16\uff17\uff18", false}};
    for (const auto& c : cases)
        EXPECT_EQ(adhoc::IsValidSerial(c.text), c.valid) << std::wstring(c.text).size();
}

TEST(AdapterRule, AcceptsRealtekOrUsbWirelessAndUsbWifiInAnyCase) {
    const struct {
        const wchar_t* description;
        bool accepted;
    } cases[] = {
        {L"Realtek RTL8187 Wireless LAN USB NIC", true},
        {L"REALTEK 802.11n WIRELESS adapter", true},
        {L"NETGEAR WNA1100 Wireless-N 150 [Windows 7] USB Adapter", true},
        {L"TP-Link usb WiFi adapter", true},
        {L"Intel(R) Centrino(R) Advanced-N 6205 Wireless", false}, // built in
        {L"Realtek PCIe GBE Family Controller", false},            // wired
        {L"USB 2.0 Ethernet Adapter", false},
        {L"WiFi Direct Virtual Adapter", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adhoc::isDongle({c.description, L"name"}), c.accepted)
            << std::string(c.description, c.description + wcslen(c.description));
}

TEST(LogonTask, StartsTheProgramInAutoModeAtTheUsersLogonWithTheHighestRights) {
    const std::wstring xml = adhoc::LogonTaskXml(L"C:\\Tools\\A&B\\FVCIAdHocSetup.exe", L"tech");
    for (const wchar_t* part :
         {L"<LogonTrigger><Enabled>true</Enabled><UserId>tech</UserId></LogonTrigger>",
          L"<LogonType>InteractiveToken</LogonType><RunLevel>HighestAvailable</RunLevel>",
          L"<Exec><Command>C:\\Tools\\A&amp;B\\FVCIAdHocSetup.exe</Command>"
          L"<Arguments>-auto</Arguments></Exec>"})
        EXPECT_NE(xml.find(part), std::wstring::npos) << std::string(part, part + wcslen(part));
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        m_ini = TestFile("FVCIAdHocSetup.ini");
        ::DeleteFileW(m_ini.c_str());
        m_settings.SetFilePaths(m_ini, TestFile("profile.xml"));
    }
    void Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
        ASSERT_TRUE(::WritePrivateProfileStringW(section, key, value, m_ini.c_str()));
    }
    std::wstring Read(const wchar_t* section, const wchar_t* key) {
        wchar_t value[64] = L"";
        ::GetPrivateProfileStringW(section, key, L"<none>", value, 64, m_ini.c_str());
        return value;
    }
    std::wstring m_ini;
    adhoc::CAdHocSettings m_settings;
};

TEST_F(Settings, AFreshUserHasNoHistoryAndNoSerial) {
    m_settings.ReadHistory();
    m_settings.ReadLastDevice();
    EXPECT_TRUE(m_settings.History().empty());
    EXPECT_EQ(m_settings.Serial(), L"");
}

TEST_F(Settings, OnlyEightDigitValuesAreTakenAndKeysPastTheListAreLeftAlone) {
    Write(L"History", L"Device0", L"1234567");
    Write(L"History", L"Device1", L"11111111");
    Write(L"History", L"Device2", L"11111111");
    Write(L"History", L"Device3", L"2222222x");
    Write(L"History", L"Device4", L"22222222");
    Write(L"History", L"Device9", L"33333333");
    Write(L"F-VCI", L"LastDevice", L"\"&calc\"");
    m_settings.ReadHistory();
    m_settings.ReadLastDevice();
    EXPECT_EQ(m_settings.History(),
              (std::vector<std::wstring>{L"11111111", L"22222222", L"33333333"}));
    EXPECT_EQ(m_settings.Serial(), L"") << "a LastDevice that is not a serial is no serial";
    m_settings.WriteLastDevice();
    m_settings.WriteHistory();
    EXPECT_EQ(Read(L"History", L"Device0"), L"11111111");
    EXPECT_EQ(Read(L"History", L"Device1"), L"22222222");
    EXPECT_EQ(Read(L"History", L"Device2"), L"33333333");
    EXPECT_EQ(Read(L"History", L"Device3"), L"2222222x") << "past the list: left alone";
    EXPECT_EQ(Read(L"History", L"Device9"), L"33333333");
    EXPECT_EQ(Read(L"F-VCI", L"LastDevice"), L"");
}

TEST_F(Settings, ALastDeviceInTheHistoryKeepsItsPlaceAndANewOneLeads) {
    Write(L"History", L"Device0", L"11111111");
    Write(L"History", L"Device3", L"44444444");
    Write(L"F-VCI", L"LastDevice", L"44444444");
    m_settings.ReadHistory();
    m_settings.ReadLastDevice();
    EXPECT_EQ(m_settings.Serial(), L"44444444");
    EXPECT_EQ(m_settings.History(), (std::vector<std::wstring>{L"11111111", L"44444444"}));

    adhoc::CAdHocSettings other;
    other.SetFilePaths(m_ini, L"");
    Write(L"F-VCI", L"LastDevice", L"55555555");
    other.ReadHistory();
    other.ReadLastDevice();
    EXPECT_EQ(other.History(), (std::vector<std::wstring>{L"55555555", L"11111111", L"44444444"}));
}

TEST_F(Settings, OnlyTheFirstTenOfElevenAreStored) {
    for (int i = 0; i < 11; ++i)
        m_settings.AddToHistory(std::to_wstring(10000000 + i), false);
    m_settings.WriteHistory();
    EXPECT_EQ(Read(L"History", L"Device0"), L"10000010") << "the newest first";
    EXPECT_EQ(Read(L"History", L"Device9"), L"10000001");
    EXPECT_EQ(Read(L"History", L"Device10"), L"<none>");
}

} // namespace
