// The diagnostics tab's record transfers in the real Kelvarin.exe over an
// event file of contract control records: Copy of the opened record read
// back from this process through the display's clipboard, and E-mail of the
// two checked records received by the simple MAPI stand-in beside the
// program, their files written into a folder of their own that is gone once
// the mail was handed over.
#include "ClipboardWait.h"
#include "DiagnosticsTabProgram.h"
#include "NoteEdits.h"
#include "RegTestUtil.h"

#include "ContractSim.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace evntest;
using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr UINT kEditCopy = 57634;
constexpr UINT kSendRecord = 32835;

const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

template <class F> bool WaitFor(F done, DWORD ms = kWaitMs) {
    for (DWORD start = ::GetTickCount(); !done(); ::Sleep(100))
        if (::GetTickCount() - start > ms)
            return false;
    return true;
}

bool Logged(const std::string& log, const std::string& call) {
    return DiagnosticsTabProgram::Logged(log, call);
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    return parts;
}

class ProgramRecordTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        mapiLog = tab.folder + "mapi.log";
        settings = std::make_unique<KeySnapshot>(kSettings);
        WriteDword(kSettings, "Email Setup Dlg Prompt", 0);
        WriteDword(kSettings, "Email Record Notes", 1);
        // Newest first: the picture record in row 2, the two snapshots below.
        const std::vector<MadeRecord> made = {
            {"newest", "Live Data", 45000.90, false, {{2, L"newest text"}}, false},
            {"picture", "Live Data", 45000.80, false, {{2, L"picture text"}}, true},
            {"snap2", "Live Snapshot", 45000.70, true, {{5, L"second,snapshot"}}, false},
            {"snap1", "Live Snapshot", 45000.60, true, {{5, L"first,snapshot"}}, false},
        };
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(made));
    }
    void TearDown() override {
        tab.program.Kill();
        ::SetEnvironmentVariableA("KV_MAPI_LOG", nullptr);
        settings.reset();
    }

    std::string LogOf(const char* origin) { return tab.LogOf(origin); }

    bool Open() {
        ::SetEnvironmentVariableA("KV_MAPI_LOG", mapiLog.c_str());
        if (!tab.Open())
            return false;
        main = tab.main;
        gridControl = tab.gridControl;
        return true;
    }

    DiagnosticsTabProgram tab{"recordtransfer"};
    std::unique_ptr<KeySnapshot> settings;
    KelvarinProcess& program = tab.program;
    std::string mapiLog;
    HWND main = nullptr, gridControl = nullptr;
};

TEST_F(ProgramRecordTransfer, CopyOfTheOpenedRecordGivesItsTextAMetafileAndABitmap) {
    ASSERT_TRUE(Open());
    // Row 1 to row 2 opens the picture record.
    ::SendMessageA(gridControl, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return Logged(LogOf("picture"), "IPersistStreamInit::Load"); }));
    ASSERT_TRUE(kvtest::OpenClipboardWithin(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    std::string text;
    bool metafile = false, bitmap = false;
    // The record's thread may still be making its control: copy until it answers.
    const bool copied = WaitFor([&] {
        ::PostMessageA(main, WM_COMMAND, kEditCopy, 0);
        ::Sleep(500);
        if (!kvtest::OpenClipboardWithin(nullptr))
            return false;
        metafile = ::IsClipboardFormatAvailable(CF_ENHMETAFILE) != 0;
        bitmap = ::IsClipboardFormatAvailable(CF_BITMAP) != 0;
        if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
            if (const char* chars = static_cast<const char*>(::GlobalLock(data))) {
                text = chars;
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
        return !text.empty();
    });
    ASSERT_TRUE(copied);
    EXPECT_EQ(text, "picture text");
    EXPECT_TRUE(metafile);
    EXPECT_TRUE(bitmap);
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr);
}

TEST_F(ProgramRecordTransfer, EMailSendsTheCheckedRecordsAsFilesOfAFolderOfTheirOwn) {
    ASSERT_TRUE(Open());
    // The mail goes while a record is shown (row 2, the picture): the
    // page's notes show its note and go into the message.
    ::SendMessageA(gridControl, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] {
        return NoteEditText(NoteEditIn(main, kNotesPaneId)) == "note picture";
    })) << "the page's notes never showed the opened record's note";
    ::PostMessageA(main, WM_COMMAND, kSendRecord, 0);
    std::vector<std::string> files;
    ASSERT_TRUE(WaitFor(
        [&] {
            files.clear();
            for (const std::string& line : Lines(mapiLog))
                if (line.rfind("file=", 0) == 0)
                    files.push_back(line.substr(5));
            return files.size() >= 2;
        },
        40000))
        << "no mail";
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> names, folders;
    for (const std::string& file : files) {
        const std::vector<std::string> parts = Split(file, '|'); // position|path|name|exists
        ASSERT_EQ(parts.size(), 4u) << file;
        names.push_back(parts[2]);
        EXPECT_EQ(parts[3], "exists") << file;
        folders.push_back(parts[1].substr(0, parts[1].rfind('\\') + 1));
        EXPECT_EQ(parts[1].substr(folders.back().size()), parts[2]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Live Snapshot1.csv", "Live Snapshot2.csv"}));
    std::string text;
    for (const std::string& line : Lines(mapiLog))
        if (line.rfind("text=", 0) == 0)
            text = line.substr(5);
    EXPECT_NE(text.find("~note picture~"), std::string::npos) << "the page's notes: " << text;
    EXPECT_EQ(folders[0], folders[1]);
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    EXPECT_NE(folders[0], std::string(temp)) << "written straight into the temporary folder";
    // Handed over: the folder goes with its files.
    EXPECT_TRUE(WaitFor([&] {
        return ::GetFileAttributesA(folders[0].c_str()) == INVALID_FILE_ATTRIBUTES;
    })) << folders[0];
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr);
}

} // namespace
