// The event sink every use of the imaging kit's image object hands to the
// kit. The program sets none of its callbacks, so every event is ignored;
// the owner keeps the object (the counts never delete it).
#pragma once

#include <windows.h>
#include <oaidl.h>

class CImagingKitEventSink : public IDispatch {
public:
    // One callback per event the sink handles, in the order of kEventIds.
    using Callback = void (*)(LPVOID user, DISPID dispid, DISPPARAMS* params);
    static constexpr int kCallbackCount = 8;
    static const DISPID kEventIds[kCallbackCount];

    explicit CImagingKitEventSink(HWND owner = nullptr) : m_hOwner(owner) {}
    CImagingKitEventSink(const CImagingKitEventSink&) = delete;
    CImagingKitEventSink& operator=(const CImagingKitEventSink&) = delete;
    virtual ~CImagingKitEventSink() = default;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT*) override;

    // callback may be null; index into kEventIds.
    void SetCallback(int index, Callback callback);
    void SetUserValue(LPVOID user) { m_pUser = user; }
    LONG GetRefCount() const { return m_nRefs; }

    IUnknown* m_pKit = nullptr; // borrowed: the session holds the reference
    DWORD m_dwCookie = 0;
    HWND m_hOwner;
    int m_nConnected = 0;

private:
    volatile LONG m_nRefs = 0;
    Callback m_callbacks[kCallbackCount] = {};
    LPVOID m_pUser = nullptr;
};
