// Late-bound calls through IDispatch (names, dispids, BSTR, VARIANT and
// SAFEARRAY arguments) return what the vtable calls return.
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"
#include "kvcomtest.h"

#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcom::Variant;
using kvcomtest::Hr;

// Holds the same object twice: m_object for vtable calls and m_dispatch for calls by name. Most
// tests make a call both ways and take the vtable result as the expected value.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_object.create_instance(L"KvComTest.TestObject")});
        m_dispatch = m_object.query<IDispatch>();
        ASSERT_TRUE(m_dispatch);
    }

    // Takes the IDispatch as an argument because the object has more than one dual, each with its
    // own names. ASSERT needs a void function, so a failed lookup is recorded by EXPECT and the
    // call goes on with whatever id holds.
    DISPID idOf(IDispatch* d, const wchar_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        EXPECT_EQ(Hr{S_OK}, Hr{hr}) << kvcomtest::narrow(name);
        return id;
    }

    // Calls by name with arguments in declared order.
    HRESULT call(const wchar_t* name, std::vector<VARIANT> args, Variant& result,
                 WORD flags = DISPATCH_METHOD) {
        // DISPPARAMS wants the last argument first: Add(40, 2) is sent as rgvarg[0] = 2 and
        // rgvarg[1] = 40. The VARIANTs are copied bit by bit and not cleared here, so strings and
        // arrays in them stay the caller's.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        // Declared outside the if because params keeps its address until Invoke has run.
        DISPID put = DISPID_PROPERTYPUT;
        // A property put must pass the new value as a named argument with the id
        // DISPID_PROPERTYPUT; the other kinds of call here use positional arguments alone.
        if (flags == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &put;
            params.cNamedArgs = 1;
        }
        UINT argError = 0;
        return m_dispatch->Invoke(idOf(m_dispatch.get(), name), IID_NULL, LOCALE_USER_DEFAULT,
                                  flags, &params, result.put(), nullptr, &argError);
    }

    static VARIANT i4(LONG v) {
        VARIANT x;
        x.vt = VT_I4;
        x.lVal = v;
        return x;
    }
    // Borrows the string. The BSTR must outlive the call, and the VARIANT must not be cleared, or
    // the string would be freed twice.
    static VARIANT text(BSTR s) {
        VARIANT x;
        x.vt = VT_BSTR;
        x.bstrVal = s;
        return x;
    }

    kvcomtest::ComScope m_com;
    com_ptr<ITestObject> m_object;
    com_ptr<IDispatch> m_dispatch;
};

TEST_F(DispatchTest, NamesMapToTheTypeLibrarysDispids) {
    const struct {
        const wchar_t* name;
        DISPID id;
    } members[] = {{L"Add", 1},       {L"Concat", 2}, {L"Describe", 3},      {L"SumArray", 4},
                   {L"MakeArray", 5}, {L"Fail", 6},   {L"FireTick", 7},      {L"FireFromWorker", 8},
                   {L"Value", 9},     {L"Name", 10},  {L"FailDescribed", 11}};
    for (const auto& m : members)
        EXPECT_EQ(m.id, idOf(m_dispatch.get(), m.name)) << kvcomtest::narrow(m.name);
    UINT count = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{m_dispatch->GetTypeInfoCount(&count)});
    // A count of 1 means that the object offers type information, found at index 0 of GetTypeInfo.
    EXPECT_EQ(1u, count);
}

TEST_F(DispatchTest, NumbersAndStringsMatchTheVtableCalls) {
    Variant result;
    ASSERT_EQ(Hr{S_OK}, Hr{call(L"Add", {i4(40), i4(2)}, result)});
    LONG sum = 0;
    m_object->Add(40, 2, &sum);
    EXPECT_EQ(VT_I4, result.vt());
    EXPECT_EQ(sum, result->lVal);

    // The explicit length keeps the part behind the NUL: "ab\0c" counts as 4 characters, where
    // reading up to the terminator would give 2.
    kvcom::Bstr a(std::wstring_view(L"ab\0c", 4)), b(L"de");
    ASSERT_EQ(Hr{S_OK}, Hr{call(L"Concat", {text(a.get()), text(b.get())}, result)});
    kvcom::Bstr direct;
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->Concat(a.get(), b.get(), direct.put())});
    ASSERT_EQ(VT_BSTR, result.vt());
    // 4 + 2 characters. Code that measured the first string by its terminator would lose the "c".
    EXPECT_EQ(6u, SysStringLen(result->bstrVal)) << "embedded NUL survives";
    EXPECT_EQ(direct.str(), std::wstring(result->bstrVal, SysStringLen(result->bstrVal)));
}

TEST_F(DispatchTest, VariantArgumentsArriveUnchanged) {
    std::vector<Variant> values;
    // A VT_BOOL holding 1 instead of VARIANT_TRUE, which is -1. It reveals any step on the way
    // that normalises booleans.
    values.push_back(Variant::from_bool(1));
    values.push_back(Variant::from_bool(VARIANT_TRUE));
    values.push_back(Variant::from_i4(-7));
    values.push_back(Variant::from_text(L"shop"));
    Variant r8;
    r8->vt = VT_R8;
    r8->dblVal = 2.5;
    values.push_back(std::move(r8));
    for (Variant& v : values) {
        Variant late;
        // Copies the bare VARIANT into the argument list; v keeps ownership of its string and
        // outlives the call.
        ASSERT_EQ(Hr{S_OK}, Hr{call(L"Describe", {*v.get()}, late)});
        kvcom::Bstr direct;
        ASSERT_EQ(Hr{S_OK}, Hr{m_object->Describe(*v.get(), direct.put())});
        ASSERT_EQ(VT_BSTR, late.vt());
        EXPECT_EQ(direct.str(), std::wstring(late->bstrVal));
    }
    kvcom::Bstr flag;
    m_object->Describe(*values[0].get(), flag.put());
    // 11 is VT_BOOL, followed by the raw value. A normalised boolean would show -1 here.
    EXPECT_EQ(L"11:1", flag.str()) << "VT_BOOL 1 stays 1";
}

