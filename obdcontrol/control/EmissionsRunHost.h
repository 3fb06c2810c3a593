// IEmissionsRunHost: what the clear-codes and leak-test runs need of the
// control: the data server, the scanned ECUs, the control's window (for the
// recheck's timer), the sequencer that holds what runs, the wait cursor,
// and the recheck's request of current values.
#pragma once

#include <windows.h>

struct IJ1979Data;

namespace obdcontrol {

class CBusyCursor;
class CEcuList;
class COperationSequencer;

class IEmissionsRunHost {
public:
    // Null once the host released the data server.
    virtual IJ1979Data* DataServer() const = 0;
    virtual CEcuList& EcuList() = 0;
    virtual HWND Window() const = 0;
    virtual COperationSequencer& Sequencer() = 0;
    virtual CBusyCursor& Cursor() = 0;
    // Asks for the count of stored codes of every ECU in a new sequence;
    // `requested` is FALSE when no ECU supports it.
    virtual HRESULT RequestRecheckValues(BOOL* requested) = 0;

protected:
    ~IEmissionsRunHost() = default;
};

} // namespace obdcontrol
