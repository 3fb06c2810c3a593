// The application's own routines run inside the test: recent-file entries,
// the keys open documents are known by, and the shell file types.
#include "KelvarinApp.h"
#include "ShellFileTypes.h"
#include "documents/EventStorage.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the table below: the raw recent-file entry and the path that must come out of it.
struct RecentCase {
    const char* entry;
    const char* path;
};

// googletest finds this by argument lookup when it prints a parameter. The brackets keep an empty
// entry visible, as [].
void PrintTo(const RecentCase& c, std::ostream* os) {
    *os << '[' << c.entry << ']';
}

class RecentFileEntry : public ::testing::TestWithParam<RecentCase> {};

// Compares text, not pointers, so it does not matter where the returned path is stored.
TEST_P(RecentFileEntry, OnlyALeadingQuoteMakesTheEntryQuoted) {
    EXPECT_STREQ(RecentFileEntryPath(GetParam().entry), GetParam().path);
}

// A leading quote is dropped and the path runs to the next quote, or to the end when there is
// none: the entry with an opening quote but no closing one still gives its whole path. A lone
// quote and an empty entry both give an empty path, not a failure.
INSTANTIATE_TEST_SUITE_P(Entries, RecentFileEntry,
                         ::testing::Values(RecentCase{"C:\\shop\\ro1.evn", "C:\\shop\\ro1.evn"},
                                           RecentCase{"\"C:\\my shop\\ro1.evn\"",
                                                      "C:\\my shop\\ro1.evn"},
                                           // A quote later in an unquoted entry is part of it.
                                           RecentCase{"C:\\shop\\ro\"1.evn", "C:\\shop\\ro\"1.evn"},
                                           RecentCase{"\"C:\\shop\\ro1.evn", "C:\\shop\\ro1.evn"},
                                           RecentCase{"\"", ""}, RecentCase{"", ""}));

TEST(RecentFileEntryLength, AnOverlongEntryIsCutToAPath) {
    // 3 + 400 + 4 = 407 characters, well over MAX_PATH (260). The result must be exactly 260 long,
    // so the tail, extension included, is lost.
    std::string longEntry = "C:\\" + std::string(400, 'a') + ".evn";
    EXPECT_EQ(RecentFileEntryPath(longEntry.c_str()).GetLength(), MAX_PATH);
}

// Open documents are known by their normalised full path.
TEST(OpenDocumentKeys, SameNameInAnotherFolderIsAnotherDocument) {
    // MFC allows one CWinApp per process. Being static, it is built once and kept even if the test
    // is repeated, so the key added below has to be removed again at the end.
    static CKelvarinApp app; // the one application object of this process
    app.AddOpenFileKey(NormalizeDocumentKey("C:\\shop\\one\\ro1.evn"));
    EXPECT_TRUE(app.IsFileInOpenList(NormalizeDocumentKey("C:\\shop\\one\\ro1.evn")));
    // Slash direction and letter case must not make a second key for the same file.
    EXPECT_TRUE(app.IsFileInOpenList(NormalizeDocumentKey("c:/SHOP/one/RO1.EVN")));
    // The ".." step is folded away, so this spelling gives the key of the file in folder one.
    EXPECT_TRUE(app.IsFileInOpenList(NormalizeDocumentKey("C:\\shop\\two\\..\\one\\ro1.evn")));
    EXPECT_FALSE(app.IsFileInOpenList(NormalizeDocumentKey("C:\\shop\\two\\ro1.evn")));
    app.RemoveOpenFileKey(NormalizeDocumentKey("C:\\shop\\one\\ro1.evn"));
    EXPECT_FALSE(app.IsFileInOpenList(NormalizeDocumentKey("C:\\shop\\one\\ro1.evn")));
}

// --- shell file types, on the prefix's real classes root, put back after.

constexpr char kType[] = "Kelvarin.Document";
constexpr char kExtension[] = ".evn";
// Lies outside Software\Classes, which feeds the merged classes root, so Clear() cannot delete the
// backup.
constexpr char kBackup[] = "Software\\KelvarinCoreTestShellTypesBackup";
// The space in the path is why the expected open command has quotes around the program.
constexpr char kExe[] = "C:\\Program Files\\Kelvarin\\Kelvarin.exe";
constexpr char kOtherOpen[] = "\"C:\\Other\\other.exe\" \"%1\"";

// Reads the unnamed default value of a key under the classes root. Any failed read, a value longer
// than the buffer included, comes back as "<missing>", which the tests use to show that a key was
// not written.
std::string ReadDefault(const std::string& key) {
    char buffer[1024] = {};
    LONG size = sizeof(buffer);
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// RegSetValueA creates the missing keys along the path, so a whole shell\open\command chain takes
// one call. ASSERT_EQ needs a function returning void, and on failure it leaves this helper but
// not the calling test.
void WriteDefault(const std::string& key, const std::string& value) {
    ASSERT_EQ(::RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                             static_cast<DWORD>(value.size())),
              ERROR_SUCCESS);
}

