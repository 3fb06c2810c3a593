// One connection point of a container: the sinks advised for one source
// interface, in advise order, with cookies that are never reused. Its
// references go to the container's object. Firing works on a snapshot taken
// under the lock, so a sink may advise or unadvise while an event is being
// fired and events may be fired from a worker thread.
#pragma once

#include "kvcom/ComPtr.h"

#include <ocidl.h>
#include <olectl.h>

#include <mutex>
#include <utility>
#include <vector>

namespace kvcom {

class ConnectionPoint : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer* owner, const IID& iid) noexcept
        : m_owner(owner), m_iid(iid) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    virtual ~ConnectionPoint() = default;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** out) override;

    const IID& iid() const noexcept { return m_iid; }
    size_t sinkCount() const;

    // The advised sinks, each with a reference of its own (the source interface's pointer).
    std::vector<com_ptr<IUnknown>> snapshot() const;

    // Calls each dispatch sink: Invoke(id, IID_NULL, LOCALE_USER_DEFAULT,
    // DISPATCH_METHOD) with args given in declared order (passed reversed, as
    // is, no named arguments); each sink's result is ignored.
    HRESULT fire(DISPID id, const VARIANT* args = nullptr, UINT count = 0) const noexcept;

    // Calls f(Sink*) for each sink of a vtable source interface.
    template <class Sink, class F> void forEachSink(F&& f) const {
        for (com_ptr<IUnknown>& sink : snapshot()) {
            f(static_cast<Sink*>(sink.get()));
            sink.reset();
        }
    }

private:
    IConnectionPointContainer* m_owner;
    const IID& m_iid;
    mutable std::mutex m_lock;
    std::vector<std::pair<DWORD, com_ptr<IUnknown>>> m_sinks;
    DWORD m_nextCookie = 1;
};

} // namespace kvcom
