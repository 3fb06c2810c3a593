/*
 * Drives the controller through a connect and gathers what comes back for the tests to check. A
 * test picks a scenario with UseScenario or UseVariant, then calls ConnectSimulator, and after
 * that sends its own requests. Results arrive as events in m_sink, which WaitResult polls, and as
 * lines of the simulator's call log at m_log_path, which Calls reads. Arrays returned by the
 * server go through Items, which also destroys them.
 */
#pragma once
// The controller against the J2534 simulator DLL: a scenario and a fresh
// call log per test, chosen through the simulator's environment variables.
#include "ControllerFixture.h"
#include "ObdResults.h"

#include <kvtesting/SlotFolder.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace qm8800::testing {

constexpr DISPID kEvRequestConnect = 0x6;
constexpr long kEnumOk = J1979_OK;

class SimulatorTest : public ControllerTest {
protected:
    void UseScenario(const std::string& file, const std::string& log_name) {
        const std::wstring scenario = WindowsPath(std::string(QM8800_SCENARIOS) + "/" + file);
        m_log_path = kvtest::SlotFolder(QM8800_TEST_OUT) + "/" + log_name + ".log";
        // Lines left by an earlier run would be counted by Calls. It does not matter if the file
        // does not exist.
        std::remove(m_log_path.c_str());
        // Environment variables belong to the whole process and stay set until the next choice.
        SetEnvironmentVariableW(L"KV_J2534_SCENARIO", scenario.c_str());
        SetEnvironmentVariableW(L"KV_J2534_LOG", WindowsPath(m_log_path).c_str());
    }
    // A scenario of the test's own: the shipped one with extra lines.
    void UseVariant(const std::string& base, const std::string& extra, const std::string& name) {
        const std::string file = kvtest::SlotFolder(QM8800_TEST_OUT) + "/" + name + ".txt";
        std::ofstream out(file, std::ios::trunc);
        const std::wstring include = WindowsPath(std::string(QM8800_SCENARIOS) + "/" + base);
        // The extra lines follow the include and so add to the base scenario. The path is narrowed
        // character by character, which requires plain ASCII.
        out << "include " << std::string(include.begin(), include.end()) << "\n" << extra << "\n";
        // Closing writes the buffered text out, so the file is complete before the DLL reads it.
        out.close();
        m_log_path = kvtest::SlotFolder(QM8800_TEST_OUT) + "/" + name + ".log";
        std::remove(m_log_path.c_str());
        SetEnvironmentVariableW(L"KV_J2534_SCENARIO", WindowsPath(file).c_str());
        SetEnvironmentVariableW(L"KV_J2534_LOG", WindowsPath(m_log_path).c_str());
    }
    std::vector<std::wstring> AppLog() {
        std::vector<std::wstring> out;
        SAFEARRAY* lines = nullptr;
        if (m_comm->GetApplicationLog(&lines) != S_OK || !lines)
            return out;
        // Upper bounds are inclusive: an empty zero-based array has -1 and the loop below does not
        // run.
        LONG upper = -1;
        SafeArrayGetUBound(lines, 1, &upper);
        BSTR* items = nullptr;
        SafeArrayAccessData(lines, reinterpret_cast<void**>(&items));
        for (LONG i = 0; i <= upper; ++i)
            out.emplace_back(items[i], SysStringLen(items[i]));
        SafeArrayUnaccessData(lines);
        // Destroying the array also frees its strings, which have been copied by now.
        SafeArrayDestroy(lines);
        return out;
    }
    // Looks once at the current log without waiting, so a test first waits for the event that
    // follows the line it expects.
    bool LogHas(const std::wstring& text) {
        for (const auto& line : AppLog())
            if (line.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    // Configures the simulator DLL, connects and waits for the outcome.
    long ConnectSimulator(bool api_0404 = true) {
        // The sink is connected first, so no event of the connect is missed.
        Advise(m_sink);
        m_comm->put_J2534DLLVersion(api_0404 ? J2534_DLL_VERSION_1 : J2534_DLL_VERSION_0);
        SetPath(WindowsPath(api_0404 ? QM8800_SIM_DLL : QM8800_SIM_DLL_0202));
        // The negative returns tell the failing step apart from a result code: -1 for a refused
        // call, -2 for no usable event within two minutes.
        if (m_j1979->ConnectToVehicle() != S_OK)
            return -1;
        EventCall call{};
        if (!m_sink.WaitFor(kEvRequestConnect, &call, 120000) || call.numbers.empty())
            return -2;
        return call.numbers[0];
    }
    // The call log's lines for one function, without their time stamps.
    std::vector<std::string> Calls(const std::string& function) const {
        std::vector<std::string> out;
        std::ifstream in(m_log_path);
        std::string line;
        while (std::getline(in, line)) {
            // Two fields precede the call, so it starts after the second space. A line with no
            // space at all is skipped too: npos + 1 wraps to 0 and the second search finds nothing
            // either.
            const size_t first = line.find(' ');
            const size_t second = line.find(' ', first + 1);
            if (second == std::string::npos)
                continue;
            std::string call = line.substr(second + 1);
            // The added parenthesis makes the whole name match, so "PassThruRead" does not find
            // PassThruReadMsgs. An empty name selects every call.
            if (function.empty() || call.rfind(function + "(", 0) == 0)
                out.push_back(call);
        }
        return out;
    }
    static std::string Args(const std::string& call) {
        return call.substr(call.find('(') + 1, call.rfind(") = ") - call.find('(') - 1);
    }
    // Waits for an event and returns its result argument (the last number).
    long WaitResult(DISPID id, size_t nth = 1) {
        // Polls 1200 times at 100 ms, about two minutes, then returns -2. Each pass counts again
        // from the start of the sink, so nth refers to the events since its last Clear.
        for (int i = 0; i < 1200; ++i) {
            size_t seen = 0;
            for (const auto& c : m_sink.Calls())
                if (c.id == id && ++seen == nth)
                    return c.numbers.empty() ? -3 : c.numbers.back();
            ::Sleep(100);
        }
        return -2;
    }

    std::string m_log_path;
};

// The elements of a one-dimensional array, which is destroyed; its element
// type checked unless expected_vt is VT_EMPTY.
template <class T> std::vector<T> Items(SAFEARRAY* array, VARTYPE expected_vt = VT_EMPTY) {
    std::vector<T> out;
    // The server gives null where an ECU has nothing to report; here that becomes an empty vector.
    if (!array)
        return out;
    if (expected_vt != VT_EMPTY) {
        VARTYPE vt = VT_EMPTY;
        SafeArrayGetVartype(array, &vt);
        EXPECT_EQ(vt, expected_vt);
    }
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    T* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    // Both bounds are inclusive, hence the + 1: bounds 0 and 47 give 48 elements, 0 and -1 give
    // none.
    out.assign(data, data + (upper - lower + 1));
    SafeArrayUnaccessData(array);
    // The caller's pointer is invalid from here on, so an array may be passed in only once.
    SafeArrayDestroy(array);
    return out;
}

} // namespace qm8800::testing
