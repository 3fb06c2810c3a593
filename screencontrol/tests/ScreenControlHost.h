// The tester screen control as its tests host it: the real DLL's class object
// registered in this thread's apartment (the build leaves the class id to the
// contract double), the control hosted by class id in a frame window, and a
// sink that records its events in order.
#pragma once

#include "DnvWBits.h"

#include "kvcom/ComPtr.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace wbitstest {

std::wstring WindowsPath(const char* unixPath);
// The built DLL, as a Windows path.
std::wstring DllPath();

// The DLL's class object for CLSID_DnvWBitsCtrl in this thread's apartment.
class ClassRegistration {
public:
    ClassRegistration();
    ~ClassRegistration();
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;
    bool ok() const { return m_cookie != 0; }
    HMODULE module() const { return m_module; }

private:
    HMODULE m_module = nullptr;
    DWORD m_cookie = 0;
};

struct Event {
    DISPID id;
    VARTYPE vt;
    long value;
    bool operator==(const Event& o) const { return id == o.id && vt == o.vt && value == o.value; }
};

// Records the events of one source interface.
class EventLog : public IDispatch {
public:
    explicit EventLog(const IID& source) : m_source(source) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override;

    std::vector<Event> Events() const;
    int Count(DISPID id) const;
    int Count(DISPID id, long value) const;
    void Clear();

private:
    IID m_source;
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
};

constexpr DISPID kStatusEvent = 1, kDataValidEvent = 2, kPrintReadyEvent = 3, kReturnEvent = 4;

// A frame window with the control hosted in it by class id, its events advised.
class HostedScreen {
public:
    HostedScreen();
    ~HostedScreen();
    HostedScreen(const HostedScreen&) = delete;
    HostedScreen& operator=(const HostedScreen&) = delete;

    bool ok() const { return static_cast<bool>(control); }
    HWND ControlWindow() const;
    // Closes the host window (the control goes with it).
    void Close();
    // The statuses ConnectionStateChanged passed, in order.
    std::vector<long> Statuses() const;
    // The control's own window gets a command (toolbar, context menu).
    void Command(WORD id) const { ::SendMessageW(ControlWindow(), WM_COMMAND, id, 0); }
    // The shown picture as the control draws it into a DC (0 dark, 1 light).
    int PixelAt(int x, int y) const;

    ClassRegistration registration;
    HWND frame = nullptr;
    HWND host = nullptr;
    kvcom::com_ptr<IDnvWBitsCtrl2> control;
    EventLog events{DIID__IDnvWBitsCtrlEvents};
    EventLog toolbar{DIID_IVerticalToolbarEvents};

private:
    DWORD m_eventsCookie = 0;
    DWORD m_toolbarCookie = 0;
};

// The items of a context menu as it was shown.
struct MenuItems {
    std::vector<std::wstring> top;
    std::vector<bool> grayed;
};
// Opens the control's context menu as a right click would, reads it and
// closes it again (the menu is modal on the control's thread).
// target: the window the right button is released over (the control's own
// window when null).
MenuItems ContextMenuOf(const HostedScreen& screen, HWND target = nullptr);
bool Has(const MenuItems& menu, const wchar_t* item);
// Whether the item is there and grayed.
bool Grayed(const MenuItems& menu, const wchar_t* item);

} // namespace wbitstest
