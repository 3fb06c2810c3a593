// ActiveX controls inside the framework's windows. A control lives in a host
// window of the window layer's own host class ("KvAxWin"), which sites it,
// answers its ambient properties and activates it in place; the host window
// is the control's CWnd (the child with the control's id). Its events reach
// the container's event map (control id, dispid -> typed handler); by-
// reference arguments are written back to the control. All of this works
// on any UI thread with OLE initialised.
#pragma once

#include "kvui/CWnd.h"

#include <kvatlwin/EventSink.h>
#include <olectl.h>

#include <functional>
#include <memory>
#include <vector>

class COleControlSite;

// Event handlers of one container, by control id and dispid. A handler's
// parameters say what it receives: short, long, double, bool, BSTR, enums,
// VARIANT*, and pointers for by-reference arguments.
class COleEventMap {
public:
    template <class T, class R, class... A>
    void On(UINT controlId, DISPID dispid, T* target, R (T::*handler)(A...)) {
        Add(controlId, [dispid, target, handler](kvatl::SimpleEventSink& sink) {
            sink.On(dispid, target, handler);
        });
    }
    // Entries for one control: each is applied to the control's sink.
    void Apply(UINT controlId, kvatl::SimpleEventSink& sink) const;
    bool Has(UINT controlId) const;

private:
    using Entry = std::function<void(kvatl::SimpleEventSink&)>;
    void Add(UINT controlId, Entry entry) { m_entries.push_back({controlId, std::move(entry)}); }
    struct Item {
        UINT controlId;
        Entry apply;
    };
    std::vector<Item> m_entries;
};

// A window whose child controls' events go to its event map (dialogs are;
// a view or frame that hosts controls derives from it too).
class COleEventContainer {
public:
    virtual ~COleEventContainer() = default;
    COleEventMap& GetEventMap() { return m_eventMap; }

protected:
    template <class T, class R, class... A>
    void MapEvent(UINT controlId, DISPID dispid, R (T::*handler)(A...)) {
        m_eventMap.On(controlId, dispid, static_cast<T*>(this), handler);
    }

private:
    COleEventMap m_eventMap;
};

class COleControlSite {
public:
    ~COleControlSite();
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    // Creates the control named by ProgID or "{CLSID}" as child id of parent,
    // loaded from persisted (IPersistStreamInit data) or fresh, and binds
    // wrapper (when given) to its window. The site lives as long as the window.
    static COleControlSite* Create(const wchar_t* name, DWORD style, const RECT& rect, CWnd* parent,
                                   UINT id, const void* persisted = nullptr,
                                   ULONG persistedSize = 0, CWnd* wrapper = nullptr,
                                   HRESULT* why = nullptr);
    // The site of a control window (the host window), or NULL.
    static COleControlSite* FromHandle(HWND host);

    IUnknown* GetControlUnknown() const { return m_control; } // borrowed
    HWND GetHostWindow() const { return m_host; }
    UINT GetControlId() const { return m_id; }
    // The control's default event interface, when it has one.
    const IID& GetEventIid() const { return m_eventIid; }
    bool IsAdvised() const { return m_sink && m_sink->IsAdvised(); }
    // The sink the control's events arrive at (null before it is made);
    // borrowed. A test can fire an event into it as the control would.
    IDispatch* GetEventSink() const { return m_sink.get(); }
    // Ambient properties offered to the control.
    HRESULT SetAmbientBackColor(OLE_COLOR color);
    HRESULT SetAmbientForeColor(OLE_COLOR color);

private:
    COleControlSite() = default;
    static LRESULT CALLBACK WatchProc(HWND, UINT, WPARAM, LPARAM);
    HRESULT ConnectEvents(CWnd* parent);
    void Disconnect();

    HWND m_host = nullptr;
    UINT m_id = 0;
    IUnknown* m_control = nullptr; // owned reference
    IID m_eventIid{};
    std::unique_ptr<kvatl::SimpleEventSink> m_sink;
    WNDPROC m_hostProc = nullptr;
};
