// The one collection of interface items that the tester servers hand out
// (datasets, trouble codes, parameters, software versions): 1-based Item and
// Remove, Add that checks the item's interface, _NewEnum over a snapshot.
//
//   class Things : public kvcom::ComObject<Things,
//                      kvcom::CInterfaceCollection<IThings, IThing>> { ... };
//
// Collection is the dual collection interface, whose members are named
// get_Count, Add(Item*), Remove, RemoveAll, get_Item, get__NewEnum; it may
// carry further members (SampleTimes, Refresh) that the deriving class
// implements. Items are kept as VT_DISPATCH VARIANTs holding Item with one
// reference each.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvcom/Dual.h"
#include "kvcom/Enumerator.h"
#include "kvcom/Result.h"

#include <oaidl.h>

#include <vector>

namespace kvcom {

template <class Collection, class Item> class CInterfaceCollection : public Dual<Collection> {
public:
    ~CInterfaceCollection() { clearItems(); }

    STDMETHODIMP get_Count(long* count) override {
        if (!count)
            return E_POINTER;
        *count = static_cast<long>(m_items.size());
        return S_OK;
    }

    STDMETHODIMP Add(Item* item) override {
        if (!item)
            return E_UNEXPECTED;
        // The caller's pointer may be of any interface: keep only what answers ours.
        Item* typed = nullptr;
        if (FAILED(item->QueryInterface(__uuidof(Item), reinterpret_cast<void**>(&typed))) ||
            !typed)
            return E_UNEXPECTED;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_DISPATCH;
        v.pdispVal = typed;
        try {
            m_items.push_back(v);
        } catch (...) {
            typed->Release();
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    STDMETHODIMP Remove(long index) override {
        if (index < 1 || index > static_cast<long>(m_items.size()))
            return E_INVALIDARG;
        const size_t at = static_cast<size_t>(index - 1);
        VariantClear(&m_items[at]);
        for (size_t i = at; i + 1 < m_items.size(); ++i) {
            // VariantCopy into a cleared slot; a failed copy stays visible as VT_ERROR.
            const HRESULT hr = VariantCopy(&m_items[i], &m_items[i + 1]);
            if (FAILED(hr)) {
                m_items[i].vt = VT_ERROR;
                m_items[i].scode = hr;
            }
            VariantClear(&m_items[i + 1]);
        }
        m_items.pop_back();
        return S_OK;
    }

    STDMETHODIMP RemoveAll() override {
        clearItems();
        return S_OK;
    }

    STDMETHODIMP get_Item(long index, Item** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (index < 1 || index > static_cast<long>(m_items.size()))
            return E_INVALIDARG;
        const VARIANT& v = m_items[static_cast<size_t>(index - 1)];
        if (v.vt != VT_DISPATCH || !v.pdispVal)
            return E_UNEXPECTED;
        if (FAILED(v.pdispVal->QueryInterface(__uuidof(Item), reinterpret_cast<void**>(out))))
            return E_UNEXPECTED;
        return S_OK;
    }

    STDMETHODIMP get__NewEnum(IUnknown** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const HRESULT hr = makeVariantEnumerator(m_items, out);
        return hr == E_POINTER ? E_POINTER : (FAILED(hr) ? E_OUTOFMEMORY : hr);
    }

protected:
    // For the deriving object itself (a server filling its own collection).
    const std::vector<VARIANT>& items() const noexcept { return m_items; }

private:
    void clearItems() noexcept {
        for (VARIANT& v : m_items)
            VariantClear(&v);
        m_items.clear();
    }

    std::vector<VARIANT> m_items;
};

} // namespace kvcom
