// Shared set-up of the OBD control tests: the control hosted by ProgID in a
// frame window, a recording event sink, and a watcher thread that reads and
// answers the control's modal dialogs and message boxes as a user would.
#pragma once

#include "ObdControl.h"
#include "QM8800Comm.h"
#include "Vehilink.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace obdtest {

struct Hr {
    HRESULT hr;
    bool operator==(const Hr& o) const { return hr == o.hr; }
};
inline std::ostream& operator<<(std::ostream& os, const Hr& h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(h.hr));
    return os << text;
}

inline std::wstring WindowsPath(std::string p) {
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(p.begin(), p.end());
}

// The description of the thread's error information, or "" when none.
inline std::wstring ErrorDescription() {
    kvcom::com_ptr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"";
    kvcom::unique_bstr text;
    info->GetDescription(text.put());
    return text.c_str();
}

inline void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Pumps until the condition holds or the time-out passes.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    Pump();
    return done();
}

struct Event {
    DISPID id;
    VARTYPE vt;
    LONG value;
    IID source;
};

// An IDispatch sink for IObdControllerEvents and IVerticalToolbarEvents.
class RecordingSink : public IDispatch {
public:
    explicit RecordingSink(const IID& source) : m_source(source) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, m_source)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        Event e{id, VT_EMPTY, 0, m_source};
        if (params && params->cArgs > 0) {
            const VARIANT& a = params->rgvarg[0];
            e.vt = a.vt;
            e.value = a.vt == VT_BOOL ? a.boolVal : a.lVal;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(e);
        return S_OK;
    }
    std::vector<Event> Events() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.clear();
    }
    bool Has(DISPID id) const {
        for (const Event& e : Events())
            if (e.id == id)
                return true;
        return false;
    }
    ULONG refs() const { return m_refs; }

private:
    IID m_source;
    std::atomic<ULONG> m_refs{1};
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
};

// What the watcher saw of one dialog or message box.
struct SeenWindow {
    std::wstring caption;
    std::wstring text;               // message box text or the dialog's result text
    std::vector<std::wstring> lines; // the dialog's status lines
};

// Watches this process's top-level dialogs from a second thread. A message
// box is read and closed; an operation dialog gets OK pressed when it has an
// OK button that is enabled, and is closed once it shows a result (Cancel,
// after the result has been read).
class DialogWatcher {
public:
    DialogWatcher();
    ~DialogWatcher();
    std::vector<SeenWindow> Seen() const;
    // Presses Cancel on an operation dialog as soon as it has this caption.
    void CancelWhenOpen(const std::wstring& captionPart) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancelCaption = captionPart;
    }
    bool SawText(const std::wstring& part) const;
    // Ticks this check box of a message dialog before answering it.
    void TickWhenOpen(int controlId) { m_tickId = controlId; }
    // The button that answers a message box or message dialog (OK unless told).
    void AnswerWith(int buttonId) { m_answerId = buttonId; }
    // Leaves dialogs with this caption to the test itself.
    void Ignore(const std::wstring& caption) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ignored.push_back(caption);
    }
    // While held, dialogs are left open (and not read).
    void Hold(bool hold) { m_held = hold; }

private:
    void Run();
    void Visit(HWND dialog);
    void VisitConnectDialog(HWND dialog, const std::wstring& caption);

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<SeenWindow> m_seen;
    std::wstring m_cancelCaption;
    std::atomic<int> m_tickId{0};
    std::atomic<int> m_answerId{IDOK};
    std::atomic<bool> m_held{false};
    std::vector<HWND> m_answered;
    std::vector<std::wstring> m_ignored;
    std::thread m_thread;
};

// The control hosted by ProgID in our host window class.
class HostedControl : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND ControlWindow() const;
    // The control's own window receives a menu or pane command.
    void Command(WORD id) { ::SendMessageW(ControlWindow(), WM_COMMAND, id, 0); }

    HWND frame = nullptr;
    HWND host = nullptr;
    kvcom::com_ptr<IObdControl> control;
    RecordingSink events{DIID_IObdControllerEvents};
    RecordingSink toolbarEvents{DIID_IVerticalToolbarEvents};
    DWORD eventsCookie = 0;
    DWORD toolbarCookie = 0;
};

} // namespace obdtest
