// The control's face as hosts see it before any line is involved: its
// registration script, its type library, defaults, null pointers, extent.
#include "ScreenControlHost.h"

#include "kvcom/Bstr.h"
#include "kvcom/RegistryScript.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <cstdio>
#include <string>

namespace {

using wbitstest::HostedScreen;

// Wraps an HRESULT so that a failed comparison prints it in hexadecimal; a bare HRESULT is a long
// and would print as a signed decimal.
struct Hr {
    HRESULT hr;
    bool operator==(const Hr& o) const { return hr == o.hr; }
};
// Has to stay in the namespace of Hr, where the test library finds it by argument lookup. The
// longest text, 0x and eight digits, takes 11 of the 16 characters with its terminator.
std::ostream& operator<<(std::ostream& os, const Hr& h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(h.hr));
    return os << text;
}

// OLE is started and ended around each test on the test's own thread. Interface pointers held as
// locals of a test body are released before TearDown runs, which COM needs.
class ScreenControlFace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(::OleInitialize(nullptr)); }
    void TearDown() override { ::OleUninitialize(); }
};

// Compares without regard to case, as the registry does with key names. The result points into
// keys and lives only as long as that vector; a missing key gives null, so a test asserts it
// before going deeper.
const kvcom::RegistryKey* Find(const std::vector<kvcom::RegistryKey>& keys,
                               const std::wstring& name) {
    for (const kvcom::RegistryKey& k : keys)
        if (_wcsicmp(k.name.c_str(), name.c_str()) == 0)
            return &k;
    return nullptr;
}

const kvcom::RegistryValue* Value(const kvcom::RegistryKey& key, const std::wstring& name) {
    // Bound by reference because the address of v is returned: a copy would be gone after the
    // loop. Unlike Find, the name has to match in case.
    for (const auto& [n, v] : key.values)
        if (n == name)
            return &v;
    return nullptr;
}

