// Our host object: the site of one control inside a host window.
#pragma once

#include "kvatlwin/AxHost.h"
#include "kvatlwin/WindowImpl.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"

namespace kvatl {

// The in-place frame a control is given: the host's top-level window.
class CAxFrame : public kvcom::ComObject<CAxFrame, IOleInPlaceFrame> {
public:
    static constexpr bool kHoldsModule = false;
    HWND frame = nullptr;

    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) override;
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    kvcom::com_ptr<IOleInPlaceActiveObject> active;
};

class CAxHost : public kvcom::ComObject<CAxHost, IOleClientSite, IOleInPlaceSite, IOleControlSite,
                                        IDispatch, IAxWinHostWindow, IKvAxHost>,
                public CWindowImplRoot {
public:
    static constexpr bool kHoldsModule = false;

    // Takes over an existing window (our class at WM_CREATE, or any window
    // a control is attached to); the window keeps one reference.
    static HRESULT Host(HWND hwnd, CAxHost** host);

    HRESULT CreateFromText(const wchar_t* text, IStream* state);
    HRESULT Activate(IUnknown* control, IStream* state);
    void ReleaseControl();

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** c) override;
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow, IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE) override { return S_OK; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT pos) override;
    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }
    // IDispatch: the ambient properties
    STDMETHODIMP GetTypeInfoCount(UINT* n) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                        EXCEPINFO*, UINT*) override;
    // IAxWinHostWindow
    STDMETHODIMP CreateControl(LPCOLESTR text, HWND hwnd, IStream* state) override;
    STDMETHODIMP CreateControlEx(LPCOLESTR text, HWND hwnd, IStream* state, IUnknown** control,
                                 REFIID adviseIid, IUnknown* adviseSink) override;
    STDMETHODIMP AttachControl(IUnknown* control, HWND hwnd) override;
    STDMETHODIMP QueryControl(REFIID iid, void** out) override;
    STDMETHODIMP SetExternalDispatch(IDispatch* external) override;
    STDMETHODIMP SetExternalUIHandler(IUnknown*) override { return S_OK; }
    // IKvAxHost
    STDMETHODIMP SetAmbientBackColor(OLE_COLOR color) override;
    STDMETHODIMP SetAmbientForeColor(OLE_COLOR color) override;
    STDMETHODIMP AdviseControl(REFIID iid, IUnknown* sink) override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    void OnFinalMessage(HWND) override;

private:
    HWND ControlWindow(HWND hWnd) const;
    void AmbientChanged(DISPID id);
    void Unadvise();

    kvcom::com_ptr<IUnknown> m_control;
    kvcom::com_ptr<IOleObject> m_oleObject;
    kvcom::com_ptr<IOleInPlaceObject> m_inPlace;
    kvcom::com_ptr<CAxFrame> m_frame;
    kvcom::com_ptr<IDispatch> m_external;
    kvcom::com_ptr<IConnectionPoint> m_advisedPoint;
    DWORD m_adviseCookie = 0;
    OLE_COLOR m_backColor = 0x80000000 | COLOR_BTNFACE;
    OLE_COLOR m_foreColor = 0x80000000 | COLOR_WINDOWTEXT;
};

} // namespace kvatl
