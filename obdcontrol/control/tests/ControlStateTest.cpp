// The control hosted by ProgID: registration, its interfaces, the state and
// error answers of IObdControl, the host/control contract, the tool bar and
// the record stream before any data exists.
#include "ControlTestSupport.h"

#include "obdsnaplists/VehicleHistoryList.h"

#include <map>

using namespace obdcontrol;

using namespace obdtest;

namespace {

// The control's answer when a call comes too early. It appears below as a plain HRESULT from
// IsConnected and Save, and as the scode of a failed late-bound call, each time paired with
// kText103.
constexpr HRESULT kBadState = static_cast<HRESULT>(0x80040507);
// The texts are compared whole, prefix and final period included, so a change of wording in the
// control has to be repeated here.
const wchar_t kText101[] = L"ObdControl: Null pointer provided in function call.";
const wchar_t kText103[] = L"ObdControl: The application is in an abnormal or incorrect state.";
const wchar_t kText105[] = L"ObdControl: Invalid parameter in function call.";

// Reads one string value, or the key's default value when `value` is null. Every failure gives
// "<missing>": no key, no value, a type other than REG_SZ, or a text too long for the buffer. A
// missing entry can therefore not pass for an empty one, and it shows up readably in the test
// output.
std::wstring RegText(HKEY root, const std::wstring& key, const wchar_t* value = nullptr) {
    wchar_t data[512] = {};
    // The size goes in as bytes, not characters: 512 wide characters are 1024 bytes. RegGetValueW
    // ends the text with a zero itself.
    DWORD size = sizeof(data);
    if (::RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

// Tells only whether the key can be opened for reading; a key that exists but denies access counts
// as absent too.
bool KeyExists(const std::wstring& key) {
    HKEY h = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

} // namespace

// Checks the registration present on the machine through the merged HKEY_CLASSES_ROOT view, so the
// control has to be registered before the test runs.
TEST(ObdControlRegistration, KeysAsRegistered) {
    const std::wstring clsid = L"CLSID\\{90168CA9-9AF3-4678-9B8C-FF01B498D073}";
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid), L"ObdController Class");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid + L"\\ProgID"), L"ObdControl.ObdController.1");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid + L"\\VersionIndependentProgID"),
              L"ObdControl.ObdController");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid + L"\\InprocServer32", L"ThreadingModel"),
              L"Apartment");
    // COM reads these keys as markers: their presence is the information, so there is no value to
    // compare.
    for (const wchar_t* flag : {L"\\Programmable", L"\\Control", L"\\Insertable"})
        EXPECT_TRUE(KeyExists(clsid + flag)) << flag;
    // Searched rather than compared, because whatever stands before the file name, such as the
    // install directory, may differ between machines.
    const std::wstring bitmap = RegText(HKEY_CLASSES_ROOT, clsid + L"\\ToolboxBitmap32");
    EXPECT_NE(bitmap.find(L"ObdControl.dll, 101"), std::wstring::npos) << bitmap;
    // The subkey 1 is the content aspect (DVASPECT_CONTENT); its value is the OLEMISC bit mask
    // written as decimal text.
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid + L"\\MiscStatus\\1"), L"131473");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid + L"\\TypeLib"),
              L"{15D16D93-CD7E-43DA-8930-62F17ACD9C0C}");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, clsid + L"\\Version"), L"1.0");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L"ObdControl.ObdController\\CurVer"),
              L"ObdControl.ObdController.1");
    // Follows the path a host takes from the ProgID to the class, and checks that it ends at the
    // class id this test was compiled with.
    CLSID byProgId{};
    ASSERT_EQ(Hr{S_OK}, Hr{::CLSIDFromProgID(L"ObdControl.ObdController", &byProgId)});
    EXPECT_TRUE(IsEqualCLSID(byProgId, CLSID_ObdController));
    kvcom::com_ptr<ITypeLib> lib;
    EXPECT_EQ(Hr{S_OK}, Hr{::LoadRegTypeLib(LIBID_ObdControlLib, 1, 0, 0, lib.put())});
}

