// CTesterThread: the tester thread of the live-data control. It runs its
// link in a single-threaded apartment with a hidden window and a message
// loop; the control ends it by posting WM_DESTROY to the link's window and
// waits a bounded time: a thread that does not end is abandoned, never killed.
#pragma once

#include "TesterLink.h"

#include "kvthreads/WorkerThread.h"

#include <functional>
#include <memory>

namespace kvlink {

class CTesterThread : public kvthreads::CWorkerThread {
public:
    using LinkFactory = std::function<std::unique_ptr<CTesterLink>()>;
    CTesterThread(LinkFactory factory, ITesterOwner& owner);
    ~CTesterThread() override;

    // The link, once Start succeeded; it lives as long as this object.
    CTesterLink* Link() const { return m_link.get(); }
    // Detaches the owner, asks the link to end the loop and waits.
    bool Close(DWORD milliseconds) override;

protected:
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override;

private:
    LinkFactory m_factory;
    ITesterOwner& m_owner;
    std::unique_ptr<CTesterLink> m_link;
    bool m_comInitialized = false;
};

} // namespace kvlink
