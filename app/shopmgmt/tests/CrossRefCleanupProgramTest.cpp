// Kelvarin.exe under Xvfb with the Ashgrove integration active: the start-up
// clean-up of "AG_Crossref.bin" as the program runs it. A first start only
// records its values; a due clean-up runs dialog 344 (its texts seen through
// a window-procedure hook, since the dialog ends by itself), drops the old
// entries and leaves the other partner's file alone. The files are made and
// read back with the raw storage calls, not with the program's store.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/DialogTemplate.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";
constexpr char kAshgroveClsidKey[] = "CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";
constexpr UINT kAshgroveROList = 32860;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kCrossRefKey = kProduct + "\\AG_Plenmoor\\CrossRefFile";
const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
const std::string kTrailer = "Kelvarin RO Cross Reference Header";
const char kLastTime[] = "CrossRef LastCleanUpTime";
const char kFrequency[] = "CrossRef CleanupFrequency";
const char kPeriod[] = "CrossRef Cleanup Period";
const char kCaption[] = "Cross Reference File Cleanup ";
const char kRunning[] =
    "Diagnostic file maintenance is in progresss.\\n\\nPress Cancel to stop the operation.";
const char kDone[] = "Diagnostic file maintenance is complete.\\n\\nPress OK to continue.";

DATE Now() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    DATE date = 0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

// The stored form of the clean-up time: the user's locale.
std::string LocaleText(DATE date) {
    BSTR text = nullptr;
    if (FAILED(::VarBstrFromDate(date, LOCALE_USER_DEFAULT, 0, &text)))
        return std::string();
    char narrow[128] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
    ::SysFreeString(text);
    return narrow;
}

std::optional<DATE> ParseLocaleText(const std::string& text) {
    wchar_t wide[128] = {};
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, 128);
    DATE date = 0;
    if (text.empty() || FAILED(::VarDateFromStr(wide, LOCALE_USER_DEFAULT, 0, &date)))
        return std::nullopt;
    return date;
}

// The documents' form of an entry's time: day first.
std::string EntryTime(DATE date) {
    SYSTEMTIME t{};
    ::VariantTimeToSystemTime(date, &t);
    char text[64] = {};
    std::snprintf(text, sizeof(text), "%02d/%02d/%d  %02d:%02d", t.wDay, t.wMonth, t.wYear, t.wHour,
                  t.wMinute);
    return text;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Entry {
    long number;
    std::string time;
};

// A cross-reference file as a workstation leaves it: the "ROBrowser" stream
// of a compound file, then the trailer unless told otherwise.
void WriteCrossRef(const std::string& path, const std::vector<Entry>& entries, bool trailer) {
    std::string xml = "<Kelvarin Type=\"ROBrowser\"><CrossRefRepairOrders>";
    for (const Entry& e : entries)
        xml += "<RepairOrder RONumber=\"" + std::to_string(e.number) + "\"><FilePath>C:\\RO" +
               std::to_string(e.number) +
               ".evn</FilePath><RepairTopic></RepairTopic><TSBTopic></TSBTopic>"
               "<MaintenanceTopic></MaintenanceTopic><LastUpdateTime>" +
               e.time + "</LastUpdateTime></RepairOrder>";
    xml += "</CrossRefRepairOrders></Kelvarin>";
    wchar_t wide[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    {
        kvcom::com_ptr<IStorage> file;
        constexpr DWORD kNew = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        ASSERT_EQ(::StgCreateDocfile(wide, kNew, 0, file.put()), S_OK);
        kvcom::com_ptr<IStream> stream;
        ASSERT_EQ(file->CreateStream(L"ROBrowser", kNew, 0, 0, stream.put()), S_OK);
        ULONG written = 0;
        ASSERT_EQ(stream->Write(xml.data(), static_cast<ULONG>(xml.size()), &written), S_OK);
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    if (trailer) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << kTrailer;
    }
}

// The stream's text as the file holds it; nothing when it cannot be read.
std::optional<std::string> StreamText(const std::string& path) {
    wchar_t wide[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    kvcom::com_ptr<IStorage> file;
    if (FAILED(::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                file.put())))
        return std::nullopt;
    kvcom::com_ptr<IStream> stream;
    if (FAILED(file->OpenStream(L"ROBrowser", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                stream.put())))
        return std::nullopt;
    std::string text;
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &got)) && got)
        text.append(buffer, got);
    return text;
}

