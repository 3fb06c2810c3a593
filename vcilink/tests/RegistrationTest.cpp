// What the registration fixture wrote for Vcilink.dll, and the type library
// and error support the object shows a late-bound client.
#include "Vcilink.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <olectl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;

std::wstring value(const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buf[512] = {};
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return buf;
}

const std::wstring kClsid = L"{FC10CEB6-F299-4B7B-94E8-CA5A158DFECB}";

TEST(VcilinkRegistration, ClassAndProgIdsAsRegistered) {
    // One row for each value, with a null name for the key's default. The rows lead both ways:
    // from the class id to the ProgIDs, and from each ProgID back to the class id.
    const struct {
        std::wstring path;
        const wchar_t* name;
        const wchar_t* expected;
    } rows[] = {
        {L"CLSID\\" + kClsid, nullptr, L"VcilinkController Class"},
        {L"CLSID\\" + kClsid + L"\\ProgID", nullptr, L"Vcilink.VcilinkController.1"},
        {L"CLSID\\" + kClsid + L"\\VersionIndependentProgID", nullptr,
         L"Vcilink.VcilinkController"},
        {L"CLSID\\" + kClsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {L"CLSID\\" + kClsid + L"\\TypeLib", nullptr, L"{8BD7F2CD-1D75-4B5E-A809-DE6ABE9E852F}"},
        {L"Vcilink.VcilinkController.1", nullptr, L"VcilinkController Class"},
        {L"Vcilink.VcilinkController.1\\CLSID", nullptr, kClsid.c_str()},
        {L"Vcilink.VcilinkController", nullptr, L"VcilinkController Class"},
        {L"Vcilink.VcilinkController\\CLSID", nullptr, kClsid.c_str()},
        {L"Vcilink.VcilinkController\\CurVer", nullptr, L"Vcilink.VcilinkController.1"},
        {L"TypeLib\\{8BD7F2CD-1D75-4B5E-A809-DE6ABE9E852F}\\1.0", nullptr,
         L"Vcilink 1.0 Type Library"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.expected, value(r.path, r.name)) << r.path;
    // Only the file name is looked for, since the directory depends on where the DLL was
    // registered from.
    const std::wstring server = value(L"CLSID\\" + kClsid + L"\\InprocServer32");
    EXPECT_NE(std::wstring::npos, server.find(L"Vcilink.dll")) << server;
}

// A property's getter and setter share name and id, so only kind tells the two entries apart.
struct Member {
    std::wstring name;
    MEMBERID id;
    INVOKEKIND kind;
};

// Lists the functions in the order the type library stores them. The check on attr is needed
// because EXPECT_EQ does not leave the function: after a failed GetTypeAttr the list comes back
// empty.
std::vector<Member> members(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    EXPECT_EQ(Hr{S_OK}, Hr{info->GetTypeAttr(&attr)});
    std::vector<Member> out;
    for (UINT i = 0; attr && i < attr->cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(info->GetFuncDesc(i, &f)))
            continue;
        BSTR name = nullptr;
        UINT n = 0;
        // Room for one name only, which is the function's own; the parameter names would follow
        // it. The string belongs to the caller and is freed below.
        info->GetNames(f->memid, &name, 1, &n);
        out.push_back({name ? name : L"", f->memid, f->invkind});
        SysFreeString(name);
        info->ReleaseFuncDesc(f);
    }
    if (attr)
        info->ReleaseTypeAttr(attr);
    return out;
}

TEST(VcilinkRegistration, TypeLibraryGivesTheInterfacesInVtableOrder) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    {
        // The inner block makes the smart pointers release their objects before CoUninitialize
        // runs.
        kvcom::com_ptr<ITypeLib> lib;
        ASSERT_EQ(Hr{S_OK}, Hr{LoadRegTypeLib(LIBID_VCILINKLib, 1, 0, 0, lib.put())});
        kvcom::com_ptr<ITypeInfo> dispatch;
        ASSERT_EQ(Hr{S_OK}, Hr{lib->GetTypeInfoOfGuid(IID_IVcilink, dispatch.put())});
        // The vtable half of the dual interface.
        HREFTYPE vtable = 0;
        // Index -1 is the type library's way to ask a dual interface's dispatch description for
        // its vtable counterpart.
        ASSERT_EQ(S_OK, dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable));
        kvcom::com_ptr<ITypeInfo> link;
        ASSERT_EQ(S_OK, dispatch->GetRefTypeInfo(vtable, link.put()));
        // The low word of an id is the function's place in the list. IPAddress takes places 0 and
        // 1 under the id of the first, so PortNumber starts at 2 and Connect at 4. Moving or
        // inserting a method shifts the ids after it, which breaks clients that have stored them.
        const std::vector<Member> expected = {
            {L"IPAddress", 0x60020000, INVOKE_PROPERTYGET},
            {L"IPAddress", 0x60020000, INVOKE_PROPERTYPUT},
            {L"PortNumber", 0x60020002, INVOKE_PROPERTYGET},
            {L"PortNumber", 0x60020002, INVOKE_PROPERTYPUT},
            {L"Connect", 0x60020004, INVOKE_FUNC},
            {L"Disconnect", 0x60020005, INVOKE_FUNC},
            {L"SendMessage", 0x60020006, INVOKE_FUNC},
        };
        const std::vector<Member> got = members(link.get());
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(expected[i].name, got[i].name) << i;
            EXPECT_EQ(expected[i].id, got[i].id) << i;
            EXPECT_EQ(expected[i].kind, got[i].kind) << i;
        }

        kvcom::com_ptr<ITypeInfo> events;
        ASSERT_EQ(Hr{S_OK}, Hr{lib->GetTypeInfoOfGuid(IID_IVcilinkEvents, events.put())});
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(S_OK, events->GetTypeAttr(&attr));
        // The library describes the events as a plain vtable interface derived from IUnknown, not
        // as a dispinterface. Its ids 1 and 2 below are the ones a sink gets in Invoke.
        EXPECT_EQ(TKIND_INTERFACE, attr->typekind);
        events->ReleaseTypeAttr(attr);
        HREFTYPE base = 0;
        ASSERT_EQ(S_OK, events->GetRefTypeOfImplType(0, &base));
        kvcom::com_ptr<ITypeInfo> baseInfo;
        ASSERT_EQ(S_OK, events->GetRefTypeInfo(base, baseInfo.put()));
        TYPEATTR* baseAttr = nullptr;
        ASSERT_EQ(S_OK, baseInfo->GetTypeAttr(&baseAttr));
        EXPECT_TRUE(IsEqualGUID(IID_IUnknown, baseAttr->guid));
        baseInfo->ReleaseTypeAttr(baseAttr);
        const std::vector<Member> sinks = members(events.get());
        ASSERT_EQ(2u, sinks.size());
        EXPECT_EQ(L"OnIncomingMessage", sinks[0].name);
        EXPECT_EQ(1, sinks[0].id);
        EXPECT_EQ(L"OnError", sinks[1].name);
        EXPECT_EQ(2, sinks[1].id);

        // The link's failure codes travel in its own type library.
        std::vector<std::wstring> names;
        // Collects the name of every type in the library, so the search below does not depend on
        // the position of CommError.
        for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
            BSTR name = nullptr;
            if (SUCCEEDED(
                    lib->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr)))
                names.push_back(name ? name : L"");
            SysFreeString(name);
        }
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"CommError"))
            << testing::PrintToString(names.size());
    }
    CoUninitialize();
}

