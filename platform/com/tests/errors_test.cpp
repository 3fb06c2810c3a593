// Failing methods return their interface-facility codes with COM error
// information, late-bound callers get DISP_E_EXCEPTION with the same, and the
// compiler COM support raises _com_error carrying both.
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"
#include "kvcomtest.h"

#include "TestSupport.h"

#include <comdef.h>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Declares ITestObjectPtr, a smart pointer that raises _com_error when creation fails or when an
// empty one is dereferenced. Methods called through it still return a plain HRESULT.
_COM_SMARTPTR_TYPEDEF(ITestObject, __uuidof(ITestObject));

// A hand-written wrapper in the style the clients use.
void checkedFail(ITestObjectPtr& object, long code) {
    // The raw call reports failure by its return value alone. _com_issue_errorex then asks the
    // object whether it supports error information for this interface, attaches it if so, and
    // throws.
    HRESULT hr = object->Fail(code);
    if (FAILED(hr))
        _com_issue_errorex(hr, object, __uuidof(ITestObject));
}

// Calls through the smart pointer, which raises on an empty one.
__attribute__((noinline)) LONG addThrough(ITestObjectPtr& object) {
    // On an empty pointer operator-> throws E_POINTER before Add is entered, so no value is
    // returned.
    LONG sum = 0;
    object->Add(1, 2, &sum);
    return sum;
}

// The present flag separates "no error information" from information whose description is empty,
// which is what failure code 7 gives.
struct ErrorText {
    std::wstring description, source;
    GUID guid = GUID_NULL;
    bool present = false;
};

// GetErrorInfo reports "nothing there" as S_FALSE, itself a success code, hence the comparison
// with S_OK. It also clears the thread's error object, so a second call finds nothing. Call this
// straight after the failing method, before other COM calls can replace the information.
ErrorText takeErrorInfo() {
    ErrorText out;
    com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return out;
    out.present = true;
    kvcom::Bstr d, s;
    info->GetDescription(d.put());
    info->GetSource(s.put());
    info->GetGUID(&out.guid);
    out.description = d.str();
    out.source = s.str();
    return out;
}

class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_object.create_instance(CLSID_TestObject)});
    }
    kvcomtest::ComScope m_com;
    com_ptr<ITestObject> m_object;
};

TEST_F(ErrorsTest, FailureCodesCarryTheirStringTableTextAsDescriptionOnly) {
    // Each HRESULT is 0x80040000 plus the code, and its text is string 200 plus the code: 1 gives
    // 0x80040001 and string 201. Code 7 has no string, so error information is still present but
    // with an empty description.
    const struct {
        LONG code;
        HRESULT hr;
        const wchar_t* text;
    } cases[] = {{1, static_cast<HRESULT>(0x80040001), L"The test operation failed."},
                 {2, static_cast<HRESULT>(0x80040002), L"The test value is out of range."},
                 {7, static_cast<HRESULT>(0x80040007), L""}};
    for (const auto& c : cases) {
        // Removes what an earlier case left on this thread, so that the information read below
        // comes from this call.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(Hr{c.hr}, Hr{m_object->Fail(c.code)}) << c.code;
        ErrorText e = takeErrorInfo();
        ASSERT_TRUE(e.present) << c.code;
        EXPECT_EQ(c.text, e.description) << c.code;
        EXPECT_EQ(L"", e.source) << "description only: no source";
        // A braced GUID is 38 characters long and needs one more for the terminator, so 40 is
        // enough.
        wchar_t guid[40] = L"";
        StringFromGUID2(e.guid, guid, 40);
        EXPECT_EQ(std::wstring(L"{00000000-0000-0000-0000-000000000000}"), guid)
            << "description only: no GUID";
    }
}

TEST_F(ErrorsTest, ClassErrorNamesInterfaceAndSource) {
    kvcom::Bstr text(L"Bay 3 is busy.");
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040200)}, Hr{m_object->FailDescribed(text.get())});
    ErrorText e = takeErrorInfo();
    ASSERT_TRUE(e.present);
    EXPECT_EQ(L"Bay 3 is busy.", e.description);
    EXPECT_EQ(L"KvComTest.TestObject", e.source);
    EXPECT_TRUE(IsEqualGUID(IID_ITestObject, e.guid));
}

TEST_F(ErrorsTest, SupportErrorInfoAnswersOnlyTheListedInterfaces) {
    auto support = m_object.query<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_ITestObject)});
    EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_IUnknown)});
    // S_FALSE is a success code, so SUCCEEDED would accept this answer as a yes. The exact values
    // are compared for that reason.
    EXPECT_EQ(Hr{S_FALSE}, Hr{support->InterfaceSupportsErrorInfo(IID_ITestOther)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{support->InterfaceSupportsErrorInfo(IID_IDispatch)});
}

TEST_F(ErrorsTest, LateBoundFailureComesBackAsDispException) {
    auto dispatch = m_object.query<IDispatch>();
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = 2;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    // Zeroed so that strings the call leaves unset are null, which SysFreeString accepts.
    EXCEPINFO info = {};
    kvcom::Variant result;
    // Dispid 6 is Fail, called with code 2. The return value says merely that the method failed;
    // the method's own HRESULT arrives in scode.
    EXPECT_EQ(Hr{DISP_E_EXCEPTION},
              Hr{dispatch->Invoke(6, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  result.put(), &info, nullptr)});
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040002)}, Hr{info.scode});
    ASSERT_NE(nullptr, info.bstrDescription);
    EXPECT_STREQ(L"The test value is out of range.", info.bstrDescription);
    // Strings returned in EXCEPINFO belong to the caller.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
}

TEST_F(ErrorsTest, ComPtrWrappersRaiseComErrorWithCodeAndText) {
    ITestObjectPtr object(L"KvComTest.TestObject");
    ASSERT_TRUE(object != nullptr);
    try {
        checkedFail(object, 1);
        // Reached if nothing was thrown; without it a missing exception would let the test pass.
        ADD_FAILURE() << "no _com_error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040001)}, Hr{e.Error()});
        EXPECT_STREQ(L"The test operation failed.", static_cast<const wchar_t*>(e.Description()));
    }

    ITestObjectPtr empty;
    try {
        addThrough(empty);
        ADD_FAILURE() << "no _com_error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(Hr{E_POINTER}, Hr{e.Error()});
    }

    try {
        // The constructor looks up the ProgID and throws when it is not registered, so the failure
        // comes before the pointer exists.
        ITestObjectPtr missing(L"KvComTest.NoSuchObject");
        ADD_FAILURE() << "no _com_error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(Hr{CO_E_CLASSSTRING}, Hr{e.Error()});
    }
}

TEST_F(ErrorsTest, BstrAndVariantWrappersConvertThroughTheAnsiCodePage) {
    _bstr_t narrow("shop floor");
    EXPECT_STREQ(L"shop floor", static_cast<const wchar_t*>(narrow));
    _bstr_t wide(L"bay 3");
    EXPECT_STREQ("bay 3", static_cast<const char*>(wide));
    ITestObjectPtr object(L"KvComTest.TestObject");
    BSTR joined = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{object->Concat(narrow, wide, &joined)});
    // Passing false attaches the BSTR without copying it, so result frees the string that Concat
    // returned.
    _bstr_t result(joined, false);
    EXPECT_STREQ("shop floorbay 3", static_cast<const char*>(result));
    _variant_t count(3L);
    EXPECT_EQ(VT_I4, count.vt);
}

} // namespace
