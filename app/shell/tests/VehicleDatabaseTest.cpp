// The vehicle database text files in a folder of the test's own.
#include "SettingsFixture.h"

namespace kvtest {
namespace {

// Gives each test its own temporary folder and starts the settings object again with "Vehicle
// Database" pointing there, so expected file contents can be compared byte for byte. Tests write
// through settings and look at the raw file with File, or plant raw bytes and read them back
// through settings.
class VehicleDatabaseTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_folder = MakeTempFolder("kvshell-vdb");
        WriteString(Machine("Settings"), "Vehicle Database", m_folder);
        // The setting is written first because the settings object has to come up with the new
        // folder.
        Restart();
    }
    void TearDown() override {
        RemoveFolderTree(m_folder);
        SettingsTest::TearDown();
    }
    // A file that does not exist reads as "<missing>", which the tests compare against to prove
    // absence.
    std::string File(const std::string& name) const { return ReadFileBytes(m_folder + name); }
    static CStringArray Array(std::initializer_list<const char*> items) {
        CStringArray a;
        for (const char* i : items)
            a.Add(i);
        return a;
    }
    // Copies into a std::vector because CStringArray has no equality operator for EXPECT_EQ.
    static std::vector<std::string> Items(const CStringArray& a) {
        std::vector<std::string> v;
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            v.emplace_back(a[i]);
        return v;
    }

    // Ends with a backslash: names are appended to it without a separator.
    std::string m_folder;
};

TEST_F(VehicleDatabaseTest, YearsAreWrittenNewestFirstWithoutDuplicates) {
    settings->WriteVehicleYears(Array({"2005", "2007", "2005", "2006"}));
    EXPECT_EQ(File("years.txt"), "2007\r\n2006\r\n2005\r\n");
    CStringArray years;
    settings->ReadVehicleYears(years);
    EXPECT_EQ(Items(years), (std::vector<std::string>{"2007", "2006", "2005"}));
}

TEST_F(VehicleDatabaseTest, MakesAreSortedIgnoringCaseAndKeepDuplicates) {
    // "ford" and "FORD" compare equal, so they keep the order they were given in, and both stay,
    // unlike a repeated year.
    settings->WriteVehicleMakes(Array({"ford", "Audi", "BMW", "FORD"}));
    EXPECT_EQ(File("makes.txt"), "Audi\r\nBMW\r\nford\r\nFORD\r\n");
}

TEST_F(VehicleDatabaseTest, ModelsFileIsNamedByTheMakeWithoutBlanks) {
    settings->WriteVehicleModels("  Land  Rover ", Array({"Range Rover", "Discovery", "Defender"}));
    EXPECT_EQ(File("LandRover_models.txt"), "Defender\r\nDiscovery\r\nRange Rover\r\n");
    CStringArray models;
    settings->ReadVehicleModels("Land Rover", models);
    EXPECT_EQ(Items(models), (std::vector<std::string>{"Defender", "Discovery", "Range Rover"}));
    settings->DeleteVehicleModels("Land Rover");
    EXPECT_EQ(File("LandRover_models.txt"), "<missing>");
    settings->DeleteVehicleModels("Land Rover"); // a missing file is no error
}

TEST_F(VehicleDatabaseTest, ReadingKeepsEveryLineAsItIs) {
    // Unsorted, with an empty line, outer blanks and no line break after "Audi": reading must
    // neither sort, trim nor drop any of it.
    WriteFileBytes(m_folder + "makes.txt", "Ford\r\n\r\n  BMW \r\nzeta\r\nAudi");
    CStringArray makes;
    settings->ReadVehicleMakes(makes);
    EXPECT_EQ(Items(makes), (std::vector<std::string>{"Ford", "", "  BMW ", "zeta", "Audi"}));
}