// A late-bound client asks this before it trusts the thread's error information. S_FALSE is the
// answer for an interface without such support, and it counts as success, so the exact code is
// compared.
TEST(VcilinkRegistration, ErrorInfoIsSupportedForTheLinkInterfaceOnly) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    {
        kvcom::com_ptr<IUnknown> link;
        CLSID clsid;
        ASSERT_EQ(S_OK, CLSIDFromProgID(L"Vcilink.VcilinkController", &clsid));
        ASSERT_EQ(Hr{S_OK}, Hr{CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                link.put_void())});
        kvcom::com_ptr<ISupportErrorInfo> support;
        ASSERT_EQ(S_OK, link->QueryInterface(IID_ISupportErrorInfo, support.put_void()));
        EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_IVcilink)});
        for (const IID* other :
             {&IID_IDispatch, &IID_IUnknown, &IID_IConnectionPointContainer, &IID_IVcilinkEvents})
            EXPECT_EQ(Hr{S_FALSE}, Hr{support->InterfaceSupportsErrorInfo(*other)});
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        ASSERT_EQ(S_OK, link->QueryInterface(IID_IConnectionPointContainer, cpc.put_void()));
        kvcom::com_ptr<IConnectionPoint> point;
        EXPECT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(IID_IVcilinkEvents, point.put())});
        // An interface that is no event source of the object gets this code, even IDispatch,
        // through which a sink may take its events.
        EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION},
                  Hr{cpc->FindConnectionPoint(IID_IDispatch, point.put())});
    }
    CoUninitialize();
}

