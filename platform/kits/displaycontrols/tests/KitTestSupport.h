// Helpers of the kit tests: OLE on the thread, controls created in process
// by class id, and calls by dispid through IDispatch::Invoke.
#pragma once

#include "DisplayControls.h"

#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"

#include <olectl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace kittest {

// Lets tests talk to a control in one line per call. Hr wraps an HRESULT so that a failed
// comparison prints it in hex, the small builders make typed variants, and Invoke turns a list of
// them into a DISPPARAMS. Put returns the bare result code for the test to judge, while Get and
// Call expect S_OK themselves and return the value. Object and ObjectResult turn such a value into
// an interface pointer, or null if it holds none. Tests derive from KitTest, which has OLE running
// on the thread before CreateControl is called.
struct Hr {
    HRESULT hr;
    bool operator==(const Hr& o) const { return hr == o.hr; }
};
inline std::ostream& operator<<(std::ostream& os, const Hr& h) {
    // The text needs 11 characters with its terminator, as in 0x8002000B for DISP_E_BADINDEX.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(h.hr));
    return os << text;
}

inline void Pump() {
    MSG m;
    // PeekMessageW returns at once on an empty queue, so this drains what is waiting and never
    // blocks.
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

inline kvcom::unique_variant R8(double d) {
    kvcom::unique_variant v;
    v.get()->vt = VT_R8;
    v.get()->dblVal = d;
    return v;
}
inline kvcom::unique_variant I2(short s) {
    kvcom::unique_variant v;
    v.get()->vt = VT_I2;
    v.get()->iVal = s;
    return v;
}
inline kvcom::unique_variant I4(long l) {
    return kvcom::unique_variant::from_i4(l);
}
inline kvcom::unique_variant Bool(bool b) {
    // VARIANT_TRUE is -1, not 1, so the bool is mapped and not cast.
    return kvcom::unique_variant::from_bool(b ? VARIANT_TRUE : VARIANT_FALSE);
}
inline kvcom::unique_variant Text(const wchar_t* t) {
    return kvcom::unique_variant::from_text(t);
}

// One Invoke with the arguments in declared order (passed reversed).
inline HRESULT Invoke(IDispatch* d, DISPID id, WORD flags,
                      std::initializer_list<const kvcom::unique_variant*> args,
                      kvcom::unique_variant* result = nullptr) {
    // These are shallow copies: strings, arrays and objects still belong to the caller's variants,
    // which must outlive the call, and nothing here is cleared.
    std::vector<VARIANT> reversed;
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        reversed.push_back(*(*it)->get());
    DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr,
                 static_cast<UINT>(reversed.size()), 0};
    DISPID named = DISPID_PROPERTYPUT;
    // Automation wants the new value of a property put passed as a named argument,
    // DISPID_PROPERTYPUT. Named arguments come first in the array, so after the reversal the value
    // must be the last one in args.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        p.rgdispidNamedArgs = &named;
        p.cNamedArgs = 1;
    }
    return d->Invoke(id, IID_NULL, 0x400, flags, &p, result ? result->put() : nullptr, nullptr,
                     nullptr);
}
inline HRESULT Put(IDispatch* d, DISPID id, const kvcom::unique_variant& v) {
    return Invoke(d, id, DISPATCH_PROPERTYPUT, {&v});
}
inline kvcom::unique_variant Get(IDispatch* d, DISPID id) {
    kvcom::unique_variant r;
    EXPECT_EQ(Hr{S_OK}, Hr{Invoke(d, id, DISPATCH_PROPERTYGET, {}, &r)}) << "get " << id;
    return r;
}
inline kvcom::unique_variant Call(IDispatch* d, DISPID id,
                                  std::initializer_list<const kvcom::unique_variant*> args = {}) {
    kvcom::unique_variant r;
    // Both flags are passed together, so one helper reaches methods and properties that take
    // arguments, such as an item looked up by index.
    EXPECT_EQ(Hr{S_OK}, Hr{Invoke(d, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &r)})
        << "call " << id;
    return r;
}
// A sub-object by property get.
inline kvcom::com_ptr<IDispatch> Object(IDispatch* d, DISPID id) {
    kvcom::unique_variant v = Get(d, id);
    // A value that is not an object gives null, which callers catch with ASSERT_TRUE before they
    // use it.
    if (v.get()->vt != VT_DISPATCH)
        return nullptr;
    return kvcom::com_ptr<IDispatch>(v.get()->pdispVal);
}
inline kvcom::com_ptr<IDispatch> ObjectResult(kvcom::unique_variant v) {
    if (v.get()->vt != VT_DISPATCH)
        return nullptr;
    return kvcom::com_ptr<IDispatch>(v.get()->pdispVal);
}

// A control created in process as the format windows do: class object,
// IUnknown, InitNew, then its dispatch interface.
inline kvcom::com_ptr<IDispatch> CreateControl(const CLSID& clsid, const IID& diid,
                                               kvcom::com_ptr<IUnknown>* unknown = nullptr) {
    kvcom::com_ptr<IUnknown> u;
    EXPECT_EQ(Hr{S_OK}, Hr{::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                              u.put_void())});
    if (!u)
        return nullptr;
    kvcom::com_ptr<IPersistStreamInit> persist;
    EXPECT_EQ(Hr{S_OK}, Hr{u->QueryInterface(IID_IPersistStreamInit, persist.put_void())});
    // InitNew has to run before the control is used; the graph, for one, is expected to have its
    // axes and first plot after it.
    if (persist)
        EXPECT_EQ(Hr{S_OK}, Hr{persist->InitNew()});
    kvcom::com_ptr<IDispatch> d;
    // A dispatch interface has the layout of IDispatch, so the pointer asked for by diid can be
    // held as one.
    EXPECT_EQ(Hr{S_OK}, Hr{u->QueryInterface(diid, d.put_void())});
    if (unknown)
        *unknown = std::move(u);
    return d;
}

class KitTest : public ::testing::Test {
protected:
    // SUCCEEDED also accepts S_FALSE, which OleInitialize returns when the thread is already
    // initialised.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override {
        // Messages still queued are handled while OLE is up. Interface pointers must be locals of
        // the test body, so that they are released before this runs.
        Pump();
        ::OleUninitialize();
    }
};

} // namespace kittest