// The RO numbers of the stream's entries, in file order.
std::vector<long> Numbers(const std::string& xml) {
    std::vector<long> numbers;
    const std::string attr = "RONumber=\"";
    for (size_t at = xml.find(attr); at != std::string::npos; at = xml.find(attr, at + 1))
        numbers.push_back(std::stol(xml.substr(at + attr.size())));
    return numbers;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The dialog probe of DialogTextProbe.cpp, set on the desktop for one case.
class DialogProbe {
public:
    explicit DialogProbe(const std::string& log) : m_log(log) {
        std::remove(m_log.c_str());
        ::SetEnvironmentVariableA("KV_DIALOG_PROBE_LOG", WindowsPath(m_log).c_str());
        ::SetEnvironmentVariableA("KV_DIALOG_PROBE_OWNER",
                                  std::to_string(::GetCurrentProcessId()).c_str());
        m_module = ::LoadLibraryA(WindowsPath(DIALOG_PROBE_PATH).c_str());
        using Install = BOOL (*)(HMODULE);
        auto install = m_module ? reinterpret_cast<Install>(reinterpret_cast<void*>(
                                      ::GetProcAddress(m_module, "InstallDialogProbe")))
                                : nullptr;
        m_installed = install && install(m_module);
    }
    ~DialogProbe() {
        if (m_module) {
            using Remove = void (*)();
            if (auto remove = reinterpret_cast<Remove>(
                    reinterpret_cast<void*>(::GetProcAddress(m_module, "RemoveDialogProbe"))))
                remove();
            ::FreeLibrary(m_module);
        }
        ::SetEnvironmentVariableA("KV_DIALOG_PROBE_LOG", nullptr);
        ::SetEnvironmentVariableA("KV_DIALOG_PROBE_OWNER", nullptr);
    }
    DialogProbe(const DialogProbe&) = delete;
    DialogProbe& operator=(const DialogProbe&) = delete;
    bool Installed() const { return m_installed; }
    std::vector<std::string> Seen() const { return Lines(ReadAll(m_log)); }

private:
    std::string m_log;
    HMODULE m_module = nullptr;
    bool m_installed = false;
};

enum class Stored { Nothing, Due, NotYetDue };
enum class File { None, WithTrailer, WithoutTrailer };

struct CleanupCase {
    const char* name;
    Stored last;
    int frequency; // stored value; -2 for none
    int period;    // stored value; -2 for none
    File file;
    std::vector<long> kept; // the file's RO numbers after start-up
};

void PrintTo(const CleanupCase& c, std::ostream* os) {
    *os << c.name;
}

// The file's entries: 1001 is 41 days old, 1002 39, 1005 12; 1003 has no
// time and 1004 one that does not parse: neither is ever dropped.
std::vector<Entry> FileEntries(DATE now) {
    return {{1001, EntryTime(now - 41)},
            {1002, EntryTime(now - 39)},
            {1003, ""},
            {1004, "sometime"},
            {1005, EntryTime(now - 12)}};
}

class CrossRefCleanupProgram : public ::testing::TestWithParam<CleanupCase> {
protected:
    void SetUp() override {
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(ASHGROVE_STANDIN_PATH);
        ASSERT_TRUE(m_server->Registered());
        m_class = std::make_unique<kvtest::KeySnapshot>(std::string("HKEY_CLASSES_ROOT\\") +
                                                        kAshgroveClsidKey);
        m_product = std::make_unique<kvtest::KeySnapshot>(kProduct);
        m_history =
            std::make_unique<kvtest::KeySnapshot>(std::string("HKEY_CURRENT_USER\\") + kHistoryKey);
        m_scenario = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        const std::string key = std::string(kAshgroveClsidKey) + "\\InprocServer32";
        SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, WindowsPath(ASHGROVE_STANDIN_PATH));
        SetString(HKEY_CLASSES_ROOT, key.c_str(), "ThreadingModel", "Apartment");
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 0);
        kvtest::DeleteTree(kCrossRefKey);

        folder = TestFolder() + "crossref_cleanup\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* name : {"AG_Crossref.bin", "Corvel_Crossref.bin", "scenario.txt"})
            ::DeleteFileA((folder + name).c_str());
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", folder.substr(0, folder.size() - 1));
        std::ofstream(folder + "scenario.txt", std::ios::binary) << "technician 7 3 Pat|Miller\n";
        kvtest::WriteString(kScenarioKey, "Scenario", folder + "scenario.txt");
        kvtest::DeleteRawValue(kScenarioKey, "Log");
    }
    void TearDown() override {
        program.Kill();
        m_scenario.reset();
        m_history.reset();
        m_product.reset();
        m_class.reset();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        m_server.reset();
    }
    static std::string Value(const char* name) {
        const kvtest::RawValue v = kvtest::ReadRaw(kCrossRefKey, name);
        if (!v.present)
            return "(none)";
        return v.type == REG_DWORD ? std::to_string(static_cast<int>(v.AsDword())) : v.AsString();
    }

    KelvarinProcess program;
    std::string folder;
    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::unique_ptr<kvtest::KeySnapshot> m_class, m_product, m_history, m_scenario;
};

