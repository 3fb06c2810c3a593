// Test access to the simulator DLL through its exports only: LoadLibrary by
// path, GetProcAddress of each PassThru entry point, and helpers to build
// messages, choose the scenario and read the call log.
#pragma once

#include "j2534/J2534.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace simtest {

std::wstring winPath(const std::string& unixPath);
std::string scenarioPath(const std::string& name); // a shipped scenario file
// Writes a scenario text into the test folder and returns its path.
std::string writeScenario(const std::string& name, const std::string& text);
std::string tempPath(const std::string& name);

struct PassThruApi {
    HMODULE module = nullptr;
    PTOPEN Open = nullptr;
    PTCLOSE Close = nullptr;
    PTCONNECT Connect = nullptr;
    PTCONNECT0202 Connect0202 = nullptr;
    PTDISCONNECT Disconnect = nullptr;
    PTREADMSGS ReadMsgs = nullptr;
    PTWRITEMSGS WriteMsgs = nullptr;
    PTSTARTPERIODICMSG StartPeriodicMsg = nullptr;
    PTSTOPPERIODICMSG StopPeriodicMsg = nullptr;
    PTSTARTMSGFILTER StartMsgFilter = nullptr;
    PTSTOPMSGFILTER StopMsgFilter = nullptr;
    PTSETPROGRAMMINGVOLTAGE SetProgrammingVoltage = nullptr;
    PTREADVERSION ReadVersion = nullptr;
    PTREADVERSION0202 ReadVersion0202 = nullptr;
    PTGETLASTERROR GetLastError = nullptr;
    PTIOCTL Ioctl = nullptr;

    bool load(const std::string& dllPath, bool api0202);
    void unload();
};

PASSTHRU_MSG makeMsg(unsigned long protocol, unsigned long txFlags, std::vector<uint8_t> data);
std::vector<uint8_t> dataOf(const PASSTHRU_MSG& m);
std::string hex(const std::vector<uint8_t>& b);

// A loaded DLL with a scenario and a fresh call log; opened device (04.04).
class Session {
public:
    Session(const std::string& scenarioFile, const std::string& testName, bool api0202 = false);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PassThruApi api;
    unsigned long device = 0;
    long openStatus = -1;

    // ISO 15765 channel with the eight flow-control filters 7E8..7EF.
    unsigned long connectIso15765(unsigned long baud = 500000, bool filters = true);
    // Write one message (500 ms timeout): the status.
    long write(unsigned long channel, const PASSTHRU_MSG& m);
    // Reads one message at a time until no message came for quietMs.
    std::vector<PASSTHRU_MSG> readUntilQuiet(unsigned long channel, unsigned long quietMs = 300);
    std::string lastError();
    std::vector<std::string> logLines() const;

private:
    std::string m_logPath;
};

// The call log's function names in order, e.g. {"PassThruOpen", ...}.
std::vector<std::string> functionsOf(const std::vector<std::string>& lines);

} // namespace simtest
