// The VCI resolver's worker against a library that does not come back in
// time: it is left to return on its own, never killed, and the library it is
// inside stays loaded under it.
#include "liveviews/VCIResolver.h"
#include "shell/SettingsNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string StandInPath() {
    std::string path = VCI_RESOLVER_STANDIN_PATH;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

class ResolverLibrary {
public:
    explicit ResolverLibrary(const std::string& path) {
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quillane\\PlenmoorPro", 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        if (m_key)
            ::RegSetValueExA(m_key, kvreg::kFVCIResolverDll, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>(path.size() + 1));
    }
    ~ResolverLibrary() {
        if (m_key) {
            ::RegDeleteValueA(m_key, kvreg::kFVCIResolverDll);
            ::RegCloseKey(m_key);
        }
    }
    ResolverLibrary(const ResolverLibrary&) = delete;
    ResolverLibrary& operator=(const ResolverLibrary&) = delete;

private:
    HKEY m_key = nullptr;
};

using Counter = LONG(__cdecl*)();

bool WaitFor(Counter counter, LONG atLeast, DWORD milliseconds) {
    for (DWORD waited = 0; counter() < atLeast; waited += 20) {
        if (waited >= milliseconds)
            return false;
        ::Sleep(20);
    }
    return true;
}

TEST(VCIResolver, AWorkerStuckInTheLibraryIsAbandonedWithTheLibraryPinned) {
    const std::string path = StandInPath();
    ResolverLibrary configured(path);
    CFVCIResolver resolver;
    ASSERT_TRUE(resolver.Load());
    HMODULE library = ::GetModuleHandleA(path.c_str());
    ASSERT_NE(library, nullptr);
    auto started = reinterpret_cast<Counter>(::GetProcAddress(library, "StandInPollsStarted"));
    auto returned = reinterpret_cast<Counter>(::GetProcAddress(library, "StandInPollsReturned"));
    auto cancels = reinterpret_cast<Counter>(::GetProcAddress(library, "StandInCancelCount"));
    ASSERT_TRUE(started && returned && cancels);
    const LONG before = returned(), cancelled = cancels();

    ASSERT_TRUE(resolver.Start("stall,FVCI-5.x,eth]"));
    ASSERT_TRUE(WaitFor(started, before + 1, 10000)); // inside the library's poll now
    const DWORD start = ::GetTickCount();
    resolver.Stop();
    EXPECT_LT(::GetTickCount() - start, 2500u) << "the stop waited for the library";
    EXPECT_FALSE(resolver.IsRunning());
    EXPECT_FALSE(resolver.IsLoaded());
    // Still loaded, though the resolver freed its reference.
    EXPECT_EQ(::GetModuleHandleA(path.c_str()), library);
    // The worker was not killed: its poll comes back and it sees the close.
    EXPECT_TRUE(WaitFor(returned, before + 1, 10000));
    EXPECT_TRUE(WaitFor(cancels, cancelled + 1, 10000));
}

// The registered name is outside input: only a full path is loaded, never
// a name the current folder would complete.
TEST(VCIResolver, ALibraryNamedWithoutItsFullPathIsNotLoaded) {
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
