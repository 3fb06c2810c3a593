// Registering and unregistering a server (by its exports and by regsvr32)
// writes its classes, ProgIDs, control keys and type library, and then leaves
// nothing behind.
#include "kvcom/ComPtr.h"
#include "kvcomscratch.h"

#include "TestSupport.h"

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;
using kvcomtest::keyExists;
using kvcomtest::regString;

// Loads the scratch control's DLL, registers and unregisters it, and compares HKEY_CLASSES_ROOT
// with what should be present or gone. The same two checks serve both routes: the DLL's exports
// called in this process, and regsvr32 run as a child process. SetUp unregisters before each test
// and TearDown does so again, so a test that stops halfway does not affect the next one. The
// identifiers below must agree with those the DLL registers.
const std::wstring kClsid = L"{73d17885-6dc9-4244-8066-5a3927eda0b1}";
const std::wstring kLibid = L"{c5b6c533-4803-4a6c-b858-8644c32df236}";
const std::wstring kInterface = L"{0c6dc049-5796-4627-ae4a-7b43f4348144}";

// Only the topmost keys are listed, since a subkey cannot outlive its parent. The array is built
// from the constants above and has to follow them, because globals in one file are initialised in
// order.
const std::wstring kKeys[] = {
    L"CLSID\\" + kClsid,   L"KvComScratch.Scratch",     L"KvComScratch.Scratch.1",
    L"TypeLib\\" + kLibid, L"Interface\\" + kInterface,
};

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        // Also the text expected under InprocServer32, so it must have the same form as the path
        // the DLL writes for itself.
        m_path = kvcomtest::windowsPath(KVCOMSCRATCH_DLL);
        m_dll = LoadLibraryW(m_path.c_str());
        ASSERT_NE(nullptr, m_dll) << GetLastError();
        m_register = reinterpret_cast<Fn>(GetProcAddress(m_dll, "DllRegisterServer"));
        m_unregister = reinterpret_cast<Fn>(GetProcAddress(m_dll, "DllUnregisterServer"));
        ASSERT_NE(nullptr, m_register);
        ASSERT_NE(nullptr, m_unregister);
        // Usually there is nothing to remove at this point, so unregistering must succeed on
        // absent keys too.
        ASSERT_EQ(Hr{S_OK}, Hr{m_unregister()}) << "start clean";
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at a failed assertion, so both the function and
        // the module may still be null. The library is freed last because m_unregister points into
        // it.
        if (m_unregister)
            m_unregister();
        if (m_dll)
            FreeLibrary(m_dll);
    }

    void expectRegistered() {
        const std::wstring cls = L"CLSID\\" + kClsid;
        struct Entry {
            std::wstring key;
            // Null selects the default value of the key.
            const wchar_t* name;
            std::wstring expected;
        } entries[] = {
            {cls, nullptr, L"Scratch Control"},
            {cls + L"\\ProgID", nullptr, L"KvComScratch.Scratch.1"},
            {cls + L"\\VersionIndependentProgID", nullptr, L"KvComScratch.Scratch"},
            {cls + L"\\InprocServer32", nullptr, m_path},
            {cls + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
            {cls + L"\\ToolboxBitmap32", nullptr, m_path + L", 101"},
            {cls + L"\\MiscStatus", nullptr, L"0"},
            {cls + L"\\MiscStatus\\1", nullptr, L"131473"},
            {cls + L"\\TypeLib", nullptr, kLibid},
            {cls + L"\\Version", nullptr, L"1.0"},
            {L"KvComScratch.Scratch\\CurVer", nullptr, L"KvComScratch.Scratch.1"},
            {L"KvComScratch.Scratch.1\\CLSID", nullptr, kClsid},
            {L"TypeLib\\" + kLibid + L"\\1.0\\0\\win32", nullptr, m_path},
        };
        for (const Entry& e : entries)
            EXPECT_EQ(e.expected, regString(HKEY_CLASSES_ROOT, e.key, e.name))
                << kvcomtest::narrow(e.key);
        for (const wchar_t* key : {L"\\Control", L"\\Insertable", L"\\Programmable"})
            EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, cls + key)) << kvcomtest::narrow(key);
        EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, L"KvComScratch.Scratch.1\\Insertable"));
        EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, L"Interface\\" + kInterface));

        // Creating by ProgID follows the whole chain from name to CLSID to DLL, so it fails if the
        // entries do not fit together.
        com_ptr<IScratch> scratch;
        ASSERT_EQ(Hr{S_OK}, Hr{scratch.create_instance(L"KvComScratch.Scratch")});
        LONG value = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{scratch->Ping(&value)});
        EXPECT_EQ(7, value);
    }

    void expectNothingLeft() {
        for (const std::wstring& key : kKeys)
            EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, key)) << kvcomtest::narrow(key);
        EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, L"CLSID")) << "shared keys stay";
        com_ptr<IScratch> scratch;
        // Asks by CLSID, so the refusal concerns the class itself and not merely a missing ProgID.
        EXPECT_EQ(Hr{REGDB_E_CLASSNOTREG}, Hr{scratch.create_instance(CLSID_Scratch)});
    }

    static DWORD regsvr32(const std::wstring& args) {
        // Kept in a local string because CreateProcessW needs a writable command line buffer.
        std::wstring command = L"regsvr32.exe /s " + args;
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        // A failed launch returns the error with a high bit added, so it is never 0 and stands
        // apart from small exit codes: error 2 becomes 0x10000002.
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi))
            return GetLastError() | 0x10000000;
        // If the wait runs out, the exit code read below is STILL_ACTIVE (259), which the callers
        // treat as a failure like any other non-zero value.
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }

    using Fn = HRESULT(WINAPI*)();
    kvcomtest::ComScope m_com;
    std::wstring m_path;
    HMODULE m_dll = nullptr;
    Fn m_register = nullptr;
    Fn m_unregister = nullptr;
};

TEST_F(RegistrationTest, ExportsRegisterThenUnregisterLeavesNothing) {
    // Confirms the clean start, so the keys found afterwards must come from the registration under
    // test.
    expectNothingLeft();
    ASSERT_EQ(Hr{S_OK}, Hr{m_register()});
    expectRegistered();
    ASSERT_EQ(Hr{S_OK}, Hr{m_register()}) << "registering again is harmless";
    ASSERT_EQ(Hr{S_OK}, Hr{m_unregister()});
    expectNothingLeft();
    EXPECT_EQ(Hr{S_OK}, Hr{m_unregister()}) << "unregistering again is not an error";
}

TEST_F(RegistrationTest, Regsvr32RegistersAndUnregisters) {
    // The path is quoted because it may contain spaces, which would split it into several
    // arguments.
    ASSERT_EQ(0u, regsvr32(L"\"" + m_path + L"\""));
    expectRegistered();
    ASSERT_EQ(0u, regsvr32(L"/u \"" + m_path + L"\""));
    expectNothingLeft();
}

} // namespace