// Checks the script inside the built module by parsing it, not by running it, so the test leaves
// the machine's registry as it is.
TEST_F(ScreenControlFace, ItsRegistrationScriptHoldsTheControlsKeys) {
    const std::wstring dll = wbitstest::DllPath();
    // Mapped as data only: the resources can be read, but no code of the module runs.
    HMODULE module = ::LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(102), L"REGISTRY");
    ASSERT_TRUE(res);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, res)));
    // The resource bytes lie in the mapped module, so they are copied before FreeLibrary takes the
    // mapping away.
    const std::string narrow(bytes, ::SizeofResource(module, res));
    ::FreeLibrary(module);
    kvcom::RegistryScript script;
    std::wstring error;
    // MODULE is replaced by the path of the tested file, which is why the server path and the
    // toolbox bitmap below are compared with dll. Widening character by character suits a script
    // in plain ASCII.
    ASSERT_HRESULT_SUCCEEDED(kvcom::RegistryScript::parse(
        std::wstring(narrow.begin(), narrow.end()), {{L"MODULE", dll}}, script, &error))
        << std::string(error.begin(), error.end());
    ASSERT_EQ(script.roots.size(), 1u);
    const auto& keys = script.roots[0].keys;
    const wchar_t clsid[] = L"{510D3D5F-EE83-11D5-8294-00C04F09A4E0}";
    // The versioned and the version-independent id have to lead to the same class id.
    for (const wchar_t* progId : {L"DnvWBits.DnvWBitsCtrl.1", L"DnvWBits.DnvWBitsCtrl"}) {
        const kvcom::RegistryKey* key = Find(keys, progId);
        ASSERT_TRUE(key) << progId;
        EXPECT_EQ(key->defaultValue.text, L"DnvWBitsCtrl Class");
        const kvcom::RegistryKey* id = Find(key->subkeys, L"CLSID");
        ASSERT_TRUE(id);
        EXPECT_EQ(id->defaultValue.text, clsid);
    }
    // CurVer leads from the version-independent id to the versioned one. The loop above has
    // already asserted the outer key.
    EXPECT_EQ(Find(Find(keys, L"DnvWBits.DnvWBitsCtrl")->subkeys, L"CurVer")->defaultValue.text,
              L"DnvWBits.DnvWBitsCtrl.1");
    const kvcom::RegistryKey* classes = Find(keys, L"CLSID");
    ASSERT_TRUE(classes);
    const kvcom::RegistryKey* cls = Find(classes->subkeys, clsid);
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->defaultValue.text, L"DnvWBitsCtrl Class");
    // These keys count by being there; no value of theirs is checked.
    for (const wchar_t* flag : {L"Programmable", L"Control", L"Insertable"})
        EXPECT_TRUE(Find(cls->subkeys, flag)) << flag;
    EXPECT_EQ(Find(cls->subkeys, L"ProgID")->defaultValue.text, L"DnvWBits.DnvWBitsCtrl.1");
    EXPECT_EQ(Find(cls->subkeys, L"VersionIndependentProgID")->defaultValue.text,
              L"DnvWBits.DnvWBitsCtrl");
    const kvcom::RegistryKey* server = Find(cls->subkeys, L"InprocServer32");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->defaultValue.text, dll);
    ASSERT_TRUE(Value(*server, L"ThreadingModel"));
    EXPECT_EQ(Value(*server, L"ThreadingModel")->text, L"Apartment");
    // The number after the path is the resource id of the bitmap that is loaded at the end of this
    // test.
    EXPECT_EQ(Find(cls->subkeys, L"ToolboxBitmap32")->defaultValue.text, dll + L", 101");
    const kvcom::RegistryKey* misc = Find(cls->subkeys, L"MiscStatus");
    ASSERT_TRUE(misc);
    EXPECT_EQ(Find(misc->subkeys, L"1")->defaultValue.text, L"131473");
    EXPECT_EQ(Find(cls->subkeys, L"TypeLib")->defaultValue.text,
              L"{510D3D52-EE83-11D5-8294-00C04F09A4E0}");
    EXPECT_EQ(Find(cls->subkeys, L"Version")->defaultValue.text, L"1.0");

    // The toolbox bitmap is there, 16 x 16.
    HMODULE image = ::LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Loaded from a second mapping, since the first was freed once the script had been copied.
    HBITMAP toolbox = ::LoadBitmapW(image, MAKEINTRESOURCEW(101));
    ASSERT_TRUE(toolbox);
    BITMAP info{};
    ::GetObjectW(toolbox, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    ::DeleteObject(toolbox);
    ::FreeLibrary(image);
}

// One expected row of the type library: a function is looked up by name and kind, then its dispid
// and slot are compared.
struct Member {
    const wchar_t* name;
    MEMBERID dispid;
    INVOKEKIND kind;
    short slot; // vtable slot
};

