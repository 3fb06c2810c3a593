// The imaging kit is loaded from the full path registered for its class or,
// without a registration, from the asking module's folder, never found by
// bare name along the search order (the current folder included).
#include "ImagingKitLoader.h"

#include "kvkits/ImagingKit.h"
#include "kvtesting/SlotFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

std::wstring WinPath(std::string path) {
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& ch : path)
        if (ch == '/')
            ch = '\\';
    return Wide(path);
}

// Keeps the kit's registration as it was before the test.
class ImagingKitLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        m_saved = Registered();
        m_folder = WinPath(kvtest::SlotFolder(KV_TEST_WORK_DIR "/imagingkit"));
        m_own = m_folder + L"\\own";
        m_current = m_folder + L"\\current";
        ::CreateDirectoryW(m_own.c_str(), nullptr);
        ::CreateDirectoryW(m_current.c_str(), nullptr);
        ::DeleteFileW((m_own + L"\\ImagXpr6.dll").c_str());
        ASSERT_TRUE(::CopyFileW(Kit().c_str(), (m_current + L"\\ImagXpr6.dll").c_str(), FALSE));
    }
    void TearDown() override {
        if (m_saved)
            Register(*m_saved);
        else
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey);
        // Leave the test folder so that nothing holds it.
        ::SetCurrentDirectoryW(m_folder.c_str());
    }

    static std::wstring Kit() { return WinPath(KV_IMAGING_KIT_DLL); }

    static std::optional<std::wstring> Registered() {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey, 0, KEY_READ, &key))
            return std::nullopt;
        wchar_t value[512] = {};
        DWORD size = sizeof(value) - sizeof(wchar_t);
        const LONG status = ::RegQueryValueExW(key, nullptr, nullptr, nullptr,
                                               reinterpret_cast<BYTE*>(value), &size);
        ::RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(value);
    }

    static void Register(const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey, 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &key, nullptr));
        ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }

    std::optional<std::wstring> m_saved;
    std::wstring m_folder, m_own, m_current;
};

TEST_F(ImagingKitLoaderTest, TheRegisteredFullPathWinsAndLoads) {
    Register(Kit());
    EXPECT_EQ(Kit(), kvanalyzer::FindImagingKit(m_own));
    HMODULE kit = kvanalyzer::LoadImagingKit(nullptr);
    ASSERT_NE(nullptr, kit);
    EXPECT_NE(nullptr, ::GetProcAddress(kit, "IX_ConnectEvents"));
    ::FreeLibrary(kit);
}

TEST_F(ImagingKitLoaderTest, OnlyAMissingRegistrationFallsBackToTheOwnFolder) {
    ASSERT_TRUE(::SetCurrentDirectoryW(m_current.c_str()));
    const std::wstring ownKit = m_own + L"\\ImagXpr6.dll";
    const struct {
        const wchar_t* registered; // null: no key at all
        bool inOwnFolder;
        bool found;
    } cases[] = {
        {L"ImagXpr6.dll", false, false},
        {L".\\ImagXpr6.dll", false, false},
        {nullptr, false, false},
        {L"Z:\\no\\such\\ImagXpr6.dll", false, false},
        // A registration that names no file gives no kit: no other name is tried.
        {L"ImagXpr6.dll", true, false},
        {nullptr, true, true},
        {L"Z:\\no\\such\\ImagXpr6.dll", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.registered ? c.registered : L"(no key)") << " " << c.inOwnFolder);
        if (c.registered)
            Register(c.registered);
        else
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey);
        if (c.inOwnFolder)
            ASSERT_TRUE(::CopyFileW(Kit().c_str(), ownKit.c_str(), FALSE));
        else
            ::DeleteFileW(ownKit.c_str());
        // The copy in the current folder is never taken.
        EXPECT_EQ(c.found ? ownKit : std::wstring(), kvanalyzer::FindImagingKit(m_own));
    }
}

} // namespace
