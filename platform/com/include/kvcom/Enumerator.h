// An IEnumXxx over a snapshot of owned items (IEnumConnections,
// IEnumConnectionPoints, ...). Traits say how an item is copied out (taking a
// reference) and dropped.
#pragma once

#include "kvcom/ComObject.h"
#include "kvcom/Result.h"

#include <oaidl.h>
#include <ocidl.h>

#include <vector>

namespace kvcom {

template <class P> struct InterfaceItemTraits {
    static void copy(P*& to, P* const& from) noexcept {
        to = from;
        if (to)
            to->AddRef();
    }
    static void drop(P*& item) noexcept {
        if (item)
            item->Release();
        item = nullptr;
    }
};

struct ConnectDataTraits {
    static void copy(CONNECTDATA& to, const CONNECTDATA& from) noexcept {
        to = from;
        if (to.pUnk)
            to.pUnk->AddRef();
    }
    static void drop(CONNECTDATA& item) noexcept {
        if (item.pUnk)
            item.pUnk->Release();
        item.pUnk = nullptr;
    }
};

// Deep copies (VariantCopy) of the collection's values.
struct VariantItemTraits {
    static void copy(VARIANT& to, const VARIANT& from) noexcept {
        VariantInit(&to);
        VariantCopy(&to, const_cast<VARIANT*>(&from));
    }
    static void drop(VARIANT& item) noexcept { VariantClear(&item); }
};

template <class IEnum, class Item, class Traits>
class Enumerator : public ComObject<Enumerator<IEnum, Item, Traits>, IEnum> {
public:
    ~Enumerator() override {
        for (Item& item : m_items)
            Traits::drop(item);
    }

    // Makes an enumerator holding its own references on copies of items.
    static HRESULT make(const std::vector<Item>& items, IEnum** out) noexcept {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        com_ptr<Enumerator> e;
        HRESULT hr = Enumerator::Create(e);
        if (FAILED(hr))
            return hr;
        try {
            e->m_items.resize(items.size());
        }
        CATCH_RETURN()
        for (size_t i = 0; i < items.size(); ++i)
            Traits::copy(e->m_items[i], items[i]);
        *out = e.release();
        return S_OK;
    }

    STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override {
        if (!out || (!fetched && count != 1))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_pos < m_items.size())
            Traits::copy(out[n++], m_items[m_pos++]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t left = m_items.size() - m_pos;
        if (count > left) {
            m_pos = m_items.size();
            return S_FALSE;
        }
        m_pos += count;
        return S_OK;
    }
    STDMETHODIMP Reset() override {
        m_pos = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnum** out) override {
        HRESULT hr = make(m_items, out);
        if (SUCCEEDED(hr))
            static_cast<Enumerator*>(*out)->m_pos = m_pos;
        return hr;
    }

private:
    std::vector<Item> m_items;
    size_t m_pos = 0;
};

// The _NewEnum (DISPID_NEWENUM, -4) of a collection: an IEnumVARIANT over
// copies of values, handed out as IUnknown.
using VariantEnumerator = Enumerator<IEnumVARIANT, VARIANT, VariantItemTraits>;

inline HRESULT makeVariantEnumerator(const std::vector<VARIANT>& values, IUnknown** out) noexcept {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IEnumVARIANT* e = nullptr;
    HRESULT hr = VariantEnumerator::make(values, &e);
    *out = e;
    return hr;
}

} // namespace kvcom