// Hosts bind to the members by dispid or by vtable slot, so a moved or renumbered member would
// break those already built. REGKIND_NONE loads the library without registering it.
TEST_F(ScreenControlFace, ItsTypeLibraryHasTheMembersAtTheirDispidsAndSlots) {
    kvcom::com_ptr<ITypeLib> lib;
    ASSERT_HRESULT_SUCCEEDED(
        ::LoadTypeLibEx(wbitstest::DllPath().c_str(), REGKIND_NONE, lib.put()));
    TLIBATTR* attr = nullptr;
    ASSERT_HRESULT_SUCCEEDED(lib->GetLibAttr(&attr));
    EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_DnvWBitsLib));
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    lib->ReleaseTLibAttr(attr);

    // The slots begin at 7 because IUnknown takes 0 to 2 and IDispatch 3 to 6. The get and put of
    // a property share a dispid, but each has a slot of its own.
    const Member members[] = {
        {L"Activate", 1, INVOKE_FUNC, 7},
        {L"FreezeDisplay", 2, INVOKE_FUNC, 8},
        {L"COMPort", 3, INVOKE_PROPERTYGET, 9},
        {L"COMPort", 3, INVOKE_PROPERTYPUT, 10},
        {L"TesterType", 4, INVOKE_PROPERTYGET, 11},
        {L"TesterType", 4, INVOKE_PROPERTYPUT, 12},
        {L"BaudRate", 5, INVOKE_PROPERTYGET, 13},
        {L"BaudRate", 5, INVOKE_PROPERTYPUT, 14},
        {L"ConnectionStatus", 6, INVOKE_PROPERTYGET, 15},
        {L"ShowReturnButton", 7, INVOKE_PROPERTYGET, 16},
        {L"ShowReturnButton", 7, INVOKE_PROPERTYPUT, 17},
        {L"ShowConnectButton", 8, INVOKE_PROPERTYGET, 18},
        {L"ShowConnectButton", 8, INVOKE_PROPERTYPUT, 19},
    };
    kvcom::com_ptr<ITypeInfo> info;
    ASSERT_HRESULT_SUCCEEDED(lib->GetTypeInfoOfGuid(IID_IDnvWBitsCtrl2, info.put()));
    // The interface's own functions, and those of its base through its reference.
    std::vector<std::pair<std::wstring, FUNCDESC>> seen;
    auto collect = [&](ITypeInfo* t) {
        TYPEATTR* ta = nullptr;
        t->GetTypeAttr(&ta);
        for (UINT i = 0; i < ta->cFuncs; ++i) {
            FUNCDESC* fd = nullptr;
            t->GetFuncDesc(i, &fd);
            kvcom::unique_bstr name;
            UINT got = 0;
            // Room for one name only: GetNames puts the member's own name first and its parameters
            // after it.
            t->GetNames(fd->memid, name.put(), 1, &got);
            // This copies the FUNCDESC itself, not what its pointers lead to, and that memory goes
            // with ReleaseFuncDesc. After this only plain fields of the copy may be read: memid,
            // invkind and oVft.
            seen.emplace_back(name.c_str(), *fd);
            t->ReleaseFuncDesc(fd);
        }
        t->ReleaseTypeAttr(ta);
    };
    collect(info.get());
    HREFTYPE baseRef = 0;
    ASSERT_HRESULT_SUCCEEDED(info->GetRefTypeOfImplType(0, &baseRef));
    kvcom::com_ptr<ITypeInfo> base;
    ASSERT_HRESULT_SUCCEEDED(info->GetRefTypeInfo(baseRef, base.put()));
    collect(base.get());
    for (const Member& m : members) {
        // The search does not stop at the first hit, so a member that was collected twice is
        // checked both times, and a missing one is reported without ending the loop over the
        // others.
        bool found = false;
        for (const auto& [name, fd] : seen) {
            if (name != m.name || fd.invkind != m.kind)
                continue;
            found = true;
            EXPECT_EQ(fd.memid, m.dispid) << std::wstring(m.name).size();
            // oVft is an offset in bytes, so it is divided by the pointer size: with 8-byte
            // pointers, 56 is slot 7.
            EXPECT_EQ(fd.oVft / static_cast<short>(sizeof(void*)), m.slot)
                << std::string(m.name, m.name + wcslen(m.name));
        }
        EXPECT_TRUE(found) << std::string(m.name, m.name + wcslen(m.name));
    }

    // Events: the status as a 16-bit integer, validity as booleans.
    kvcom::com_ptr<ITypeInfo> events;
    ASSERT_HRESULT_SUCCEEDED(lib->GetTypeInfoOfGuid(DIID__IDnvWBitsCtrlEvents, events.put()));
    // Each pair is an event's dispid and the type of its single argument.
    const std::pair<MEMBERID, VARTYPE> eventArgs[] = {{1, VT_I2}, {2, VT_BOOL}, {3, VT_BOOL}};
    for (const auto& [id, vt] : eventArgs) {
        kvcom::com_ptr<ITypeInfo2> info2;
        ASSERT_HRESULT_SUCCEEDED(events->QueryInterface(IID_ITypeInfo2, info2.put_void()));
        UINT index = 0;
        // GetFuncDesc takes an index, not a dispid, so the dispid is translated first; that needs
        // ITypeInfo2.
        ASSERT_HRESULT_SUCCEEDED(info2->GetFuncIndexOfMemId(id, INVOKE_FUNC, &index));
        FUNCDESC* fd = nullptr;
        ASSERT_HRESULT_SUCCEEDED(events->GetFuncDesc(index, &fd));
        // Asserted before the first parameter is read, as the array may be empty.
        ASSERT_EQ(fd->cParams, 1);
        EXPECT_EQ(fd->lprgelemdescParam[0].tdesc.vt, vt) << id;
        events->ReleaseFuncDesc(fd);
    }

    // The coclass is a control and names the host/control contract.
    kvcom::com_ptr<ITypeInfo> coclass;
    ASSERT_HRESULT_SUCCEEDED(lib->GetTypeInfoOfGuid(CLSID_DnvWBitsCtrl, coclass.put()));
    TYPEATTR* ca = nullptr;
    ASSERT_HRESULT_SUCCEEDED(coclass->GetTypeAttr(&ca));
    EXPECT_TRUE(ca->wTypeFlags & TYPEFLAG_FCONTROL);
    // Counts the interfaces listed in the coclass, event interfaces included, so listing another
    // one there changes this number.
    EXPECT_EQ(ca->cImplTypes, 8);
    coclass->ReleaseTypeAttr(ca);
    // The contract's interfaces are there under their own IIDs.
    for (const IID* iid :
         {&IID_IDiagnosticResult, &IID_IDiagnosticInfo, &IID_IDiagnosticPrint,
          &IID_IDiagnosticExport, &IID_IVerticalToolbar, &DIID_IVerticalToolbarEvents}) {
        kvcom::com_ptr<ITypeInfo> contract;
        // Expected, not asserted, so that one run names each interface that is missing.
        EXPECT_HRESULT_SUCCEEDED(lib->GetTypeInfoOfGuid(*iid, contract.put()));
    }
}

