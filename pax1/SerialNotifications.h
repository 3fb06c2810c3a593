// The serial-port control tells of received bytes through a message to a
// window of its own on the thread that uses it. The tester object's reply
// wait takes only its own window's messages, so on a serial line it lets
// these notifications through as well: those of the windows that the serial
// control's module made on this thread, and no other window's.
#pragma once

#include <windows.h>

namespace pax1 {

class CSerialNotifications {
public:
    // Dispatches what is waiting for the serial control's windows of this thread.
    void dispatch();

private:
    bool findModule();

    HMODULE m_module = nullptr;
    bool m_looked = false;
};

} // namespace pax1
