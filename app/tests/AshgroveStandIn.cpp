// A stand-in for the Ashgrove partner server, for the start-up tests: one
// class whose objects answer the partner's interface, or (built with
// ASHGROVE_NO_INTERFACE) a broken installation whose objects do not.
#include <windows.h>
#include <objbase.h>

namespace {
// The interface asked for by the start-up code under test. The pointer handed out for it is a
// plain IUnknown, so only the three IUnknown methods may be called through it.
const IID kPartnerInterface = {
    0x35C753FB, 0x5A17, 0x4D6D, {0xAB, 0x30, 0xCB, 0x90, 0xC3, 0xBC, 0xC5, 0xBA}};
// Count of living Server objects: raised in CreateInstance, lowered by the last Release, read by
// DllCanUnloadNow.
LONG g_objects = 0;

class Server : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
#ifndef ASHGROVE_NO_INTERFACE
        if (iid == kPartnerInterface) {
            *out = this;
            AddRef();
            return S_OK;
        }
#endif
        // Answered in both builds, so the broken one can still create an object and fails with
        // E_NOINTERFACE when the partner interface is requested.
        if (iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return InterlockedIncrement(&m_refs);
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because m_refs is gone after the delete.
        LONG n = InterlockedDecrement(&m_refs);
        if (n == 0) {
            InterlockedDecrement(&g_objects);
            delete this;
        }
        return static_cast<ULONG>(n);
    }

private:
    // Starts at one, the reference held by CreateInstance until it calls Release.
    LONG m_refs = 1;
};

class Factory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // g_factory is a static object, so its lifetime is not counted and these fixed results never
    // reach zero.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* server = new Server;
        InterlockedIncrement(&g_objects);
        HRESULT hr = server->QueryInterface(iid, out);
        // Drops the creator's reference. After a successful query the count goes from 2 to 1 and
        // the caller owns the object; after a failed one it goes from 1 to 0 and the object
        // deletes itself.
        server->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;
} // namespace

// The class id is not looked at: any class requested from this DLL gets the same factory.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID iid, void** out) {
    return g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
    return g_objects == 0 ? S_OK : S_FALSE;
}
