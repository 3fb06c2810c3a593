// Owning holder of one interface pointer: move-only, explicit about every
// reference it takes or gives away.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace kvcom {

template <class T> class com_ptr {
public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    // Takes a new reference on p.
    explicit com_ptr(T* p) noexcept : m_p(p) {
        if (m_p)
            m_p->AddRef();
    }
    com_ptr(com_ptr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    com_ptr& operator=(com_ptr&& other) noexcept {
        if (this != &other)
            attach(std::exchange(other.m_p, nullptr));
        return *this;
    }
    com_ptr(const com_ptr&) = delete;
    com_ptr& operator=(const com_ptr&) = delete;
    ~com_ptr() { reset(); }

    // Adopts a reference the caller already owns.
    static com_ptr adopt(T* p) noexcept {
        com_ptr r;
        r.m_p = p;
        return r;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    void reset() noexcept {
        if (T* old = std::exchange(m_p, nullptr))
            old->Release();
    }
    // Releases the current pointer and takes ownership of p without AddRef.
    void attach(T* p) noexcept {
        T* old = std::exchange(m_p, p);
        if (old)
            old->Release();
    }
    // Gives the reference away.
    [[nodiscard]] T* release() noexcept { return std::exchange(m_p, nullptr); }
    // Releases the current pointer and returns the slot for an [out] parameter.
    T** put() noexcept {
        reset();
        return &m_p;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // A second owner of the same object.
    com_ptr copy() const noexcept { return com_ptr(m_p); }
    // Hands a new reference to an [out] parameter.
    HRESULT copy_to(T** out) const noexcept {
        if (!out)
            return E_POINTER;
        *out = m_p;
        if (m_p)
            m_p->AddRef();
        return S_OK;
    }

    HRESULT query_to(REFIID iid, void** out) const noexcept {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(iid, out);
    }
    template <class U> HRESULT query_to(U** out) const noexcept {
        return query_to(__uuidof(U), reinterpret_cast<void**>(out));
    }
    template <class U> HRESULT query(com_ptr<U>& out) const noexcept {
        return query_to(__uuidof(U), out.put_void());
    }
    // Empty when the object does not answer U.
    template <class U> com_ptr<U> query() const noexcept {
        com_ptr<U> r;
        query(r);
        return r;
    }

    HRESULT create_instance(REFCLSID clsid, DWORD context = CLSCTX_INPROC_SERVER) noexcept {
        return CoCreateInstance(clsid, nullptr, context, __uuidof(T), put_void());
    }
    HRESULT create_instance(const wchar_t* progId, DWORD context = CLSCTX_INPROC_SERVER) noexcept {
        reset();
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(progId, &clsid);
        if (FAILED(hr))
            return hr;
        return create_instance(clsid, context);
    }

private:
    T* m_p = nullptr;
};

// True when both pointers reach the same object (COM identity).
inline bool same_object(IUnknown* a, IUnknown* b) noexcept {
    if (!a || !b)
        return a == b;
    IUnknown* ua = nullptr;
    IUnknown* ub = nullptr;
    bool same = SUCCEEDED(a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ua))) &&
                SUCCEEDED(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ub))) &&
                ua == ub;
    if (ua)
        ua->Release();
    if (ub)
        ub->Release();
    return same;
}

} // namespace kvcom
