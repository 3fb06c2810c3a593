// The analyzer link on its I/O thread against the simulator's analyzer on a
// loopback address of this test's own at port 5004, through the real
// transport server created by ProgID. A message-only window stands for the
// control and the Uploading Images dialog and records what they are posted.
#pragma once

#include "AnalyzerBitmapStore.h"
#include "AnalyzerIds.h"
#include "AnalyzerIoThread.h"
#include "AnalyzerPersonality.h"
#include "AnalyzerTesterInfo.h"
#include "SnapshotFileList.h"

#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace analyzertest {

struct Posted {
    UINT msg;
    WPARAM w;
    LPARAM l;
};

class Recorder {
public:
    Recorder();
    ~Recorder();
    HWND window() const { return m_wnd; }
    std::vector<Posted> all() const { return m_posted; }
    std::vector<Posted> of(UINT msg) const;
    void clear() { m_posted.clear(); }
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

private:
    HWND m_wnd = nullptr;
    std::vector<Posted> m_posted;
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loopback address no other test (of any slot) uses, host order.
    static std::uint32_t ownAddress();
    // Starts the analyzer on the address (neverAccept: a backlog that is full).
    void startAnalyzer(bool neverAccept = false);
    void post(UINT msg, WPARAM w = 0, LPARAM l = 0);
    // Connects and waits for the result; S_OK expected.
    void connect();
    bool waitFor(UINT msg, std::size_t count = 1, int boundMs = 10000);
    bool waitForRequests(std::size_t count, int boundMs = 10000);
    std::vector<std::uint16_t> ids() const { return analyzer.requestIds(); }
    // The picture the store holds (empty when not valid).
    std::vector<std::uint8_t> storedPicture();

    std::uint32_t address = 0;
    testersim::AnalyzerPersonality analyzer;
    std::unique_ptr<testersim::StreamPeer> peer;
    Recorder control;
    std::unique_ptr<kvanalyzer::CAnalyzerBitmapStore> bitmap;
    kvanalyzer::CSnapshotFileList fileList;
    kvanalyzer::CAnalyzerTesterInfo testerInfo;
    kvanalyzer::AnalyzerLinkTargets targets;
    std::unique_ptr<kvanalyzer::CAnalyzerIoThread> thread;
};

// A picture of levels an analyzer of the depth shows, varied by seed.
std::vector<std::uint8_t> Pattern(int depth, int seed);

} // namespace analyzertest
