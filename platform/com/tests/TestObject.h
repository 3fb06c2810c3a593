// The test component's class: exercises the layer the way components use it.
#pragma once

#include "kvcom/ComObject.h"
#include "kvcomtest.h"

namespace kvcomtest {

class TestObject : public kvcom::ComObject<TestObject, ITestObject, ITestOther> {
public:
    HRESULT FinalConstruct();
    void FinalRelease();

    // IDispatch (both duals)
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                               DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

    // ITestObject
    STDMETHODIMP Add(LONG a, LONG b, LONG* sum) override;
    STDMETHODIMP Concat(BSTR a, BSTR b, BSTR* joined) override;
    STDMETHODIMP Describe(VARIANT value, BSTR* text) override;
    STDMETHODIMP SumArray(SAFEARRAY* values, LONG* sum) override;
    STDMETHODIMP MakeArray(LONG count, SAFEARRAY** items) override;
    STDMETHODIMP Fail(LONG code) override;
    STDMETHODIMP FireTick(LONG count) override;
    STDMETHODIMP FireFromWorker(LONG count) override;
    STDMETHODIMP get_Value(LONG* value) override;
    STDMETHODIMP put_Value(LONG value) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP put_Name(BSTR name) override;
    STDMETHODIMP FailDescribed(BSTR text) override;

    // ITestOther
    STDMETHODIMP Twice(LONG value, LONG* result) override;

private:
    LONG value_ = 0;
};

} // namespace kvcomtest
