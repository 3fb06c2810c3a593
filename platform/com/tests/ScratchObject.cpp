// The scratch server: one trivial class, registered only by the tests that
// register and unregister it.
#include "kvcom/ComObject.h"
#include "kvcomscratch.h"

namespace {

class ScratchObject : public kvcom::ComObject<ScratchObject, IScratch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Ping(LONG* value) override {
        if (!value)
            return E_POINTER;
        *value = 7;
        return S_OK;
    }
};

} // namespace

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {classEntry<ScratchObject>(CLSID_Scratch)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
