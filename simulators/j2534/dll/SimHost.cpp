/*
 * Connects the simulated device to its Windows process. Loading a scenario finds the path, reads
 * the file, expands its includes, parses the text and gives the result to the device; a failure on
 * the way becomes the device's last error. Codes cleared in a session go into an environment
 * variable tagged with the scenario's hash, and the next load of the same text reads them back.
 * Each Call brackets one entry point: construction takes the start time, faulted() applies a
 * scripted fault, and done() writes the log line. The log path is shared between threads and
 * guarded by m_logMutex.
 */
#include "SimHost.h"

#include "../core/CallLogFormat.h"

#include <windows.h>

#include "kvcom/UniqueHandle.h"

#include <cstdio>
#include <functional>
#include <new>
#include <vector>

namespace j2534sim {

namespace {

constexpr uint32_t kCxxExceptionCode = 0xE06D7363;
constexpr ULONG_PTR kCxxExceptionMagic = 0x19930520;

// Looks the module up by the address of this very function, which yields the DLL and not the host
// program. The reference count is left alone, so the lookup does not keep the DLL loaded.
std::wstring moduleFolder() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleFolder), &self);
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring s(path, n);
    size_t slash = s.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : s.substr(0, slash);
}

std::optional<std::string> readFile(const std::wstring& path) {
    const kvcom::unique_handle f(CreateFileW(path.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        return std::nullopt;
    std::string text;
    char buf[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which ends the loop. An empty file
    // thus gives an empty string, not nullopt.
    while (ReadFile(f.get(), buf, sizeof buf, &got, nullptr) && got > 0) {
        text.append(buf, got);
        if (text.size() > (1u << 20))
            return std::nullopt; // no scenario is that large
    }
    return text;
}

std::string narrow(const std::wstring& w) {
    // The first call just measures. The length is passed explicitly, so no terminator is counted
    // and n is the exact size of the result.
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

} // namespace

// Built on first use, not while the DLL loads, so the environment and registry reads of the
// constructor stay out of DllMain.
SimHost& SimHost::instance() {
    static SimHost host;
    return host;
}

SimHost::SimHost()
#ifdef KV_J2534_API_0202
    : m_device(false)
#else
    : m_device(true)
#endif
{
    // Read already here so that calls made before any scenario is loaded can be logged.
    m_logPath = configured(kCallLogEnv, kCallLogValue);
    m_device.onCodesCleared = [this](const std::vector<uint32_t>& ecus) {
        if (!m_keepCleared)
            return;
        // Kept in the process environment, which outlives this DLL, so that
        // a reloaded simulator plays the same vehicle with its codes cleared.
        std::wstring v(m_identity.begin(), m_identity.end());
        // The value is the identity, a colon, then each address in hex followed by a comma:
        // "1a2b:7E8,7E9,". It replaces the earlier value, so the list passed in has to be
        // complete.
        v += L':';
        for (uint32_t a : ecus) {
            wchar_t buf[16];
            swprintf(buf, 16, L"%X,", static_cast<unsigned>(a));
            v += buf;
        }
        SetEnvironmentVariableW(kClearedEnv, v.c_str());
    };
}

std::vector<uint32_t> SimHost::clearedFor(const std::string& identity) const {
    wchar_t buf[512];
    DWORD n = GetEnvironmentVariableW(kClearedEnv, buf, 512);
    std::vector<uint32_t> out;
    // Zero means unset or empty; 512 or more is the size needed when the value does not fit. Both
    // count as nothing cleared.
    if (n == 0 || n >= 512)
        return out;
    std::string v(buf, buf + n);
    // A starts-with test. The colon keeps identity "1a2" from matching a value stored for "1a2b".
    if (v.rfind(identity + ":", 0) != 0)
        return out;
    size_t pos = identity.size() + 1;
    while (pos < v.size()) {
        // In "1a2b:7E8,7E9," pos starts at 5, the comma is at 8 and the entry is 7E8; pos then
        // moves to 9. An entry with no comma after it is dropped.
        size_t comma = v.find(',', pos);
        if (comma == std::string::npos)
            break;
        if (auto a = parseHex(v.substr(pos, comma - pos)))
            out.push_back(*a);
        pos = comma + 1;
    }
    return out;
}

std::wstring SimHost::configured(const wchar_t* env, const wchar_t* value) const {
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(env, buf, 1024);
    // A variable that is empty or too long for the buffer falls through to the registry.
    if (n > 0 && n < 1024)
        return std::wstring(buf, n);
    // RegGetValueW counts in bytes, not characters. It also guarantees the terminator, so buf can
    // be returned as it is.
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSettingsKey, value, RRF_RT_REG_SZ, nullptr, buf, &size) ==
        ERROR_SUCCESS)
        return buf;
    return {};
}

long SimHost::loadScenario() {
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_logPath = configured(kCallLogEnv, kCallLogValue);
    }
    std::wstring path = configured(kScenarioEnv, kScenarioValue);
    if (path.empty())
        path = moduleFolder() + L"\\scenarios\\typical-can.txt";
    std::optional<std::string> text = readFile(path);
    if (!text)
        return m_device.fail(ERR_FAILED, "Cannot read scenario " + narrow(path));
    size_t slash = path.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::string why;
    std::optional<std::string> full = expandIncludes(
        *text,
        [&folder](const std::string& name) {
            std::wstring wide(name.begin(), name.end());
            // A leading slash or a colon in second place marks an absolute path. Other names are
            // relative to the scenario's folder: "common.txt" included from D:\cars\a.txt is read
            // as D:\cars\common.txt.
            bool absolute = !wide.empty() && (wide[0] == L'/' || wide[0] == L'\\' ||
                                              (wide.size() > 1 && wide[1] == L':'));
            return readFile(absolute ? wide : folder + L"\\" + wide);
        },
        why);
    if (!full)
        return m_device.fail(ERR_FAILED, "Scenario: " + why + " (" + narrow(path) + ")");
    ParseResult r = parseScenario(*full);
    if (!r.scenario)
        return m_device.fail(ERR_FAILED, "Scenario " + r.error + " (" + narrow(path) + ")");
    // The scenario's identity is its text: the same text keeps the vehicle,
    // and codes cleared by an earlier load of this DLL stay cleared.
    char identity[32];
    // Hashes the text after expansion, so a change in an included file also makes a different
    // vehicle.
    std::snprintf(identity, sizeof identity, "%zx", std::hash<std::string>{}(*full));
    // Reached after a successful parse alone; a failed load leaves the previous identity and
    // scenario in place.
    m_identity = identity;
    m_keepCleared = r.scenario->keepClearedCodes;
    m_device.setScenario(*r.scenario, identity,
                         m_keepCleared ? clearedFor(identity) : std::vector<uint32_t>{});
    return STATUS_NOERROR;
}

