// CTesterFlow: the control's side of its tester: it starts and ends the
// tester thread of the tester type, runs the commands (Data List, Snapshot,
// DTC, Auto Mode, Get Data) with their progress dialog and time-outs, takes
// what the link hands over and reports the tester's errors. Everything here
// runs on the control's window thread; the link is reached only through
// posted (or bounded sent) messages and its exchange.
#pragma once

#include "TesterLink.h"
#include "TesterThread.h"

#include <atomic>
#include <memory>

namespace kvlink {

class CKelvarinLinkController;
class CTesterProgressDialog;

class CTesterFlow : public ITesterOwner {
public:
    explicit CTesterFlow(CKelvarinLinkController& control);
    ~CTesterFlow();
    CTesterFlow(const CTesterFlow&) = delete;
    CTesterFlow& operator=(const CTesterFlow&) = delete;

    // Starts the thread of the tester type; E_FAIL when it could not run.
    HRESULT StartTesterThread(long testerType);
    // Ends the thread within a bound; a thread that does not end is left.
    void EndTesterThread();
    bool HasThread() const { return m_thread != nullptr; }
    HRESULT StopTester(bool disconnect);
    void DisconnectTester();

    // The commands by their toolbar ids.
    HRESULT DataList();
    HRESULT Snapshot();
    HRESULT Dtcs();
    HRESULT AutoMode();
    HRESULT GetData();

    // The control window's messages of the tester flow; true when handled.
    bool OnWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // What the tests read of the flow.
    long LiveSamplesReceived() const { return m_liveSamples; }
    CTesterDataExchange* Exchange() const;
    // The trouble codes the link has read, under the exchange's lock.
    HRESULT CopyDtcs(OwnedList<CDtcInfo>& into);

    // ITesterOwner, called on the tester thread.
    HWND ControlWindow() override { return m_window.load(); }
    TesterSettings ReadSettings() override;

private:
    HWND LinkWindow() const;
    HRESULT Prepare(bool setActive);
    HRESULT ConnectWait(LPARAM mode);
    HRESULT RunProgressDialog(UINT_PTR timer, DWORD timeout, WPARAM* value);
    bool WaitForTesterStop();
    void ShowError(HRESULT hr);
    void OnTesterConnected(LPARAM lParam);
    void OnRequestDone(WPARAM wParam, LPARAM lParam);
    void OnTesterError(WPARAM wParam, LPARAM lParam);
    void OnTesterData();
    void OnTimer(UINT_PTR id);
    void OnProgressText(WPARAM autoFlag, LPARAM kind);
    void FeedLiveSample(const CSample& sample, const OwnedList<CParameterInfo>& infos,
                        const CDataContent& header);
    void FeedSnapshotSample(const CSample& sample, const OwnedList<CParameterInfo>& infos);
    void CompleteSnapshotIfDone();
    void FeedDtcs(const OwnedList<CDtcInfo>& codes, const CDataContent& header);
    // A freeze frame or an OBD monitor sample (TesterFlowContents.cpp).
    void FeedSingleSample(long kind, const CSample& sample, const OwnedList<CParameterInfo>& infos);
    void ShowWaitCursor();
    void RestoreCursor();
    long TesterType() const;

    CKelvarinLinkController& m_control;
    std::unique_ptr<CTesterThread> m_thread;
    std::atomic<HWND> m_window{nullptr};
    CTesterProgressDialog* m_progress = nullptr;
    bool m_requestPending = false;
    bool m_snapshotComplete = false;
    long m_snapshotTotal = 0;
    bool m_waitCursor = false;
    bool m_stopping = false;
    bool m_stopAnswered = false;
    HCURSOR m_savedCursor = nullptr;
    HRESULT m_lastResult = S_OK;
    long m_liveSamples = 0;
};

} // namespace kvlink
