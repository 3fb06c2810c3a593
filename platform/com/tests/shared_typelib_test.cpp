// The contract type libraries are registered once for all components that
// carry them: each component registers them, the six contract interfaces
// resolve through them (not through a component's own library), and
// unregistering one component, even deleting its file, leaves them working
// while another component still carries them.
#include "kvcom/ComPtr.h"
#include "kvcom/SharedTypeLibraries.h"

#include "TestSupport.h"

#include <oleauto.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Ids are kept as text because the tests need both forms: the registry key paths and values use
// the text, and guidOf turns it into a GUID for the API calls.
struct SharedLibrary {
    const wchar_t* libid;
    std::vector<const wchar_t*> iids;
};

// One interface in the first library and five in the second. Version 1.0 is fixed in every lookup
// below, so a library with another version would not fit this table.
const SharedLibrary kLibraries[] = {
    {L"{6C6A6170-6D59-11D4-8131-00C04F02EB90}", {L"{B2FBD1B0-6969-11D4-8131-00C04F02EB90}"}},
    {L"{4E22DCA0-6A77-11D5-80BB-00C04F02EB90}",
     {L"{4E22DCA1-6A77-11D5-80BB-00C04F02EB90}", L"{8D93C6C2-D531-11D5-B6A4-00C04F495EA4}",
      L"{89089411-2283-11D6-B6DE-00C04F495EA4}", L"{7A271B71-57C5-11D6-B701-00C04F495EA4}",
      L"{7A271B72-57C5-11D6-B701-00C04F495EA4}"}},
};

// The text must keep its braces, the form CLSIDFromString reads.
GUID guidOf(const wchar_t* text) {
    GUID g{};
    CLSIDFromString(text, &g);
    return g;
}

