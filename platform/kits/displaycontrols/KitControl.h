// What the four stand-in controls share: a windowed ActiveX control whose
// dispatch interface is a property bag by dispid, stock colours and a font
// object, a picture of itself as an enhanced metafile, and the mouse-up
// event (-607) with button and shift as 16-bit values, then x and y.
#pragma once

#include "DeclaredMembers.h"
#include "DisplayControls.h"
#include "KitObject.h"

#include "kvatlwin/Control.h"
#include "kvatlwin/MessageMap.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/TypeInfoCache.h"

namespace kvkit {

// The control's dispatch interface (its dispinterface and IDispatch),
// answered by the control's property bag; names come from the type library.
template <class T, const IID& Diid> class KitDispatch : public IDispatch {
public:
    using Interface = IDispatch;
    static void* kvcomCast(KitDispatch* self, REFIID iid) noexcept {
        return (IsEqualIID(iid, Diid) || IsEqualIID(iid, IID_IDispatch))
                   ? static_cast<IDispatch*>(self)
                   : nullptr;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        if (!n)
            return E_POINTER;
        *n = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return kvcom::TypeInfoCache::get(Diid, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        kvcom::com_ptr<ITypeInfo> info;
        HRESULT hr = kvcom::TypeInfoCache::get(Diid, info.put());
        if (FAILED(hr))
            return hr;
        return info->GetIDsOfNames(names, count, ids);
    }
    // Only what the dispinterface declares, with its arguments converted to
    // their declared types, reaches the property bag.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT* argErr) override {
        try {
            kvcom::com_ptr<ITypeInfo> info;
            HRESULT hr = kvcom::TypeInfoCache::get(Diid, info.put());
            if (FAILED(hr))
                return hr;
            CheckedArguments checked;
            hr = CheckDeclaredMember(info.get(), id, flags, params, checked, argErr);
            if (FAILED(hr))
                return hr;
            return static_cast<T*>(this)->InvokeMember(id, flags, &checked.params, result);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
};

// The methods that return a picture of the control.
constexpr DISPID kBarPicture = 271, kLabelPicture = 19, kGraphPicture = 23;

// Paints into a DC: the control window's paint and the picture share it.
class CKitPainter {
public:
    virtual ~CKitPainter() = default;
    virtual void Paint(HDC dc, const RECT& rc) = 0;
};

// An IPicture (as VT_DISPATCH) whose handle is an enhanced metafile of the
// painter's picture at that size; the caller deletes the handle.
HRESULT MakePicture(CKitPainter& painter, SIZE size, VARIANT* result);
COLORREF ToColor(const VARIANT* v, COLORREF fallback);

template <class T, const CLSID& Clsid, const IID& Diid, const IID& Events>
class CKitControl
    : public kvcom::ComObject<T, KitDispatch<T, Diid>, kvatl::CComControl<T>,
                              kvcom::ConnectionPointContainer<Events, IID_IPropertyNotifySink>,
                              kvcom::ProvideClassInfo2<Clsid, Events>>,
      public CPropertyBag,
      public CKitPainter {
public:
    using kvatl::CComControl<T>::m_hWnd;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        if (mapId == 0 && OnKitMessage(msg, wParam, lParam, lResult))
            return TRUE;
        if (mapId == 0 && (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP)) {
            const short button = msg == WM_LBUTTONUP ? 1 : msg == WM_RBUTTONUP ? 2 : 4;
            short shift = 0;
            if (wParam & MK_SHIFT)
                shift |= 1;
            if (wParam & MK_CONTROL)
                shift |= 2;
            FireMouseUp(button, shift, static_cast<short>(LOWORD(lParam)),
                        static_cast<short>(HIWORD(lParam)));
        }
        return kvatl::CComControl<T>::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                           mapId);
    }

    void FireMouseUp(short button, short shift, long x, long y) {
        VARIANT args[4];
        args[0].vt = VT_I2;
        args[0].iVal = button;
        args[1].vt = VT_I2;
        args[1].iVal = shift;
        args[2].vt = VT_I4;
        args[2].lVal = x;
        args[3].vt = VT_I4;
        args[3].lVal = y;
        this->point(0).fire(DISPID_MOUSEUP, args, 4);
    }

protected:
    CKitControl() : m_state(std::make_shared<ControlState>()) {
        this->SetInitialExtentPixels(SIZE{160, 120});
    }
    ~CKitControl() override { m_state->window = nullptr; }

    const StatePtr& State() const { return m_state; }
    // A control's own messages before the common ones; TRUE when taken.
    virtual bool OnKitMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // The control's picture method.
    virtual DISPID PictureMethod() const = 0;

    const CLSID& ControlClsid() const override { return Clsid; }
    IConnectionPoint* PropertyNotifyPoint() override { return &this->point(1); }
    HRESULT OnDraw(const kvatl::DrawInfo& di) override {
        Paint(di.hdc, di.bounds);
        return S_OK;
    }
    HWND CreateControlWindow(HWND parent, const RECT& pos) override {
        HWND w = kvatl::CComControl<T>::CreateControlWindow(parent, pos);
        m_state->window = w;
        return w;
    }
    void DestroyControlWindow() override {
        m_state->window = nullptr;
        kvatl::CComControl<T>::DestroyControlWindow();
    }
    void OnChanged() override { m_state->Changed(); }
    bool IsMethod(DISPID id) const override { return id == PictureMethod(); }
    HRESULT CallMethod(DISPID id, const Arguments& args, VARIANT* result) override {
        if (id != PictureMethod())
            return DISP_E_MEMBERNOTFOUND;
        if (!args.empty())
            return DISP_E_BADPARAMCOUNT;
        SIZE size{160, 120};
        RECT rc{};
        if (m_hWnd && ::GetClientRect(m_hWnd, &rc) && rc.right > 0 && rc.bottom > 0)
            size = SIZE{rc.right, rc.bottom};
        return MakePicture(*this, size, result);
    }
    // The stock back colour and font object of bar, gauge and label.
    HRESULT AddStockMembers() {
        kvcom::com_ptr<CKitObject> font;
        HRESULT hr = CKitObject::Make(ObjectRole::Font, m_state, font);
        if (SUCCEEDED(hr))
            SetChild(DISPID_FONT, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(font.get())));
        return hr;
    }
    HFONT MakeFont(int fallbackHeight) const {
        int height = fallbackHeight;
        bool bold = false;
        if (auto* font = static_cast<CKitObject*>(Child(DISPID_FONT))) {
            if (const VARIANT* size = font->Value(2)) {
                VARIANT d;
                ::VariantInit(&d);
                if (SUCCEEDED(
                        ::VariantChangeTypeEx(&d, const_cast<VARIANT*>(size), 0x409, 0, VT_R8)) &&
                    d.dblVal > 0)
                    height = -static_cast<int>(d.dblVal * 96 / 72 + 0.5);
            }
            bold = font->Bool(3);
        }
        return ::CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             FF_SWISS | VARIABLE_PITCH, L"Arial");
    }

private:
    StatePtr m_state;
};

} // namespace kvkit