// The vtable slots and dispids hosts call by, from the registered library.
TEST(ObdControlRegistration, InterfaceLayout) {
    kvcom::com_ptr<ITypeLib> lib;
    ASSERT_EQ(Hr{S_OK}, Hr{::LoadRegTypeLib(LIBID_ObdControlLib, 1, 0, 0, lib.put())});
    kvcom::com_ptr<ITypeInfo> dispatchInfo;
    ASSERT_EQ(Hr{S_OK}, Hr{lib->GetTypeInfoOfGuid(IID_IObdControl, dispatchInfo.put())});
    // The vtable half of the dual.
    HREFTYPE ref = 0;
    // For a dual interface, the index -1 leads from the dispinterface to its vtable partner. The
    // partner lists only the interface's own functions, whereas the dispinterface would also count
    // the seven inherited from IUnknown and IDispatch and shift every row of the table.
    ASSERT_EQ(Hr{S_OK}, Hr{dispatchInfo->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)});
    kvcom::com_ptr<ITypeInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{dispatchInfo->GetRefTypeInfo(ref, info.put())});
    // One function: its position in the vtable, its dispid, and whether it is a method, a property
    // put or a property get.
    struct Row {
        int slot;
        DISPID id;
        INVOKEKIND kind;
    };
    // Slots 0 to 2 belong to IUnknown and 3 to 6 to IDispatch, so the first own function sits at 7
    // and the 22 rows end at 28. A property's put and get share a dispid but take two slots, as 13
    // and 14 do with 0x4e. Dispids do not follow slot order: slot 12 has 0x58 and slot 25 goes
    // back to 0x52. Moving a declaration changes the slots that compiled hosts call by.
    const Row expected[] = {{7, 0x49, INVOKE_FUNC},         {8, 0x4a, INVOKE_FUNC},
                            {9, 0x4b, INVOKE_FUNC},         {10, 0x4c, INVOKE_FUNC},
                            {11, 0x4d, INVOKE_FUNC},        {12, 0x58, INVOKE_FUNC},
                            {13, 0x4e, INVOKE_PROPERTYPUT}, {14, 0x4e, INVOKE_PROPERTYGET},
                            {15, 0x50, INVOKE_PROPERTYPUT}, {16, 0x50, INVOKE_PROPERTYGET},
                            {17, 0x51, INVOKE_PROPERTYPUT}, {18, 0x51, INVOKE_PROPERTYGET},
                            {19, 0x56, INVOKE_PROPERTYPUT}, {20, 0x56, INVOKE_PROPERTYGET},
                            {21, 0x69, INVOKE_FUNC},        {22, 0x6a, INVOKE_FUNC},
                            {23, 0x6b, INVOKE_PROPERTYGET}, {24, 0x6c, INVOKE_FUNC},
                            {25, 0x52, INVOKE_FUNC},        {26, 0x53, INVOKE_FUNC},
                            {27, 0x54, INVOKE_FUNC},        {28, 0x55, INVOKE_FUNC}};
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{info->GetTypeAttr(&attr)});
    // Copied out first, since attr must not be read after ReleaseTypeAttr.
    const UINT functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    // Has to stop the test on a mismatch: the loop indexes expected[] by the library's count and
    // would run past its end if there were more functions.
    ASSERT_EQ(functions, std::size(expected));
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(Hr{S_OK}, Hr{info->GetFuncDesc(i, &f)});
        // oVft is a byte offset, so it is divided by the pointer size: 56 / 8 in a 64-bit build
        // and 28 / 4 in a 32-bit one both give slot 7. EXPECT instead of ASSERT lets a mismatch
        // still reach ReleaseFuncDesc.
        EXPECT_EQ(f->oVft / static_cast<int>(sizeof(void*)), expected[i].slot) << i;
        EXPECT_EQ(f->memid, expected[i].id) << i;
        EXPECT_EQ(f->invkind, expected[i].kind) << i;
        info->ReleaseFuncDesc(f);
    }
}

