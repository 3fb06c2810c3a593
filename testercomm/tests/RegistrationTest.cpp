// DnvComm's registration: the class and ProgID tree, the type library with
// every interface in vtable order, and unregistering that removes it all and
// reports what it could not remove.
#include "DnvComm.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace {

struct ClassRow {
    const wchar_t* clsid;
    const wchar_t* progId;
    const wchar_t* description;
    bool programmable;
    bool typeLibValue;
};

const ClassRow kClasses[] = {
    {L"{F3DB139D-BF1E-11D1-AD36-00A0C98F5304}", L"DnvComm.DnvProtocol", L"DnvProtocol Class", true,
     false},
    {L"{F3DB13A7-BF1E-11D1-AD36-00A0C98F5304}", L"DnvComm.SerialLink", L"SerialLink Class", false,
     false},
    {L"{BD865FD2-C66A-11D1-BE1E-0000C0BCCF78}", L"DataLinkEvents.DataLinkEvents",
     L"DataLinkEvents Class", false, false},
    {L"{3B241744-CA15-11D1-AD36-00A0C98F5304}", L"DnvComm.ProtocolEvents", L"ProtocolEvents Class",
     false, false},
    {L"{F47DB2A5-FFD1-11D1-84F3-00A0C98F5304}", L"DnvComm.MonitorMode", L"MonitorMode Class", false,
     false},
    {L"{7C65EA72-128D-11D2-84FB-00A0C98F5304}", L"DnvComm.DnvMode", L"DnvMode Class", true, false},
    {L"{45D0FE22-8491-11D2-8539-00A0C98F5304}", L"DnvComm.SocketTransport",
     L"SocketTransport Class", true, true},
    {L"{D31DF603-7FE8-11D2-8538-00A0C98F5304}", L"DnvComm.AppMsg", L"AppMsg Class", true, true},
};
const wchar_t kLibId[] = L"{F3DB138F-BF1E-11D1-AD36-00A0C98F5304}";

bool keyExists(const std::wstring& path) {
    HKEY k;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

std::wstring value(const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buf[512] = {};
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return buf;
}

HMODULE loadServer() {
    std::string path = DNVCOMM_DLL;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return LoadLibraryA(("Z:" + path).c_str());
}

void expectRegistered() {
    for (const ClassRow& c : kClasses) {
        SCOPED_TRACE(c.progId);
        const std::wstring key = std::wstring(L"CLSID\\") + c.clsid;
        const std::wstring versioned = std::wstring(c.progId) + L".1";
        EXPECT_EQ(c.description, value(key));
        EXPECT_EQ(versioned, value(key + L"\\ProgID"));
        EXPECT_EQ(c.progId, value(key + L"\\VersionIndependentProgID"));
        EXPECT_EQ(L"Apartment", value(key + L"\\InprocServer32", L"ThreadingModel"));
        EXPECT_NE(L"<none>", value(key + L"\\InprocServer32"));
        EXPECT_EQ(c.programmable, keyExists(key + L"\\Programmable"));
        EXPECT_EQ(c.typeLibValue ? std::wstring(kLibId) : L"<none>", value(key + L"\\TypeLib"));
        EXPECT_EQ(c.description, value(c.progId));
        EXPECT_EQ(c.clsid, value(std::wstring(c.progId) + L"\\CLSID"));
        EXPECT_EQ(versioned, value(std::wstring(c.progId) + L"\\CurVer"));
        EXPECT_EQ(c.description, value(versioned));
        EXPECT_EQ(c.clsid, value(versioned + L"\\CLSID"));
    }
    EXPECT_FALSE(keyExists(L"DnvComm.DataLinkEvents"));
}

struct Member {
    const wchar_t* name;
    MEMBERID id;
    INVOKEKIND kind;
};

void expectInterface(ITypeLib* lib, REFIID iid, const std::vector<Member>& members, int baseSlots) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(iid, &info));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    EXPECT_EQ(members.size(), attr->cFuncs);
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < members.size(); ++i) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(S_OK, info->GetFuncDesc(i, &f));
        BSTR name = nullptr;
        info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr);
        EXPECT_STREQ(members[i].name, name) << i;
        EXPECT_EQ(members[i].id, f->memid) << members[i].name;
        EXPECT_EQ(members[i].kind, f->invkind) << members[i].name;
        EXPECT_EQ(static_cast<int>((baseSlots + i) * sizeof(void*)), f->oVft) << members[i].name;
        SysFreeString(name);
        info->ReleaseFuncDesc(f);
    }
    info->Release();
}

