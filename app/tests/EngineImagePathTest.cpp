// The path an uploaded image is saved under: the analyzer's name is only a
// name inside the save folder, whatever it holds.
#include "liveviews/EngineImagePath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table below. The expected text is only the last part of the path, because the
// test puts the folder and a backslash in front: "capture.bmp" stands for
// C:\Shop\Images\capture.bmp.
struct PathCase {
    const char* sent;
    const char* expected; // nullptr: refused
};

// GoogleTest finds this printer by argument lookup, so it has to stay in the namespace of
// PathCase. A failing row is then shown by its sent name instead of by raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.sent << '"';
}

class EngineImagePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EngineImagePath, TheSentNameBecomesAFileOfTheSaveFolderOrIsRefused) {
    const PathCase& c = GetParam();
    // Filled beforehand so that a refused row proves the path is cleared, not merely left alone.
    CString path = "left over";
    const BOOL made = MakeEngineImagePath("C:\\Shop\\Images", c.sent, path);
    if (!c.expected) {
        EXPECT_FALSE(made);
        EXPECT_TRUE(path.IsEmpty());
        return;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(path)),
              std::string("C:\\Shop\\Images\\") + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EngineImagePath,
    ::testing::Values(PathCase{"1.bmp", "1.bmp"}, PathCase{"Screen 2.BMP", "Screen 2.BMP"},
                      PathCase{"scope\\capture.bmp", "capture.bmp"}, PathCase{"a/b/c.bmp", "c.bmp"},
                      PathCase{"trace.jpg", "trace.bmp"}, PathCase{"trace", "trace.bmp"},
                      PathCase{"a*b?.bmp", "a_b_.bmp"}, PathCase{"..\\evil.bmp", nullptr},
                      PathCase{"..", nullptr}, PathCase{"C:\\Windows\\x.bmp", nullptr},
                      PathCase{"x.bmp:stream", nullptr}, PathCase{"CON", nullptr},
                      PathCase{"com1.bmp", nullptr}, PathCase{"Nul.txt", nullptr},
                      PathCase{"lpt9", nullptr}, PathCase{"", nullptr}, PathCase{"   ", nullptr},
                      PathCase{"scope\\", nullptr}));

TEST(EngineImagePathFolder, AnEmptyFolderIsRefusedRatherThanTheNameBecomingThePath) {
    CString path;
    EXPECT_FALSE(MakeEngineImagePath("", "1.bmp", path));
    EXPECT_TRUE(path.IsEmpty());
}

TEST(EngineImagePathFolder, AFolderWithItsTrailingBackslashGetsNoSecond) {
    CString path;
    // The folder already ends in a backslash, so joining blindly would give C:\Shop\\1.bmp.
    ASSERT_TRUE(MakeEngineImagePath("C:\\Shop\\", "1.bmp", path));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(path)), "C:\\Shop\\1.bmp");
}

} // namespace
