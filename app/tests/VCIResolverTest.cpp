// The VCI resolver against the resolver library stand-ins: load failures,
// the outcomes of scripted resolutions, polling, cancel and stop, and a
// worker that does not come back in time (abandoned, never killed).
#include "liveviews/VCIResolver.h"
#include "shell/SettingsNames.h"

#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string WindowsPath(const char* built) {
    std::string path = built;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

const std::string& StandInPath() {
    static const std::string path = WindowsPath(VCI_RESOLVER_STANDIN_PATH);
    return path;
}

class ResolverLibrary {
public:
    explicit ResolverLibrary(const std::string& path) {
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quillane\\PlenmoorPro", 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, m_key.put(), nullptr);
        if (m_key)
            ::RegSetValueExA(m_key.get(), kvreg::kFVCIResolverDll, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>(path.size() + 1));
    }
    ~ResolverLibrary() {
        if (m_key)
            ::RegDeleteValueA(m_key.get(), kvreg::kFVCIResolverDll);
    }
    ResolverLibrary(const ResolverLibrary&) = delete;
    ResolverLibrary& operator=(const ResolverLibrary&) = delete;

private:
    kvcom::unique_hkey m_key;
};

using Counter = LONG(__cdecl*)();
using Script = void(__cdecl*)(const int*, int, const char*, const char*);
using InitResult = void(__cdecl*)(int);
using LastRequest = void(__cdecl*)(char*, int);
using Gap = DWORD(__cdecl*)();

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds = 20000) {
    for (DWORD waited = 0; !condition(); waited += 20) {
        if (waited >= milliseconds)
            return false;
        ::Sleep(20);
    }
    return true;
}

// The stand-in kept loaded by the test (its script and counts live in it
// while the resolver loads and frees it), and a window for the outcomes.
class Resolver : public ::testing::Test {
protected:
    void SetUp() override {
        m_library = ::LoadLibraryA(StandInPath().c_str());
        ASSERT_NE(m_library, nullptr);
        m_script = Proc<Script>("StandInScript");
        m_init = Proc<InitResult>("StandInSetInitResult");
        m_cancels = Proc<Counter>("StandInCancelCount");
        m_polls = Proc<Counter>("StandInPollCount");
        m_gap = Proc<Gap>("StandInShortestPollGap");
        m_request = Proc<LastRequest>("StandInLastRequest");
        ASSERT_TRUE(m_script && m_init && m_cancels && m_polls && m_gap && m_request);
        m_window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                     nullptr);
        ASSERT_NE(m_window, nullptr);
        m_resolver.m_hNotifyWnd = m_window;
    }
    void TearDown() override {
        m_resolver.m_hNotifyWnd = nullptr;
        m_resolver.Stop();
        if (m_script)
            m_script(nullptr, 0, nullptr, nullptr);
        if (m_init)
            m_init(0);
        if (m_window)
            ::DestroyWindow(m_window);
        if (m_library)
            ::FreeLibrary(m_library);
    }
    template <typename T> T Proc(const char* name) {
        return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(m_library, name)));
    }
    // The outcome messages that arrived, in order, waiting for the first.
    std::vector<UINT> Outcomes(bool waitForOne = true) {
        std::vector<UINT> got;
        MSG msg;
        WaitUntil([&] {
            while (::PeekMessageA(&msg, m_window, CFVCIResolver::kResolved,
                                  CFVCIResolver::kCancelled, PM_REMOVE))
                got.push_back(msg.message);
            return !waitForOne || !got.empty();
        });
        return got;
    }

    ResolverLibrary m_configured{StandInPath()};
    HMODULE m_library = nullptr;
    Script m_script = nullptr;
    InitResult m_init = nullptr;
    Counter m_cancels = nullptr, m_polls = nullptr;
    Gap m_gap = nullptr;
    LastRequest m_request = nullptr;
    HWND m_window = nullptr;
    CFVCIResolver m_resolver;
};

struct LoadCase {
    const char* name;
    std::string location; // the registered path
    int initResult;
    UINT reason;
};