TEST_F(VehicleDatabaseTest, MissingFilesAndFolderGiveEmptyLists) {
    // The stale entry shows that reading empties the list even when there is no file.
    CStringArray list = Array({"stale"});
    settings->ReadVehicleYears(list);
    EXPECT_EQ(list.GetSize(), 0);
    list.Add("stale");
    settings->ReadVehicleModels("Nothing", list);
    EXPECT_EQ(list.GetSize(), 0);

    WriteString(Machine("Settings"), "Vehicle Database", m_folder + "NoSuchFolder");
    Restart();
    settings->WriteVehicleMakes(Array({"Ford"}));
    settings->ReadVehicleMakes(list);
    EXPECT_EQ(list.GetSize(), 0);
    settings->AddVehicleMake("Ford");
    EXPECT_EQ(File("NoSuchFolder\\makes.txt"), "<missing>");
}

TEST_F(VehicleDatabaseTest, AddingAnExistingEntryLeavesTheFileUntouched) {
    // The bare \n endings reveal any rewrite, since the program writes \r\n, as the next addition
    // shows.
    WriteFileBytes(m_folder + "years.txt", "2009\n2008\n2001\n"); // not as the program writes
    settings->AddVehicleYear("2008");
    EXPECT_EQ(File("years.txt"), "2009\n2008\n2001\n");
    settings->AddVehicleYear(" 2010\t");
    EXPECT_EQ(File("years.txt"), "2010\r\n2009\r\n2008\r\n2001\r\n");

    settings->AddVehicleMake("Ford");
    // Differs from "Ford" only in case, so it counts as present and the first spelling stays.
    settings->AddVehicleMake("FORD");
    settings->AddVehicleMake("Audi");
    EXPECT_EQ(File("makes.txt"), "Audi\r\nFord\r\n");

    // The literal is split because a hex escape takes every hex digit after it: "\x013" would be
    // one character. The control character is stored as a blank.
    settings->AddVehicleModel("Land Rover", "Discovery\x01"
                                            "3");
    settings->AddVehicleModel(" Land Rover ", "discovery 3");
    EXPECT_EQ(File("LandRover_models.txt"), "Discovery 3\r\n");
    settings->AddVehicleYear("\t ");
    EXPECT_EQ(File("years.txt"), "2010\r\n2009\r\n2008\r\n2001\r\n");
}

TEST_F(VehicleDatabaseTest, AListThatCannotBeReadIsNotRewritten) {
    WriteFileBytes(m_folder + "makes.txt", "Ford\r\nBMW\r\n");
    // Share mode 0 makes every other open fail until CloseHandle, so the handle must be closed
    // before File reads the result.
    HANDLE locked = CreateFileA((m_folder + "makes.txt").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    settings->AddVehicleMake("Audi");
    CloseHandle(locked);
    EXPECT_EQ(File("makes.txt"), "Ford\r\nBMW\r\n");
}

TEST_F(VehicleDatabaseTest, MakesThatWouldLeaveTheFolderAreRefused) {
    // Lies beneath m_folder, so TearDown removes it too; "outside\X" would reach the file planted
    // in it.
    const std::string outside = m_folder + "outside";
    CreateDirectoryA(outside.c_str(), nullptr);
    WriteFileBytes(outside + "\\X_models.txt", "keep\r\n");
    const char* unsafe[] = {"..\\outside\\X", "outside\\X",          "outside/X", "C:X", "..",
                            "a..b",           "\\\\server\\share\\X"};
    for (const char* make : unsafe) {
        SCOPED_TRACE(make);
        // Starts non-empty to prove that a refusal clears the path.
        CString path("x");
        EXPECT_FALSE(settings->GetModelsFilePath(make, path));
        EXPECT_EQ(path, "");
        settings->WriteVehicleModels(make, Array({"evil"}));
        settings->AddVehicleModel(make, "evil");
        settings->DeleteVehicleModels(make);
        CStringArray models = Array({"stale"});
        settings->ReadVehicleModels(make, models);
        EXPECT_EQ(models.GetSize(), 0);
    }
    EXPECT_EQ(ReadFileBytes(outside + "\\X_models.txt"), "keep\r\n");
    CString path;
    // A hyphen is no reason to refuse a make.
    ASSERT_TRUE(settings->GetModelsFilePath("Mercedes-Benz", path));
    EXPECT_EQ(std::string(path), m_folder + "Mercedes-Benz_models.txt");
}

} // namespace
} // namespace kvtest
