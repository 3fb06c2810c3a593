// A hand-written dispatch sink of the test object's events that records each
// call (sink, dispid, arguments in declared order, thread, and whether the call
// kept the firing rules) into a shared log.
#pragma once

#include "kvcom/ComObject.h"
#include "kvcomtest.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kvcomtest {

struct EventCall {
    int sink;
    DISPID id;
    std::vector<std::wstring> args; // "vt:value" per argument, declared order
    DWORD thread;
    bool protocolOk; // IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, no named args
};

struct EventLog {
    std::mutex lock;
    std::vector<EventCall> calls;
    std::vector<EventCall> take() {
        std::lock_guard<std::mutex> g(lock);
        return std::move(calls);
    }
};

class EventSink : public kvcom::ComObject<EventSink, IDispatch> {
public:
    int id = 0;
    EventLog* log = nullptr;
    bool answersEvents = true;
    std::function<void(EventSink&, DISPID)> onCall;

    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (answersEvents && IsEqualIID(iid, DIID__ITestObjectEvents)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO*, UINT*) override {
        EventCall call{id, dispid, {}, GetCurrentThreadId(), false};
        call.protocolOk = IsEqualIID(iid, IID_NULL) && lcid == LOCALE_USER_DEFAULT &&
                          flags == DISPATCH_METHOD && params && params->cNamedArgs == 0 &&
                          result != nullptr;
        for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
            const VARIANT& v = params->rgvarg[i];
            std::wstring text = std::to_wstring(v.vt) + L":";
            if (v.vt == VT_I4)
                text += std::to_wstring(v.lVal);
            else if (v.vt == VT_BOOL)
                text += std::to_wstring(v.boolVal);
            else if (v.vt == VT_BSTR)
                text += v.bstrVal ? v.bstrVal : L"(null)";
            call.args.push_back(text);
        }
        {
            std::lock_guard<std::mutex> g(log->lock);
            log->calls.push_back(call);
        }
        if (onCall)
            onCall(*this, dispid);
        return S_OK;
    }
};

} // namespace kvcomtest