// A full list turns the newcomer away instead of dropping its oldest entry: after adding "0" to
// "10", the entries are still "0" to "9".
TEST(ObdVehicleHistory, KeepsTheFirstTenEntries) {
    CVehicleHistoryList history;
    for (int i = 0; i < 11; ++i) {
        auto e = std::make_unique<CVehicleHistoryItem>();
        e->vin = CWString(std::to_wstring(i));
        // The list takes ownership of the item, so `e` is empty after this call.
        history.Add(std::move(e));
        // The count grows to 10 at i = 9 and stays there at i = 10, when the eleventh entry is
        // refused.
        EXPECT_EQ(history.Count(), std::min(i + 1, 10)) << i;
    }
    ASSERT_EQ(history.Count(), 10);
    EXPECT_EQ(history.GetItem(0)->vin, L"0");
    EXPECT_EQ(history.GetItem(9)->vin, L"9");
    // An index just past the end answers null, so callers can test the pointer instead of the
    // index.
    EXPECT_EQ(history.GetItem(10), nullptr);
}

// Adds nothing to the hosted control but a suite name. Apart from DefaultsAndPlainSetters, the
// tests on it do not call Initialize, so they see the control as its host first gets it.
class ControlState : public HostedControl {};

TEST_F(ControlState, AnswersItsInterfacesWithOneIdentity) {
    const IID answered[] = {IID_IObdControl,
                            IID_IViewObjectEx,
                            IID_IViewObject2,
                            IID_IViewObject,
                            IID_IOleInPlaceObjectWindowless,
                            IID_IOleInPlaceObject,
                            IID_IOleWindow,
                            IID_IOleInPlaceActiveObject,
                            IID_IOleControl,
                            IID_IOleObject,
                            IID_IPersistStreamInit,
                            IID_IPersist,
                            IID_ISupportErrorInfo,
                            IID_IConnectionPointContainer,
                            IID_ISpecifyPropertyPages,
                            IID_IQuickActivate,
                            IID_IPersistStorage,
                            IID_IDataObject,
                            IID_IProvideClassInfo,
                            IID_IProvideClassInfo2,
                            IID_IDispatch,
                            IID_IDiagnosticResult,
                            IID_IDiagnosticInfo,
                            IID_IDiagnosticPrint,
                            IID_IDiagnosticExport,
                            IID_IVerticalToolbar};
    // COM identity: a query for IUnknown has to give the same pointer from whichever interface it
    // starts. Hosts compare these pointers to tell whether two interfaces belong to one object.
    kvcom::com_ptr<IUnknown> identity;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(identity)});
    for (const IID& iid : answered) {
        kvcom::com_ptr<IUnknown> face;
        ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(iid, face.put_void())});
        kvcom::com_ptr<IUnknown> back;
        // The interface pointers themselves may differ in address within one object, so each is
        // first taken back to IUnknown and only that is compared.
        ASSERT_EQ(Hr{S_OK}, Hr{face.query(back)});
        EXPECT_EQ(back.get(), identity.get());
    }
    kvcom::com_ptr<IDispatch> dispatch;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(dispatch)});
    // The interface is dual: its vtable begins with IDispatch, so late-bound and vtable callers
    // hold the same pointer.
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(control.get()));
    kvcom::com_ptr<ISupportErrorInfo> sei;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(sei)});
    EXPECT_EQ(Hr{S_OK}, Hr{sei->InterfaceSupportsErrorInfo(IID_IObdControl)});
    EXPECT_EQ(Hr{S_OK}, Hr{sei->InterfaceSupportsErrorInfo(IID_IUnknown)});
    // S_FALSE is a success code, so a caller testing with SUCCEEDED would misread this as a yes;
    // the exact value matters.
    EXPECT_EQ(Hr{S_FALSE}, Hr{sei->InterfaceSupportsErrorInfo(IID_IDiagnosticResult)});
    kvcom::com_ptr<IProvideClassInfo2> pci;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(pci)});
    // Starts as a real id, so that the GUID_NULL check below proves the failing call cleared its
    // output.
    GUID source = IID_IObdControl;
    EXPECT_EQ(Hr{E_FAIL}, Hr{pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)});
    EXPECT_TRUE(IsEqualGUID(source, GUID_NULL));
    kvcom::com_ptr<IOleControl> oleControl;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(oleControl)});
    CONTROLINFO ci{sizeof(CONTROLINFO)};
    EXPECT_EQ(Hr{S_OK}, Hr{oleControl->GetControlInfo(&ci)});
    // Tells the host that the control wants Return and Escape for itself, so they should not
    // trigger the host's default or cancel button.
    EXPECT_EQ(ci.dwFlags, static_cast<DWORD>(CTRLINFO_EATS_RETURN | CTRLINFO_EATS_ESCAPE));
    EXPECT_EQ(Hr{E_POINTER}, Hr{oleControl->GetControlInfo(nullptr)});
}