TEST(CrossRefCleanupTemplate, Dialog344IsTheSmallCaptionedDialogOfTheParts) {
    const std::string exe = KelvarinPath();
    const std::wstring wide(exe.begin(), exe.end());
    const auto facts = kvtest::ReadDialogTemplate(wide, 344);
    ASSERT_TRUE(facts.found);
    EXPECT_EQ(facts.cx, 247);
    EXPECT_EQ(facts.cy, 60);
    EXPECT_EQ(facts.caption, L"Cross Reference File Cleanup ");
    EXPECT_EQ(facts.pointSize, 8);
    EXPECT_EQ(facts.face, L"MS Sans Serif");
}

TEST_P(CrossRefCleanupProgram, StartUp) {
    const CleanupCase& c = GetParam();
    const DATE now = Now();
    std::string lastBefore;
    if (c.last != Stored::Nothing) {
        // Eight days ago is past the frequency (7, or 3 when stored); six
        // days and 23 hours ago is not.
        lastBefore = LocaleText(c.last == Stored::Due ? now - 8 : now - 7 + 1.0 / 24);
        kvtest::WriteString(kCrossRefKey, kLastTime, lastBefore);
    }
    if (c.frequency != -2)
        kvtest::WriteDword(kCrossRefKey, kFrequency, static_cast<DWORD>(c.frequency));
    if (c.period != -2)
        kvtest::WriteDword(kCrossRefKey, kPeriod, static_cast<DWORD>(c.period));
    const std::string ours = folder + "AG_Crossref.bin";
    const std::string corvel = folder + "Corvel_Crossref.bin";
    if (c.file != File::None)
        WriteCrossRef(ours, FileEntries(now), c.file == File::WithTrailer);
    WriteCrossRef(corvel, FileEntries(now), true);
    const std::string oursBefore = ReadAll(ours), corvelBefore = ReadAll(corvel);
    const bool due = c.last == Stored::Due;

    DialogProbe probe(folder + "dialog-probe.log");
    ASSERT_TRUE(probe.Installed());
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(HasToolbarButton(main, kAshgroveROList))
        << "the Ashgrove integration is not active";
    // No message box (a busy file, a folder question) on the way.
    if (HWND box = program.WaitForMessageBox(500))
        ADD_FAILURE() << "message box: " << DialogText(box);

    const std::string dialog = std::string(kCaption) + "|";
    const std::vector<std::string> expected = {
        dialog + "text 1162 " + kRunning,
        dialog + "text 2 Cancel",
        dialog + "enable 2 0",
        dialog + "shown",
        dialog + "text 1162 " + kDone,
        dialog + "text 2 OK",
        dialog + "enable 2 1",
        dialog + "destroyed",
    };
    std::vector<std::string> seen;
    std::string centre;
    for (const std::string& line : probe.Seen()) {
        if (line.rfind(dialog + "centre ", 0) == 0)
            centre = line.substr(dialog.size() + 7);
        else if (line.rfind(dialog, 0) == 0)
            seen.push_back(line);
    }
    if (due) {
        // Shown where it stays: the middle of the work area (the main
        // window is not up yet).
        RECT area{};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(centre.c_str(), "%d %d", &x, &y), 2) << centre;
        EXPECT_NEAR(x, (area.left + area.right) / 2, 2);
        EXPECT_NEAR(y, (area.top + area.bottom) / 2, 2);
    }
    if (due)
        EXPECT_EQ(seen, expected);
    else
        EXPECT_TRUE(seen.empty()) << "a dialog ran: " << seen.front();

    EXPECT_EQ(Value(kFrequency),
              c.frequency == -2 || c.frequency == -1 ? "7" : std::to_string(c.frequency));
    const std::optional<DATE> last = ParseLocaleText(Value(kLastTime));
    ASSERT_TRUE(last.has_value()) << Value(kLastTime);
    if (c.last == Stored::NotYetDue) {
        EXPECT_EQ(Value(kLastTime), lastBefore);
    } else {
        // This start's time: recorded at a first start, stored after a run.
        EXPECT_GE(*last, now - 1.0 / 24 / 60);
        EXPECT_LE(*last, Now() + 1.0 / 24 / 60);
    }
    EXPECT_EQ(ReadAll(corvel), corvelBefore) << "the other partner's file was touched";
    if (!due) {
        EXPECT_EQ(Value(kPeriod), c.period == -2 ? "(none)" : std::to_string(c.period));
        EXPECT_EQ(ReadAll(ours), oursBefore);
        EXPECT_EQ(Exists(ours), c.file != File::None);
        return;
    }
    EXPECT_EQ(Value(kPeriod), c.period < 0 ? "40" : std::to_string(c.period));
    const std::string after = ReadAll(ours);
    ASSERT_GT(after.size(), kTrailer.size());
    EXPECT_EQ(after.substr(after.size() - kTrailer.size()), kTrailer);
    EXPECT_EQ(after.substr(0, after.size() - kTrailer.size()).find(kTrailer), std::string::npos)
        << "a second trailer";
    const std::optional<std::string> xml = StreamText(ours);
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(Numbers(*xml), c.kept) << *xml;
    if (c.kept.empty()) {
        EXPECT_EQ(xml->find("RepairOrder"), std::string::npos) << *xml;
    }
    EXPECT_FALSE(Exists(ours + ".lock"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrossRefCleanupProgram,
    ::testing::Values(
        CleanupCase{"first_start_without_values", Stored::Nothing, -2, -2, File::WithTrailer, {}},
        CleanupCase{"not_yet_due", Stored::NotYetDue, 7, -2, File::WithTrailer, {}},
        CleanupCase{
            "due_with_defaults", Stored::Due, -2, -2, File::WithTrailer, {1002, 1003, 1004, 1005}},
        CleanupCase{"due_period_minus_one",
                    Stored::Due,
                    3,
                    -1,
                    File::WithTrailer,
                    {1002, 1003, 1004, 1005}},
        CleanupCase{"due_period_ten", Stored::Due, -1, 10, File::WithTrailer, {1003, 1004}},
        CleanupCase{"due_without_file", Stored::Due, 7, 40, File::None, {}},
        CleanupCase{"due_file_without_trailer",
                    Stored::Due,
                    7,
                    40,
                    File::WithoutTrailer,
                    {1001, 1002, 1003, 1004, 1005}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class CrossRefCleanupBusyProgram : public CrossRefCleanupProgram {};

// Another workstation reads the file (others may not write) through a due
// start-up: the run says the file is busy, leaves its bytes, still closes
// its dialog, and the clean-up stays due.
TEST_F(CrossRefCleanupBusyProgram, AHeldFileIsReportedBusyKeptAndLeftDue) {
    const DATE now = Now();
    const std::string lastBefore = LocaleText(now - 8);
    kvtest::WriteString(kCrossRefKey, kLastTime, lastBefore);
    const std::string ours = folder + "AG_Crossref.bin";
    WriteCrossRef(ours, FileEntries(now), true);
    const std::string before = ReadAll(ours);
    HANDLE held = ::CreateFileA(ours.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{held};

    DialogProbe probe(folder + "dialog-probe.log");
    ASSERT_TRUE(probe.Installed());
    ASSERT_TRUE(program.Start());
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND w : program.TopLevelWindows()) {
                char name[16] = {};
                ::GetClassNameA(w, name, sizeof(name));
                if (std::string(name) == "#32770" && ::IsWindowVisible(w) &&
                    WindowText(w) != kCaption)
                    box = w;
            }
            return box != nullptr;
        },
        kStartMs));
    EXPECT_EQ(DialogText(box), "The Plenmoor Pro 'Shop Management document database' is busy. "
                               "Please wait a minute and try again");
    CloseMessageBox(box);
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);

    std::vector<std::string> seen;
    for (const std::string& line : probe.Seen())
        if (line.rfind(std::string(kCaption) + "|", 0) == 0)
            seen.push_back(line);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::string(kCaption) + "|destroyed");
    EXPECT_EQ(ReadAll(ours), before);
    EXPECT_EQ(Value(kLastTime), lastBefore) << "a failed clean-up was counted as done";
}

} // namespace
