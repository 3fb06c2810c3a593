// The test program's dialog: loads the resolver library, initialises and
// frees it, and runs one resolution at a time on a worker, logging each step.
#pragma once

#include "GUIIds.h"
#include "IResolver.h"
#include "IResolverListener.h"
#include "ResolverLibrary.h"
#include "ResolverThread.h"

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

#include "kvcom/UniqueHandle.h"

#include <memory>
#include <mutex>

class CGUIDlg : public CDialog, public IResolver, public IResolverListener {
public:
    explicit CGUIDlg(CWnd* parent = nullptr);
    ~CGUIDlg() override;

    // IResolver (worker thread)
    void Execute(const char* request, char* address, char* port) override;
    int UpdateState() override;
    void Cancel() override;
    // IResolverListener (worker thread)
    void OnResolveComplete(const char* request, const char* address, const char* port) override;
    void OnResolveError() override;
    void OnResolveCanceled() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {} // the template's OK button is never shown
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam) override;

private:
    void OnReadIni();
    void OnInit();
    void OnFree();
    void OnExecute();
    void OnCancelResolve();
    void OnResult(UINT msg);

    void LoadLibraryAndReport();
    void UpdateButtons();
    void AppendLog(const wchar_t* format, ...);
    bool IsResolving() const { return m_thread && m_thread->IsRunning(); }
    // Closes a running resolution; one that does not end within the bound
    // is left to end on its own, reporting to nobody, and a new thread
    // object takes its place.
    void CloseRunningThread();
    void Shutdown();

    kvcom::unique_hfont m_logFont;
    BOOL m_bInitialized = FALSE;
    DWORD m_startTick = 0;
    DWORD m_endTick = 0;
    CResolverLibrary m_library;
    std::unique_ptr<CResolverThread> m_thread;
    bool m_shutDown = false;

    // Written by the worker before it posts its result, read when the
    // result message is handled.
    std::mutex m_resultLock;
    char m_resultAddress[100] = {};
    char m_resultPort[100] = {};
};
