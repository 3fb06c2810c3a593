// CVehicleScan: the connect to the vehicle and the emission ECU scan under
// the connect dialog. It asks the data server to connect, then scans the
// ECUs (the ECU list, their supported DDPs and vehicle information types),
// then reads the VIN and the readiness monitors; each step's report goes on
// to the next, and a failure ends the connect in the dialog. What the
// connection means for the views stays with the control.
#pragma once

#include "ConnectProgress.h"
#include "OperationState.h"

#include <windows.h>

#include <cstdint>

struct IJ1979Data;

namespace obdcontrol {

class CEcuList;
class CObdResultFetcher;
class COperationSequencer;
class CServiceResults;

// What the scan needs of the control.
class IVehicleScanHost {
public:
    // Null once the host released the data server.
    virtual IJ1979Data* DataServer() const = 0;
    virtual COperationSequencer& Sequencer() = 0;
    virtual CObdResultFetcher& Fetcher() = 0;
    virtual CServiceResults& Results() = 0;
    virtual CEcuList& EcuList() = 0;
    // The connected vehicle's protocol (a J1850 PWM vehicle, 2, is not
    // asked for its vehicle information types).
    virtual std::int32_t Protocol() const = 0;
    // The data server connected: the control reads the protocol it found.
    virtual void ReadProtocolInfo() = 0;
    // A failure outside the connect dialog's reach.
    virtual void ReportError(HRESULT hr) = 0;

protected:
    ~IVehicleScanHost() = default;
};

class CVehicleScan {
public:
    CVehicleScan(IVehicleScanHost& host, IConnectProgress& dialog)
        : m_host(host), m_dialog(dialog) {}
    CVehicleScan(const CVehicleScan&) = delete;
    CVehicleScan& operator=(const CVehicleScan&) = delete;

    // The connect dialog opened: asks the data server to connect.
    void OnConnectRequest();
    // The data server's report of the connect: the scan starts.
    void OnConnected(std::uint32_t code);
    // The user gave up the connect in the dialog.
    void OnCancel();
    // Scans the emission ECUs; refused without a data server or while
    // something runs.
    HRESULT StartScan();
    // A scan's sequence ended (a failure, or the step's data are in): the
    // next step, or the connect's end in the dialog.
    void OnSequenceEnded(OperationStep step, std::uint32_t code);

private:
    // The VIN and readiness step; false when nothing was asked.
    bool RequestVinAndReadiness();

    IVehicleScanHost& m_host;
    IConnectProgress& m_dialog;
};

} // namespace obdcontrol
