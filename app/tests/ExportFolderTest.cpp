// The folder of one batch of exported records: made fresh under the
// temporary folder, attachment names from record type texts that stay inside
// it whatever the text holds, numbered past the names taken, and the folder
// gone with its files at the end.
#include "liveviews/ExportFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool Exists(const CString& path) {
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void Touch(const CString& path) {
    std::ofstream(static_cast<LPCSTR>(path)) << "x";
}

CString TempRoot() {
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(MAX_PATH, temp);
    CString root = temp;
    return root.Right(1) == "\\" ? root : root + "\\";
}

TEST(ExportFolder, EachBatchGetsAFreshFolderOfItsOwnThatGoesWithItsFiles) {
    CString kept;
    {
        CExportFolder first, second;
        ASSERT_TRUE(first.Create());
        ASSERT_TRUE(second.Create());
        EXPECT_NE(first.GetPath(), second.GetPath());
        EXPECT_EQ(first.GetPath().Left(TempRoot().GetLength()), TempRoot());
        EXPECT_EQ(first.GetPath().Right(1), "\\");
        // A result file elsewhere in the temporary folder is left alone.
        const CString outside = TempRoot() + "Result.csv";
        Touch(outside);
        const CString result = first.MakeResultPath("csv");
        EXPECT_EQ(result, first.GetPath() + "Result.csv");
        Touch(result);
        Touch(first.MakeAttachmentPath("Live Snapshot", "csv"));
        kept = first.GetPath();
        first.Remove();
        EXPECT_FALSE(Exists(kept));
        EXPECT_TRUE(Exists(outside));
        ::DeleteFileA(outside);
        kept = second.GetPath();
    }
    EXPECT_FALSE(Exists(kept)) << "the folder goes with its holder";
}

TEST(ExportFolder, AttachmentNamesStayInsideTheFolderAndCountPastTakenNames) {
    CExportFolder folder;
    ASSERT_TRUE(folder.Create());
    const CString& in = folder.GetPath();
    struct Case {
        const char* recordType;
        const char* extension;
        const char* expected; // after the folder
    } cases[] = {
        {"Live Snapshot", "csv", "Live Snapshot1.csv"},
        {"Live Snapshot", "csv", "Live Snapshot2.csv"}, // the first is taken now
        {"Live Snapshot", "txt", "Live Snapshot1.txt"},
        {"A/B: C?", "csv", "A_B_ C_1.csv"},
        {"..\\..\\Windows\\win", "txt", ".._.._Windows_win1.txt"},
        {"<a|b>*\"%+=;'", "bmp", "_a_b________1.bmp"},
        {"", "png", "1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordType);
        const CString path = folder.MakeAttachmentPath(c.recordType, c.extension);
        EXPECT_EQ(path, in + c.expected);
        // The name can be written, and into the folder itself.
        std::ofstream out(static_cast<LPCSTR>(path));
        EXPECT_TRUE(out.good());
        out << "x";
        out.close();
        EXPECT_TRUE(Exists(path));
    }
}

} // namespace
