#include "TestObject.h"

namespace kvcomtest {

HRESULT TestObject::FinalConstruct() {
    return S_OK;
}
void TestObject::FinalRelease() {}

STDMETHODIMP TestObject::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}
STDMETHODIMP TestObject::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                UINT*) {
    return E_NOTIMPL;
}

STDMETHODIMP TestObject::Add(LONG a, LONG b, LONG* sum) {
    if (!sum)
        return E_POINTER;
    *sum = a + b;
    return S_OK;
}
STDMETHODIMP TestObject::Concat(BSTR, BSTR, BSTR*) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::Describe(VARIANT, BSTR*) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::SumArray(SAFEARRAY*, LONG*) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::MakeArray(LONG, SAFEARRAY**) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::Fail(LONG) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::FireTick(LONG) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::FireFromWorker(LONG) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::get_Value(LONG* value) {
    if (!value)
        return E_POINTER;
    *value = value_;
    return S_OK;
}
STDMETHODIMP TestObject::put_Value(LONG value) {
    value_ = value;
    return S_OK;
}
STDMETHODIMP TestObject::get_Name(BSTR*) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::put_Name(BSTR) {
    return E_NOTIMPL;
}
STDMETHODIMP TestObject::FailDescribed(BSTR) {
    return E_NOTIMPL;
}

STDMETHODIMP TestObject::Twice(LONG value, LONG* result) {
    if (!result)
        return E_POINTER;
    *result = value * 2;
    return S_OK;
}

} // namespace kvcomtest
