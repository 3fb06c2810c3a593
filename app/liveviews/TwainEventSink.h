// The minimal sink handed to the TWAIN kit for its events: it answers the
// kit's events interface, counts references without deleting itself (its
// owner deletes it) and passes events 1 and 2 to callbacks when they are
// set; none are, so the kit's events are dropped.
#pragma once

#include <oaidl.h>

class CWnd;

class CTwainEventSink final : public IDispatch {
public:
    using Callback = void (*)(void* userData);
    using ValueCallback = void (*)(void* userData, short value);

    CTwainEventSink(CWnd* owner, IUnknown* twain);
    ~CTwainEventSink();
    CTwainEventSink(const CTwainEventSink&) = delete;
    CTwainEventSink& operator=(const CTwainEventSink&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override;

    void SetTwain(IUnknown* twain);
    void SetCallbacks(Callback first, void* firstData, ValueCallback second, void* secondData);
    LONG* RefCountAddress() { return &m_refs; }
    DWORD* CookieAddress() { return &m_cookie; }
    DWORD Cookie() const { return m_cookie; }
    LONG RefCount() const { return m_refs; }

private:
    LONG m_refs = 0;
    DWORD m_cookie = 0;
    Callback m_first = nullptr;
    void* m_firstData = nullptr;
    ValueCallback m_second = nullptr;
    void* m_secondData = nullptr;
    int m_active = 1;
    CWnd* m_owner;
    IUnknown* m_twain = nullptr; // one reference
};