// Covers a freshly hosted control: property defaults, null arguments, COM identity, error
// information and the default event interface.
TEST_F(ScreenControlFace, HostedItStartsWithItsDefaultsAndRefusesNullPointers) {
    HostedScreen screen;
    ASSERT_TRUE(screen.ok());
    IDnvWBitsCtrl2* c = screen.control.get();
    // Each variable starts with a value other than the expected default, so a getter that reports
    // success without writing is caught. The toolbar state below starts at 0 for the same reason.
    SHORT port = 0;
    LONG baud = 0;
    DNV_WBITS_TESTER_TYPE type = DNV_WBITS_TESTER_TYPE_NVH_N6;
    DNV_WBITS_COMMUNICATION_STATUS status = DNV_WBITS_COMMUNICATION_STATUS_ERROR;
    VARIANT_BOOL ret = 0, connect = -1;
    ASSERT_HRESULT_SUCCEEDED(c->get_COMPort(&port));
    ASSERT_HRESULT_SUCCEEDED(c->get_BaudRate(&baud));
    ASSERT_HRESULT_SUCCEEDED(c->get_TesterType(&type));
    ASSERT_HRESULT_SUCCEEDED(c->get_ConnectionStatus(&status));
    ASSERT_HRESULT_SUCCEEDED(c->get_ShowReturnButton(&ret));
    ASSERT_HRESULT_SUCCEEDED(c->get_ShowConnectButton(&connect));
    EXPECT_EQ(port, 1);
    EXPECT_EQ(baud, 9600);
    EXPECT_EQ(type, DNV_WBITS_TESTER_TYPE_FENNICK);
    EXPECT_EQ(status, DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED);
    EXPECT_EQ(ret, VARIANT_TRUE);
    EXPECT_EQ(connect, VARIANT_FALSE);

    kvcom::com_ptr<IVerticalToolbar> bar;
    ASSERT_HRESULT_SUCCEEDED(c->QueryInterface(IID_IVerticalToolbar, bar.put_void()));
    LONG state = 0;
    ASSERT_HRESULT_SUCCEEDED(bar->GetState(&state));
    EXPECT_EQ(state, 2);

    // The calls are made while the table is filled; the loop only compares the results, with the
    // name to tell which getter failed.
    const std::pair<const char*, HRESULT> nulls[] = {
        {"COMPort", c->get_COMPort(nullptr)},
        {"BaudRate", c->get_BaudRate(nullptr)},
        {"TesterType", c->get_TesterType(nullptr)},
        {"ConnectionStatus", c->get_ConnectionStatus(nullptr)},
        {"ShowReturnButton", c->get_ShowReturnButton(nullptr)},
        {"ShowConnectButton", c->get_ShowConnectButton(nullptr)},
        {"GetState", bar->GetState(nullptr)},
    };
    for (const auto& [name, hr] : nulls)
        EXPECT_EQ(Hr{hr}, Hr{E_POINTER}) << name;

    kvcom::com_ptr<IDnvWBitsCtrl> first;
    ASSERT_HRESULT_SUCCEEDED(c->QueryInterface(IID_IDnvWBitsCtrl, first.put_void()));
    // COM asks that a query for IUnknown give the same pointer from whichever interface of an
    // object it is made. Only these two pointers may be compared; c and first may differ.
    kvcom::com_ptr<IUnknown> a, b;
    c->QueryInterface(IID_IUnknown, a.put_void());
    first->QueryInterface(IID_IUnknown, b.put_void());
    EXPECT_EQ(a.get(), b.get()) << "one identity";
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_HRESULT_SUCCEEDED(c->QueryInterface(IID_ISupportErrorInfo, support.put_void()));
    // Compared by exact value, since S_FALSE is a success code too and a SUCCEEDED test could not
    // tell the two answers apart.
    EXPECT_EQ(Hr{support->InterfaceSupportsErrorInfo(IID_IDnvWBitsCtrl)}, Hr{S_OK});
    EXPECT_EQ(Hr{support->InterfaceSupportsErrorInfo(IID_IVerticalToolbar)}, Hr{S_FALSE});
    kvcom::com_ptr<IProvideClassInfo2> classInfo;
    ASSERT_HRESULT_SUCCEEDED(c->QueryInterface(IID_IProvideClassInfo2, classInfo.put_void()));
    GUID source{};
    // A host can ask for this id to learn which event interface to connect to without knowing the
    // control.
    ASSERT_HRESULT_SUCCEEDED(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
    EXPECT_TRUE(IsEqualGUID(source, DIID__IDnvWBitsCtrlEvents));
    EXPECT_TRUE(screen.events.Events().empty()) << "hosting fires nothing";
}

// Drives the control by command ids, as its toolbar and menu would, and counts what reaches the
// event sinks.
TEST_F(ScreenControlFace, ClearCommandsReturnAndToolbarCommandsChangeTheStateOnce) {
    HostedScreen screen;
    ASSERT_TRUE(screen.ok());
    screen.Command(116);   // the toolbar's Clear
    screen.Command(32768); // the context menu's "Clear"
    // Both commands end in the same event, so two commands make a count of 2.
    EXPECT_EQ(screen.events.Count(wbitstest::kReturnEvent), 2);

    kvcom::com_ptr<IVerticalToolbar> bar;
    ASSERT_HRESULT_SUCCEEDED(screen.control->QueryInterface(IID_IVerticalToolbar, bar.put_void()));
    // Command 32769 sets state 0, 32770 state 1 and 32771 state 2. The second and fifth rows
    // repeat the command before them: state and event count have to stay as they were, so five
    // commands make three events.
    struct Step {
        WORD command;
        long state;
        int events; // toolbar events so far
    } steps[] = {{32769, 0, 1}, {32769, 0, 1}, {32770, 1, 2}, {32771, 2, 3}, {32771, 2, 3}};
    for (const Step& s : steps) {
        screen.Command(s.command);
        // Set to -1, which no step expects, so a GetState that writes nothing fails the
        // comparison.
        LONG state = -1;
        ASSERT_HRESULT_SUCCEEDED(bar->GetState(&state));
        EXPECT_EQ(state, s.state) << s.command;
        EXPECT_EQ(screen.toolbar.Count(1), s.events) << s.command;
    }
    const auto events = screen.toolbar.Events();
    // Asserted before indexing. The events compared below carry the new state as a VT_I4, in the
    // order of the changes.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (wbitstest::Event{1, VT_I4, 0}));
    EXPECT_EQ(events[1], (wbitstest::Event{1, VT_I4, 1}));
    // The host's own SetState fires nothing.
    ASSERT_HRESULT_SUCCEEDED(bar->SetState(0));
    EXPECT_EQ(screen.toolbar.Count(1), 3);
    LONG state = -1;
    bar->GetState(&state);
    // The state went from 2 to 0 although the event count stayed at 3.
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(screen.Statuses().empty());
}

// FALSE leaves each message to the dialog manager's default handling; the dialog serves only to be
// measured.
INT_PTR CALLBACK NoDialogWork(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Pixels per dialog unit depend on the font, so the expected size is not written down but measured
// on a real dialog and then compared with the extent the control reports.
TEST_F(ScreenControlFace, ItsNaturalExtentIsItsDialogOfFourHundredByThreeHundredUnits) {
    // The same template made here: 400 x 300 dialog units of "MS Sans Serif" 8.
    struct {
        // The dialog manager reads these fields as one block, so their order is fixed. Zero words
        // for menu, class and title mean no menu, the standard class and an empty title; point
        // size and font name are read because of DS_SETFONT.
        DLGTEMPLATE t;
        WORD menu, cls, title, points;
        wchar_t font[14];
    } tpl{};
    tpl.t.style = DS_SETFONT | WS_POPUP;
    tpl.t.cx = 400;
    tpl.t.cy = 300;
    tpl.points = 8;
    wcscpy(tpl.font, L"MS Sans Serif");
    // Created without WS_VISIBLE, so it never shows.
    HWND dialog = ::CreateDialogIndirectParamW(nullptr, &tpl.t, nullptr, &NoDialogWork, 0);
    ASSERT_TRUE(dialog);
    RECT client{};
    ::GetClientRect(dialog, &client);
    ::DestroyWindow(dialog);
    HDC screenDc = ::GetDC(nullptr);
    const int dpiX = ::GetDeviceCaps(screenDc, LOGPIXELSX);
    const int dpiY = ::GetDeviceCaps(screenDc, LOGPIXELSY);
    ::ReleaseDC(nullptr, screenDc);
    // Extents are in hundredths of a millimetre, 2540 to the inch: 600 pixels at 96 dpi become
    // 15875.
    const long cx = ::MulDiv(client.right, 2540, dpiX);
    const long cy = ::MulDiv(client.bottom, 2540, dpiY);

    // Asked before any host sizes it.
    wbitstest::ClassRegistration registration;
    ASSERT_TRUE(registration.ok());
    kvcom::com_ptr<IOleObject> object;
    // Created without a host, so the extent is the control's own and not one that a container has
    // set.
    ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_DnvWBitsCtrl, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IOleObject, object.put_void()));
    SIZEL extent{};
    ASSERT_HRESULT_SUCCEEDED(object->GetExtent(DVASPECT_CONTENT, &extent));
    // The tolerance of 30 is about one pixel at 96 dpi (2540 / 96 is 26.5), which leaves room for
    // rounding on either side.
    EXPECT_NEAR(extent.cx, cx, 30);
    EXPECT_NEAR(extent.cy, cy, 30);
    EXPECT_GT(client.right, 400) << "dialog units are wider than pixels";
}

} // namespace
