// CTesterLink: what the tester thread and the control need of a link object
// (the Pax1 link; the Fennick link joins it): its hidden window, its
// exchange, and the owner it reads its settings from and posts to.
#pragma once

#include "TesterDataExchange.h"

#include "kvcom/CriticalSection.h"

#include <windows.h>

#include <string>

namespace kvlink {

// The control's settings as a link reads them when it connects.
struct TesterSettings {
    long VciMode = 0;
    short ComPort = 1;
    std::wstring Location;
    std::wstring VciAddress;
    long VciPort = 0;
};

class ITesterOwner {
public:
    virtual HWND ControlWindow() = 0;
    virtual TesterSettings ReadSettings() = 0;

protected:
    ~ITesterOwner() = default;
};

class CTesterLink {
public:
    virtual ~CTesterLink() = default;
    // On the tester thread: registers the class and makes the hidden window.
    virtual bool CreateLinkWindow() = 0;
    // On the tester thread, after its loop: releases the server objects and
    // destroys the window.
    virtual void DestroyLinkWindow() = 0;

    HWND Window() const { return m_window; }
    CTesterDataExchange& Exchange() { return m_exchange; }
    // Set by the thread once the link runs; cleared by the control before it
    // lets the thread go, so an abandoned link never reaches a gone control.
    void SetOwner(ITesterOwner* owner);

protected:
    bool PostToControl(UINT msg, WPARAM wParam, LPARAM lParam);
    bool ReadOwnerSettings(TesterSettings& settings);
    void PostToSelf(UINT msg, WPARAM wParam, LPARAM lParam) {
        if (m_window)
            ::PostMessageW(m_window, msg, wParam, lParam);
    }

    HWND m_window = nullptr;

private:
    kvcom::CriticalSection m_linkLock;
    ITesterOwner* m_owner = nullptr;
    CTesterDataExchange m_exchange;
};

} // namespace kvlink
