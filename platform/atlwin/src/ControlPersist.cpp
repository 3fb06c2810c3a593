// Persistence: a stream, or the "Contents" stream of a storage.
#include "kvatlwin/ControlBase.h"

namespace kvatl {

namespace {
const wchar_t kContents[] = L"Contents";
}

STDMETHODIMP CComControlBase::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = ControlClsid();
    return S_OK;
}

STDMETHODIMP CComControlBase::Load(IStream* stream) {
    if (!stream)
        return E_POINTER;
    HRESULT hr = LoadState(stream);
    if (SUCCEEDED(hr))
        m_requiresSave = false;
    return hr;
}

STDMETHODIMP CComControlBase::Save(IStream* stream, BOOL clearDirty) {
    if (!stream)
        return E_POINTER;
    HRESULT hr = SaveState(stream);
    if (SUCCEEDED(hr) && clearDirty)
        m_requiresSave = false;
    return hr;
}

STDMETHODIMP CComControlBase::InitNew() {
    HRESULT hr = OnInitNew();
    if (SUCCEEDED(hr))
        m_requiresSave = false;
    return hr;
}

STDMETHODIMP CComControlBase::InitNew(IStorage* storage) {
    if (!storage)
        return E_POINTER;
    return InitNew();
}

HRESULT CComControlBase::OpenContents(IStorage* storage, bool create,
                                      kvcom::com_ptr<IStream>& stream) {
    if (!storage)
        return E_POINTER;
    if (create)
        return storage->CreateStream(kContents, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                     0, 0, stream.put());
    return storage->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                               stream.put());
}

STDMETHODIMP CComControlBase::Load(IStorage* storage) {
    kvcom::com_ptr<IStream> stream;
    HRESULT hr = OpenContents(storage, false, stream);
    if (FAILED(hr))
        return hr;
    return Load(stream.get());
}

STDMETHODIMP CComControlBase::Save(IStorage* storage, BOOL) {
    kvcom::com_ptr<IStream> stream;
    HRESULT hr = OpenContents(storage, true, stream);
    if (FAILED(hr))
        return hr;
    return Save(stream.get(), TRUE);
}

HRESULT CComControlBase::LoadState(IStream*) {
    return S_OK;
}
HRESULT CComControlBase::SaveState(IStream*) {
    return S_OK;
}

} // namespace kvatl
