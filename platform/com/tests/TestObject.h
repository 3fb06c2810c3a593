// The test component's class: exercises the layer the way components use it.
#pragma once

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/PersistStreamInit.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcomtest.h"

namespace kvcomtest {

class TestObject
    : public kvcom::ComObject<
          TestObject, kvcom::Dual<ITestObject>, kvcom::Dual<ITestOther>,
          kvcom::Dual<IVerticalToolbar>, kvcom::SupportErrorInfo<ITestObject, IUnknown>,
          kvcom::ConnectionPointContainer<DIID__ITestObjectEvents, DIID_IVerticalToolbarEvents>,
          kvcom::ProvideClassInfo2<CLSID_TestObject, DIID__ITestObjectEvents>,
          kvcom::PersistStreamInit<TestObject, CLSID_TestObject>> {
public:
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
    STDMETHODIMP UserSetsToolbar(LONG state) override;

    // ITestOther
    STDMETHODIMP Twice(LONG value, LONG* result) override;

    // IVerticalToolbar
    STDMETHODIMP GetState(LONG* state) override;
    STDMETHODIMP SetState(LONG state) override;

    // Persistence
    HRESULT LoadState(IStream* stream);
    HRESULT SaveState(IStream* stream);
    HRESULT InitNewState();

private:
    HRESULT Fire_Tick(LONG index, const wchar_t* text);
    HRESULT Fire_Flag(VARIANT_BOOL value);
    HRESULT fireTicks(LONG count);

    LONG m_value = 0;
    LONG m_toolbarState = 2;
    kvcom::Bstr m_name;
};

} // namespace kvcomtest
