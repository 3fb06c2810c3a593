// The diagnostics tab's record transfers in the real Kelvarin.exe over an
// event file of contract control records: Copy of the opened record read
// back from this process through the display's clipboard, and E-mail of the
// two checked records received by the simple MAPI stand-in beside the
// program, their files written into a folder of their own that is gone once
// the mail was handed over.
#include "ClipboardWait.h"
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"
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

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr int kGridId = 184;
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
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);)
        if (line.compare(0, call.size() + 1, call + "\t") == 0)
            return true;
    return false;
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

struct Made {
    const char* origin;
    const char* type;
    double stamp;
    bool checked;
    std::map<long, std::wstring> texts;
    bool bitmap;
};

class ProgramRecordTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "recordtransfer\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        path = folder + "transfer.evn";
        mapiLog = folder + "mapi.log";
        settings = std::make_unique<KeySnapshot>(kSettings);
        WriteDword(kSettings, "Email Setup Dlg Prompt", 0);
        // Newest first: the picture record in row 2, the two snapshots below.
        const std::vector<Made> made = {
            {"newest", "Live Data", 45000.90, false, {{2, L"newest text"}}, false},
            {"picture", "Live Data", 45000.80, false, {{2, L"picture text"}}, true},
            {"snap2", "Live Snapshot", 45000.70, true, {{5, L"second,snapshot"}}, false},
            {"snap1", "Live Snapshot", 45000.60, true, {{5, L"first,snapshot"}}, false},
        };
        ASSERT_NO_FATAL_FAILURE(WriteFile(made));
    }
    void TearDown() override {
        program.Kill();
        ::SetEnvironmentVariableA("KV_MAPI_LOG", nullptr);
        settings.reset();
    }

    std::string LogOf(const char* origin) { return folder + origin + ".log"; }

    void WriteFile(const std::vector<Made>& made) {
        CEventStorage storage;
        ASSERT_TRUE(storage.CreateScratchStorage());
        CRecordItemList records;
        for (const Made& m : made) {
            kvcom::com_ptr<IContractScript> control;
            ASSERT_EQ(S_OK, control.create_instance(L"KvLinkController.KelvarinLinkController"));
            ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->InitNew());
            ASSERT_EQ(S_OK, control.query<IDiagnosticInfo>()->SetRecordDataType(1));
            for (const auto& [format, text] : m.texts)
                ASSERT_EQ(S_OK, control->SetExportText(format, kvcom::Bstr(text).get()));
            if (m.bitmap)
                ASSERT_EQ(S_OK, control->SetExportBitmap(16, 8, RGB(0, 120, 200)));
            const CStringW log = KvWideFromAnsi(LogOf(m.origin).c_str());
            ASSERT_EQ(S_OK, control->put_LogFile(kvcom::Bstr(log.GetString()).get()));
            CRecordItemInfo header = Header((std::string("note ") + m.origin).c_str(), 1);
            header.ProgID = "KvLinkController.KelvarinLinkController";
            header.RecordType = m.type;
            header.EquipmentID = m.origin;
            header.Timestamp = COleDateTime(m.stamp);
            header.RecordChecked = m.checked ? 1 : 0;
            kvcom::com_ptr<IStream> stream;
            ASSERT_TRUE(storage.CreateRecordStream(header, stream.put()));
            ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->Save(stream.get(), TRUE));
            auto item = std::make_unique<CRecordItem>(header);
            item->SetData(stream.get());
            records.Add(std::move(item));
        }
        CDocumentPersistence layout;
        layout.Selection = 1; // the diagnostics tab shows at open
        ASSERT_TRUE(storage.Save(path.c_str(), records, NineSections(), layout, 1, nullptr));
    }

    bool Open() {
        ::SetEnvironmentVariableA("KV_MAPI_LOG", mapiLog.c_str());
        if (!program.Start("\"" + path + "\""))
            return false;
        main = program.WaitForMainWindow(kStartMs);
        if (!main)
            return false;
        HWND grid = nullptr;
        // The tab below is chosen once the grid exists.
        WaitFor([&] {
            grid = DescendantOfClass(main, "KvAxWin", kGridId);
            return grid != nullptr;
        });
        if (!grid)
            return false;
        HWND inner = ::GetWindow(grid, GW_CHILD);
        gridControl = inner ? inner : grid;
        // The commands go to the selected tab's page: the diagnostics tab,
        // the page's tab control being an ancestor of the grid.
        HWND tab = ::GetParent(grid);
        char name[64] = {};
        while (tab &&
               !(::GetClassNameA(tab, name, sizeof name) && lstrcmpiA(name, WC_TABCONTROLA) == 0))
            tab = ::GetParent(tab);
        if (!tab)
            return false;
        ::SendMessageA(tab, TCM_SETCURSEL, 1, 0);
        return ::SendMessageA(tab, TCM_GETCURSEL, 0, 0) == 1;
    }

    std::unique_ptr<KeySnapshot> settings;
    KelvarinProcess program;
    std::string folder, path, mapiLog;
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
