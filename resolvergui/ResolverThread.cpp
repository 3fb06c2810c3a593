#include "ResolverThread.h"

#include "GUIIds.h"

#include "FVCIResolverLibrary.h"

CResolverThread::CResolverThread(IResolver* resolver, IResolverListener* listener)
    : m_resolver(resolver), m_listener(listener) {}

CResolverThread::~CResolverThread() {
    Close(gui::kCloseWaitMs);
}

void CResolverThread::Prepare(const char* request, const char* address, const char* port) {
    lstrcpynA(m_request, request ? request : "", sizeof m_request);
    lstrcpynA(m_address, address ? address : "", sizeof m_address);
    lstrcpynA(m_port, port ? port : "", sizeof m_port);
}

void CResolverThread::Run() {
    if (!m_listener.load())
        return;
    if (!m_resolver) {
        if (IResolverListener* listener = m_listener.load())
            listener->OnResolveError();
        return;
    }
    m_resolver->Execute(m_request, m_address, m_port);
    for (;;) {
        if (IsCancelled()) {
            m_resolver->Cancel();
            if (IResolverListener* listener = m_listener.load())
                listener->OnResolveCanceled();
            return;
        }
        if (IsClosing()) {
            m_resolver->Cancel();
            return;
        }
        const int state = m_resolver->UpdateState();
        // A cancel or close that came while the library was answering wins
        // over its answer: the owner no longer waits for one.
        if (IsCancelled() || IsClosing())
            continue;
        IResolverListener* listener = m_listener.load();
        if (state == fvciresolver::kStateResolved) {
            if (listener)
                listener->OnResolveComplete(m_request, m_address, m_port);
            return;
        }
        if (state == fvciresolver::kStateFailed) {
            if (listener)
                listener->OnResolveError();
            return;
        }
        Sleep(gui::kPollPeriodMs);
    }
}
