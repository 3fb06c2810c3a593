// The OLE face of an ActiveX control, shared by windowed and composite
// controls: embedding (IOleObject), in-place activation in a host window,
// keyboard and focus through the site, drawing into a host's DC
// (IViewObjectEx), persistence (IPersistStreamInit, IPersistStorage with the
// "Contents" stream, one requires-save flag with IOleObject), data-change
// advice, ambient and stock properties with property notifications. Class
// information comes from kvcom::ProvideClassInfo2 in the control's entries.
//
// A control class lists CComControlBase (through CComControl<T> or
// CComCompositeControl<T>) as one entry of its kvcom::ComObject; the entry
// answers every interface above.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

namespace kvatl {

struct DrawInfo {
    HDC hdc;
    RECT bounds;   // where to draw, in hdc's logical units
    DWORD aspect;  // DVASPECT_CONTENT
    bool toHostDc; // through IViewObject::Draw (printing, snapshots), not WM_PAINT
    bool active;   // the control is in-place active
};

class CComControlBase : public IOleObject,
                        public IOleInPlaceObjectWindowless,
                        public IOleInPlaceActiveObject,
                        public IOleControl,
                        public IViewObjectEx,
                        public IPersistStreamInit,
                        public IPersistStorage,
                        public IDataObject {
public:
    // The interfaces this entry answers, for kvcom::ComObject's QueryInterface.
    static void* kvcomCast(CComControlBase* self, REFIID iid);

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT pos) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** e) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject(Windowless)
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }
    STDMETHODIMP GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID id) override;
    STDMETHODIMP FreezeEvents(BOOL freeze) override;

    // IViewObject, IViewObject2, IViewObjectEx
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* target,
                      HDC targetDc, HDC drawDc, LPCRECTL bounds, LPCRECTL wBounds,
                      BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR contArg) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE*, LPSIZEL size) override;
    STDMETHODIMP GetRect(DWORD aspect, LPRECTL rect) override;
    STDMETHODIMP GetViewStatus(DWORD* status) override;
    STDMETHODIMP QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT pt, LONG, DWORD* hit) override;
    STDMETHODIMP QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT rc, LONG, DWORD* hit) override;
    STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*,
                                  LPSIZEL) override {
        return E_NOTIMPL;
    }

    // IPersist, IPersistStreamInit, IPersistStorage
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override { return m_requiresSave ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override;
    STDMETHODIMP InitNew(IStorage* storage) override;
    STDMETHODIMP Load(IStorage* storage) override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
    STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }

    // IDataObject: advice of data changes only.
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP DUnadvise(DWORD cookie) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** e) override;

    // State the control and its host see.
    bool IsInPlaceActive() const { return m_inPlaceActive; }
    bool IsUIActive() const { return m_uiActive; }
    const RECT& PositionRect() const { return m_rcPos; }
    SIZEL Extent() const { return m_extent; }
    IOleClientSite* ClientSite() const { return m_clientSite.get(); }
    bool EventsFrozen() const { return m_freezeCount > 0; }
    // Window-side helpers for the control's message handling.
    void OnControlSetFocus(bool gained);
    void OnControlMouseActivate();
    HRESULT InPlaceActivate(LONG verb, const RECT* pos = nullptr);
    // The control's drawing (OnDraw), for its own WM_PAINT.
    HRESULT DrawContent(const DrawInfo& di) { return OnDraw(di); }

    // Ambient properties from the site's IDispatch; false when the site has
    // none (atl.dll's host) so the caller keeps its default.
    bool GetAmbientProperty(DISPID id, VARIANT* value) const;
    OLE_COLOR AmbientBackColor() const; // default: the button face colour
    OLE_COLOR AmbientForeColor() const; // default: the window text colour

    // Requires-save flag; SetModified also tells data-advise sinks.
    void SetDirty(bool dirty) { m_requiresSave = dirty; }
    void SetModified();
    void SendOnDataChange();
    // Asks the container to redraw (view advise sink, then the window).
    void FireViewChange();
    // Property notifications through the IPropertyNotifySink point:
    // S_FALSE when a sink refuses the edit.
    HRESULT FireOnRequestEdit(DISPID id);
    void FireOnChanged(DISPID id);

    // Stock properties: request edit, set, dirty, changed, view and data change.
    HRESULT GetStockBackColor(OLE_COLOR* value) const;
    HRESULT PutStockBackColor(OLE_COLOR value);
    HRESULT GetStockForeColor(OLE_COLOR* value) const;
    HRESULT PutStockForeColor(OLE_COLOR value);
    HRESULT GetStockEnabled(VARIANT_BOOL* value) const;
    HRESULT PutStockEnabled(VARIANT_BOOL value);
    HRESULT GetStockCaption(BSTR* value) const;
    HRESULT PutStockCaption(BSTR value);
    HRESULT GetStockFont(IFontDisp** value);
    HRESULT PutStockFont(IFontDisp* value);
    HRESULT PutRefStockFont(IFontDisp* value) { return PutStockFont(value); }
    OLE_COLOR BackColor() const { return m_backColor; }
    OLE_COLOR ForeColor() const { return m_foreColor; }
    const kvcom::unique_bstr& Caption() const { return m_caption; }

protected:
    CComControlBase();
    virtual ~CComControlBase();
    CComControlBase(const CComControlBase&) = delete;
    CComControlBase& operator=(const CComControlBase&) = delete;

    // What each control supplies.
    virtual const CLSID& ControlClsid() const = 0;
    virtual HWND ControlWindow() const = 0;
    virtual HWND CreateControlWindow(HWND parent, const RECT& pos) = 0;
    virtual void DestroyControlWindow() = 0;
    virtual IConnectionPoint* PropertyNotifyPoint() { return nullptr; }

    // Hooks with library defaults.
    virtual HRESULT OnDraw(const DrawInfo& di);
    virtual HRESULT LoadState(IStream* stream);
    virtual HRESULT SaveState(IStream* stream);
    virtual HRESULT OnInitNew() { return S_OK; }
    virtual void OnAmbientChanged(DISPID) {}
    virtual void OnBeforeInPlaceDeactivate() {}
    virtual void OnBeforeClose() {}
    virtual void OnStockChanged(DISPID) {}
    virtual HRESULT OnTranslateAccelerator(MSG*) { return S_FALSE; }
    virtual DWORD ControlInfoFlags() const { return 0; }

    void SetInitialExtentPixels(SIZE pixels);

    SIZEL m_extent{2540, 2540};
    OLE_COLOR m_backColor;
    OLE_COLOR m_foreColor;
    VARIANT_BOOL m_enabled = VARIANT_TRUE;
    kvcom::unique_bstr m_caption;
    kvcom::com_ptr<IFontDisp> m_font;

private:
    HRESULT StockEdit(DISPID id);
    void StockDone(DISPID id);
    HRESULT OpenContents(IStorage* storage, bool create, kvcom::com_ptr<IStream>& stream);

    kvcom::com_ptr<IOleClientSite> m_clientSite;
    kvcom::com_ptr<IOleInPlaceSite> m_inPlaceSite;
    kvcom::com_ptr<IOleAdviseHolder> m_oleAdvise;
    kvcom::com_ptr<IDataAdviseHolder> m_dataAdvise;
    kvcom::com_ptr<IAdviseSink> m_viewSink;
    DWORD m_viewAspects = 0;
    DWORD m_viewFlags = 0;
    RECT m_rcPos{};
    bool m_inPlaceActive = false;
    bool m_uiActive = false;
    bool m_requiresSave = false;
    LONG m_freezeCount = 0;
};

} // namespace kvatl
