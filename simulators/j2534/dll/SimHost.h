// The Windows side of the simulator DLL: where the scenario and the call
// log are configured (environment first, then the registry), reading the
// scenario file, writing call-log lines, and raising the scripted SEH
// exceptions. One instance per loaded DLL.
#pragma once

#include "../core/Device.h"

#include <mutex>
#include <optional>
#include <string>

namespace j2534sim {

// Registry key and values the configuration program edits.
inline constexpr wchar_t kSettingsKey[] = L"Software\\Kelvarin\\J2534 Simulator";
inline constexpr wchar_t kScenarioValue[] = L"Scenario";
inline constexpr wchar_t kCallLogValue[] = L"CallLog";
inline constexpr wchar_t kScenarioEnv[] = L"KV_J2534_SCENARIO";
inline constexpr wchar_t kCallLogEnv[] = L"KV_J2534_LOG";
// Set by the simulator itself: the ECUs whose codes a session cleared.
inline constexpr wchar_t kClearedEnv[] = L"KV_J2534_CLEARED";

class SimHost {
public:
    static SimHost& instance();

    Device& device() { return m_device; }
    uint64_t now() const { return m_device.nowUs(); }

    // Finds the configured scenario, parses it and hands it to the device.
    // STATUS_NOERROR, or ERR_FAILED with the reason as the last error.
    long loadScenario();
    void log(const std::string& line);

private:
    SimHost();
    std::wstring configured(const wchar_t* env, const wchar_t* value) const;
    std::vector<uint32_t> clearedFor(const std::string& identity) const;

    Device m_device;
    std::mutex m_logMutex;
    std::wstring m_logPath;
    std::string m_identity;
    bool m_keepCleared = false;
};

// One logged PassThru call: arguments are formatted when it starts, the
// result and outputs when it ends. A scripted fault for the function is
// applied by faulted(): a status to return, or an exception raised there.
class Call {
public:
    Call(const char* function, std::string args);
    bool faulted(long& status);
    long done(long status, const std::string& outputs = {});

private:
    const char* m_function;
    std::string m_args;
    uint64_t m_start;
};

} // namespace j2534sim
