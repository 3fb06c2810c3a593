// The property-pages and quick-activation faces of a control that has no
// property pages: quick activation sites the control, advises the
// container's event sink and reports the control's misc status. T is the
// control (CRTP) and gives `static constexpr DWORD kMiscStatus` and
// `HRESULT AdviseHostSink(IUnknown*)`.
#pragma once

#include <windows.h>
#include <ocidl.h>

namespace kvatl {

template <class T> class CQuickActivateFace : public ISpecifyPropertyPages, public IQuickActivate {
public:
    static void* kvcomCast(CQuickActivateFace* self, REFIID iid) {
        if (IsEqualIID(iid, IID_ISpecifyPropertyPages))
            return static_cast<ISpecifyPropertyPages*>(self);
        if (IsEqualIID(iid, IID_IQuickActivate))
            return static_cast<IQuickActivate*>(self);
        return nullptr;
    }
    STDMETHODIMP GetPages(CAUUID* pages) override {
        if (!pages)
            return E_POINTER;
        pages->cElems = 0;
        pages->pElems = nullptr;
        return S_OK;
    }
    STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override {
        if (!container || !control)
            return E_POINTER;
        if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL))
            return E_INVALIDARG;
        T& owner = static_cast<T&>(*this);
        HRESULT hr = static_cast<IOleObject&>(owner).SetClientSite(container->pClientSite);
        if (FAILED(hr))
            return hr;
        owner.AdviseHostSink(container->pUnkEventSink);
        control->dwMiscStatus = T::kMiscStatus;
        control->dwViewStatus = VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE;
        control->dwEventCookie = 0;
        control->dwPropNotifyCookie = 0;
        control->dwPointerActivationPolicy = 0;
        return S_OK;
    }
    STDMETHODIMP SetContentExtent(LPSIZEL size) override {
        return static_cast<IOleObject&>(static_cast<T&>(*this)).SetExtent(DVASPECT_CONTENT, size);
    }
    STDMETHODIMP GetContentExtent(LPSIZEL size) override {
        return static_cast<IOleObject&>(static_cast<T&>(*this)).GetExtent(DVASPECT_CONTENT, size);
    }
};

} // namespace kvatl
