#include "TestObject.h"

#include "TestObjectIds.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/StreamIo.h"

#include <string>
#include <thread>

namespace kvcomtest {
namespace {

constexpr DWORD kStateVersion = 1;
constexpr WORD kDescribedFailure = 0x200;

} // namespace

STDMETHODIMP TestObject::Add(LONG a, LONG b, LONG* sum) {
    RETURN_HR_IF_NULL(E_POINTER, sum);
    *sum = a + b;
    return S_OK;
}

STDMETHODIMP TestObject::Concat(BSTR a, BSTR b, BSTR* joined) {
    RETURN_HR_IF_NULL(E_POINTER, joined);
    *joined = nullptr;
    const UINT la = SysStringLen(a), lb = SysStringLen(b);
    kvcom::Bstr out = kvcom::Bstr::adopt(SysAllocStringLen(nullptr, la + lb));
    RETURN_IF_NULL_ALLOC(out.get());
    if (la)
        memcpy(out.get(), a, la * sizeof(wchar_t));
    if (lb)
        memcpy(out.get() + la, b, lb * sizeof(wchar_t));
    *joined = out.release();
    return S_OK;
}

STDMETHODIMP TestObject::Describe(VARIANT value, BSTR* text) {
    RETURN_HR_IF_NULL(E_POINTER, text);
    *text = nullptr;
    try {
        std::wstring out = std::to_wstring(value.vt) + L":";
        if (value.vt == VT_BOOL) {
            out += std::to_wstring(value.boolVal); // 1 and -1 must stay apart
        } else {
            VARIANT converted;
            VariantInit(&converted);
            RETURN_IF_FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR));
            out += converted.bstrVal;
            VariantClear(&converted);
        }
        *text = SysAllocString(out.c_str());
        RETURN_IF_NULL_ALLOC(*text);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP TestObject::SumArray(SAFEARRAY* values, LONG* sum) {
    RETURN_HR_IF_NULL(E_POINTER, sum);
    RETURN_HR_IF_NULL(E_POINTER, values);
    kvcom::SafeArrayData<LONG> data(values);
    RETURN_IF_FAILED(data.status());
    LONG total = 0;
    for (LONG v : data)
        total += v;
    *sum = total;
    return S_OK;
}

STDMETHODIMP TestObject::MakeArray(LONG count, SAFEARRAY** items) {
    RETURN_HR_IF_NULL(E_POINTER, items);
    *items = nullptr;
    if (count < 0)
        return kvcom::setErrorDescription(E_INVALIDARG, L"The count is negative.");
    kvcom::SafeArray array = kvcom::SafeArray::vector(VT_BSTR, static_cast<ULONG>(count));
    RETURN_IF_NULL_ALLOC(array.get());
    {
        kvcom::SafeArrayData<BSTR> data(array.get());
        RETURN_IF_FAILED(data.status());
        for (LONG i = 0; i < count; ++i) {
            data[i] = SysAllocString((L"item" + std::to_wstring(i)).c_str());
            RETURN_IF_NULL_ALLOC(data[i]);
        }
    }
    *items = array.release();
    return S_OK;
}

STDMETHODIMP TestObject::Fail(LONG code) {
    return kvcom::setErrorDescription(kvcom::itfError(static_cast<WORD>(code)),
                                      IDS_TEST_FAILURE_BASE + static_cast<UINT>(code));
}

STDMETHODIMP TestObject::FailDescribed(BSTR text) {
    return kvcom::setClassError(kvcom::itfError(kDescribedFailure), text ? text : L"",
                                IID_ITestObject, L"KvComTest.TestObject");
}

HRESULT TestObject::Fire_Tick(LONG index, const wchar_t* text) {
    kvcom::Bstr label(text);
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = index;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = label.get();
    return point(0).fire(1, args, 2);
}

HRESULT TestObject::Fire_Flag(VARIANT_BOOL value) {
    VARIANT arg;
    arg.vt = VT_BOOL;
    arg.boolVal = value;
    return point(0).fire(2, &arg, 1);
}

HRESULT TestObject::fireTicks(LONG count) {
    for (LONG i = 0; i < count; ++i)
        RETURN_IF_FAILED(Fire_Tick(i, (L"tick " + std::to_wstring(i)).c_str()));
    return Fire_Flag(1);
}

STDMETHODIMP TestObject::FireTick(LONG count) {
    try {
        return fireTicks(count);
    }
    CATCH_RETURN()
}

STDMETHODIMP TestObject::FireFromWorker(LONG count) {
    try {
        HRESULT hr = E_UNEXPECTED;
        std::thread worker([this, count, &hr] {
            try {
                hr = fireTicks(count);
            } catch (...) {
                hr = RESULT_FROM_CAUGHT_EXCEPTION();
            }
        });
        worker.join();
        return hr;
    }
    CATCH_RETURN()
}

STDMETHODIMP TestObject::get_Value(LONG* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_value;
    return S_OK;
}

STDMETHODIMP TestObject::put_Value(LONG value) {
    m_value = value;
    setDirty(true);
    return S_OK;
}

STDMETHODIMP TestObject::get_Name(BSTR* name) {
    RETURN_HR_IF_NULL(E_POINTER, name);
    return m_name.copy_to(name);
}

STDMETHODIMP TestObject::put_Name(BSTR name) {
    kvcom::Bstr copy(std::wstring_view(name ? name : L"", SysStringLen(name)));
    RETURN_IF_NULL_ALLOC(copy.get());
    m_name = std::move(copy);
    setDirty(true);
    return S_OK;
}

STDMETHODIMP TestObject::UserSetsToolbar(LONG state) {
    if (state < 0 || state > 2)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such tool bar state.");
    m_toolbarState = state;
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = state;
    return point(1).fire(1, &arg, 1);
}

STDMETHODIMP TestObject::GetState(LONG* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP TestObject::SetState(LONG state) {
    if (state < 0 || state > 2)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such tool bar state.");
    m_toolbarState = state; // the host mirrors a state: no event
    return S_OK;
}

STDMETHODIMP TestObject::Twice(LONG value, LONG* result) {
    RETURN_HR_IF_NULL(E_POINTER, result);
    *result = value * 2;
    return S_OK;
}

HRESULT TestObject::LoadState(IStream* stream) {
    // Read everything first so that a short stream changes nothing.
    DWORD version = 0;
    LONG value = 0;
    std::wstring name;
    RETURN_IF_FAILED(kvcom::readValue(stream, version));
    if (version != kStateVersion)
        return kvcom::setErrorDescription(STG_E_OLDFORMAT, L"Unknown state version.");
    RETURN_IF_FAILED(kvcom::readValue(stream, value));
    RETURN_IF_FAILED(kvcom::readString(stream, name, 4096));
    kvcom::Bstr newName{std::wstring_view(name)};
    RETURN_IF_NULL_ALLOC(newName.get());
    m_value = value;
    m_name = std::move(newName);
    return S_OK;
}

HRESULT TestObject::SaveState(IStream* stream) {
    RETURN_IF_FAILED(kvcom::writeValue(stream, kStateVersion));
    RETURN_IF_FAILED(kvcom::writeValue(stream, m_value));
    return kvcom::writeString(stream, m_name.c_str(), m_name.length());
}

HRESULT TestObject::InitNewState() {
    m_value = 0;
    m_name.reset();
    return S_OK;
}

} // namespace kvcomtest
