// This test slot's Corvel peer: its Firebird server (stopped and started on
// request), the stored account and "serverpath", and the test driver's
// control file and call log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvcorveltest {

std::string ReadText(const std::string& path);

class CorvelPeer : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The slot's folder as a Windows path (and as the driver sees it).
    static std::string SlotDir();
    static std::string UnixSlotDir();
    // "localhost/<port>:<path>" of the slot's shop database.
    static std::string ServerPath();
    static void StoreCredential(const char* user, const std::string& secret);
    static void SetServerPath(const std::string& path);
    static void RemoveServerPathValue();
    static void RemoveServerKey();
    // The driver refuses its n-th execution from now with this state.
    static void RefuseExecution(int n, const std::string& state);
    // Each row the driver fetches from now on waits so long, as from a
    // distant server: long lists then take long enough to pause.
    static void SlowFetches(int ms);
    // Stops or starts the slot's server and waits until it is so.
    static bool StopServer();
    static bool StartServer();

    // The driver's log lines that start with this text.
    std::vector<std::string> DriverLines(const std::string& start) const;
    int DriverCalls(const std::string& start) const {
        return static_cast<int>(DriverLines(start).size());
    }
    std::string DriverLog() const { return ReadText(m_log); }

    std::string m_log;
    bool m_stopped = false;
};

} // namespace kvcorveltest
