// J2534 interfaces announced in both registry layouts, and the selection that
// survives a restart. Entries made under the vendors' real keys carry this
// process's id and are removed again; layout details use a private root.
#include "SettingsFixture.h"

namespace kvtest {
namespace {

const std::string k0404 = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04";
const std::string kLegacy = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport";

std::string Tag() {
    return std::to_string(GetCurrentProcessId());
}

struct Device0404 {
    std::string vendor, name, library, config;
    std::vector<std::pair<std::string, DWORD>> flags;
};

void Write0404(const std::string& key, const Device0404& d) {
    CreateKey(key);
    if (!d.vendor.empty())
        WriteString(key, "Vendor", d.vendor);
    if (!d.name.empty())
        WriteString(key, "Name", d.name);
    if (!d.library.empty())
        WriteString(key, "FunctionLibrary", d.library);
    if (!d.config.empty())
        WriteString(key, "ConfigApplication", d.config);
    for (const auto& [flag, value] : d.flags)
        WriteDword(key, flag, value);
}

void WriteLegacyDevice(const std::string& vendorKey, int index, const std::string& name,
                       const std::string& library, DWORD id = 5) {
    const std::string key = vendorKey + "\\Devices\\Device" + std::to_string(index);
    CreateKey(key);
    WriteDword(key, "DeviceId", id);
    if (!name.empty())
        WriteString(key, "Name", name);
    WriteString(key, "ConfigApplication", "");
    if (!library.empty())
        WriteString(key, "FunctionLibrary", library);
    WriteString(key, "APIVersion", " 02.02 ");
    WriteString(key, "ProtocolsSupported", "J1850VPW:ISO9141");
}

struct Found {
    const CPassThruVendor* vendor = nullptr;
    const CPassThruDevice* device = nullptr;
};

Found FindDevice(CPassThruVendorList& list, const std::string& vendor, const std::string& name) {
    for (CPassThruVendor* v = list.GetFirst(); v; v = list.GetNext()) {
        if (std::string(v->m_strVendorName) != vendor)
            continue;
        for (int i = 0; i < v->GetDeviceCount(); ++i) {
            if (std::string(v->GetDevice(i)->m_strDeviceName) == name)
                return {v, v->GetDevice(i)};
        }
    }
    return {};
}

class PassThruTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_vendor = "KvTest Vendor " + Tag();
        m_device = "KvTest Sim " + Tag();
        m_legacyVendor = "KvTest Legacy " + Tag();
        m_private = "HKEY_LOCAL_MACHINE\\Software\\KelvarinTests\\PassThru-" + Tag();
        m_createdLegacyRoot = !KeyExists(kLegacy);
        m_created0404Root = !KeyExists(k0404);
        for (int i = 1; i <= 9 && m_legacyIndex == 0; ++i) {
            if (!KeyExists(kLegacy + "\\Vendor" + std::to_string(i)))
                m_legacyIndex = i;
        }
        ASSERT_NE(m_legacyIndex, 0) << "no free vendor slot in the older layout";
    }
    void TearDown() override {
        for (const std::string& key : m_created)
            DeleteTree(key);
        DeleteTree(m_private);
        if (m_createdLegacyRoot)
            RemoveIfEmpty(kLegacy);
        if (m_created0404Root)
            RemoveIfEmpty(k0404);
        RemoveIfEmpty("HKEY_LOCAL_MACHINE\\Software\\KelvarinTests");
        SettingsTest::TearDown();
    }
    std::string Own0404(const std::string& leaf) {
        m_created.push_back(k0404 + "\\" + leaf + " " + Tag());
        return m_created.back();
    }
    std::string OwnLegacyVendor() {
        m_created.push_back(kLegacy + "\\Vendor" + std::to_string(m_legacyIndex));
        return m_created.back();
    }

    std::string m_vendor, m_device, m_legacyVendor, m_private;
    int m_legacyIndex = 0;
    bool m_createdLegacyRoot = false;
    bool m_created0404Root = false;
    std::vector<std::string> m_created;
};