TEST_F(DispatchTest, SafeArraysInAndOut) {
    kvcom::SafeArray values = kvcom::SafeArray::vector(VT_I4, 4);
    {
        // The inner block ends the element access before the array is passed on as an argument.
        kvcom::SafeArrayData<LONG> data(values.get());
        for (LONG i = 0; i < 4; ++i)
            data[i] = i + 1;
    }
    VARIANT arg;
    arg.vt = VT_ARRAY | VT_I4;
    // Lends the array to the VARIANT: values still owns it, so arg is not cleared. The sum
    // expected below is 1 + 2 + 3 + 4 = 10.
    arg.parray = values.get();
    Variant result;
    ASSERT_EQ(Hr{S_OK}, Hr{call(L"SumArray", {arg}, result)});
    LONG direct = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->SumArray(values.get(), &direct)});
    EXPECT_EQ(10, direct);
    EXPECT_EQ(direct, result->lVal);

    ASSERT_EQ(Hr{S_OK}, Hr{call(L"MakeArray", {i4(3)}, result)});
    ASSERT_EQ(VT_ARRAY | VT_BSTR, result.vt());
    kvcom::SafeArray made;
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->MakeArray(3, made.put())});
    // Both views look into arrays owned elsewhere, so result and made must stay untouched while
    // the elements are compared.
    kvcom::SafeArrayData<BSTR> late(result->parray), vtable(made.get());
    ASSERT_EQ(3u, late.size());
    ASSERT_EQ(3u, vtable.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_STREQ(vtable[i], late[i]);
    EXPECT_STREQ(L"item2", late[2]);
}

TEST_F(DispatchTest, PropertiesByPutAndGet) {
    Variant ignored;
    // Put and get share one dispid, 9, and the flags choose between them. The variable ignored is
    // there because call needs a result to fill; a put returns no value.
    ASSERT_EQ(Hr{S_OK}, Hr{call(L"Value", {i4(1234)}, ignored, DISPATCH_PROPERTYPUT)});
    LONG direct = 0;
    m_object->get_Value(&direct);
    EXPECT_EQ(1234, direct);
    Variant value;
    ASSERT_EQ(Hr{S_OK}, Hr{call(L"Value", {}, value, DISPATCH_PROPERTYGET)});
    EXPECT_EQ(1234, value->lVal);
}

TEST_F(DispatchTest, RefusalsOfBadCalls) {
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
    DISPID id = 0;
    EXPECT_EQ(Hr{DISP_E_UNKNOWNNAME},
              Hr{m_dispatch->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id)});
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant result;
    // The known dispids run from 1 to 11, so 999 matches no member.
    EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND},
              Hr{m_dispatch->Invoke(999, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                    result.put(), nullptr, nullptr)});
    // The IID argument of Invoke is reserved and must be IID_NULL. Dispid 1 is Add and gets no
    // arguments here, so the expected code also shows that the IID is checked before the argument
    // count.
    EXPECT_EQ(Hr{DISP_E_UNKNOWNINTERFACE},
              Hr{m_dispatch->Invoke(1, IID_ITestObject, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                    result.put(), nullptr, nullptr)});
    EXPECT_EQ(Hr{DISP_E_BADPARAMCOUNT}, Hr{call(L"Add", {i4(1)}, result)});
    kvcom::Bstr word(L"abc");
    // The count is right this time, but "abc" cannot be converted to a long.
    EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{call(L"Add", {text(word.get()), i4(1)}, result)});
    // Starts as a non-null marker to prove that the failing call writes null to the output. Index
    // 1 is out of range because the count is 1.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
    EXPECT_EQ(Hr{DISP_E_BADINDEX}, Hr{m_dispatch->GetTypeInfo(1, 0, &info)});
    EXPECT_EQ(nullptr, info);
}

TEST_F(DispatchTest, EachDualServesItsOwnMembers) {
    auto other = m_object.query<ITestOther>();
    ASSERT_TRUE(other);
    // Dispid 1 means Twice here and Add on the main dual: ids are unique within one interface, not
    // across the object.
    EXPECT_EQ(1, idOf(other.get(), L"Twice"));
    DISPPARAMS params{nullptr, nullptr, 0, 0};
    VARIANT arg = i4(21);
    params.rgvarg = &arg;
    params.cArgs = 1;
    Variant result;
    ASSERT_EQ(Hr{S_OK}, Hr{other->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                         result.put(), nullptr, nullptr)});
    EXPECT_EQ(42, result->lVal);

    LPOLESTR twice[] = {const_cast<LPOLESTR>(L"Twice")};
    DISPID id = 0;
    EXPECT_EQ(Hr{DISP_E_UNKNOWNNAME},
              Hr{m_dispatch->GetIDsOfNames(IID_NULL, twice, 1, LOCALE_USER_DEFAULT, &id)})
        << "IDispatch of the object is the main dual's";
}

} // namespace
