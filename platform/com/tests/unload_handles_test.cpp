// COM frees a server DLL whose objects are all gone (CoFreeUnusedLibraries)
// and loads it again for the next object, all day long in the program: each
// load and unload by the same thread gives back every kernel handle it took.
#include "kvcom/ComPtr.h"

#include "TestSupport.h"

#include <kvtesting/HandleCount.h>

#include <string>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Components of several folders, none of which opens a window when made.
const wchar_t* const kProgIds[] = {
    L"KvComTest.TestObject.1", L"VersionInfo.VersionInfo.1",     L"DnvFennick.Fennick.1",
    L"DnvPax1Comm.DnvPax1.1",  L"QM8800Comm.QM8800Controller.1",
};

std::string narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

// The server DLL the registry names for the ProgID's class.
std::wstring ServerPath(const wchar_t* progId) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId, &clsid)))
        return {};
    wchar_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    return kvcomtest::regString(HKEY_CLASSES_ROOT,
                                std::wstring(L"CLSID\\") + text + L"\\InprocServer32");
}

class UnloadHandles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()}); }

    // Makes one object, lets it go and has COM free the DLL; the DLL must be
    // gone afterwards, or the count would prove nothing.
    void Cycle(const wchar_t* progId, const std::wstring& dll) {
        {
            com_ptr<IUnknown> object;
            ASSERT_EQ(Hr{S_OK}, Hr{object.create_instance(progId)}) << narrow(progId);
            ASSERT_NE(nullptr, GetModuleHandleW(dll.c_str())) << narrow(dll);
        }
        CoFreeUnusedLibraries();
        ASSERT_EQ(nullptr, GetModuleHandleW(dll.c_str()))
            << narrow(progId) << ": COM kept the DLL loaded";
    }

    kvcomtest::ComScope m_com;
};

TEST_F(UnloadHandles, TwentyCreateReleaseAndUnloadCyclesOfEachServerLeaveTheHandleCountFlat) {
    for (const wchar_t* progId : kProgIds) {
        SCOPED_TRACE(narrow(progId));
        const std::wstring dll = ServerPath(progId);
        ASSERT_FALSE(dll.empty() || dll == L"<missing>") << "not registered";
        // The first cycle takes what lives as long as the process (COM's
        // own state for the class, the type library cache).
        Cycle(progId, dll);
        ASSERT_FALSE(HasFatalFailure());
        const DWORD before = kvtest::ProcessHandleCount();
        ASSERT_GT(before, 0u) << "no handle count";
        for (int i = 0; i < 20 && !HasFatalFailure(); ++i)
            Cycle(progId, dll);
        const DWORD after = kvtest::ProcessHandleCount();
        EXPECT_LE(after, before + 2) << "before " << before << ", after " << after;
    }
}

} // namespace