class ResolverLoad : public Resolver, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ResolverLoad, FailsWithItsReasonAndRefusesToStart) {
    const LoadCase& c = GetParam();
    ResolverLibrary configured(c.location);
    if (c.location.empty()) {
        HKEY key = nullptr;
        ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quillane\\PlenmoorPro", 0, KEY_ALL_ACCESS,
                        &key);
        ::RegDeleteValueA(key, kvreg::kFVCIResolverDll);
        ::RegCloseKey(key);
    }
    m_init(c.initResult);
    CFVCIResolver resolver;
    EXPECT_FALSE(resolver.Load());
    EXPECT_EQ(resolver.GetFailureReason(), c.reason);
    EXPECT_FALSE(resolver.IsLoaded());
    EXPECT_FALSE(resolver.Start("resolve:10.0.0.1,FVCI-1.local,eth]"));
    EXPECT_FALSE(resolver.Cancel());
    EXPECT_FALSE(resolver.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolverLoad,
    ::testing::Values(LoadCase{"NoLocation", "", 0, 62753},
                      LoadCase{"NoSuchFile", "Z:\\nowhere\\FVCIResolver.dll", 0, 62754},
                      LoadCase{"NotALibrary", WindowsPath(__FILE__), 0, 62754},
                      LoadCase{"WithoutFree", WindowsPath(VCI_RESOLVER_NOFREE_PATH), 0, 62755},
                      LoadCase{"InitFails", StandInPath(), 7, 62756}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    std::vector<int> states;
    std::string result1, result2;
    UINT outcome;
};

class ResolverOutcome : public Resolver, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ResolverOutcome, PostsOneOutcomeAndKeepsOnlyResultsThatFit) {
    const OutcomeCase& c = GetParam();
    m_script(c.states.data(), static_cast<int>(c.states.size()), c.result1.c_str(),
             c.result2.c_str());
    ASSERT_TRUE(m_resolver.Load());
    ASSERT_TRUE(m_resolver.Start("FVCI-4711.local,6800,eth]"));
    EXPECT_EQ(Outcomes(), std::vector<UINT>{c.outcome});
    // Cleared before the outcome was posted, so its receiver finds it so.
    EXPECT_FALSE(m_resolver.IsRunning());
    ASSERT_TRUE(m_resolver.WaitForWorkerEnd(20000));
    EXPECT_EQ(Outcomes(false), std::vector<UINT>{}) << "a second outcome";
    CString address, port;
    m_resolver.GetResult(address, port);
    if (c.outcome == CFVCIResolver::kResolved) {
        EXPECT_STREQ(address, c.result1.c_str());
        EXPECT_STREQ(port, c.result2.c_str());
    } else {
        EXPECT_STREQ(address, "");
        EXPECT_STREQ(port, "");
    }
    EXPECT_EQ(m_polls(), static_cast<LONG>(c.states.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolverOutcome,
    ::testing::Values(
        OutcomeCase{
            "WorkingWorkingResolved", {1, 1, 3}, "10.1.2.3", "6801", CFVCIResolver::kResolved},
        OutcomeCase{"ResolvedAtOnce", {3}, "192.168.100.200", "6800", CFVCIResolver::kResolved},
        OutcomeCase{"Failed", {1, 5}, "", "", CFVCIResolver::kFailed},
        OutcomeCase{"AnAddressLongerThanItsText",
                    {3},
                    std::string(100, '7'),
                    "6801",
                    CFVCIResolver::kFailed},
        OutcomeCase{"APortLongerThanItsText",
                    {1, 3},
                    "10.1.2.3",
                    std::string(180, '8'),
                    CFVCIResolver::kFailed}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(Resolver, AResolutionThatNeverEndsIsPolledEvery500msUntilCancelledOnce) {
    const int working[] = {1};
    m_script(working, 1, "", "");
    ASSERT_TRUE(m_resolver.Load());
    const LONG cancels = m_cancels();
    ASSERT_TRUE(m_resolver.Start("FVCI-1.local,6800,wifi]"));
    ASSERT_TRUE(WaitUntil([&] { return m_polls() >= 4; }));
    EXPECT_TRUE(m_resolver.IsRunning());
    // Never sooner than the poll time (a slow machine only makes it later).
    EXPECT_GE(m_gap(), 400u);
    EXPECT_EQ(Outcomes(false), std::vector<UINT>{});
    ASSERT_TRUE(m_resolver.Cancel());
    EXPECT_EQ(Outcomes(), std::vector<UINT>{CFVCIResolver::kCancelled});
    EXPECT_FALSE(m_resolver.IsRunning());
    ASSERT_TRUE(m_resolver.WaitForWorkerEnd(20000));
    // A worker abandoned on a slow machine still cancels, later: wait for it.
    ASSERT_TRUE(WaitUntil([&] { return m_cancels() - cancels >= 1; }));
    const LONG polls = m_polls();
    ::Sleep(1200); // more than two poll times: nothing more may come
    EXPECT_EQ(m_cancels() - cancels, 1);
    EXPECT_EQ(Outcomes(false), std::vector<UINT>{});
    EXPECT_EQ(m_polls(), polls) << "polled after the cancel";
}

TEST_F(Resolver, StopEndsAResolutionWithoutAnOutcomeAndCancelsItInTheLibrary) {
    const int working[] = {2};
    m_script(working, 1, "", "");
    ASSERT_TRUE(m_resolver.Load());
    const LONG cancels = m_cancels();
    ASSERT_TRUE(m_resolver.Start("FVCI-2.local,6800,usb]"));
    ASSERT_TRUE(WaitUntil([&] { return m_polls() >= 2; }));
    EXPECT_TRUE(m_resolver.Stop());
    EXPECT_FALSE(m_resolver.IsRunning());
    EXPECT_FALSE(m_resolver.IsLoaded());
    ASSERT_TRUE(WaitUntil([&] { return m_cancels() - cancels >= 1; }));
    const LONG polls = m_polls();
    ::Sleep(1200); // more than two poll times: nothing more may come
    EXPECT_EQ(m_cancels() - cancels, 1);
    EXPECT_EQ(Outcomes(false), std::vector<UINT>{});
    EXPECT_EQ(m_polls(), polls) << "polled after the stop";
    EXPECT_FALSE(m_resolver.Start("FVCI-2.local,6800,usb]")); // no longer loaded
}

TEST_F(Resolver, ARequestIsCutAt255Characters) {
    const int working[] = {1};
    m_script(working, 1, "", "");
    ASSERT_TRUE(m_resolver.Load());
    const std::string request = "FVCI-3.local," + std::string(400, 'r');
    ASSERT_TRUE(m_resolver.Start(request.c_str()));
    ASSERT_TRUE(WaitUntil([&] { return m_polls() >= 1; }));
    char seen[1024] = {};
    m_request(seen, sizeof(seen));
    EXPECT_EQ(std::string(seen), request.substr(0, 255));
}

TEST_F(Resolver, ANewStartEndsTheRunningResolutionWithoutAnOutcome) {
    const int working[] = {1};
    m_script(working, 1, "", "");
    ASSERT_TRUE(m_resolver.Load());
    ASSERT_TRUE(m_resolver.Start("FVCI-5.local,6800,eth]"));
    ASSERT_TRUE(WaitUntil([&] { return m_polls() >= 1; }));
    const int resolved[] = {3};
    m_script(resolved, 1, "10.9.8.7", "6800");
    ASSERT_TRUE(m_resolver.Start("FVCI-5.local,6800,eth]"));
    EXPECT_EQ(Outcomes(), std::vector<UINT>{CFVCIResolver::kResolved});
    ASSERT_TRUE(m_resolver.WaitForWorkerEnd(20000));
    EXPECT_EQ(Outcomes(false), std::vector<UINT>{});
    CString address, port;
    m_resolver.GetResult(address, port);
    EXPECT_STREQ(address, "10.9.8.7");
}

TEST_F(Resolver, AWorkerStuckInTheLibraryIsAbandonedWithTheLibraryPinned) {
    auto started = Proc<Counter>("StandInPollsStarted");
    auto returned = Proc<Counter>("StandInPollsReturned");
    ASSERT_TRUE(started && returned);
    ASSERT_TRUE(m_resolver.Load());
    const LONG before = returned(), cancelled = m_cancels();
    ASSERT_TRUE(m_resolver.Start("stall,FVCI-5.x,eth]"));
    ASSERT_TRUE(WaitUntil([&] { return started() >= before + 1; })); // inside a poll now
    m_resolver.m_hNotifyWnd = nullptr;
    m_resolver.Stop();
    EXPECT_FALSE(m_resolver.IsRunning());
    EXPECT_FALSE(m_resolver.IsLoaded());
    // The worker was not killed: its poll comes back, it sees the close and
    // cancels in the library, which it still finds loaded.
    EXPECT_TRUE(WaitUntil([&] { return returned() >= before + 1; }));
    EXPECT_TRUE(WaitUntil([&] { return m_cancels() >= cancelled + 1; }));
    EXPECT_EQ(Outcomes(false), std::vector<UINT>{});
}

// The registered name is outside input: only a full path is loaded, never
// a name the current folder would complete.
TEST_F(Resolver, ALibraryNamedWithoutItsFullPathIsNotLoaded) {
    const std::string path = StandInPath();
    const size_t slash = path.rfind('\\');
    const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
    char previous[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
    for (const std::string& relative : {name, ".\\" + name, path.substr(2)}) {
        ResolverLibrary configured(relative);
        CFVCIResolver resolver;
        EXPECT_FALSE(resolver.Load()) << relative;
        EXPECT_EQ(resolver.GetFailureReason(), 62754u) << relative;
        EXPECT_FALSE(resolver.IsLoaded());
    }
    ::SetCurrentDirectoryA(previous);
    ResolverLibrary configured(path);
    CFVCIResolver resolver;
    EXPECT_TRUE(resolver.Load());
    resolver.Stop();
}

} // namespace
