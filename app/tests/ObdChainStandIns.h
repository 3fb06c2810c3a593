// Recording stand-ins of the generic OBD chain's three components (the OBD
// control, the OBD data server and the J2534 server), registered as this
// process's class objects for their CLSIDs while a case runs: the program's
// code creates them as it would the real ones and every call lands in one
// ordered log. Nothing is written to the registry.
#pragma once

#include "ObdChainRecording.h"

#include <map>
#include <string>
#include <vector>

namespace kvtest {

class ChainLog : public CallRecorder {
public:
    // A call is logged with its arguments, "Interface::Method(args)"; a
    // failure is scripted by the name before the parenthesis.
    HRESULT Record(const char* call, HRESULT usual) override;
    void Fail(const std::string& name, HRESULT hr) { m_failures[name] = hr; }
    bool Fails(const std::string& name) const { return m_failures.count(name) != 0; }
    std::vector<std::string> calls;

    // What the stand-ins answer when asked.
    std::string vin = "1FTEW1E50JFA12345";
    long protocol = 6, ecuIdType = 1, baudRate = 500000;
    bool fastInit = false;
    std::string deviceName, deviceMaker;
    std::string firmware = "09.09", dll = "07.10", api = "04.04";
    std::vector<std::string> applicationLog;

private:
    std::map<std::string, HRESULT> m_failures;
};

// While it lives, CoCreateInstance of the three CLSIDs (and the control's
// ProgID) gives stand-ins that record into log.
class ChainStandIns {
public:
    explicit ChainStandIns(ChainLog& log);
    ~ChainStandIns();
    ChainStandIns(const ChainStandIns&) = delete;
    ChainStandIns& operator=(const ChainStandIns&) = delete;
    bool Registered() const { return m_registered; }
    // Stand-ins still alive (released to zero ones are gone).
    static int Alive();
    // Fires an event of the control to the sink advised for its events, with
    // a VARIANT_BOOL argument when given; false without an advised sink.
    static bool FireControlEvent(DISPID id, const VARIANT_BOOL* flag = nullptr);

private:
    std::vector<DWORD> m_cookies;
    std::vector<IUnknown*> m_factories;
    bool m_registered = false;
};

} // namespace kvtest