// Gives each test an empty classes root for the two keys it uses. SetUp saves them under kBackup
// and clears them; TearDown clears what the test wrote and copies the saved trees back.
class ShellFileTypes : public ::testing::Test {
protected:
    // The order matters: an old backup goes first so that it cannot mix with the new one, and
    // Clear() runs after both keys have been copied.
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kBackup);
        for (const char* key : {kType, kExtension}) {
            HKEY source = nullptr;
            // A key that does not exist gets no backup, and TearDown reads that absence as "leave
            // it deleted".
            if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &source) != ERROR_SUCCESS)
                continue;
            HKEY target = nullptr;
            std::string backup = std::string(kBackup) + "\\" + key;
            ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, backup.c_str(), 0, nullptr, 0,
                                        KEY_ALL_ACCESS, nullptr, &target, nullptr),
                      ERROR_SUCCESS);
            EXPECT_EQ(::RegCopyTreeA(source, nullptr, target), ERROR_SUCCESS);
            ::RegCloseKey(target);
            ::RegCloseKey(source);
        }
        Clear();
        // The template is here for its resource strings. No document is opened through it, so the
        // document, frame and view classes can be null.
        tmpl = std::make_unique<CMultiDocTemplate>(IDR_KVFILE, nullptr, nullptr, nullptr);
        CString typeId;
        // The tests look at keys named by kType, while registration works from the template. If
        // the resource string and the constant drifted apart, the checks would be looking at the
        // wrong key.
        ASSERT_TRUE(tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId));
        ASSERT_STREQ(typeId, kType);
    }
    void TearDown() override {
        // RegCopyTreeA merges into its target, so values left by the test would survive the
        // restore without this.
        Clear();
        for (const char* key : {kType, kExtension}) {
            std::string backup = std::string(kBackup) + "\\" + key;
            HKEY source = nullptr;
            if (::RegOpenKeyExA(HKEY_CURRENT_USER, backup.c_str(), 0, KEY_READ, &source) !=
                ERROR_SUCCESS)
                continue;
            HKEY target = nullptr;
            if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &target, nullptr) == ERROR_SUCCESS) {
                ::RegCopyTreeA(source, nullptr, target);
                ::RegCloseKey(target);
            }
            ::RegCloseKey(source);
        }
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kBackup);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kBackup);
    }
    // Results are ignored, so clearing keys that are not there is no error.
    static void Clear() {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kType);
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, kType);
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtension);
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, kExtension);
    }
    // Passes kExe explicitly, so the written commands can be compared with a fixed path and not
    // with that of the test program.
    void Register() { RegisterOwnShellFileTypes({tmpl.get()}, kExe); }
    std::unique_ptr<CMultiDocTemplate> tmpl;
};

TEST_F(ShellFileTypes, MissingTypeAndExtensionAreWritten) {
    Register();
    EXPECT_EQ(ReadDefault(kType), "Kelvarin Document");
    EXPECT_EQ(ReadDefault(std::string(kType) + "\\shell\\open\\command"),
              std::string("\"") + kExe + "\" \"%1\"");
    EXPECT_EQ(ReadDefault(kExtension), kType);
}

// The type's name and command must survive, and no icon key may be added beside them.
TEST_F(ShellFileTypes, TypeWhoseOpenCommandNamesAnotherProgramIsLeftAlone) {
    WriteDefault(kType, "Other Document");
    WriteDefault(std::string(kType) + "\\shell\\open\\command", kOtherOpen);
    EXPECT_FALSE(IsFileTypeOursOrFree(kType, kExe));
    Register();
    EXPECT_EQ(ReadDefault(kType), "Other Document");
    EXPECT_EQ(ReadDefault(std::string(kType) + "\\shell\\open\\command"), kOtherOpen);
    EXPECT_EQ(ReadDefault(std::string(kType) + "\\DefaultIcon"), "<missing>");
    EXPECT_EQ(ReadDefault(kExtension), "<missing>"); // not claimed for a type not ours
}

// A type that exists without an open command counts as taken. That differs from a type that is
// wholly absent, which the first test shows being written.
TEST_F(ShellFileTypes, TypeWithoutOpenCommandIsSomeoneElses) {
    WriteDefault(kType, "Other Document");
    EXPECT_FALSE(IsFileTypeOursOrFree(kType, kExe));
    Register();
    EXPECT_EQ(ReadDefault(std::string(kType) + "\\shell\\open\\command"), "<missing>");
}

// Type and extension are decided separately: a foreign owner of .evn does not stop the type from
// being registered.
TEST_F(ShellFileTypes, ExtensionClaimedByAnotherTypeIsNotTaken) {
    WriteDefault(kExtension, "Other.Type");
    Register();
    EXPECT_EQ(ReadDefault(kExtension), "Other.Type");
    // Our own type is still written.
    EXPECT_EQ(ReadDefault(std::string(kType) + "\\shell\\open\\command"),
              std::string("\"") + kExe + "\" \"%1\"");
}

// The "stale" name shows that registration really rewrote the type: had it merely recognised the
// type and skipped it, the old name would remain.
TEST_F(ShellFileTypes, TypeAlreadyOursIsRewrittenWhateverTheCaseOfItsPath) {
    WriteDefault(kType, "stale");
    std::string lower = kExe;
    // tolower is undefined for negative char values, hence the cast to unsigned char.
    for (char& ch : lower)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    WriteDefault(std::string(kType) + "\\shell\\open\\command", "\"" + lower + "\" \"%1\"");
    EXPECT_TRUE(IsFileTypeOursOrFree(kType, kExe));
    Register();
    EXPECT_EQ(ReadDefault(kType), "Kelvarin Document");
    EXPECT_EQ(ReadDefault(kExtension), kType);
}

} // namespace
