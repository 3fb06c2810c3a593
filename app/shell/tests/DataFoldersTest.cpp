// The save and configuration folders, and the help functions that find the
// help file through the settings.
#include "PathFunctions.h"
#include "SettingsFixture.h"
#include "SettingsServices.h"

namespace kvtest {
namespace {

bool IsDir(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes a folder the case made in the documents folder, and only then.
class CreatedFolder {
public:
    explicit CreatedFolder(std::string path) : m_path(std::move(path)), m_existed(IsDir(m_path)) {}
    ~CreatedFolder() {
        if (!m_existed)
            RemoveDirectoryA(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_existed;
};

std::string Personal() {
    CString folder;
    GetPersonalFolder(folder);
    return std::string(folder);
}

TEST_F(SettingsTest, SaveDirectoryDefaultsToTheDocumentsFolderAndIsStored) {
    CreatedFolder expected(Personal() + "Plenmoor Pro");
    CString path;
    settings->GetSaveDirectory(path);
    EXPECT_EQ(std::string(path), expected.path());
    EXPECT_TRUE(IsDir(expected.path()));
    RawValue stored = ReadRaw(User("History"), "SaveDir");
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored.AsString(), expected.path());
    CString again;
    settings->GetSaveDirectory(again);
    EXPECT_EQ(again, path);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsTest, StoredSaveDirectoryIsTrimmedAndCreatedOneLevel) {
    std::string base = MakeTempFolder("kvshell-save");
    WriteString(User("History"), "SaveDir", "  " + base + "Events  ");
    CString path;
    settings->GetSaveDirectory(path);
    EXPECT_EQ(std::string(path), base + "Events");
    EXPECT_TRUE(IsDir(base + "Events"));
    EXPECT_TRUE(messages.empty());
    RemoveFolderTree(base);
}

TEST_F(SettingsTest, SaveDirectoryThatCannotBeCreatedIsReported) {
    const std::string missing = "Q:\\NoSuchDrive\\Events";
    WriteString(User("History"), "SaveDir", missing);
    CString path("x");
    settings->GetSaveDirectory(path);
    EXPECT_EQ(path, "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The current default save directory '" + missing +
                               "' does not exist. Set the default directory in the 'Setup / User "
                               "Directories' function.");
    EXPECT_EQ(ReadRaw(User("History"), "SaveDir").AsString(), missing);
}

TEST_F(SettingsTest, ConfigurationDirectoryDefaultIsNotStored) {
    CreatedFolder expected(Personal() + "Ruveru DUD AZ");
    CString path;
    settings->GetGlobalOBDIIDirectory(path);
    EXPECT_EQ(std::string(path), expected.path());
    EXPECT_TRUE(IsDir(expected.path()));
    EXPECT_FALSE(ReadRaw(User("OBDII"), "SaveDir").present);

    const std::string missing = "Q:\\NoSuchDrive\\Config";
    WriteString(User("OBDII"), "SaveDir", missing);
    settings->GetGlobalOBDIIDirectory(path);
    EXPECT_EQ(path, "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The current Ruveru DUD AZ Configuration directory '" + missing +
                               "' does not exist. Set the default directory in the 'Setup / User "
                               "Directories' function.");
}

TEST_F(SettingsTest, StoringADirectoryCreatesItOrSaysItCannot) {
    std::string base = MakeTempFolder("kvshell-store");
    settings->SetGlobalOBDIIDirectory((base + "Config").c_str());
    EXPECT_TRUE(IsDir(base + "Config"));
    EXPECT_EQ(ReadRaw(User("OBDII"), "SaveDir").AsString(), base + "Config");
    EXPECT_TRUE(messages.empty());

    const std::string deep = base + "Missing\\Deeper"; // one level only
    settings->SetSaveDirectory(deep.c_str());
    EXPECT_FALSE(IsDir(deep));
    EXPECT_EQ(ReadRaw(User("History"), "SaveDir").AsString(), deep);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The directory cannot be created.");
    RemoveFolderTree(base);
}

TEST_F(SettingsTest, HelpFunctionsReportAMissingHelpFile) {
    GetAppSettings()->SetMessageHandler([](LPCSTR text, UINT) {
        messages.emplace_back(text);
        return IDOK;
    });
    WriteString(Machine("Settings"), "PMPHelpWithAG", "C:\\Kelvarin\\NoSuchHelp.chm");
    const std::string expected =
        "Cannot find the help file.  Installation is incomplete or invalid.\n\n"
        "The help file is expected at \"C:\\Kelvarin\\NoSuchHelp.chm\".";
    ShowHelpFile(nullptr);
    ShowHelpTopic("Email_Setup.htm");
    ShowHelpContextId(nullptr, "User Database Help", 3);
    EXPECT_EQ(messages, (std::vector<std::string>{expected, expected, expected}));
    GetAppSettings()->SetMessageHandler(nullptr);
}

} // namespace
} // namespace kvtest