TEST_F(ControlState, DefaultsAndPlainSetters) {
    // A value no getter should give, so a getter that leaves its output untouched cannot pass for
    // FALSE.
    BOOL flag = -5;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&flag)});
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_ReadOnlyMode(&flag)});
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_ReadinessTestWarningEnabled(&flag)});
    EXPECT_EQ(flag, TRUE);
    long max = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_MaxVehicleHistoryItems(&max)});
    EXPECT_EQ(max, 10);
    kvcom::unique_bstr dir(L"C:\\Data");
    // The directory is accepted, but GetDirectory still answers an empty text in this state, so a
    // host cannot use it to read back what it set.
    EXPECT_EQ(Hr{S_OK}, Hr{control->SetDirectory(dir.get())});
    kvcom::unique_bstr text;
    EXPECT_EQ(Hr{S_OK}, Hr{control->GetDirectory(text.put())});
    EXPECT_STREQ(text.c_str(), L"");
    EXPECT_EQ(Hr{S_OK}, Hr{control->GetSystemID(text.put())});
    EXPECT_STREQ(text.c_str(), L"");
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(TRUE)});
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&flag)});
    EXPECT_EQ(flag, TRUE);
    // Read-only mode stays on from here, so the snaplist directory, Initialize and the vehicle
    // history calls are shown to succeed in that mode as well.
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_ReadOnlyMode(TRUE)});
    kvcom::unique_bstr snaplists(L"Z:\\snaplists");
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_SnaplistDirectory(snaplists.get())});
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_SnaplistDirectory(text.put())});
    EXPECT_STREQ(text.c_str(), L"Z:\\snaplists");
    EXPECT_EQ(Hr{S_OK}, Hr{control->Initialize()});
    // One call more than the maximum of 10 read above. The digit is i % 10, so the eleventh call
    // repeats the first VIN, ending in 0. Each call still answers S_OK, so the host does not learn
    // from the result that the list is full.
    for (int i = 0; i < 11; ++i) {
        kvcom::unique_bstr vin(L"1FTEST0000000000" + std::to_wstring(i % 10));
        EXPECT_EQ(Hr{S_OK}, Hr{control->AddVehicleHistory(vin.get(), nullptr, nullptr, 5, 2, 500000,
                                                          FALSE, 45000.0)});
    }
    EXPECT_EQ(Hr{S_OK}, Hr{control->ClearVehicleHistory()});
}

