// ITestCtl as both test controls implement it: stock properties through the
// control base, a persisted counter, and methods that fire the events.
#pragma once

#include "kvatlwin/ControlBase.h"

#include "kvatltestctl.h"
#include "kvcom/Dual.h"
#include "kvcom/Variant.h"

namespace kvatltest {

// Live objects of both control classes together.
LONG& LiveControls();

// T is the control class that derives from this template. It must also supply the stock property
// functions, point(), SetModified(), FireViewChange() and GetWindow(), which are reached through
// self().
template <class T> class TestCtlMethods : public kvcom::Dual<ITestCtl> {
public:
    // This and the stock property methods below hold no state of their own; the value lives in the
    // control base, where drawing and saving read it too.
    STDMETHODIMP put_BackColor(OLE_COLOR c) override { return self()->PutStockBackColor(c); }
    STDMETHODIMP get_BackColor(OLE_COLOR* c) override { return self()->GetStockBackColor(c); }
    STDMETHODIMP putref_Font(IFontDisp* f) override { return self()->PutRefStockFont(f); }
    STDMETHODIMP put_Font(IFontDisp* f) override { return self()->PutStockFont(f); }
    STDMETHODIMP get_Font(IFontDisp** f) override { return self()->GetStockFont(f); }
    STDMETHODIMP put_ForeColor(OLE_COLOR c) override { return self()->PutStockForeColor(c); }
    STDMETHODIMP get_ForeColor(OLE_COLOR* c) override { return self()->GetStockForeColor(c); }
    STDMETHODIMP put_Enabled(VARIANT_BOOL e) override { return self()->PutStockEnabled(e); }
    STDMETHODIMP get_Enabled(VARIANT_BOOL* e) override { return self()->GetStockEnabled(e); }
    STDMETHODIMP put_Caption(BSTR c) override { return self()->PutStockCaption(c); }
    STDMETHODIMP get_Caption(BSTR* c) override { return self()->GetStockCaption(c); }

    STDMETHODIMP get_Counter(LONG* value) override {
        if (!value)
            return E_POINTER;
        *value = counter;
        return S_OK;
    }
    // The counter is stored before the view change is announced, because a redraw that follows
    // reads it in OnDraw.
    STDMETHODIMP put_Counter(LONG value) override {
        counter = value;
        self()->SetModified();
        self()->FireViewChange();
        return S_OK;
    }

    // Sends one argument of each kind by value, in the order of the parameters. The VARIANTs only
    // borrow their contents and are not cleared, so the string stays the caller's.
    STDMETHODIMP FireTyped(SHORT s, LONG l, DOUBLE d, VARIANT_BOOL b, BSTR text,
                           TestShade shade) override {
        VARIANT args[6];
        for (VARIANT& a : args)
            ::VariantInit(&a);
        args[0].vt = VT_I2;
        args[0].iVal = s;
        args[1].vt = VT_I4;
        args[1].lVal = l;
        args[2].vt = VT_R8;
        args[2].dblVal = d;
        args[3].vt = VT_BOOL;
        args[3].boolVal = b; // as given: a sink must cope with 1 as well as -1
        args[4].vt = VT_BSTR;
        args[4].bstrVal = text;
        args[5].vt = VT_I4;
        // The enumeration travels as a plain 32-bit integer.
        args[5].lVal = shade;
        return self()->point(0).fire(1, args, 6);
    }

    // Lets a sink change four values in place and reports what came back. With value 5 and a sink
    // that adds 1, written is 6; if the sink also sets cancel, it is -6; with no sink it stays 5.
    // The pointers refer to locals, so they are valid only while fire runs.
    STDMETHODIMP FireByRef(LONG value, LONG* written) override {
        if (!written)
            return E_POINTER;
        LONG v = value;
        // A sink may replace this string. Whatever pointer is here after the call is the one that
        // gets adopted below.
        BSTR text = ::SysAllocString(L"from control");
        kvcom::unique_variant any = kvcom::unique_variant::from_i4(value);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT args[4];
        for (VARIANT& a : args)
            ::VariantInit(&a);
        args[0].vt = VT_BYREF | VT_I4;
        args[0].plVal = &v;
        args[1].vt = VT_BYREF | VT_BSTR;
        args[1].pbstrVal = &text;
        args[2].vt = VT_BYREF | VT_VARIANT;
        args[2].pvarVal = any.get();
        args[3].vt = VT_BYREF | VT_BOOL;
        args[3].pboolVal = &cancel;
        HRESULT hr = self()->point(0).fire(2, args, 4);
        *written = cancel ? -v : v;
        // Takes over the string without copying it, so it must not be freed here as well.
        lastText = kvcom::unique_bstr::adopt(text);
        lastAny = std::move(any);
        return hr;
    }
    // Gives the text as it stood after the last FireByRef, including any change made by a sink.
    STDMETHODIMP get_LastText(BSTR* text) override {
        if (!text)
            return E_POINTER;
        return lastText.copy_to(text);
    }
    STDMETHODIMP get_LastAny(VARIANT* any) override {
        if (!any)
            return E_POINTER;
        return lastAny.copy_to(any);
    }
    STDMETHODIMP get_WindowHandle(LONG* hwnd) override {
        if (!hwnd)
            return E_POINTER;
        // Window handles have only 32 significant bits, even in a 64-bit process, so the cast to
        // LONG loses nothing.
        HWND window = nullptr;
        self()->GetWindow(&window);
        *hwnd = static_cast<LONG>(reinterpret_cast<LONG_PTR>(window));
        return S_OK;
    }
    // The object being asked is counted too, so the answer is at least 1.
    STDMETHODIMP get_LiveObjects(LONG* count) override {
        if (!count)
            return E_POINTER;
        *count = LiveControls();
        return S_OK;
    }

    // Persisted state: magic, counter, back colour, caption.
    HRESULT SaveTo(IStream* stream);
    HRESULT LoadFrom(IStream* stream);

protected:
    // Construction and destruction are the only places that change the count. Both are protected,
    // so this part exists only inside a control and cannot be deleted on its own.
    TestCtlMethods() { ++LiveControls(); }
    ~TestCtlMethods() { --LiveControls(); }

    // Of these three members only the counter is saved; lastText and lastAny last as long as the
    // object.
    LONG counter = 0;
    kvcom::unique_bstr lastText;
    kvcom::unique_variant lastAny;

private:
    // The cast is right only if T really derives from TestCtlMethods<T>.
    T* self() { return static_cast<T*>(this); }
};

// Ordinary functions, so the stream format is written down once and not in each instantiation.
HRESULT WriteState(IStream* stream, LONG counter, OLE_COLOR back, const wchar_t* caption);
HRESULT ReadState(IStream* stream, LONG& counter, OLE_COLOR& back, kvcom::unique_bstr& caption);

template <class T> HRESULT TestCtlMethods<T>::SaveTo(IStream* stream) {
    return WriteState(stream, counter, self()->BackColor(), self()->Caption().c_str());
}

// Reads into locals first, so a stream that is too short or not ours leaves the control unchanged.
// The counter is then set directly and not through put_Counter, which would mark the control as
// modified.
template <class T> HRESULT TestCtlMethods<T>::LoadFrom(IStream* stream) {
    LONG c = 0;
    OLE_COLOR back = 0;
    kvcom::unique_bstr caption;
    HRESULT hr = ReadState(stream, c, back, caption);
    if (FAILED(hr))
        return hr;
    counter = c;
    self()->PutStockBackColor(back);
    self()->PutStockCaption(caption.get());
    return S_OK;
}

} // namespace kvatltest
