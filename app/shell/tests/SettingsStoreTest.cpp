// The settings object's load sequence, value primitives and the key, value
// name, type and default of each accessor, on the program's real keys.
#include "SettingsFixture.h"
#include "SettingsNames.h"
#include "SettingsServices.h"

#include <functional>

namespace kvtest {
namespace {

std::string Str(const CString& s) {
    return std::string(s);
}

// SetUp has emptied both product keys, so what is read here is either a built-in default or
// something Load itself created. The empty message list at the end shows that a first start
// reports nothing to the user.
TEST_F(SettingsTest, LoadOnANewMachineUsesDefaults) {
    // Nothing in the test creates this key, so its presence shows that loading the settings does.
    EXPECT_TRUE(KeyExists(Machine("Users\\0")));
    EXPECT_EQ(Str(settings->GetShopManagementPrefix()), "");
    EXPECT_EQ(Str(settings->GetShopManagementKey()), "Plenmoor");
    EXPECT_TRUE(settings->IsPreviewPaneEnabled());
    EXPECT_TRUE(settings->GetTreeViewState());
    EXPECT_TRUE(settings->IsSplashPageEnabled());
    EXPECT_EQ(settings->CountSplashPages(), 3);
    // The vehicle database is the program's own folder, wherever it was started from.
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder = program;
    // Keeps everything up to and including the last backslash: "C:\T\t.exe" becomes "C:\T\".
    folder.erase(folder.rfind('\\') + 1);
    EXPECT_EQ(Str(settings->GetVehicleDatabaseFolder()), folder);
    EXPECT_EQ(Str(settings->GetYearsFile()), folder + "years.txt");
    EXPECT_EQ(Str(settings->GetMakesFile()), folder + "makes.txt");
    EXPECT_EQ(Str(settings->GetModelsSuffix()), "_models.txt");
    EXPECT_EQ(settings->GetOBDIIHistoryLimit(), 10);
    EXPECT_EQ(settings->GetSearchHistoryLimit(), 10);
    EXPECT_EQ(settings->GetCurrentUserID(), 0);
    EXPECT_EQ(Str(settings->GetGenericUserName()), "Generic User");
    EXPECT_EQ(Str(settings->GetCurrentUserName()), "Generic User");
    // kProductKey already ends in a backslash, so the section name follows it directly.
    EXPECT_EQ(Str(settings->GetCurrentUserKey()), kProductKey + "Users\\0\\");
    EXPECT_EQ(Str(settings->GetSaveFilesFolderName()), "Save Files");
    EXPECT_EQ(Str(settings->GetSnaplistConfigFolderName()), "Snaplist Configurations");
    for (KvDevice d : {KvDevice::GasAnalyzer, KvDevice::EngineAnalyzer, KvDevice::ScanTool,
                       KvDevice::N6Analyzer}) {
        EXPECT_TRUE(settings->IsDeviceEnabled(d));
        EXPECT_TRUE(settings->IsDeviceShown(d));
    }
    const std::string data = Str(settings->GetDataFolder());
    // The expected ending is 23 characters long. Without this check, substr would get a
    // wrapped-around start position for a shorter path and throw.
    ASSERT_GE(data.size(), 23u);
    EXPECT_EQ(data.substr(data.size() - 23), "\\Darnovel\\Plenmoor Pro\\");
    // The folder must exist on disk, not just be named. The invalid result has all bits set and
    // would pass the directory test by itself, so it is ruled out first.
    DWORD attributes = GetFileAttributesA(data.c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(messages.empty());
}

// Choices 0 and 1 each put their prefix in front of the key names; other numbers, including -2
// stored as a DWORD, give none. With 1 the list view key is "CORVEL_Plenmoor\ListViewInfo", with 5
// it is "Plenmoor\ListViewInfo".
TEST_F(SettingsTest, PartnerChoiceNamesTheShopManagementKeys) {
    const std::pair<DWORD, const char*> cases[] = {
        {0, "AG_"}, {1, "CORVEL_"}, {5, ""}, {static_cast<DWORD>(-2), ""}};
    for (const auto& [selected, prefix] : cases) {
        WriteDword(User("Settings"), "Setup Option Database Selected", selected);
        // The choice is written first and then loaded by a new object, as it would be at the next
        // program start.
        Restart();
        const std::string p = prefix;
        EXPECT_EQ(Str(settings->GetShopManagementPrefix()), p);
        EXPECT_EQ(Str(settings->GetShopManagementKey()), p + "Plenmoor");
        EXPECT_EQ(Str(settings->GetListViewInfoKey()), p + "Plenmoor\\ListViewInfo");
        EXPECT_EQ(Str(settings->GetPartsLaborKey()), p + "Plenmoor\\PartsLabor");
        EXPECT_EQ(Str(settings->GetCrossRefFileKey()), p + "Plenmoor\\CrossRefFile");
        EXPECT_EQ(Str(settings->GetShopMgmtSearchKey()), p + "Plenmoor\\ShopMgmtSearch");
    }
    // With choice 1 the settings come from "CORVEL_Plenmoor". The zero stored there turns the
    // preview pane off, while the zero in the unprefixed key must have no effect, so the tree view
    // keeps its default.
    WriteDword(User("Settings"), "Setup Option Database Selected", 1);
    WriteDword(Machine("CORVEL_Plenmoor"), "Preview Pane Enabled", 0);
    WriteDword(Machine("Plenmoor"), "TreeView State", 0); // another partner's key
    Restart();
    EXPECT_FALSE(settings->IsPreviewPaneEnabled());
    EXPECT_TRUE(settings->GetTreeViewState());
}

// Covers the user and the machine side of the read and write calls. Each write is checked raw as
// well, so that the key and, for the user values, the type are pinned too.
TEST_F(SettingsTest, PrimitivesReadDefaultsAndWriteTypedValues) {
    EXPECT_EQ(settings->ReadInt("Settings", "Gas Analyzer Baud", 9600), 9600);
    EXPECT_TRUE(settings->WriteInt("Settings", "Gas Analyzer Baud", 19200));
    RawValue baud = ReadRaw(User("Settings"), "Gas Analyzer Baud");
    EXPECT_EQ(baud.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(baud.AsDword(), 19200u);
    EXPECT_EQ(settings->ReadInt("Settings", "Gas Analyzer Baud", 9600), 19200);
    // A missing section behaves like a missing value, and a negative default comes back unchanged.
    EXPECT_EQ(settings->ReadInt("No Such Section", "Gas Analyzer Baud", -7), -7);

    CString text;
    // The return value tells that nothing was stored, yet text still receives the default, so
    // callers may use it without checking the result.
    EXPECT_FALSE(settings->ReadString("Settings", "Camera Device Name", "dflt", text));
    EXPECT_EQ(text, "dflt");
    EXPECT_TRUE(settings->WriteString("Settings", "Camera Device Name", "Cam"));
    EXPECT_EQ(ReadRaw(User("Settings"), "Camera Device Name").type, static_cast<DWORD>(REG_SZ));

    EXPECT_EQ(settings->ReadMachineInt("Settings", "Nothing", 42), 42);
    EXPECT_TRUE(settings->WriteMachineInt("Settings", "Some Number", 5));
    EXPECT_EQ(ReadRaw(Machine("Settings"), "Some Number").AsDword(), 5u);
    // ReadMachineString takes no default, so a missing value must clear what the variable held
    // before.
    text = "stale";
    settings->ReadMachineString("Settings", "Nothing", text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(settings->WriteMachineString("Settings", "Splash Page Offline", "off.htm"));
    settings->ReadMachineString("Settings", "Splash Page Offline", text);
    EXPECT_EQ(text, "off.htm");
    EXPECT_TRUE(messages.empty());
}

// A component of 300 characters cannot become a registry key, so each writer has to fail. The
// failure is reported through the return value alone: no message appears, and reading from the
// same section gives the default 3.
TEST_F(SettingsTest, WritersReturnFalseWhenTheirKeyCannotBeCreated) {
    const std::string badSection(300, 's'); // longer than a key name may be
    EXPECT_FALSE(settings->WriteInt(badSection.c_str(), "V", 1));
    EXPECT_FALSE(settings->WriteString(badSection.c_str(), "V", "x"));
    EXPECT_FALSE(settings->WriteMachineInt(badSection.c_str(), "V", 1));
    EXPECT_FALSE(settings->WriteMachineString(badSection.c_str(), "V", "x"));
    EXPECT_EQ(settings->ReadInt(badSection.c_str(), "V", 3), 3);
    EXPECT_TRUE(messages.empty());
}

// Plants values whose type or size does not fit their accessor. Each one has to read like a
// missing value, not as a part of the stored bytes.
TEST_F(SettingsTest, ValuesOfTheWrongShapeReadSafely) {
    // A flag is expected to be a DWORD, but this string takes 701 bytes with its terminator. The
    // flag then counts as on, just as when nothing is stored.
    WriteString(User("Settings"), "Print Shop Info", std::string(700, 'q'));
    // The first four of these five bytes would read as 1. The expected answer is the default 2, so
    // the value must not be cut to DWORD size.
    WriteRaw(User("Settings"), "Vertical Toolbar State", REG_BINARY, "\x01\x00\x00\x00\x09", 5);
    // 601 bytes with the terminator, more than a string read accepts, so the name comes back empty
    // instead of shortened.
    WriteString(User("Settings"), "Camera Device Name", std::string(600, 'c'));
    EXPECT_TRUE(settings->IsSettingEnabled("Print Shop Info"));
    EXPECT_EQ(settings->GetVerticalToolbarState(), 2);
    CString name;
    settings->GetCameraDeviceName(name);
    EXPECT_EQ(name, "");
}

// Runs the whole flag table through one cycle: absent counts as on, writing FALSE stores 0, a
// stored 7 counts as on, and writing TRUE stores exactly 1. A name added to the table is covered
// without further code.
TEST_F(SettingsTest, EveryFlagIsOnUnlessZeroIsStored) {
    for (const char* flag : kvreg::kEnabledFlags) {
        // Ensures that the default is tested for this flag even if something has stored it since
        // SetUp.
        DeleteRawValue(User("Settings"), flag);
        EXPECT_TRUE(settings->IsSettingEnabled(flag)) << flag;
        EXPECT_TRUE(settings->SetSettingEnabled(flag, FALSE));
        RawValue raw = ReadRaw(User("Settings"), flag);
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD)) << flag;
        EXPECT_EQ(raw.AsDword(), 0u) << flag;
        EXPECT_FALSE(settings->IsSettingEnabled(flag)) << flag;
        // Written around the settings object, which must see the change without a restart.
        WriteDword(User("Settings"), flag, 7);
        EXPECT_TRUE(settings->IsSettingEnabled(flag)) << flag;
        EXPECT_TRUE(settings->SetSettingEnabled(flag, TRUE));
        EXPECT_EQ(ReadRaw(User("Settings"), flag).AsDword(), 1u) << flag;
    }
}

// One read-write accessor: where it keeps its value, what it reads when
// nothing is stored, and what a sample write stores and reads back.
struct AccessorCase {
    // Shown through SCOPED_TRACE, so a failure in the shared loop names its accessor.
    const char* label;
    std::string key;
    const char* value;
    // Expected registry type; it also decides how the raw data is turned into text for the
    // comparison with stored.
    DWORD type;
    std::string whenMissing;
    std::function<void(CKelvarinSettings&)> write;
    // Text form of the raw value after the write: decimal for a DWORD, otherwise the string
    // without its terminator.
    std::string stored;
    // Kept apart from stored because the two can differ: a cleared start page is stored as "blank"
    // but reads back as "".
    std::string readBack;
    // Turns whatever the getter delivers into text, so integers, strings and output parameters
    // share one table.
    std::function<std::string(CKelvarinSettings&)> read;
};

// The wide parameter keeps large DWORDs positive: 3232235786 would not fit a 32-bit signed
// integer.
std::string Num(long long v) {
    return std::to_string(v);
}

// Each row goes through the same steps: nothing stored, default read, sample written, raw value
// checked, sample read back. The rows use separate value names, so one settings object serves them
// all without a restart.
TEST_F(SettingsTest, AccessorsUseTheirKeyValueTypeAndDefault) {
    const std::string s = kUserRoot + "Settings";
    const AccessorCase cases[] = {
        {"vertical toolbar", s, "Vertical Toolbar State", REG_DWORD, "2",
         [](auto& k) { k.SetVerticalToolbarState(1); }, "1", "1",
         [](auto& k) { return Num(k.GetVerticalToolbarState()); }},
        {"gas analyzer port", s, "Gas Analyzer Port", REG_DWORD, "0",
         [](auto& k) { k.SetGasAnalyzerPort(3); }, "3", "3",
         [](auto& k) { return Num(k.GetGasAnalyzerPort()); }},
        {"scan tool port", s, "Scan Tool Port", REG_DWORD, "0",
         [](auto& k) { k.SetScanToolPort(12); }, "12", "12",
         [](auto& k) { return Num(k.GetScanToolPort()); }},
        {"N6 port", s, "N6 Port", REG_DWORD, "0", [](auto& k) { k.SetN6Port(4); }, "4", "4",
         [](auto& k) { return Num(k.GetN6Port()); }},
        {"engine analyzer address", s, "Engine Analyzer Port", REG_DWORD, "0:0",
         [](auto& k) { k.SetEngineAnalyzerPort(0xC0A8010A); }, "3232235786", "1:3232235786",
         [](auto& k) {
             // Joins the result flag and the output into one text. Before the write "0:0" is
             // expected, so a failed read must also replace the 99 with 0; afterwards 0xC0A8010A
             // gives "1:3232235786".
             DWORD a = 99;
             BOOL ok = k.GetEngineAnalyzerPort(a);
             return Num(ok) + ":" + Num(a);
         }},
        {"VCI keypad", s, "VCIKeypad", REG_DWORD, "0", [](auto& k) { k.SetVCIKeypad(2); }, "2", "2",
         [](auto& k) {
             // Starts at -1, so the expected "0" for a missing value proves that the getter
             // assigned it.
             int v = -1;
             k.GetVCIKeypad(v);
             return Num(v);
         }},
        {"scan tool type", s, "Scan Tool Type", REG_DWORD, "0",
         [](auto& k) { k.SetScanToolType(2); }, "2", "2",
         [](auto& k) { return Num(k.GetScanToolType()); }},
        {"camera", s, "Camera Device Name", REG_SZ, "",
         [](auto& k) { k.SetCameraDeviceName("USB Camera 1"); }, "USB Camera 1", "USB Camera 1",
         [](auto& k) {
             // Starts with "x", so an empty result shows that the getter cleared the variable and
             // did not just leave it alone. The other string rows use the same device.
             CString v("x");
             k.GetCameraDeviceName(v);
             return Str(v);
         }},
        {"last vehicle tab", s, "Last Vehicle Tab", REG_DWORD, "0",
         [](auto& k) { k.SetLastVehicleTab(2); }, "2", "2",
         [](auto& k) { return Num(k.GetLastVehicleTab()); }},
        {"last year", s, "Last Vehicle Year", REG_SZ, "",
         [](auto& k) { k.SetLastVehicleYear("2007"); }, "2007", "2007",
         [](auto& k) {
             CString v("x");
             k.GetLastVehicleYear(v);
             return Str(v);
         }},
        {"last make", s, "Last Vehicle Make", REG_SZ, "",
         [](auto& k) { k.SetLastVehicleMake("Land Rover"); }, "Land Rover", "Land Rover",
         [](auto& k) {
             CString v("x");
             k.GetLastVehicleMake(v);
             return Str(v);
         }},
        {"last model", s, "Last Vehicle Model", REG_SZ, "",
         [](auto& k) { k.SetLastVehicleModel("Discovery"); }, "Discovery", "Discovery",
         [](auto& k) {
             CString v("x");
             k.GetLastVehicleModel(v);
             return Str(v);
         }},
        {"J2534 logging", s, "J2534Logging", REG_DWORD, "0",
         [](auto& k) { k.SetJ2534Logging(TRUE); }, "1", "1",
         [](auto& k) { return Num(k.GetJ2534Logging()); }},
        {"J2534 readiness warning", s, "J2534ReadinessWarning", REG_DWORD, "0",
         [](auto& k) { k.SetJ2534ReadinessWarning(TRUE); }, "1", "1",
         [](auto& k) { return Num(k.GetJ2534ReadinessWarning()); }},
        {"start page 4", s, "Splash Page4", REG_SZ, "",
         [](auto& k) { k.SetSplashPage("http://shop.example/4", 4); }, "http://shop.example/4",
         "http://shop.example/4",
         [](auto& k) {
             CString v("x");
             k.GetSplashPage(v, 4);
             return Str(v);
         }},
        {"start page 10 cleared", s, "Splash Page10", REG_SZ, "",
         [](auto& k) { k.SetSplashPage("", 10); }, "blank", "",
         [](auto& k) {
             // The row expects "" both before and after the write; the raw check for "blank" is
             // what shows that the write took place.
             CString v("x");
             k.GetSplashPage(v, 10);
             return Str(v);
         }},
    };
    for (const AccessorCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The value must be absent at first, otherwise the next line would test a stored value
        // instead of the default.
        EXPECT_FALSE(ReadRaw(c.key, c.value).present);
        EXPECT_EQ(c.read(*settings), c.whenMissing);
        c.write(*settings);
        RawValue raw = ReadRaw(c.key, c.value);
        // Ends the whole test, not just this row, because the type and content checks below would
        // mean nothing without a value.
        ASSERT_TRUE(raw.present);
        EXPECT_EQ(raw.type, c.type);
        // AsDword is unsigned, so a DWORD with its top bit set prints as a large positive number,
        // matching the text in the table.
        EXPECT_EQ(c.type == REG_DWORD ? Num(raw.AsDword()) : raw.AsString(), c.stored);
        EXPECT_EQ(c.read(*settings), c.readBack);
    }
    EXPECT_TRUE(messages.empty());
}

// Stored values outside what an accessor passes through.
TEST_F(SettingsTest, AccessorsMapStoredValuesOutsideTheirRange) {
    // The rows plant raw numbers that the setters might never write. Some accessors fall back to a
    // default, such as toolbar state 5 to 2 or scan tool type 7 to 0, while the keypad passes 9
    // through.
    const std::string s = kUserRoot + "Settings";
    struct Case {
        const char* value;
        DWORD stored;
        std::function<int(CKelvarinSettings&)> read;
        int expected;
    };
    // Shared by the rows that probe both edges of the port range: 256 is still returned, while 257
    // gives 0, as does -1, which is stored as the largest DWORD.
    auto gas = [](CKelvarinSettings& k) { return k.GetGasAnalyzerPort(); };
    const Case cases[] = {
        {"Vertical Toolbar State", 0, [](auto& k) { return k.GetVerticalToolbarState(); }, 0},
        {"Vertical Toolbar State", 5, [](auto& k) { return k.GetVerticalToolbarState(); }, 2},
        {"Gas Analyzer Port", 0, gas, 0},
        {"Gas Analyzer Port", 1, gas, 1},
        {"Gas Analyzer Port", 5, gas, 5}, // USB serial adapters sit above the built-in four
        {"Gas Analyzer Port", 256, gas, 256},
        {"Gas Analyzer Port", 257, gas, 0},
        {"Gas Analyzer Port", static_cast<DWORD>(-1), gas, 0},
        {"N6 Port", 17, [](auto& k) { return k.GetN6Port(); }, 17},
        {"Scan Tool Type", 7, [](auto& k) { return k.GetScanToolType(); }, 0},
        {"Scan Tool Type", 3, [](auto& k) { return k.GetScanToolType(); }, 3},
        {"Scan Tool Type", 0, [](auto& k) { return k.GetScanToolType(); }, 0},
        {"Last Vehicle Tab", 3, [](auto& k) { return k.GetLastVehicleTab(); }, 0},
        {"VCIKeypad", 9,
         [](auto& k) {
             int v = 0;
             k.GetVCIKeypad(v);
             return v;
         },
         9},
    };
    for (const Case& c : cases) {
        // The same settings object stays in use, so the expected results also depend on the
        // getters reading the registry on each call.
        WriteDword(s, c.value, c.stored);
        EXPECT_EQ(c.read(*settings), c.expected) << c.value << " = " << c.stored;
    }
}

// Read-only values of the machine and of the maker's and sister company's keys.
TEST_F(SettingsTest, MachineValuesAreReadFromTheirKeys) {
    // These keys lie outside the two that the fixture restores, so the test takes its own
    // snapshots, and has to do so before the deletions below. They are put back when the test
    // returns, also after a failed assertion.
    KeySnapshot maker("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro");
    KeySnapshot vciApps("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS");
    KeySnapshot vci("HKEY_LOCAL_MACHINE\\Software\\Zelnik\\Zelnik_VCI");
    DeleteTree("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro");
    DeleteTree("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS");
    DeleteTree("HKEY_LOCAL_MACHINE\\Software\\Zelnik\\Zelnik_VCI");

    struct Case {
        const char* label;
        std::string key;
        const char* value;
        const char* sample;
        // Takes no settings object, unlike the accessor table: some rows call members through the
        // captured k, others call free functions.
        std::function<std::string()> read;
        std::string whenMissing;
        // Differs from sample where the getter changes the text: the install directory gains a
        // trailing backslash, while the par files directory is returned as stored.
        std::string withSample;
    };
    // The lambdas capture this reference, so they must not outlive the test body; cases is local
    // and does not.
    auto& k = *settings;
    const std::string ms = kProductKey + "Settings";
    const Case cases[] = {
        {"install directory", ms, "Install Directory", "C:\\Kelvarin",
         [&] {
             // Starts with "x" to show that a missing value empties the variable.
             CString v("x");
             k.GetInstallDirectory(v);
             return Str(v);
         },
         "", "C:\\Kelvarin\\"},
        {"help file", ms, "PMPHelpWithAG", "C:\\Kelvarin\\Help.chm",
         [&] {
             CString v("x");
             k.GetHelpFilePath(v);
             return Str(v);
         },
         "", "C:\\Kelvarin\\Help.chm"},
        {"par files", ms, "Scan Tool Par Files Directory", "C:\\Par",
         [&] {
             CString v("x");
             k.GetScanToolParFilesDirectory(v);
             return Str(v);
         },
         "", "C:\\Par"},
        {"sub-application file", ms, "VCISubAppPath", "C:\\VCI\\subapps.xml",
         [&] {
             CString v("x");
             k.GetVCISubAppPath(v);
             return Str(v);
         },
         "", "C:\\VCI\\subapps.xml"},
        {"resolver", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro",
         "FVCIRESOLVERDLLLocation", "C:\\VCI\\resolver.dll",
         [] {
             CString v("x");
             GetFVCIResolverDllLocation(v);
             return Str(v);
         },
         "", "C:\\VCI\\resolver.dll"},
        {"selector", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro", "FVCISelector",
         "C:\\VCI\\selector.exe",
         [] {
             CString v("x");
             GetFVCISelectorPath(v);
             return Str(v);
         },
         "", "C:\\VCI\\selector.exe"},
        {"VCI manager", "HKEY_LOCAL_MACHINE\\Software\\Zelnik\\Zelnik_VCI", "MDIManager",
         "C:\\VCI\\manager.exe",
         [] {
             CString v("x");
             GetVCIMDIManager(v);
             return Str(v);
         },
         "", "C:\\VCI\\manager.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Reads before and after the sample is written, without a restart in between, so a value
        // kept from the first read would fail the second check.
        EXPECT_EQ(c.read(), c.whenMissing);
        WriteString(c.key, c.value, c.sample);
        EXPECT_EQ(c.read(), c.withSample);
    }

    DWORD version = 77;
    // On failure the variable is set to 0, unlike the CRegistryKey queries, which leave the
    // caller's value alone.
    EXPECT_FALSE(GetVCIAppsVersion(version));
    EXPECT_EQ(version, 0u);
    WriteDword("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS", "Version",
               31);
    EXPECT_TRUE(GetVCIAppsVersion(version));
    EXPECT_EQ(version, 31u);
}

// The folder is stored once without and once with a trailing backslash. Both must lead to
// "D:\VehicleDb\years.txt", so the separator is added just when it is missing. The files need not
// exist, as just the paths are compared.
TEST_F(SettingsTest, VehicleDatabaseFolderComesFromTheMachineSettings) {
    WriteString(Machine("Settings"), "Vehicle Database", "D:\\VehicleDb");
    Restart();
    EXPECT_EQ(Str(settings->GetVehicleDatabaseFolder()), "D:\\VehicleDb\\");
    EXPECT_EQ(Str(settings->GetYearsFile()), "D:\\VehicleDb\\years.txt");
    EXPECT_EQ(Str(settings->GetMakesFile()), "D:\\VehicleDb\\makes.txt");
    WriteString(Machine("Settings"), "Vehicle Database", "D:\\VehicleDb\\");
    // The folder is read by a new settings object here, as it was after the first write.
    Restart();
    EXPECT_EQ(Str(settings->GetYearsFile()), "D:\\VehicleDb\\years.txt");
}

// Registration writes the display text, the scheme's name and the sound file, each as the default
// value of its key, which is why ReadRaw is given an empty value name.
TEST_F(SettingsTest, SoundEventIsRegisteredForTheScheme) {
    const std::string label = "HKEY_CURRENT_USER\\AppEvents\\EventLabels\\KvTestEvent";
    const std::string scheme = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\Kelvarin";
    // Both keys lie outside the fixture's snapshots. They belong to the user's own sound settings,
    // so they are put back here.
    KeySnapshot labelSnap(label);
    KeySnapshot schemeSnap(scheme);
    // Has to be stored before the registration, which joins it with the file name: "C:\Kelvarin"
    // and "ding.wav" give "C:\Kelvarin\ding.wav".
    WriteString(Machine("Settings"), "Install Directory", "C:\\Kelvarin");
    settings->RegisterSoundEvent("KvTestEvent", "Kv Test", "ding.wav");
    EXPECT_EQ(ReadRaw(label, "").AsString(), "Kv Test");
    EXPECT_EQ(ReadRaw(scheme, "").AsString(), "Plenmoor Pro");
    EXPECT_EQ(ReadRaw(scheme + "\\KvTestEvent\\.Default", "").AsString(), "C:\\Kelvarin\\ding.wav");
}

// Needs no settings object, so it runs without the fixture and leaves the product keys alone.
TEST(SettingsServices, AppendBackslashAndPartnerPrefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"C:\\", "C:\\"}, {"C:\\Data", "C:\\Data\\"}, {"x", "x\\"}};
    for (const auto& [in, out] : cases) {
        CString text(in);
        // An empty text stays empty, since a lone backslash would name the root of the current
        // drive. A text that already ends in one is not changed.
        AppendBackslash(text);
        EXPECT_EQ(Str(text), out);
    }
    EXPECT_EQ(GetPartnerKeyPrefix(0), "AG_");
    EXPECT_EQ(GetPartnerKeyPrefix(1), "CORVEL_");
    EXPECT_EQ(GetPartnerKeyPrefix(2), "");
    EXPECT_EQ(GetMaxSplashPages(), 10);
    CString folder;
    GetPersonalFolder(folder);
    // Must hold before the next line, which would otherwise index position -1.
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder[folder.GetLength() - 1], '\\');
    EXPECT_EQ(CompareNoCaseCollate("ford", "FORD"), 0);
    // A plain byte comparison would put "BMW" first, because 'B' is 66 and 'a' is 97; here the
    // letters count without their case.
    EXPECT_LT(CompareNoCaseCollate("audi", "BMW"), 0);
}

} // namespace
} // namespace kvtest
