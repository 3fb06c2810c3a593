/*
 * Gives each test its own driver log, a stored account and a server path in the registry, and
 * undoes them afterwards. The driver and the server are steered through small files in the slot
 * folder: lines in control set up the driver, a word in request asks for a stop or start, and
 * state is polled until it agrees. SetUp has to run first, because it truncates control and writes
 * the log line that later settings are appended to.
 */
#include "CorvelPeer.h"

#include "corvel/Corvel.h"

#include "kvtesting/TestSupport.h"

#include <fstream>
#include <sstream>

namespace kvcorveltest {

namespace {
constexpr char kServerKey[] = "software\\corvel\\tallis";

// Wine maps the Unix root to drive Z: by default, so /tmp/slot becomes Z:\tmp\slot.
std::string ToWindows(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

void WriteText(const std::string& path, const std::string& text, bool append = false) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
}
} // namespace

std::string ReadText(const std::string& path) {
    // A file that can't be opened gives an empty text rather than an error; SetUp relies on this
    // to notice a missing serverpath.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CorvelPeer::UnixSlotDir() {
    const char* dir = getenv("KV_CORVEL_DIR");
    return dir ? dir : "";
}

std::string CorvelPeer::SlotDir() {
    return ToWindows(UnixSlotDir());
}

std::string CorvelPeer::ServerPath() {
    return ReadText(SlotDir() + "\\serverpath");
}

void CorvelPeer::SetUp() {
    // Checks the Unix form because SlotDir() puts "Z:" in front and so is never empty.
    ASSERT_FALSE(UnixSlotDir().empty()) << "run under the build's Wine wrapper";
    ASSERT_FALSE(ServerPath().empty()) << "the Corvel server fixture has not run";
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterized test has a slash in its name, which would read as a folder:
    // "Test/server_stopped" becomes "Test_server_stopped".
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string unixLog = UnixSlotDir() + "/driver-" + name + ".log";
    m_log = ToWindows(unixLog);
    ::DeleteFileA(m_log.c_str());
    // The driver is given the Unix form of the path, while m_log keeps the Windows form of the
    // same file for reading.
    WriteText(SlotDir() + "\\control", "log " + unixLog + "\n");
    StoreCredential("reporter", "pa;ss");
    SetServerPath(ServerPath());
}

void CorvelPeer::TearDown() {
    WriteText(SlotDir() + "\\control", "");
    // StopServer() doesn't set this flag. A test that stops the server sets it itself, or the next
    // test finds the server down.
    if (m_stopped) {
        EXPECT_TRUE(StartServer());
    }
    ::CredDeleteA(CCorvelConnection::kCredentialTarget, CRED_TYPE_GENERIC, 0);
    RemoveServerKey();
}

void CorvelPeer::StoreCredential(const char* user, const std::string& secret) {
    CREDENTIALA cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = const_cast<char*>(CCorvelConnection::kCredentialTarget);
    cred.UserName = const_cast<char*>(user);
    // The size leaves out the terminating zero, so "pa;ss" is stored as 5 bytes.
    cred.CredentialBlobSize = static_cast<DWORD>(secret.size());
    cred.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    ASSERT_TRUE(::CredWriteA(&cred, 0)) << ::GetLastError();
}

void CorvelPeer::SetServerPath(const std::string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, "serverpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                     static_cast<DWORD>(path.size() + 1));
    ::RegCloseKey(key);
}

void CorvelPeer::RemoveServerPathValue() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        ::RegDeleteValueA(key, "serverpath");
        ::RegCloseKey(key);
    }
}

void CorvelPeer::RemoveServerKey() {
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kServerKey);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kServerKey);
}

void CorvelPeer::RefuseExecution(int n, const std::string& state) {
    // Appended, so the log line from SetUp stays in the file.
    WriteText(SlotDir() + "\\control", "refuse " + std::to_string(n) + " " + state + "\n", true);
}

void CorvelPeer::SlowFetches(int ms) {
    WriteText(SlotDir() + "\\control", "fetch-delay " + std::to_string(ms) + "\n", true);
}

bool CorvelPeer::StopServer() {
    WriteText(SlotDir() + "\\request", "stop\n");
    return kvtest::PumpUntil(
        [] { return ReadText(SlotDir() + "\\state").rfind("stopped", 0) == 0; }, 30000);
}

bool CorvelPeer::StartServer() {
    WriteText(SlotDir() + "\\request", "start\n");
    return kvtest::PumpUntil(
        [] { return ReadText(SlotDir() + "\\state").rfind("running", 0) == 0; }, 30000);
}

std::vector<std::string> CorvelPeer::DriverLines(const std::string& start) const {
    // Read afresh at each call, so a count covers everything logged since SetUp deleted the file.
    std::istringstream lines(ReadText(m_log));
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace kvcorveltest
