#include "PassThruApi.h"

#include <kvtesting/SlotFolder.h>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace simtest {

std::wstring winPath(const std::string& unixPath) {
    std::wstring w = L"Z:";
    for (char c : unixPath)
        w += c == '/' ? L'\\' : wchar_t(static_cast<unsigned char>(c));
    return w;
}

std::string scenarioPath(const std::string& name) {
    return std::string(KV_SCENARIO_DIR) + "/" + name;
}

std::string tempPath(const std::string& name) {
    return kvtest::SlotFolder(KV_TEST_TMP) + "/" + name;
}

std::string writeScenario(const std::string& name, const std::string& text) {
    std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << text; // a Unix path works under Wine (drive Z:)
    return path;
}

template <class F> static void bind(HMODULE m, F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

bool PassThruApi::load(const std::string& dllPath, bool api0202) {
    module = LoadLibraryW(winPath(dllPath).c_str());
    if (!module)
        return false;
    if (api0202) {
        bind(module, Connect0202, "PassThruConnect");
        bind(module, ReadVersion0202, "PassThruReadVersion");
    } else {
        bind(module, Open, "PassThruOpen");
        bind(module, Close, "PassThruClose");
        bind(module, Connect, "PassThruConnect");
        bind(module, ReadVersion, "PassThruReadVersion");
        bind(module, SetProgrammingVoltage, "PassThruSetProgrammingVoltage");
    }
    bind(module, Disconnect, "PassThruDisconnect");
    bind(module, ReadMsgs, "PassThruReadMsgs");
    bind(module, WriteMsgs, "PassThruWriteMsgs");
    bind(module, StartPeriodicMsg, "PassThruStartPeriodicMsg");
    bind(module, StopPeriodicMsg, "PassThruStopPeriodicMsg");
    bind(module, StartMsgFilter, "PassThruStartMsgFilter");
    bind(module, StopMsgFilter, "PassThruStopMsgFilter");
    bind(module, GetLastError, "PassThruGetLastError");
    bind(module, Ioctl, "PassThruIoctl");
    return Disconnect && ReadMsgs && WriteMsgs && StartMsgFilter && GetLastError && Ioctl &&
           (api0202 ? Connect0202 != nullptr : Open != nullptr);
}

void PassThruApi::unload() {
    if (module)
        FreeLibrary(module);
    module = nullptr;
}

PASSTHRU_MSG makeMsg(unsigned long protocol, unsigned long txFlags, std::vector<uint8_t> data) {
    PASSTHRU_MSG m = {};
    m.ProtocolID = protocol;
    m.TxFlags = txFlags;
    m.DataSize = static_cast<unsigned long>(data.size());
    std::copy(data.begin(), data.end(), m.Data);
    return m;
}

std::vector<uint8_t> dataOf(const PASSTHRU_MSG& m) {
    size_t n = m.DataSize < J2534_MAX_DATA_SIZE ? m.DataSize : J2534_MAX_DATA_SIZE;
    return std::vector<uint8_t>(m.Data, m.Data + n);
}

std::string hex(const std::vector<uint8_t>& b) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
        s += buf;
    }
    return s;
}

Session::Session(const std::string& scenarioFile, const std::string& testName, bool api0202) {
    m_logPath = tempPath(testName + ".log");
    DeleteFileW(winPath(m_logPath).c_str());
    SetEnvironmentVariableW(L"KV_J2534_SCENARIO", winPath(scenarioFile).c_str());
    SetEnvironmentVariableW(L"KV_J2534_LOG", winPath(m_logPath).c_str());
    if (!api.load(api0202 ? KV_SIM_DLL_0202 : KV_SIM_DLL, api0202))
        return;
    if (!api0202)
        openStatus = api.Open(nullptr, &device);
}

Session::~Session() {
    if (api.Close && openStatus == STATUS_NOERROR)
        api.Close(device);
    api.unload();
}

unsigned long Session::connectIso15765(unsigned long baud, bool filters) {
    unsigned long ch = 0;
    if (api.Connect(device, ISO15765, 0, baud, &ch) != STATUS_NOERROR)
        return 0;
    if (!filters)
        return ch;
    for (uint8_t i = 0; i < 8; ++i) {
        PASSTHRU_MSG mask = makeMsg(ISO15765, ISO15765_FRAME_PAD, {0xFF, 0xFF, 0xFF, 0xFF});
        PASSTHRU_MSG pattern =
            makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 0x07, uint8_t(0xE8 + i)});
        PASSTHRU_MSG flow = makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 0x07, uint8_t(0xE0 + i)});
        unsigned long id = 0;
        if (api.StartMsgFilter(ch, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &id))
            return 0;
    }
    return ch;
}

long Session::write(unsigned long channel, const PASSTHRU_MSG& m) {
    PASSTHRU_MSG copy = m;
    unsigned long n = 1;
    return api.WriteMsgs(channel, &copy, &n, 500);
}

std::vector<PASSTHRU_MSG> Session::readUntilQuiet(unsigned long channel, unsigned long quietMs) {
    std::vector<PASSTHRU_MSG> out;
    for (int guard = 0; guard < 200; ++guard) {
        PASSTHRU_MSG m = {};
        unsigned long n = 1;
        long st = api.ReadMsgs(channel, &m, &n, quietMs);
        if (st != STATUS_NOERROR || n != 1)
            break;
        out.push_back(m);
    }
    return out;
}

std::string Session::lastError() {
    char buf[81] = {};
    api.GetLastError(buf);
    return buf;
}

std::vector<std::string> Session::logLines() const {
    std::ifstream in(m_logPath);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> functionsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        std::string t0, t1, rest;
        in >> t0 >> t1 >> rest;
        out.push_back(rest.substr(0, rest.find('(')));
    }
    return out;
}

} // namespace simtest
