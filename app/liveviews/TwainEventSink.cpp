#include "kvui/kvui.h"

#include "TwainEventSink.h"

#include "kvkits/TwainKit.h"

CTwainEventSink::CTwainEventSink(CWnd* owner, IUnknown* twain) : m_owner(owner) {
    SetTwain(twain);
}

CTwainEventSink::~CTwainEventSink() {
    SetTwain(nullptr);
}

void CTwainEventSink::SetTwain(IUnknown* twain) {
    if (twain)
        twain->AddRef();
    if (m_twain)
        m_twain->Release();
    m_twain = twain;
}

void CTwainEventSink::SetCallbacks(Callback first, void* firstData, ValueCallback second,
                                   void* secondData) {
    m_first = first;
    m_firstData = firstData;
    m_second = second;
    m_secondData = secondData;
}

HRESULT CTwainEventSink::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kvkits::DIID_TwainKitEvents))
        return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

// The owner deletes the sink; the count only tells the kit's references.
ULONG CTwainEventSink::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&m_refs));
}

ULONG CTwainEventSink::Release() {
    return static_cast<ULONG>(::InterlockedDecrement(&m_refs));
}

HRESULT CTwainEventSink::GetTypeInfoCount(UINT*) {
    return S_OK;
}

HRESULT CTwainEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return S_OK;
}

HRESULT CTwainEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return S_OK;
}

HRESULT CTwainEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                EXCEPINFO*, UINT*) {
    if (id == 1 && m_first) {
        m_first(m_firstData);
    } else if (id == 2 && m_second && params && params->cArgs > 0) {
        VARIANT value;
        ::VariantInit(&value);
        // Arguments come last first: the first argument is the last entry.
        if (SUCCEEDED(::VariantChangeType(&value, &params->rgvarg[params->cArgs - 1], 0, VT_I2)))
            m_second(m_secondData, value.iVal);
        ::VariantClear(&value);
    }
    return S_OK;
}
