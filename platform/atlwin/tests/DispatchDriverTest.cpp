// The dispatch driver against an IDispatch that records exactly what it is
// handed: flags, named arguments, argument order, and failures.
#include "kvatlwin/DispatchDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvatl;

namespace {

constexpr DISPID kValue = 1;
constexpr DISPID kJoin = 2;
constexpr DISPID kFail = 3;
constexpr HRESULT kFailure = static_cast<HRESULT>(0x80040207);

class Recorder : public IDispatch {
public:
    WORD lastFlags = 0;
    UINT lastNamed = 0;
    DISPID lastNamedId = 0;
    LONG value = 0;
    std::vector<std::wstring> lastArgs; // as received (last argument first)

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        if (std::wstring(names[0]) == L"Value") {
            ids[0] = kValue;
            return S_OK;
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result,
                        EXCEPINFO* excep, UINT*) override {
        EXPECT_EQ(lcid, 0x400u);
        lastFlags = flags;
        lastNamed = dp->cNamedArgs;
        lastNamedId = dp->cNamedArgs ? dp->rgdispidNamedArgs[0] : 0;
        lastArgs.clear();
        for (UINT i = 0; i < dp->cArgs; ++i) {
            VARIANT text;
            VariantInit(&text);
            VariantChangeType(&text, &dp->rgvarg[i], 0, VT_BSTR);
            lastArgs.emplace_back(text.bstrVal ? text.bstrVal : L"");
            VariantClear(&text);
        }
        switch (id) {
        case kValue:
            if (flags & DISPATCH_PROPERTYGET) {
                result->vt = VT_I4;
                result->lVal = value;
            } else {
                value = dp->rgvarg[0].lVal;
            }
            return S_OK;
        case kJoin: {
            std::wstring joined;
            for (auto it = lastArgs.rbegin(); it != lastArgs.rend(); ++it)
                joined += *it;
            if (result) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(joined.c_str());
            }
            return S_OK;
        }
        case kFail:
            if (excep) {
                excep->scode = kFailure;
                excep->bstrDescription = SysAllocString(L"The probe is not connected");
                excep->bstrSource = SysAllocString(L"Recorder");
            }
            return DISP_E_EXCEPTION;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    LONG refs = 1;
};

TEST(DispatchDriver, PropertiesAndMethodsByDispid) {
    Recorder target;
    {
        DispatchDriver driver(&target);
        EXPECT_EQ(target.refs, 2);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = 31;
        ASSERT_EQ(driver.PutProperty(kValue, v), S_OK);
        EXPECT_EQ(target.lastFlags, DISPATCH_PROPERTYPUT);
        EXPECT_EQ(target.lastNamed, 1u);
        EXPECT_EQ(target.lastNamedId, DISPID_PROPERTYPUT);
        ASSERT_EQ(driver.GetProperty(kValue, &v), S_OK);
        EXPECT_EQ(v.vt, VT_I4);
        EXPECT_EQ(v.lVal, 31);
        EXPECT_EQ(target.lastNamed, 0u);

        ASSERT_EQ(driver.PutRefProperty(kValue, v), S_OK);
        EXPECT_EQ(target.lastFlags, DISPATCH_PROPERTYPUTREF);

        DISPID id = 0;
        EXPECT_EQ(driver.GetIDOfName(L"Value", &id), S_OK);
        EXPECT_EQ(id, kValue);
        EXPECT_EQ(driver.GetIDOfName(L"Nothing", &id), DISP_E_UNKNOWNNAME);

        // Natural order in, reversed on the wire, for 0 to 3 arguments.
        _variant_t a(L"a"), b(2L), c(L"c");
        EXPECT_EQ(driver.Call(kJoin), _variant_t(L""));
        EXPECT_EQ(driver.Call(kJoin, a), _variant_t(L"a"));
        EXPECT_EQ(driver.Call(kJoin, a, b), _variant_t(L"a2"));
        EXPECT_EQ(driver.Call(kJoin, a, b, c), _variant_t(L"a2c"));
        EXPECT_EQ(target.lastArgs, (std::vector<std::wstring>{L"c", L"2", L"a"}));
        EXPECT_EQ(target.lastFlags, DISPATCH_METHOD);
        driver.Put(kValue, _variant_t(5L));
        EXPECT_EQ(static_cast<long>(driver.Get(kValue)), 5);
    }
    EXPECT_EQ(target.refs, 1) << "the driver gives its reference back";
}

TEST(DispatchDriver, FailuresRaiseComErrorWithTheCalleesCodeAndText) {
    Recorder target;
    DispatchDriver driver(&target);
    EXPECT_EQ(driver.Invoke0(kFail), DISP_E_EXCEPTION);
    try {
        driver.Call(kFail);
        FAIL() << "no _com_error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), kFailure);
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(e.Description())),
                  L"The probe is not connected");
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(e.Source())), L"Recorder");
    }
    try {
        driver.Get(77);
        FAIL() << "no _com_error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_MEMBERNOTFOUND);
    }
    DispatchDriver empty;
    EXPECT_EQ(empty.Invoke0(kJoin), E_POINTER);
    try {
        empty.Call(kJoin);
        FAIL() << "no _com_error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

} // namespace
