// The client side of the kits' binding: a holder is the event sink handed to
// a kit's connect export, carrying an owner, an object id and one callback
// slot per event of that kit (an empty slot ignores the event). A callback
// gets the owner, the object id, then the event's arguments as integers.
// Deleting the holder disconnects the events and releases the kit object;
// after that no callback runs.
//
//   kvkits::ImagingKitHolder image(this, 121);
//   image.SetCallback(kvkits::kDispidMouseUp, &OnMouseUp);
//   HRESULT hr = image.Bind();          // locates, connects, frees its handle
//   image->CreateControlWindow(...);
#pragma once

#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"
#include "kvkits/AnnotationKit.h"
#include "kvkits/ImagingKit.h"
#include "kvkits/KitLocator.h"
#include "kvkits/TwainKit.h"

#include <windows.h>

#include <new>
#include <span>

namespace kvkits {

using KitCallback = void (*)(void* owner, long objectId, std::span<const long> args);

class KitEventSink;

// What differs between the kits: their events, export names and interfaces.
template <class Kit> struct KitTraits;

template <> struct KitTraits<IImagingKit> {
    static constexpr KitKind kind = KitKind::Imaging;
    static constexpr const char* connect = "IX_ConnectEvents";
    static constexpr const char* disconnect = "IX_DisConnectEvents";
    static constexpr const IID& events = DIID_ImagingKitEvents;
    static constexpr DISPID slots[] = {kDispidMouseDown, kDispidMouseUp,  kDispidMouseMove,
                                       kDispidClick,     kDispidDblClick, kDispidKeyUp};
};
template <> struct KitTraits<IAnnotationKit> {
    static constexpr KitKind kind = KitKind::Annotation;
    static constexpr const char* connect = "IX_ConnectEvents";
    static constexpr const char* disconnect = "IX_DisConnectEvents";
    static constexpr const IID& events = DIID_AnnotationKitEvents;
    static constexpr DISPID slots[] = {kDispidNotify, kDispidLayerChanged, kDispidAttributeChanged};
};
template <> struct KitTraits<ITwainKit> {
    static constexpr KitKind kind = KitKind::Acquisition;
    static constexpr const char* connect = "TP_ConnectEvents";
    static constexpr const char* disconnect = "TP_DisConnectEvents";
    static constexpr const IID& events = DIID_TwainKitEvents;
    static constexpr DISPID slots[] = {kTwainDispidImageAcquired};
};

namespace detail {

// The part of a holder that does not depend on the kit.
class KitHolderBase {
public:
    KitHolderBase(void* owner, long objectId, const IID& events, std::span<const DISPID> slots);
    ~KitHolderBase();
    KitHolderBase(const KitHolderBase&) = delete;
    KitHolderBase& operator=(const KitHolderBase&) = delete;

    // False for an event the kit does not have.
    bool SetCallback(DISPID event, KitCallback callback);
    void* Owner() const { return m_owner; }
    long ObjectId() const { return m_objectId; }
    // The sink's reference count the kit reported when it connected.
    LONG SinkRefCount() const { return m_sinkRefCount; }
    DWORD Cookie() const { return m_cookie; }

protected:
    using ConnectProc = HRESULT(WINAPI*)(void** kit, DWORD* cookie, IUnknown* sink, LONG* refs);
    using DisconnectProc = HRESULT(WINAPI*)(void* kit, DWORD cookie);
    // Calls the library's connect export with this holder's sink and keeps a
    // reference of its own on the library while the object lives.
    HRESULT ConnectThrough(HMODULE library, const char* connect, const char* disconnect,
                           void** kit);
    // Disconnects (the object still held), then the caller releases it.
    void DisconnectFrom(void* kit);
    void ReleaseLibrary();

private:
    void* m_owner;
    long m_objectId;
    kvcom::com_ptr<KitEventSink> m_sink;
    kvcom::unique_hmodule m_library;
    DisconnectProc m_disconnect = nullptr;
    DWORD m_cookie = 0;
    LONG m_sinkRefCount = 0;
};

} // namespace detail

template <class Kit> class KitHolder : public detail::KitHolderBase {
    using Traits = KitTraits<Kit>;

public:
    KitHolder(void* owner, long objectId)
        : KitHolderBase(owner, objectId, Traits::events, Traits::slots) {}
    ~KitHolder() { Reset(); }

    // Locates the kit's library (KitLocator.h), connects and frees the handle.
    HRESULT Bind(HMODULE caller = nullptr) {
        kvcom::unique_hmodule library(LocateKit(Traits::kind, caller));
        if (!library)
            return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
        return Connect(library.get());
    }
    // Connects through a library the caller loaded (and may free afterwards).
    HRESULT Connect(HMODULE library) {
        Reset();
        void* kit = nullptr;
        HRESULT hr = ConnectThrough(library, Traits::connect, Traits::disconnect, &kit);
        if (FAILED(hr))
            return hr;
        m_kit.attach(static_cast<Kit*>(kit));
        return S_OK;
    }
    void Reset() {
        if (m_kit) {
            DisconnectFrom(m_kit.get());
            m_kit.reset();
        }
        ReleaseLibrary();
    }
    Kit* get() const { return m_kit.get(); }
    Kit* operator->() const { return m_kit.get(); }
    explicit operator bool() const { return static_cast<bool>(m_kit); }

private:
    kvcom::com_ptr<Kit> m_kit;
};

using ImagingKitHolder = KitHolder<IImagingKit>;
using AnnotationKitHolder = KitHolder<IAnnotationKit>;
using TwainKitHolder = KitHolder<ITwainKit>;

} // namespace kvkits
