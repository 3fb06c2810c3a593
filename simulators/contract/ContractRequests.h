// The contract control inside another program, asked from a test process:
// one hidden window of class "KvContractRequests" per control, titled by
// the control it plays ("Notepane" for the note control double). WM_SETTEXT
// is the user typing the text into the control; the window's timer runs the
// control's pending work (a tool bar event fired after loading).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace kvcontractsim {

class ContractRequests {
public:
    struct Handlers {
        std::function<void(const std::wstring&)> typed;
        // Called on every tick of the timer; true when nothing is left to do.
        std::function<bool()> tick;
    };
    ContractRequests(const wchar_t* title, Handlers handlers);
    ~ContractRequests();
    ContractRequests(const ContractRequests&) = delete;
    ContractRequests& operator=(const ContractRequests&) = delete;

    // Runs tick every ms milliseconds on the control's thread until it is done.
    void startTicks(UINT ms);

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    Handlers m_handlers;
    HWND m_window = nullptr;
};

} // namespace kvcontractsim
