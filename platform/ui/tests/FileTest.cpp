/*
 * Exercises file access on real files in a test folder: binary reads and writes, text lines, error
 * causes and folder searches. Files are created, closed, reopened and finally removed, because
 * sharing rules and deletion depend on no handle being left open. Failures reach the caller in two
 * ways: Open returns FALSE and fills the exception object passed to it, while the opening
 * constructor and Remove throw.
 */
#include "kvui/kvui.h"

#include <kvtesting/SlotFolder.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a drive path from the slash-separated test folder. The slashes inside leaf are turned as
// well, so a name such as "no-such-dir/x.bin" may hold a folder.
CString WinPath(const char* leaf) {
    std::string p = std::string("Z:") + kvtest::SlotFolder(KVUI_TEST_TMP) + "/" + leaf;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return CString(p.c_str());
}

TEST(CFileTest, WriteReadStatusAndRemove) {
    CString path = WinPath("cfile.bin");
    CFile::GetStatus(path, *std::make_unique<CFileStatus>()); // no file yet is fine
    {
        CFile f;
        CFileException e;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &e))
            << e.m_cause;
        f.Write("0123456789", 10);
        EXPECT_EQ(f.GetLength(), 10u);
        // A second open while the first holds it exclusively fails with the cause.
        CFile other;
        CFileException busy;
        // This must run before f.Close, since the exclusive handle is what makes the second open
        // fail.
        EXPECT_FALSE(other.Open(path, CFile::modeRead, &busy));
        EXPECT_EQ(busy.m_cause, CFileException::sharingViolation);
        f.Close();
    }
    CFile f(path, CFile::modeRead);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Seek returns the new absolute position: two bytes back from the end of 10 is 8. The next
    // read asks for 16 bytes but gets the last 2, and a read at the end gives 0 without throwing.
    EXPECT_EQ(f.Seek(-2, CFile::end), 8);
    EXPECT_EQ(f.Read(buf, 16), 2u);
    EXPECT_EQ(f.Read(buf, 16), 0u);
    EXPECT_STREQ(f.GetFileName(), "cfile.bin");
    EXPECT_STREQ(f.GetFileTitle(), "cfile");
    CFileStatus st;
    ASSERT_TRUE(f.GetStatus(st));
    EXPECT_EQ(st.m_size, 10);
    EXPECT_EQ(st.m_attribute & CFile::readOnly, 0);
    EXPECT_GT(st.m_mtime.GetYear(), 2000);
    // Windows refuses to delete a file that is open without delete sharing, so the handle is
    // closed before Remove.
    f.Close();
    CFileStatus byName;
    ASSERT_TRUE(CFile::GetStatus(path, byName));
    EXPECT_EQ(byName.m_size, 10);
    CFile::Remove(path);
    EXPECT_FALSE(CFile::GetStatus(path, byName));
}

TEST(CFileTest, ErrorCauses) {
    CFile f;
    CFileException e;
    // The same exception object serves both failed opens, so the second one has to replace the
    // cause left by the first.
    EXPECT_FALSE(f.Open(WinPath("missing.bin"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(f.Open(WinPath("no-such-dir/x.bin"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    try {
        CFile::Remove(WinPath("missing.bin"));
        // Without this the test would pass silently if Remove returned normally.
        FAIL() << "no exception";
    } catch (const CFileException& ex) {
        EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
        TCHAR text[256];
        EXPECT_TRUE(ex.GetErrorMessage(text, 256));
        EXPECT_NE(CString(text).Find(_T("missing.bin")), -1);
    }
    EXPECT_THROW(CFile(WinPath("missing.bin"), CFile::modeRead), CFileException);
    struct Case {
        LONG os;
        int cause;
    };
    // The last row has no mapping of its own and shows the fallback to generic.
    const Case table[] = {
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
        {12345, CFileException::generic},
    };
    for (const auto& c : table)
        EXPECT_EQ(CFileException::OsErrorToException(c.os), c.cause) << c.os;
}

TEST(CStdioFileTest, LinesWithCrLfOnDisk) {
    CString path = WinPath("lines.txt");
    {
        CStdioFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("first\n");
        // A line of 40000 characters has to come back whole from a single ReadString, not cut at
        // some buffer size.
        f.WriteString(CString('y', 40000) + "\n");
        f.WriteString("last-no-newline");
        f.Close();
    }
    {
        // Opened without typeText, so the bytes are seen as stored: five letters plus CR and LF
        // make 7.
        CFile raw(path, CFile::modeRead);
        char head[8] = {};
        raw.Read(head, 7);
        EXPECT_EQ(std::string(head, 7), "first\r\n");
    }
    CStdioFile f(path, CFile::modeRead | CFile::typeText);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "first");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line.GetLength(), 40000);
    // Text that ends without a newline still counts as a line. Only the call after it returns
    // FALSE, and that call also empties the string.
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "last-no-newline");
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    f.Close();
    CFile::Remove(path);
}

TEST(CFileFindTest, ListsAFolder) {
    CString dir = WinPath("findme");
    ::CreateDirectory(dir, nullptr);
    for (const char* leaf : {"a.evn", "b.evn", "c.txt"}) {
        CFile f(dir + "\\" + leaf, CFile::modeCreate | CFile::modeWrite);
    }
    CFileFind find;
    ASSERT_TRUE(find.FindFile(dir + "\\*.evn"));
    int count = 0;
    BOOL more = TRUE;
    while (more) {
        // FindNextFile loads the current entry and returns whether another one follows. The entry
        // must therefore be handled even when the result is FALSE: two matches give TRUE, then
        // FALSE, and a count of 2.
        more = find.FindNextFile();
        ++count;
        EXPECT_FALSE(find.IsDirectory());
        EXPECT_STREQ(find.GetFilePath(), dir + "\\" + find.GetFileName());
        EXPECT_EQ(find.GetFileName().Right(4), CString(".evn"));
        EXPECT_EQ(find.GetFileTitle().GetLength(), 1);
    }
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(find.GetRoot(), dir);
    ASSERT_TRUE(find.FindFile(dir + "\\*.*"));
    int dots = 0;
    more = TRUE;
    while (more) {
        more = find.FindNextFile();
        dots += find.IsDots() ? 1 : 0;
    }
    // The pattern *.* also matches the "." and ".." entries of the folder.
    EXPECT_EQ(dots, 2);
    EXPECT_FALSE(find.FindFile(dir + "\\*.none"));
    // RemoveDirectory works only on an empty folder, so the three files go first.
    for (const char* leaf : {"a.evn", "b.evn", "c.txt"})
        CFile::Remove(dir + "\\" + leaf);
    ::RemoveDirectory(dir);
}

} // namespace