void SimHost::log(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (m_logPath.empty())
        return;
    // Append access puts each write at the end of the file. Opening it anew for each line lets
    // others read, move or delete the log between calls.
    const kvcom::unique_handle f(CreateFileW(m_logPath.c_str(), FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A log that cannot be opened loses the line but does not change the result of the call.
    if (!f)
        return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(f.get(), text.data(), DWORD(text.size()), &written, nullptr);
}

Call::Call(const char* function, std::string args)
    : m_function(function), m_args(std::move(args)), m_start(SimHost::instance().now()) {}

bool Call::faulted(long& status) {
    SimHost& host = SimHost::instance();
    std::optional<CallFault> f = host.device().takeCallFault(m_function);
    if (!f)
        return false;
    // Going through fail() makes the scripted text available to PassThruGetLastError.
    if (f->kind == CallFaultKind::Status) {
        status = host.device().fail(f->status, f->text);
        return true;
    }
    if (f->kind == CallFaultKind::OutOfMemory)
        throw std::bad_alloc(); // as an allocation inside the call would
    uint32_t code =
        f->kind == CallFaultKind::AccessViolation ? EXCEPTION_ACCESS_VIOLATION : f->exceptionCode;
    // Logged before raising, because the exception leaves the entry point and done() is not
    // reached.
    host.log(calllog::raiseLine(host.now(), m_function, m_args, code));
    if (f->kind == CallFaultKind::AccessViolation) {
        // A real write to an unmapped page, as a faulty driver would do.
        volatile uintptr_t address = 0x10;
        *reinterpret_cast<volatile int*>(address) = 0;
    }
    if (code == kCxxExceptionCode) {
        // The shape of a C++ exception thrown by a DLL of another compiler:
        // its magic number, and no object or type that a handler could use.
        const ULONG_PTR args[3] = {kCxxExceptionMagic, 0, 0};
        RaiseException(code, EXCEPTION_NONCONTINUABLE, 3, args);
    } else {
        // Raised without the noncontinuable flag, so a handler may resume execution after this
        // line.
        RaiseException(code, 0, 0, nullptr);
    }
    status = ERR_FAILED; // reached only if a handler continued execution
    return true;
}

long Call::done(long status, const std::string& outputs) {
    SimHost& host = SimHost::instance();
    host.log(calllog::line(m_start, host.now(), m_function, m_args, status, outputs));
    return status;
}

} // namespace j2534sim