// Every failing member answers its HRESULT with the control's text.
TEST_F(ControlState, ErrorsCarryTheirTexts) {
    // The call is kept as a function so that it runs inside the loop, after the thread's error
    // information has been cleared.
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT hr;
        const wchar_t* text;
    };
    BOOL flag = FALSE;
    const Case cases[] = {
        {"IsConnected before SetVehicleInterface", [&] { return control->IsConnected(&flag); },
         kBadState, kText103},
        {"IsConnected null", [&] { return control->IsConnected(nullptr); }, E_POINTER, kText101},
        {"SetVehicleInterface null", [&] { return control->SetVehicleInterface(nullptr); },
         E_POINTER, kText101},
        {"GetSystemID null", [&] { return control->GetSystemID(nullptr); }, E_POINTER, kText101},
        {"GetDirectory null", [&] { return control->GetDirectory(nullptr); }, E_POINTER, kText101},
        {"get_SnaplistDirectory null", [&] { return control->get_SnaplistDirectory(nullptr); },
         E_POINTER, kText101},
        {"get_ReadinessTestWarningEnabled null",
         [&] { return control->get_ReadinessTestWarningEnabled(nullptr); }, E_POINTER, kText101},
    };
    for (const Case& c : cases) {
        ::SetErrorInfo(0, nullptr);
        // Error information belongs to the thread and outlasts the call that set it. It is cleared
        // before each call and read right after, so a member that sets no text cannot pass with
        // the previous one's.
        EXPECT_EQ(Hr{c.hr}, Hr{c.call()}) << c.what;
        EXPECT_EQ(ErrorDescription(), c.text) << c.what;
    }
    struct Mru {
        INT protocol, idType;
        HRESULT hr;
    };
    // Each refused row has one bad argument beside one that an accepted row uses: protocols 6 and
    // 0 fail with id type 2, which works with protocol 5, and id type 4 fails with that same
    // protocol 5.
    for (const Mru& m : {Mru{6, 2, E_INVALIDARG}, Mru{0, 2, E_INVALIDARG}, Mru{5, 4, E_INVALIDARG},
                         Mru{5, 2, S_OK}, Mru{1, 1, S_OK}})
        EXPECT_EQ(Hr{m.hr}, Hr{control->SetMRUVehicleProtocol(m.protocol, m.idType, 500000, TRUE)})
            << m.protocol << "/" << m.idType;
    // Late-bound callers see the text through the exception information.
    kvcom::com_ptr<IDispatch> dispatch;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(dispatch)});
    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO excep{};
    DISPPARAMS none{};
    // Dispid 0x52 is called without arguments because its output comes back through `result`.
    // Invoke itself answers only DISP_E_EXCEPTION; the member's own HRESULT moves into scode.
    EXPECT_EQ(Hr{DISP_E_EXCEPTION}, Hr{dispatch->Invoke(0x52, IID_NULL, 0, DISPATCH_METHOD, &none,
                                                        &result, &excep, nullptr)});
    EXPECT_EQ(excep.scode, kBadState);
    // The strings in the exception record belong to the caller, which is why all three are freed
    // below.
    EXPECT_STREQ(excep.bstrDescription, kText103);
    ::SysFreeString(excep.bstrDescription);
    ::SysFreeString(excep.bstrSource);
    ::SysFreeString(excep.bstrHelpFile);
    // Properties sharing a dispid: put then get through IDispatch.
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = TRUE;
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT; an unnamed
    // one is not accepted as the value.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&arg, &named, 1, 1};
    EXPECT_EQ(Hr{S_OK}, Hr{dispatch->Invoke(0x56, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr,
                                            nullptr, nullptr)});
    // Writes the opposite of the first put, so the get below has to show the latest value. Put and
    // get both use 0x56, and only the invoke flag chooses between them.
    arg.lVal = FALSE;
    EXPECT_EQ(Hr{S_OK}, Hr{dispatch->Invoke(0x56, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr,
                                            nullptr, nullptr)});
    EXPECT_EQ(Hr{S_OK}, Hr{dispatch->Invoke(0x56, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                            nullptr, nullptr)});
    EXPECT_EQ(result.lVal, FALSE);
}

