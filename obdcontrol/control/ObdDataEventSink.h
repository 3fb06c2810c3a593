// CObdDataEventSink: the control's sink for the OBD data server's
// IJ1979DataEvents. Events arrive on the data server's worker thread; most
// become private messages posted to the control's window, the result events
// of value requests are fetched on the spot through the result fetcher.
#pragma once

#include "kvatlwin/EventSink.h"
#include "kvcom/SinkCallGate.h"

#include <atomic>
#include <memory>

namespace obdcontrol {

class CObdController;

// The sink counts its references: the data server's worker thread holds one
// while it fires, so the control's release after an unadvise never frees a
// sink that another thread is still calling.
class CObdDataEventSink : public kvatl::DispEventSink {
public:
    struct Releaser {
        void operator()(CObdDataEventSink* sink) const { sink->Release(); }
    };
    using Holder = std::unique_ptr<CObdDataEventSink, Releaser>;

    static constexpr UINT kSinkId = 104;
    // The holder owns the first reference.
    static Holder Create(CObdController& owner);

    // The base answers without counting; here every answer holds a reference.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override;
    // Every event goes through here: once the sink is closed it touches
    // nothing of its owner, and a close waits for the calls already inside.
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

    // Unadvises from the data server and waits (bounded) until no event of
    // another thread is still being delivered to the owner. False when the
    // wait ran out.
    bool Close(IUnknown* source);

private:
    explicit CObdDataEventSink(CObdController& owner);
    ~CObdDataEventSink() override = default;
    void Post(UINT msg, WPARAM wParam, LPARAM lParam = 0);
    CObdController& m_owner;
    std::atomic<ULONG> m_refs{1};
    kvcom::SinkCallGate m_calls;
};

} // namespace obdcontrol
