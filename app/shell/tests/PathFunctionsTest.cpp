// File path helpers, file error texts, the Windows version and starting programs.
#include "KelvarinSettings.h"
#include "PathFunctions.h"

#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PathCase {
    const char* input;
    const char* expected;
};

TEST(PathFunctions, FileExtension) {
    const PathCase cases[] = {
        {"report.evn", "evn"},
        {"archive.tar.gz", "gz"},
        {"name.", ""},
        {"noextension", ""},
        {"c:\\folder.d\\file", ""},
        {"c:/folder.d/file", ""},
        {"c:\\folder\\file.txt", "txt"},
        {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(std::string(GetFileExtension(c.input)), c.expected) << c.input;
}

TEST(PathFunctions, FileTitleFromPath) {
    const PathCase cases[] = {
        {"c:\\data\\RO1234.evn", "RO1234"},
        {"RO1234", "RO1234"},
        {"RO1234.evn", "RO1234"},
        {"c:\\data\\RO1234", ""},
        {"c:\\data.old\\RO1234", ""},
        {"c:\\data\\a.b.c", "a.b"},
        {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(std::string(GetFileTitleFromPath(c.input)), c.expected) << c.input;
}

TEST(PathFunctions, FileNameFromPath) {
    const PathCase cases[] = {
        {"c:\\data\\RO1234.evn", "RO1234.evn"},
        {"http://host/dir/page.htm", "page.htm"},
        {"c:/mixed\\dir/file.txt", "file.txt"},
        {"c:\\dir/sub\\name", "name"},
        {"c:\\data\\", "c:\\data\\"},
        {"name", "name"},
        {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(std::string(GetFileNameFromPath(c.input)), c.expected) << c.input;
}

TEST(PathFunctions, MakeSafeFileName) {
    EXPECT_EQ(MakeSafeFileName("a%b*c+d=e|f;g:h'i\"j<k>l?m", "_", FALSE),
              "a_b_c_d_e_f_g_h_i_j_k_l_m");
    EXPECT_EQ(MakeSafeFileName("c:\\dir/file", "_", FALSE), "c_\\dir/file");
    EXPECT_EQ(MakeSafeFileName("c:\\dir/file", "_", TRUE), "c__dir_file");
    EXPECT_EQ(MakeSafeFileName("a?b", "", TRUE), "ab");
    // A replacement holding unsafe characters is not replaced again.
    EXPECT_EQ(MakeSafeFileName("a:b", "%%", TRUE), "a%%b");
}

TEST(PathFunctions, DirectoriesAndFiles) {
    std::string folder = kvtest::MakeTempFolder("kvshell-paths");
    std::string file = folder + "file.txt";
    kvtest::WriteFileBytes(file, "x");
    EXPECT_TRUE(IsDirectory(folder.c_str()));
    EXPECT_FALSE(FileExists(folder.c_str()));
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(IsDirectory(file.c_str()));
    EXPECT_FALSE(FileExists((folder + "missing.txt").c_str()));
    EXPECT_FALSE(IsDirectory((folder + "missing").c_str()));
    kvtest::RemoveFolderTree(folder);
}

TEST(PathFunctions, FileErrorTextByCause) {
    const std::pair<int, const char*> cases[] = {
        {CFileException::none, ""},
        {CFileException::generic, "An unspecified file error occurred."},
        {CFileException::fileNotFound, "File was not found."},
        {CFileException::badPath, "File path is bad."},
        {CFileException::tooManyOpenFiles, "Too many open files."},
        {CFileException::accessDenied, "Access denied."},
        {CFileException::invalidFile, "Invalid file."},
        {CFileException::removeCurrentDir, "Undefined I/O error."},
        {CFileException::directoryFull, "Directory is full."},
        {CFileException::badSeek, "Bad seek."},
        {CFileException::hardIO, "Hard I/O error."},
        {CFileException::sharingViolation, "Sharing violation."},
        {CFileException::lockViolation, "Undefined I/O error."},
        {CFileException::diskFull, "Disk is full."},
        {CFileException::endOfFile, "End of file."},
        {99, "Undefined I/O error."},
    };
    for (const auto& [cause, text] : cases)
        EXPECT_EQ(std::string(GetFileErrorText(CFileException(cause))), text) << cause;
}

TEST(PathFunctions, WindowsVersionOfThisSystem) {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExA(&info));
    int code = GetWindowsVersion();
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6) {
        EXPECT_EQ(code, 7);
    } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 5 &&
               info.dwMinorVersion == 1) {
        EXPECT_EQ(code, 6);
    }
    EXPECT_EQ(GetWindowsVersion(), code);
}

std::vector<std::string> g_messages;

int CaptureMessage(LPCSTR text, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

TEST(LaunchProgram, StartsAProgramAndReportsAFailureWithItsCode) {
    GetAppSettings()->SetMessageHandler(CaptureMessage);
    g_messages.clear();
    LaunchProgram("C:\\windows\\system32\\cmd.exe /c exit 0");
    EXPECT_TRUE(g_messages.empty()) << g_messages[0];

    LaunchProgram("C:\\windows\\system32\\kv-no-such-program.exe /config");
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Could not launch the configuration application - error code 2.  "
                             "Try launching the configuration application using Windows "
                             "Start/Run.");
    GetAppSettings()->SetMessageHandler(nullptr);
}

TEST(LaunchProgram, ProgramPathWithBlanksIsNotTakenForAShorterOne) {
    GetAppSettings()->SetMessageHandler(CaptureMessage);
    g_messages.clear();
    std::string base = kvtest::MakeTempFolder("kvshell-launch");
    ASSERT_TRUE(CreateDirectoryA((base + "kv tools").c_str(), nullptr));
    const std::string program = base + "kv tools\config tool.exe";
    ASSERT_TRUE(CopyFileA("C:\\windows\\system32\\hostname.exe", program.c_str(), FALSE));
    // What an unquoted command line would find first: not a program at all.
    kvtest::WriteFileBytes(base + "kv.exe", "not a program");
    // Alone, with arguments after it, and quoted with arguments.
    for (const std::string& command :
         {program, program + " /config", "\"" + program + "\" /config", program + "  "}) {
        g_messages.clear();
        LaunchProgram(command.c_str());
        EXPECT_TRUE(g_messages.empty()) << command << ": " << g_messages[0];
    }
    // Only the decoy's name fits a prefix: nothing runs, the failure is told.
    g_messages.clear();
    LaunchProgram((base + "kv tools\\missing tool.exe /config").c_str());
    EXPECT_EQ(g_messages.size(), 1u);
    GetAppSettings()->SetMessageHandler(nullptr);
    kvtest::RemoveFolderTree(base);
}

// A program name from the settings is outside input: a relative one would be
// completed with the current folder, which may be any event file's folder.
TEST(LaunchProgram, RelativeProgramNamesAreNeverResolvedAgainstTheCurrentFolder) {
    GetAppSettings()->SetMessageHandler(CaptureMessage);
    std::string base = kvtest::MakeTempFolder("kvshell-relative");
    ASSERT_TRUE(
        CopyFileA("C:\\windows\\system32\\hostname.exe", (base + "kvtool.exe").c_str(), FALSE));
    char previous[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryA(base.c_str()));
    const std::string drive = base.substr(0, 2); // "C:"
    for (const std::string& command :
         {std::string("kvtool.exe"), std::string("kvtool.exe /config"),
          std::string("\"kvtool.exe\" /config"), std::string(".\\kvtool.exe"), drive + "kvtool.exe",
          std::string("\"") + drive + "kvtool.exe\""}) {
        g_messages.clear();
        LaunchProgram(command.c_str());
        ASSERT_EQ(g_messages.size(), 1u) << command;
        EXPECT_NE(g_messages[0].find("error code 2."), std::string::npos) << command;
    }
    // The same program by its full path starts.
    g_messages.clear();
    LaunchProgram((base + "kvtool.exe").c_str());
    EXPECT_TRUE(g_messages.empty()) << g_messages[0];
    ::SetCurrentDirectoryA(previous);
    GetAppSettings()->SetMessageHandler(nullptr);
    kvtest::RemoveFolderTree(base);
}

} // namespace
