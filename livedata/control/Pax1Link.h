// CPax1Link: the link of the tester thread that serves the Pax1 tester and
// the G7 gas analyzer. It owns the "KvCommPax1ThreadWindow" window, creates
// the Pax1 server's tester object on this thread, sinks its events and turns
// its parameter and trouble-code collections into the exchange's items.
#pragma once

#include "TesterLink.h"

#include "DnvPax1Comm.h"

#include "kvatlwin/EventSink.h"
#include "kvcom/ComPtr.h"

namespace kvlink {

class CPax1Link : public CTesterLink {
public:
    CPax1Link();
    ~CPax1Link() override;

    bool CreateLinkWindow() override;
    void DestroyLinkWindow() override;

    enum State : long { kLive = 0, kSnapshot = 1, kPolling = 4, kIdle = 5 };

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    void Connect(LPARAM mode);
    void Disconnect();
    void StartLiveData();
    void GetSnapshot(long testerType);
    void GetDtcs(long attempt);
    void InitiateAutoMode();
    void StopLiveData();
    void Release();
    // Reports a failed request: disconnect first, then the control hears it.
    void FailRequest(HRESULT hr);

    HRESULT OnLiveData();
    HRESULT OnError(long hr);
    HRESULT OnSnapshotStatus(long total, long current, long interval);
    HRESULT ReadDtcs(OwnedList<CDtcInfo>& list);

    kvcom::com_ptr<IDnvPax13> m_pax;
    kvatl::SimpleEventSink m_sink;
    long m_state = kIdle;
    // The server pumps this thread's messages while it waits for the tester:
    // a disconnect that arrives during the open is done once the open returns.
    bool m_connecting = false;
    bool m_disconnectAfterConnect = false;
    bool m_rebuild = false;
    // The upload's place and the tester's sample interval (ms, -1 unknown),
    // from its status before each uploaded sample.
    long m_uploadSample = 0;
    long m_uploadInterval = -1;
};

} // namespace kvlink