// The windows of the current thread that Vcilink.dll made: message-only
// ones, and ones on the desktop (which need a display and get broadcasts).
struct LinkWindows {
    int messageOnly = 0;
    int onDesktop = 0;
};

// Carries the module to look for and the running count through the single LPARAM of
// EnumThreadWindows.
struct Walk {
    HMODULE dll;
    int count;
};

BOOL CALLBACK countDesktopWindows(HWND w, LPARAM p) {
    auto* walk = reinterpret_cast<Walk*>(p);
    // A window belongs to the DLL when the instance it was created with is the DLL's module
    // handle.
    if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)) == walk->dll)
        ++walk->count;
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

// Needs two walks, because EnumThreadWindows does not list message-only windows and those have to
// be searched for under HWND_MESSAGE.
LinkWindows linkWindows(HMODULE dll) {
    LinkWindows found;
    // The search under HWND_MESSAGE also finds windows of other threads and processes, where an
    // equal instance value may mean another module, so the thread is compared too.
    auto ours = [dll](HWND w) {
        return reinterpret_cast<HMODULE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)) == dll &&
               GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId();
    };
    // Each window found is the starting point for the next search; null after the last one ends
    // the loop.
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
        found.messageOnly += ours(w) ? 1 : 0;
    Walk walk{dll, 0};
    EnumThreadWindows(GetCurrentThreadId(), &countDesktopWindows, reinterpret_cast<LPARAM>(&walk));
    found.onDesktop = walk.count;
    return found;
}

// A client with no display (a service, a script run without a desktop) must
// still get the link: its window is message-only, not a hidden top-level one.
TEST(VcilinkRegistration, TheLinkWindowIsMessageOnlySoNoDesktopIsNeeded) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    {
        kvcom::com_ptr<IUnknown> link;
        CLSID clsid;
        ASSERT_EQ(S_OK, CLSIDFromProgID(L"Vcilink.VcilinkController", &clsid));
        ASSERT_EQ(Hr{S_OK}, Hr{CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                link.put_void())});
        // Takes no reference on the DLL, so the handle is good only while the link keeps it
        // loaded; the windows are counted before the block ends.
        const HMODULE dll = GetModuleHandleW(L"Vcilink.dll");
        ASSERT_NE(nullptr, dll);
        const LinkWindows windows = linkWindows(dll);
        // The window is there as soon as the object exists, before any Connect.
        EXPECT_EQ(1, windows.messageOnly);
        EXPECT_EQ(0, windows.onDesktop);
    }
    CoUninitialize();
}

} // namespace
