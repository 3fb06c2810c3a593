// The child window of the S2 view that hosts the scan tool control and
// holds its interfaces and its event sink (advised while it lives).
#pragma once

#include "ZuzeZudiEventSink.h"

#include "kvui/kvui.h"

#include "DiagnosticContract.h"
#include "ZuzeZudi.h"

#include <memory>

class CLiveS2View;

class CS2ControlHost : public CWnd {
public:
    explicit CS2ControlHost(CLiveS2View* owner);
    ~CS2ControlHost() override;
    CS2ControlHost(const CS2ControlHost&) = delete;
    CS2ControlHost& operator=(const CS2ControlHost&) = delete;

    // The control over rect with child id: E_FAIL when it cannot be made;
    // S_OK otherwise, also when one of its interfaces is missing (then no
    // sink is advised and what needs the interface is unavailable).
    HRESULT CreateControl(const RECT& rect, UINT id);

    IZuzeZudi* ScanControl() const { return m_scanControl; }
    IDiagnosticInfo* RecordInfo() const { return m_recordInfo; }
    IUnknown* HostedControl() const { return GetControlUnknown(); }
    // Unadvises the sink and releases the interfaces (before the window goes).
    void ReleaseControl();

private:
    CLiveS2View* m_owner;
    IZuzeZudi* m_scanControl = nullptr;
    IDiagnosticInfo* m_recordInfo = nullptr;
    IVerticalToolbar* m_toolbar = nullptr;
    std::unique_ptr<CZuzeZudiEventSink> m_sink;
    DWORD m_sinkCookie = 0;
};
