// A small IAdviseSink that lives inside its owner and reaches it: data and
// view changes of a control or document arrive as the owner's callbacks.
// It is not reference counted (the owner keeps it as a member and
// disconnects it before it goes). DataAdvise/DataUnadvise connect it to an
// object's IDataObject as the program does: any format, no data sent.
#pragma once

#include <objidl.h>

#include <functional>

class COleAdviseSink : public IAdviseSink {
public:
    COleAdviseSink() = default;
    COleAdviseSink(const COleAdviseSink&) = delete;
    COleAdviseSink& operator=(const COleAdviseSink&) = delete;
    virtual ~COleAdviseSink() = default;

    std::function<void(FORMATETC*, STGMEDIUM*)> onDataChange;
    std::function<void(DWORD aspect, LONG index)> onViewChange;
    std::function<void()> onSave;
    std::function<void()> onClose;

    // FORMATETC {0, NULL, 0, -1, TYMED_NULL} with ADVF_NODATA; the cookie is 0 on failure.
    HRESULT DataAdvise(IUnknown* object);
    // Disconnects when connected; safe to call twice.
    HRESULT DataUnadvise(IUnknown* object);
    DWORD Cookie() const { return m_cookie; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG index) override;
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override;
    STDMETHODIMP_(void) OnClose() override;

private:
    DWORD m_cookie = 0;
};