// Paths and GUID texts may come back from the registry in another case than they were written, so
// both sides of a comparison go through this.
std::wstring upper(std::wstring s) {
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// One copy of the scratch server under its own file name, loaded for its exports.
struct Copy {
    std::wstring path;
    HMODULE dll = nullptr;
    using Fn = HRESULT(WINAPI*)();
    // Both pointers lead into the loaded module and must not be called once remove() has unloaded
    // it. A null unregisterServer also makes the destructor skip unregistering.
    Fn registerServer = nullptr;
    Fn unregisterServer = nullptr;

    // The path is stored before anything can fail, so the destructor still deletes a half-made
    // copy. FALSE lets CopyFileW overwrite a file left by an aborted run.
    bool make(const std::wstring& from, const std::wstring& to) {
        path = to;
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
            return false;
        dll = LoadLibraryW(to.c_str());
        if (!dll)
            return false;
        registerServer = reinterpret_cast<Fn>(GetProcAddress(dll, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<Fn>(GetProcAddress(dll, "DllUnregisterServer"));
        return registerServer && unregisterServer;
    }
    // Unloads and deletes the file, as uninstalling a component does.
    void remove() {
        // The module has to go first, as Windows does not delete a DLL file that is still loaded.
        // Clearing dll makes a second call, from the destructor, free nothing; its DeleteFileW
        // then merely fails and is ignored.
        if (dll)
            FreeLibrary(dll);
        dll = nullptr;
        DeleteFileW(path.c_str());
    }
    // Unregistering runs code inside the DLL, so it comes before remove(). After a test's own
    // remove() the dll check stops a call through the stale pointer. The result is ignored, since
    // a test may already have unregistered the copy.
    ~Copy() {
        if (dll && unregisterServer)
            unregisterServer();
        remove();
    }
};

class SharedTypeLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        wchar_t temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
        const std::wstring source = kvcomtest::windowsPath(KVCOMSCRATCH_DLL);
        // GetTempPathW ends its result with a backslash, so the name is simply appended. The same
        // source under two names gives two modules with separate paths, which count as two
        // components.
        ASSERT_TRUE(m_first.make(source, std::wstring(temp) + L"kvshared_first.dll"));
        ASSERT_TRUE(m_second.make(source, std::wstring(temp) + L"kvshared_second.dll"));
    }

    static std::vector<std::wstring> users(const SharedLibrary& lib) {
        return kvcom::SharedTypeLibraries::users(guidOf(lib.libid), 1, 0);
    }
    static bool isUser(const SharedLibrary& lib, const Copy& copy) {
        const auto all = users(lib);
        return std::any_of(all.begin(), all.end(),
                           [&](const std::wstring& u) { return upper(u) == upper(copy.path); });
    }

    // LoadRegTypeLib finds each library from a file that exists, and every
    // contract interface is registered as that library's and resolves through it.
    static void expectRegistered(const Copy* gone) {
        // A failed ASSERT leaves only this function: the remaining libraries go unchecked, but the
        // calling test continues.
        for (const SharedLibrary& lib : kLibraries) {
            SCOPED_TRACE(kvcomtest::narrow(lib.libid));
            com_ptr<ITypeLib> loaded;
            ASSERT_EQ(Hr{S_OK}, Hr{LoadRegTypeLib(guidOf(lib.libid), 1, 0, 0, loaded.put())});
            BSTR where = nullptr;
            ASSERT_EQ(Hr{S_OK}, Hr{QueryPathOfRegTypeLib(guidOf(lib.libid), 1, 0, 0, &where)});
            // The caller owns the BSTR, so it is copied and then freed before any check can return
            // early.
            const std::wstring path = where;
            SysFreeString(where);
            if (gone) {
                // rfind from position 0 gives 0 only when the text starts with the removed path. A
                // prefix is tested because a registered type library path may end in a resource
                // number: a path ending in kvshared_second.dll\2 must count as the removed
                // component too.
                EXPECT_NE(0u, upper(path).rfind(upper(gone->path), 0))
                    << "still points at the removed component";
            }
            for (const wchar_t* iid : lib.iids) {
                SCOPED_TRACE(kvcomtest::narrow(iid));
                // Two separate checks: the registry must name this library for the interface, and
                // the library itself must hold the interface's type information.
                EXPECT_EQ(upper(lib.libid), upper(kvcomtest::regString(
                                                HKEY_CLASSES_ROOT, std::wstring(L"Interface\\") +
                                                                       iid + L"\\TypeLib")));
                com_ptr<ITypeInfo> info;
                EXPECT_EQ(Hr{S_OK}, Hr{loaded->GetTypeInfoOfGuid(guidOf(iid), info.put())});
            }
        }
    }

    // Declared before the copies and therefore destroyed after them, so they can still unregister
    // while this scope exists.
    kvcomtest::ComScope m_com;
    Copy m_first;
    Copy m_second;
};

// An unregistered library gives an empty path instead of a failure, so callers can compare the
// result directly.
std::wstring registeredPath(const SharedLibrary& lib) {
    BSTR where = nullptr;
    if (FAILED(QueryPathOfRegTypeLib(guidOf(lib.libid), 1, 0, 0, &where)))
        return L"";
    std::wstring path = where;
    SysFreeString(where);
    return path;
}

TEST_F(SharedTypeLibraryTest, EachComponentRegistersTheLibrariesAsTheirOwn) {
    // Holds the path of each library that already has users on this machine, in the order of
    // kLibraries. Without users the entry stays empty and the last loop skips it, so on a machine
    // with no other component that loop checks nothing.
    std::vector<std::wstring> before;
    for (const SharedLibrary& lib : kLibraries)
        before.push_back(users(lib).empty() ? L"" : registeredPath(lib));
    ASSERT_EQ(Hr{S_OK}, Hr{m_first.registerServer()});
    expectRegistered(nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{m_second.registerServer()});
    ASSERT_EQ(Hr{S_OK}, Hr{m_second.registerServer()}) << "registering again is harmless";
    expectRegistered(nullptr);
    for (const SharedLibrary& lib : kLibraries) {
        EXPECT_TRUE(isUser(lib, m_first));
        EXPECT_TRUE(isUser(lib, m_second));
        const auto all = users(lib);
        // The second copy has registered twice by now, so an entry added on every registration
        // would make this count 2.
        EXPECT_EQ(1, std::count_if(
                         all.begin(), all.end(),
                         [&](const std::wstring& u) { return upper(u) == upper(m_second.path); }))
            << "one entry per component";
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (!before[i].empty())
            EXPECT_EQ(upper(before[i]), upper(registeredPath(kLibraries[i])))
                << "a new user leaves the registration where it was";
    }
}

TEST_F(SharedTypeLibraryTest, UnregisteringTheLastRegisteredComponentLeavesThemForTheOthers) {
    ASSERT_EQ(Hr{S_OK}, Hr{m_first.registerServer()});
    ASSERT_EQ(Hr{S_OK}, Hr{m_second.registerServer()});
    // The copy that registered last leaves first, and its file goes too, so a library path still
    // leading to it could not load.
    ASSERT_EQ(Hr{S_OK}, Hr{m_second.unregisterServer()});
    m_second.remove();
    expectRegistered(&m_second);
    for (const SharedLibrary& lib : kLibraries) {
        EXPECT_FALSE(isUser(lib, m_second));
        EXPECT_TRUE(isUser(lib, m_first));
    }
}

TEST_F(SharedTypeLibraryTest, AComponentDeletedWithoutUnregisteringIsNoLongerAUser) {
    // The first copy registers last here, the reverse of the test above, and is then the one that
    // vanishes.
    ASSERT_EQ(Hr{S_OK}, Hr{m_second.registerServer()});
    ASSERT_EQ(Hr{S_OK}, Hr{m_first.registerServer()});
    // The first's file disappears without unregistering; the next change of
    // users must not re-register the libraries from it.
    m_first.unregisterServer = nullptr;
    m_first.remove();
    // This is the change of users that has to drop the first copy's leftover entry as well as the
    // second's own.
    ASSERT_EQ(Hr{S_OK}, Hr{m_second.unregisterServer()});
    for (const SharedLibrary& lib : kLibraries) {
        EXPECT_FALSE(isUser(lib, m_first));
        EXPECT_FALSE(isUser(lib, m_second));
    }
    // Components installed on the test machine may carry the libraries too, so both outcomes are
    // valid. The first library's users decide for both libraries.
    const bool othersRemain = !users(kLibraries[0]).empty();
    if (othersRemain) {
        expectRegistered(&m_first);
    } else {
        // Nobody carries them any more: they are gone, with their interfaces.
        for (const SharedLibrary& lib : kLibraries) {
            com_ptr<ITypeLib> loaded;
            EXPECT_NE(Hr{S_OK}, Hr{LoadRegTypeLib(guidOf(lib.libid), 1, 0, 0, loaded.put())});
            for (const wchar_t* iid : lib.iids)
                EXPECT_FALSE(
                    kvcomtest::keyExists(HKEY_CLASSES_ROOT, std::wstring(L"Interface\\") + iid));
        }
    }
}

} // namespace