TEST_F(PassThruTest, ListsBothLayoutsWithTheirProtocolsAndSkipsBadEntries) {
    Write0404(Own0404("KvTest Sim"), {" " + m_vendor + " ",
                                      m_device,
                                      "C:\\kv\\sim.dll ",
                                      "C:\\kv\\simcfg.exe",
                                      {{"CAN", 1},
                                       {"ISO15765", 1},
                                       {"ISO9141", 0},
                                       {"ISO14230", 1},
                                       {"J1850VPW", 1},
                                       {"J1850PWM", 0}}});
    Write0404(Own0404("KvTest NoLibrary"), {m_vendor, "No Library", "", "", {{"CAN", 1}}});
    const std::string numeric = Own0404("KvTest NumericLibrary");
    Write0404(numeric, {m_vendor, "Numeric Library", "", "", {}});
    WriteDword(numeric, "FunctionLibrary", 1);
    Write0404(Own0404("KvTest BlankVendor"), {"   ", "Blank Vendor", "C:\\kv\\b.dll", "", {}});

    const std::string legacy = OwnLegacyVendor();
    WriteDword(legacy, "Id", 77);
    WriteString(legacy, "Name", m_legacyVendor);
    WriteLegacyDevice(legacy, 1, "KvTest Legacy Device", "C:\\kv\\legacy.dll");

    CPassThruVendorList list;
    EnumeratePassThruVendors(list);
    Found sim = FindDevice(list, m_vendor, m_device);
    ASSERT_NE(sim.device, nullptr);
    EXPECT_EQ(sim.vendor->GetDeviceCount(), 1);
    EXPECT_EQ(sim.vendor->m_dwVendorId, 0u);
    EXPECT_EQ(sim.device->m_nAPIVersion, CPassThruDevice::kApi0404);
    EXPECT_EQ(sim.device->m_strVersion, "0404");
    EXPECT_EQ(sim.device->m_strProtocols, "CAN,ISO15765,J1850VPW,ISO14230");
    EXPECT_EQ(sim.device->m_strFunctionLibrary, "C:\\kv\\sim.dll");
    EXPECT_EQ(sim.device->m_strConfigApplication, "C:\\kv\\simcfg.exe");
    EXPECT_EQ(sim.device->m_dwVendorId, 0u);
    EXPECT_EQ(sim.device->m_dwDeviceId, 0u);

    Found old = FindDevice(list, m_legacyVendor, "KvTest Legacy Device");
    ASSERT_NE(old.device, nullptr);
    EXPECT_EQ(old.vendor->m_dwVendorId, 77u);
    EXPECT_EQ(old.device->m_nAPIVersion, CPassThruDevice::kApi0202);
    EXPECT_EQ(old.device->m_dwVendorId, 77u);
    EXPECT_EQ(old.device->m_dwDeviceId, 5u);
    EXPECT_EQ(old.device->m_strVersion, "02.02");
    EXPECT_EQ(old.device->m_strProtocols, "J1850VPW:ISO9141");
    EXPECT_EQ(old.device->m_strFunctionLibrary, "C:\\kv\\legacy.dll");

    EXPECT_EQ(FindDevice(list, m_vendor, "No Library").device, nullptr);
    EXPECT_EQ(FindDevice(list, m_vendor, "Numeric Library").device, nullptr);
    EXPECT_EQ(FindDevice(list, "", "Blank Vendor").device, nullptr);

    // The 04.04 layout comes first.
    int position = 0, simAt = -1, oldAt = -1;
    for (CPassThruVendor* v = list.GetFirst(); v; v = list.GetNext(), ++position) {
        if (v == sim.vendor)
            simAt = position;
        if (v == old.vendor)
            oldAt = position;
    }
    EXPECT_LT(simAt, oldAt);
    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST_F(PassThruTest, ChosenDeviceIsFoundAgainAfterARestart) {
    Write0404(Own0404("KvTest Sim"), {m_vendor, m_device, "C:\\kv\\sim.dll", "", {{"CAN", 1}}});
    // The same names in the older layout, with another library.
    const std::string legacy = OwnLegacyVendor();
    WriteString(legacy, "Name", m_vendor);
    WriteLegacyDevice(legacy, 1, m_device, "C:\\kv\\old.dll");

    CPassThruDevice device;
    EXPECT_FALSE(settings->GetSelectedPassThruDevice(device));
    settings->SetSelectedPassThruDevice(m_vendor.c_str(), m_device.c_str(), 1);
    const std::string j = User("J2534");
    EXPECT_EQ(ReadRaw(j, "Vendor").type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ReadRaw(j, "Vendor").AsString(), m_vendor);
    EXPECT_EQ(ReadRaw(j, "Device").AsString(), m_device);
    EXPECT_EQ(ReadRaw(j, "Version").type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadRaw(j, "Version").AsDword(), 1u);

    Restart();
    ASSERT_TRUE(settings->GetSelectedPassThruDevice(device));
    EXPECT_EQ(device.m_strFunctionLibrary, "C:\\kv\\sim.dll");
    EXPECT_EQ(device.m_nAPIVersion, 1);
    EXPECT_EQ(device.m_strProtocols, "CAN");

    // Names compare without regard to case; the version picks the layout.
    WriteString(j, "Device", "kvtest sim " + Tag());
    WriteDword(j, "Version", 0);
    Restart();
    ASSERT_TRUE(settings->GetSelectedPassThruDevice(device));
    EXPECT_EQ(device.m_strFunctionLibrary, "C:\\kv\\old.dll");
    EXPECT_EQ(device.m_nAPIVersion, 0);

    WriteDword(j, "Version", 2);
    CPassThruDevice untouched;
    untouched.m_strDeviceName = "before";
    EXPECT_FALSE(settings->GetSelectedPassThruDevice(untouched));
    EXPECT_EQ(untouched.m_strDeviceName, "before");

    // An interface that was uninstalled is no longer found.
    WriteDword(j, "Version", 1);
    DeleteTree(m_created[0]);
    EXPECT_FALSE(settings->GetSelectedPassThruDevice(untouched));
    WriteString(j, "Vendor", "");
    EXPECT_FALSE(settings->GetSelectedPassThruDevice(untouched));
}

TEST_F(PassThruTest, DevicesOfOneVendorGroupOnlyWhileTheyFollowEachOther) {
    const std::string root = m_private + "\\PassThruSupport.04.04";
    Write0404(root + "\\01", {"Acme", "One", "a1.dll", "", {}});
    Write0404(root + "\\02", {"ACME", "Two", "a2.dll", "", {}});
    Write0404(root + "\\03", {"Bolt", "Three", "b.dll", "", {}});
    Write0404(root + "\\04", {"Acme", "Four", "a4.dll", "", {}});
    CPassThruVendorList list;
    EnumeratePassThruSupport0404(list, root.c_str());
    std::vector<std::pair<std::string, int>> vendors;
    for (CPassThruVendor* v = list.GetFirst(); v; v = list.GetNext())
        vendors.emplace_back(std::string(v->m_strVendorName), v->GetDeviceCount());
    EXPECT_EQ(vendors,
              (std::vector<std::pair<std::string, int>>{{"Acme", 2}, {"Bolt", 1}, {"Acme", 1}}));
}

TEST_F(PassThruTest, ProtocolTextFollowsTheFlagOrder) {
    const std::string root = m_private + "\\PassThruSupport.04.04";
    const char* all[] = {"SCI_B_TRANS", "SCI_B_ENGINE", "SCI_A_TRANS", "SCI_A_ENGINE", "ISO14230",
                         "ISO9141",     "J1850VPW",     "J1850PWM",    "ISO15765",     "CAN"};
    Device0404 every{"V", "All", "x.dll", "", {}};
    for (const char* f : all)
        every.flags.emplace_back(f, 1);
    Write0404(root + "\\1", every);
    Write0404(root + "\\2", {"V", "None", "x.dll", "", {{"CAN", 0}}});
    Write0404(root + "\\3", {"V", "Two", "x.dll", "", {{"ISO9141", 1}, {"J1850VPW", 7}}});
    CPassThruVendorList list;
    EnumeratePassThruSupport0404(list, root.c_str());
    EXPECT_EQ(FindDevice(list, "V", "All").device->m_strProtocols,
              "CAN,ISO15765,J1850PWM,J1850VPW,ISO9141,ISO14230,SCI_A_ENGINE,SCI_A_TRANS,"
              "SCI_B_ENGINE,SCI_B_TRANS");
    EXPECT_EQ(FindDevice(list, "V", "None").device->m_strProtocols, "");
    EXPECT_EQ(FindDevice(list, "V", "Two").device->m_strProtocols, "J1850VPW,ISO9141");
}

TEST_F(PassThruTest, OlderLayoutWalksVendorsAndDevicesWithGapsBelowTen) {
    const std::string root = m_private + "\\PassThruSupport";
    for (int i : {1, 3, 12}) {
        const std::string v = root + "\\Vendor" + std::to_string(i);
        WriteString(v, "Name", "Vendor " + std::to_string(i));
        WriteLegacyDevice(v, 1, "D", "d.dll");
    }
    // Device1 without a library ends the vendor's walk: it is not listed.
    WriteString(root + "\\Vendor5", "Name", "Broken");
    WriteLegacyDevice(root + "\\Vendor5", 1, "D1", "");
    WriteLegacyDevice(root + "\\Vendor5", 2, "D2", "d2.dll");
    // A nameless device is skipped; device numbers may have gaps below ten.
    WriteLegacyDevice(root + "\\Vendor6", 1, "", "x.dll");
    WriteLegacyDevice(root + "\\Vendor6", 4, "Gap", "g.dll");
    // The maker's own interfaces are not offered here.
    WriteString(root + "\\Vendor7", "Name", "DARNOVEL Corporation");
    WriteLegacyDevice(root + "\\Vendor7", 1, "Own", "own.dll");
    // No devices key at all.
    WriteString(root + "\\Vendor8", "Name", "Empty");

    CPassThruVendorList list;
    EnumeratePassThruSupportLegacy(list, root.c_str());
    std::vector<std::string> names;
    for (CPassThruVendor* v = list.GetFirst(); v; v = list.GetNext())
        names.emplace_back(v->m_strVendorName);
    EXPECT_EQ(names, (std::vector<std::string>{"Vendor 1", "Vendor 3", "<unknown>"}));
    Found gap = FindDevice(list, "<unknown>", "Gap");
    ASSERT_NE(gap.device, nullptr);
    EXPECT_EQ(gap.vendor->GetDeviceCount(), 1);
}

} // namespace
} // namespace kvtest