void expectTypeLibrary() {
    ITypeLib* lib = nullptr;
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_DNVCOMMLib, 2, 0, 1033, &lib));
    BSTR name = nullptr, doc = nullptr;
    lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    EXPECT_STREQ(L"DNVCOMMLib", name);
    EXPECT_STREQ(L"DnvComm 2.0 Type Library", doc);
    SysFreeString(name);
    SysFreeString(doc);
    const auto M = INVOKE_FUNC, G = INVOKE_PROPERTYGET, P = INVOKE_PROPERTYPUT;
    expectInterface(lib, IID_IDataLink,
                    {{L"SplitPacket", 0x60010000, M},
                     {L"Open", 0x60010001, M},
                     {L"Write", 0x60010002, M},
                     {L"Close", 0x60010003, M},
                     {L"IsOpen", 0x60010004, M},
                     {L"PurgeTxBuffer", 0x60010005, M}},
                    3);
    expectInterface(lib, IID_IDataLinkEvents,
                    {{L"OnIncomingFrame", 0x60010000, M},
                     {L"OnError", 0x60010001, M},
                     {L"SetPostToHandle", 0x60010002, M},
                     {L"OnByteData", 0x60010003, M}},
                    3);
    expectInterface(lib, IID_ISerialConfig2, {{L"Host", 0x60020000, G}, {L"Host", 0x60020000, P}},
                    3 + 27);
    expectInterface(lib, IID_IDnvProtocolEvents,
                    {{L"OnIncomingMessage", 0x60010000, M},
                     {L"OnError", 0x60010001, M},
                     {L"SetPostToHandle", 0x60010002, M},
                     {L"OnWarning", 0x60010003, M},
                     {L"OnKeepAlive", 0x60010004, M},
                     {L"OnSendQueueEmpty", 0x60010005, M}},
                    3);
    expectInterface(lib, IID_IAppMsgEvents,
                    {{L"OnAppMsg", 1, M}, {L"OnError", 2, M}, {L"OnConnectedChange", 3, M}}, 3);
    // ISerialConfig: 27 members, FrameSize at slots 23-24, the put-only member at 25.
    ITypeInfo* config = nullptr;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(IID_ISerialConfig, &config));
    TYPEATTR* attr = nullptr;
    config->GetTypeAttr(&attr);
    EXPECT_EQ(27, attr->cFuncs);
    config->ReleaseTypeAttr(attr);
    FUNCDESC* f = nullptr;
    config->GetFuncDesc(24, &f);
    EXPECT_EQ(0x60010018, f->memid);
    EXPECT_EQ(INVOKE_PROPERTYPUT, f->invkind);
    config->ReleaseFuncDesc(f);
    config->Release();
    lib->Release();
}

TEST(DnvCommRegistration, TreeAndTypeLibrary) {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    expectRegistered();
    expectTypeLibrary();
    CoUninitialize();
}

TEST(DnvCommRegistration, UnregisterRemovesEverythingAndRegisterRestoresIt) {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    HMODULE dll = loadServer();
    ASSERT_TRUE(dll);
    auto unreg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(dll, "DllUnregisterServer"));
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(dll, "DllRegisterServer"));
    ASSERT_TRUE(unreg && reg);
    EXPECT_EQ(S_OK, unreg());
    for (const ClassRow& c : kClasses) {
        EXPECT_FALSE(keyExists(std::wstring(L"CLSID\\") + c.clsid)) << c.progId;
        EXPECT_FALSE(keyExists(c.progId)) << c.progId;
        EXPECT_FALSE(keyExists(std::wstring(c.progId) + L".1")) << c.progId;
    }
    ITypeLib* lib = nullptr;
    EXPECT_TRUE(FAILED(LoadRegTypeLib(LIBID_DNVCOMMLib, 2, 0, 1033, &lib)));
    EXPECT_EQ(S_OK, reg());
    expectRegistered();
    expectTypeLibrary();
    FreeLibrary(dll);
    CoUninitialize();
}

// A registry link whose target is gone, below a key of the server: nothing
// that follows links can remove it, so that key cannot be removed either.
bool addDanglingLink(const std::wstring& parentPath, const wchar_t* name) {
    HKEY parent;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, parentPath.c_str(), 0, KEY_CREATE_SUB_KEY, &parent) !=
        ERROR_SUCCESS)
        return false;
    HKEY link;
    LONG rc = RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_CREATE_LINK,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr);
    RegCloseKey(parent);
    if (rc != ERROR_SUCCESS)
        return false;
    static const wchar_t target[] = L"\\Registry\\Machine\\Software\\Classes\\KvLinkTargetGone";
    rc = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                        reinterpret_cast<const BYTE*>(target), sizeof target - sizeof(wchar_t));
    RegCloseKey(link);
    return rc == ERROR_SUCCESS;
}

bool removeLink(const std::wstring& parentPath, const wchar_t* name) {
    HKEY parent;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, parentPath.c_str(), 0, KEY_READ, &parent) != ERROR_SUCCESS)
        return false;
    HKEY link;
    LONG rc = RegOpenKeyExW(parent, name, REG_OPTION_OPEN_LINK, DELETE, &link);
    RegCloseKey(parent);
    if (rc != ERROR_SUCCESS)
        return false;
    rc = RegDeleteKeyW(link, L"");
    RegCloseKey(link);
    return rc == ERROR_SUCCESS;
}

TEST(DnvCommRegistration, UnregisterReportsAKeyItCannotRemove) {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    HMODULE dll = loadServer();
    ASSERT_TRUE(dll);
    auto unreg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(dll, "DllUnregisterServer"));
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(dll, "DllRegisterServer"));
    ASSERT_TRUE(unreg && reg);
    const ClassRow& held = kClasses[0];
    const std::wstring heldKey = std::wstring(L"CLSID\\") + held.clsid;
    ASSERT_TRUE(addDanglingLink(heldKey, L"KvStuck"));
    const HRESULT refused = unreg();
    EXPECT_TRUE(keyExists(heldKey));
    ASSERT_TRUE(removeLink(heldKey, L"KvStuck"));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), refused);
    // Everything else is gone all the same.
    for (const ClassRow& c : kClasses) {
        if (&c != &held)
            EXPECT_FALSE(keyExists(std::wstring(L"CLSID\\") + c.clsid)) << c.progId;
        EXPECT_FALSE(keyExists(c.progId)) << c.progId;
    }
    // Once the key can go, unregistering finishes and registering restores it all.
    EXPECT_EQ(S_OK, unreg());
    EXPECT_FALSE(keyExists(heldKey));
    EXPECT_EQ(S_OK, reg());
    expectRegistered();
    expectTypeLibrary();
    FreeLibrary(dll);
    CoUninitialize();
}

} // namespace
