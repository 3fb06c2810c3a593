// Opening a snapshot file in the real Kelvarin.exe: a new event file with the
// snapshot's year, make and model and one live-data record, whose saved data
// (the live-data double keeps the data-set calls it was filled with) shows
// the frames were imported; a snapshot whose definitions are missing says so,
// then that the file is not valid, and leaves no document.
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"
#include "SnapshotFixtures.h"

#include "documents/EvnXmlReader.h"

#include "ContractSim.h"
#include "KvLinkController.h"

#include <gtest/gtest.h>

#include <dlgs.h>

using namespace evntest;
using namespace snaptest;

namespace {

constexpr DWORD kStartMs = 60000;
constexpr UINT kFileSave = 57603;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\Settings";
constexpr char kParFolderValue[] = "Scan Tool Par Files Directory";
constexpr char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";

// The captions of the document windows, for a failure's message.
std::string DocumentTitles(HWND main) {
    std::string titles;
    for (HWND c : DocumentWindows(main))
        titles += "[" + WindowText(c) + "] ";
    return titles;
}

std::string Narrow(BSTR text) {
    if (!text)
        return {};
    int size = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(::SysStringLen(text)),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(::SysStringLen(text)), &out[0], size,
                          nullptr, nullptr);
    return out;
}

// The record data of a live-data double's record stream, loaded into another double.
std::string RecordData(const std::string& bytes) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    if (FAILED(::CoCreateInstance(CLSID_KelvarinLinkController, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IPersistStreamInit, persist.put_void())))
        return "no live-data double";
    kvcom::com_ptr<IStream> stream = MemoryStream(bytes);
    if (FAILED(persist->Load(stream.get())))
        return "the record does not load";
    kvcom::com_ptr<IContractScript> script;
    BSTR data = nullptr;
    if (FAILED(persist->QueryInterface(IID_IContractScript, script.put_void())) ||
        FAILED(script->get_Data(&data)))
        return "no record data";
    std::string text = Narrow(data);
    ::SysFreeString(data);
    return text;
}

class ProgramSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "snapshot\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        char previous[MAX_PATH] = {};
        DWORD size = sizeof(previous);
        hadPrevious = ::RegGetValueA(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue,
                                     RRF_RT_REG_SZ, nullptr, previous, &size) == ERROR_SUCCESS;
        previousFolder = previous;
        SetString(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue, folder);
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", folder.substr(0, folder.size() - 1));
    }
    void TearDown() override {
        program.Kill();
        if (hadPrevious)
            SetString(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue, previousFolder);
        else
            DeleteValue(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue);
    }
    std::string WriteSnapshot() {
        Snapshot s;
        s.first = -2;
        s.last = 2;
        s.frames = EmptyFrames(5);
        for (int e = 0; e < 5; ++e)
            s.frames[static_cast<size_t>(e)].bytes = {{2, 10 * e}};
        const std::string path = folder + "recorded.snp";
        WriteBytes(path, s.Bytes());
        return path;
    }
    KelvarinProcess program;
    std::string folder;
    bool hadPrevious = false;
    std::string previousFolder;
};

TEST_F(ProgramSnapshot, OpeningASnapshotMakesAnEventFileWithOneLiveDataRecord) {
    WriteBytes(folder + "1a.par",
               ParFile({ParLine("0", "B", "Vehicle_Speed", "0", "1", "%d", "0", "100", "km/h")}));
    const std::string snapshot = WriteSnapshot();
    ASSERT_TRUE(program.Start("\"" + snapshot + "\""));
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    std::string title;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND c : DocumentWindows(main))
            if (WindowText(c).find("EventFile") != std::string::npos)
                title = WindowText(c);
        return !title.empty();
    })) << "no new event file";
    EXPECT_EQ(DocumentWindows(main).size(), 1u) << DocumentTitles(main);
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr) << "a good snapshot says nothing";

    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
    ASSERT_NE(dialog, nullptr) << "the new file asks for a name";
    ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>("imported.evn"));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const std::string saved = folder + "imported.evn";
    CString message;
    ASSERT_TRUE(WaitUntil([&] { return CEventStorage::IsValidEvnFile(saved.c_str(), message); }));
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND c : DocumentWindows(main))
            if (WindowText(c).find("imported.evn") != std::string::npos)
                return true;
        return false;
    }));
    program.Kill();

    std::wstring streamName;
    {
        CEventStorage storage;
        ASSERT_TRUE(storage.Open(saved.c_str(), true));
        ASSERT_EQ(storage.GetRecordInfoCount(), 1);
        const CRecordItemInfo& header = *storage.GetRecordInfoAt(0);
        EXPECT_EQ(std::string(header.ProgID), "KvLinkController.KelvarinLinkController");
        EXPECT_EQ(header.RecordDataType, 0) << "a snapshot uploaded from a tester";
        const std::string name = static_cast<LPCSTR>(header.StreamName);
        streamName.assign(name.begin(), name.end());
        CROWInfoArray sections;
        kvcom::com_ptr<IStream> stream;
        ASSERT_TRUE(storage.OpenFileStream(evnfile::kROBrowser, stream.put()));
        CEvnXmlReader().LoadROBrowserXml(stream.get(), sections);
        bool vehicle = false;
        for (const auto& s : sections)
            if (s->Type == kROWVehicle && !vehicle) {
                vehicle = true;
                ASSERT_GE(s->GetItemCount(), 3);
                EXPECT_EQ(std::string(s->GetItemAt(0)->Description), "2004");
                EXPECT_EQ(std::string(s->GetItemAt(1)->Description), "Ford");
                // The model, then descriptor B, then descriptor A.
                EXPECT_EQ(std::string(s->GetItemAt(2)->Description), "F150 V 4WD");
            }
        EXPECT_TRUE(vehicle);
    }
    const std::string data = RecordData(RootStream(saved, streamName.c_str()));
    // Five frames around the trigger, 200 ms apart, and the speed of each.
    EXPECT_NE(data.find("IDataSet::put_TriggerSampleIndex 2\n"), std::string::npos) << data;
    EXPECT_NE(data.find("IDataSet::AddSnapshotSample 800 "), std::string::npos) << data;
    EXPECT_NE(data.find("IDataSet::AddSampleValue 4 0 40 \"km/h\"\n"), std::string::npos) << data;
    EXPECT_NE(data.find("IDataSet::Complete\n"), std::string::npos) << data;
}

TEST_F(ProgramSnapshot, ASnapshotWithoutItsParFileLeavesNoDocument) {
    const std::string snapshot = WriteSnapshot();
    ASSERT_TRUE(program.Start("\"" + snapshot + "\""));
    // The command line's file is opened while the program starts.
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "'Par File' 1a.par for this snapshot is not installed.  Contact "
                               "technical support for updated Par File(s).");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box),
              "Content of the selected file is not valid for use in this application.");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(program.WaitForMessageBox(1000), nullptr);
    EXPECT_TRUE(DocumentWindows(main).empty()) << "no half-made document: " << DocumentTitles(main);
}

} // namespace