TEST_F(ControlState, HostContractOfAFreshControl) {
    kvcom::com_ptr<IDiagnosticResult> result;
    kvcom::com_ptr<IDiagnosticInfo> info;
    kvcom::com_ptr<IDiagnosticPrint> print;
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_bstr text;
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetProgID(text.put())});
    EXPECT_STREQ(text.c_str(), L"ObdControl.ObdController");
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetRecordType(text.put())});
    EXPECT_STREQ(text.c_str(), L"Ruveru DUD AZ");
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetEquipmentID(text.put())});
    EXPECT_STREQ(text.c_str(), L"J2534 Vehicle Interface");
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetEquipmentMfg(text.put())});
    EXPECT_STREQ(text.c_str(), L"");
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{result->GetReserved(text.put())});
    DATE stamp = 0, now = 0;
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    ::SystemTimeToVariantTime(&st, &now);
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
    // A DATE counts days, so 1.0 / 24 allows one hour. The comparison is with local time, so a
    // stamp in UTC would fail wherever the offset exceeds that hour.
    EXPECT_NEAR(stamp, now, 1.0 / 24);
    kvcom::unique_bstr note(L"abc");
    EXPECT_EQ(Hr{S_OK}, Hr{info->SedAdaze(note.get())});
    EXPECT_EQ(Hr{S_OK}, Hr{info->GedAdaze(text.put())});
    EXPECT_STREQ(text.c_str(), L"abc");
    // The note set through IDiagnosticInfo also comes back as the description of
    // IDiagnosticResult: the two interfaces share one text.
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetDescription(text.put())});
    EXPECT_STREQ(text.c_str(), L"abc");
    long type = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{info->GetRecordDataType(&type)});
    EXPECT_EQ(type, 9);
    EXPECT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(9)});
    // Only the type already in force is accepted here; the refused 5 leaves the 9 in place, as the
    // next read shows.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info->SetRecordDataType(5)});
    EXPECT_EQ(Hr{S_OK}, Hr{info->GetRecordDataType(&type)});
    EXPECT_EQ(type, 9);
    // No pane with printable data: printing is refused, ending is harmless.
    EXPECT_EQ(Hr{E_FAIL}, Hr{print->BeginPrint()});
    short more = 1;
    long bottom = 1;
    EXPECT_EQ(Hr{E_FAIL}, Hr{print->PrintPage(0, 1, 0, 0, 0, 100, 100, &more, &bottom)});
    // Succeeds although BeginPrint was refused, so a host may call it without tracking whether
    // printing began.
    EXPECT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
    // Export formats: a one-element array holding 0 when no pane lists any.
    VARIANT formats;
    ::VariantInit(&formats);
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(&formats)});
    // Stops the test on another type, because parray is only meaningful when the variant holds an
    // array.
    ASSERT_EQ(formats.vt, VT_ARRAY | VT_I4);
    // The SafeArray calls below go unchecked; starting at -1 makes a failed one show up as a wrong
    // value.
    LONG lo = -1, hi = -1, first = -1, index = 0;
    ::SafeArrayGetLBound(formats.parray, 1, &lo);
    ::SafeArrayGetUBound(formats.parray, 1, &hi);
    ::SafeArrayGetElement(formats.parray, &index, &first);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(first, 0);
    ::VariantClear(&formats);
    VARIANT data;
    ::VariantInit(&data);
    // The 0 listed by GetExportFormats is not a format that can be exported: it is refused just
    // like 2 and 7.
    for (long format : {2L, 0L, 7L}) {
        ::SetErrorInfo(0, nullptr);
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(format, &data)}) << format;
        EXPECT_EQ(ErrorDescription(), kText105) << format;
    }
    // Format 3 is known, so it gets past the format check and fails later, for want of data. With
    // a null output the answer is E_POINTER instead, so the pointer is checked before the data is
    // looked for.
    EXPECT_EQ(Hr{E_FAIL}, Hr{exporter->Export(3, &data)});
    EXPECT_EQ(ErrorDescription(), L"ObdControl: General failure (E_FAIL)");
    EXPECT_EQ(Hr{E_POINTER}, Hr{exporter->Export(3, nullptr)});
    // Unlike BeginPrint, beginning an export succeeds with nothing to export; the refusal comes
    // from Export itself.
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
}

