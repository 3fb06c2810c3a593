// The objects behind the stand-in controls' dispatch interfaces: a property
// bag answered by dispid (every value put reads back by property get; a
// method's last arguments read back by a get of its dispid without
// arguments), sub-objects, collections with items by index or name, and the
// few methods with results of their own (ranges, plot points).
#pragma once

#include "SubObjectMembers.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"

#include <oaidl.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvkit {

// What a control and its objects share: the window to repaint after a change
// (null once the control has no window).
struct ControlState {
    HWND window = nullptr;
    std::size_t pointLimit = 0; // points kept per graph plot; 0: all
    void Changed() const {
        if (window)
            ::InvalidateRect(window, nullptr, FALSE);
    }
};
using StatePtr = std::shared_ptr<ControlState>;

// What a method was called with, first argument first.
using Arguments = std::vector<kvcom::unique_variant>;

class CPropertyBag {
public:
    virtual ~CPropertyBag() = default;

    // One Invoke: logged, then property put, method or property get.
    HRESULT InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result);

    void SetValue(DISPID id, kvcom::unique_variant value) { m_values[id] = std::move(value); }
    void SetChild(DISPID id, kvcom::com_ptr<IDispatch> child) { m_children[id] = std::move(child); }
    IDispatch* Child(DISPID id) const;
    const VARIANT* Value(DISPID id) const;
    double Double(DISPID id, double fallback = 0) const;
    long Long(DISPID id, long fallback = 0) const;
    bool Bool(DISPID id, bool fallback = false) const;
    std::wstring Text(DISPID id) const;
    const Arguments* LastArguments(DISPID id) const;

protected:
    // The object's name in the call log.
    virtual const wchar_t* LogName() const = 0;
    // TRUE when id is one of the object's methods.
    virtual bool IsMethod(DISPID) const { return false; }
    virtual HRESULT CallMethod(DISPID id, const Arguments& args, VARIANT* result);
    // A value was put: VT_R8 positions and the like convert here.
    virtual HRESULT AcceptValue(DISPID, VARIANT&) { return S_OK; }
    virtual void OnChanged() {}

private:
    std::map<DISPID, kvcom::unique_variant> m_values;
    std::map<DISPID, kvcom::com_ptr<IDispatch>> m_children;
    std::map<DISPID, Arguments> m_lastCalls;
};

// A plain IDispatch over a property bag, for the objects below: only what
// the object's kind declares, with its arguments converted to their declared
// types, reaches the bag.
template <class T> class BagDispatch : public IDispatch {
public:
    using Interface = IDispatch;
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        if (!n)
            return E_POINTER;
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT* argErr) override {
        try {
            T* self = static_cast<T*>(this);
            CheckedArguments checked;
            HRESULT hr =
                CheckArguments(ShapeOf(self->Members(), id, flags), flags, params, checked, argErr);
            if (FAILED(hr))
                return hr;
            return self->InvokeMember(id, flags, &checked.params, result);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
};

class CKitObject : public kvcom::ComObject<CKitObject, BagDispatch<CKitObject>>,
                   public CPropertyBag {
public:
    static constexpr bool kHoldsModule = true;
    static HRESULT Make(ObjectRole role, StatePtr state, kvcom::com_ptr<CKitObject>& out);

    ObjectRole Role() const { return m_role; }
    MemberTable Members() const { return MembersOf(m_role); }
    const std::vector<std::pair<double, double>>& Points() const { return m_points; }
    // Range of a scale or axis: FALSE until 14 was called.
    bool Range(double& low, double& high) const;

protected:
    const wchar_t* LogName() const override;
    bool IsMethod(DISPID id) const override;
    HRESULT CallMethod(DISPID id, const Arguments& args, VARIANT* result) override;
    HRESULT AcceptValue(DISPID id, VARIANT& value) override;
    void OnChanged() override {
        if (m_state)
            m_state->Changed();
    }

private:
    friend class kvcom::ComObject<CKitObject, BagDispatch<CKitObject>>;
    CKitObject() = default;
    HRESULT AppendPoints(const VARIANT& x, const VARIANT& y, bool replace);

    ObjectRole m_role = ObjectRole::Font;
    StatePtr m_state;
    std::vector<std::pair<double, double>> m_points;
    std::vector<kvcom::com_ptr<CKitObject>> m_items; // the axis title's own items
};

// Items by method 0 (index from 1 as VT_R8, VT_I2 or VT_I4, or a cursor's
// name), 258 adds one and returns it, 257 removes one by index, 259 all.
class CKitCollection : public kvcom::ComObject<CKitCollection, BagDispatch<CKitCollection>>,
                       public CPropertyBag {
public:
    static constexpr bool kHoldsModule = true;
    static HRESULT Make(ObjectRole itemRole, const wchar_t* name, StatePtr state,
                        kvcom::com_ptr<CKitCollection>& out);
    HRESULT Add(kvcom::com_ptr<CKitObject>* added = nullptr);
    std::size_t Count() const { return m_items.size(); }
    MemberTable Members() const { return MembersOf(ObjectRole::Collection); }
    CKitObject* Item(std::size_t zeroBased) const {
        return zeroBased < m_items.size() ? m_items[zeroBased].get() : nullptr;
    }

protected:
    const wchar_t* LogName() const override { return m_name; }
    bool IsMethod(DISPID id) const override;
    HRESULT CallMethod(DISPID id, const Arguments& args, VARIANT* result) override;

private:
    friend class kvcom::ComObject<CKitCollection, BagDispatch<CKitCollection>>;
    CKitCollection() = default;
    HRESULT Find(const VARIANT& key, std::size_t& index) const;

    ObjectRole m_itemRole = ObjectRole::Pointer;
    const wchar_t* m_name = L"collection";
    StatePtr m_state;
    std::vector<kvcom::com_ptr<CKitObject>> m_items;
};

// A VT_DISPATCH result holding a new reference.
HRESULT ReturnObject(IDispatch* object, VARIANT* result);

} // namespace kvkit