TEST_F(ControlState, ToolbarStateAndItsEvent) {
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    long state = -1;
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(state, 2);
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->SetState(2)});
    // Moves the state away from both hidden and maximized, so that the first Hide and the later
    // Maximize are real changes.
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->SetState(1)});
    EXPECT_TRUE(toolbarEvents.Events().empty()) << "SetState fires nothing";
    Command(32777); // Hide
    Command(32777); // already hidden: nothing
    Command(32779); // Maximize
    const std::vector<Event> fired = toolbarEvents.Events();
    // Three commands give two events, because the second Hide changes nothing. The events carry
    // the new state: 0 for hidden, then 2 for maximized, the same number GetState answers.
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].id, 1);
    EXPECT_EQ(fired[0].vt, VT_I4);
    EXPECT_EQ(fired[0].value, 0);
    EXPECT_EQ(fired[1].value, 2);
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(state, 2);
    Command(32815); // Clear Vehicle History goes to the host
    // This command is reported through the control's own event source, not the tool bar's, hence
    // the other recorder.
    ASSERT_TRUE(events.Has(5));
}

TEST_F(ControlState, KeyboardTranslation) {
    kvcom::com_ptr<IOleInPlaceActiveObject> active;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(active)});
    ::SetErrorInfo(0, nullptr);
    EXPECT_EQ(Hr{E_POINTER}, Hr{active->TranslateAccelerator(nullptr)});
    EXPECT_EQ(ErrorDescription(), kText101);
    MSG msg{ControlWindow(), WM_KEYUP, VK_RETURN, 0};
    // S_FALSE hands the key back to the host, S_OK means the control has used it. Only key-down
    // messages are taken, so the release of Return passes through.
    EXPECT_EQ(Hr{S_FALSE}, Hr{active->TranslateAccelerator(&msg)});
    msg.message = WM_KEYDOWN;
    // Return is used even with no pane shown, in line with the CTRLINFO_EATS_RETURN flag the
    // control reports.
    EXPECT_EQ(Hr{S_OK}, Hr{active->TranslateAccelerator(&msg)});
    msg.wParam = 'A';
    EXPECT_EQ(Hr{S_FALSE}, Hr{active->TranslateAccelerator(&msg)});
    msg.wParam = VK_TAB;
    EXPECT_EQ(Hr{S_FALSE}, Hr{active->TranslateAccelerator(&msg)}) << "no pane answers";
}

TEST_F(ControlState, RecordStreamNeedsShownData) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    CLSID clsid{};
    EXPECT_EQ(Hr{S_OK}, Hr{persist->GetClassID(&clsid)});
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ObdController));
    EXPECT_EQ(Hr{S_OK}, Hr{persist->InitNew()});
    ULARGE_INTEGER size{};
    // A host cannot ask how much room a record needs, so it has to save to a stream that grows,
    // like the memory stream below.
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{persist->GetSizeMax(&size)});
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    ::SetErrorInfo(0, nullptr);
    EXPECT_EQ(Hr{kBadState}, Hr{persist->Save(stream.get(), TRUE)});
    EXPECT_EQ(ErrorDescription(), kText103);
    // A stream that is not a record is refused and changes nothing.
    const char junk[] = "not an OBD record at all";
    ULONG written = 0;
    // The size includes the terminating zero: 25 bytes for 24 characters.
    stream->Write(junk, sizeof junk, &written);
    LARGE_INTEGER zero{};
    // Writing leaves the position at the end. Without going back, Load would find nothing to read
    // and fail for that reason, not because of the content.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Load(stream.get())});
    // Only the presence of a text is required here, so the wording for a refused stream may change
    // freely.
    EXPECT_FALSE(ErrorDescription().empty());
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    kvcom::unique_bstr text;
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetProgID(text.put())});
    EXPECT_STREQ(text.c_str(), L"ObdControl.ObdController");
}
