/*
 * Drives the connect as a chain of steps: a method makes its requests or starts a sequence and
 * returns, and the report that comes in through OnConnected or OnSequenceEnded picks the next
 * step. A sequence is built in a fixed order: Begin, then the requests, then Run. The sequencer
 * belongs to the host, and StartScan refuses to begin unless it is idle. StartScan reports its
 * failures to the host as well as returning them.
 */
#include "VehicleScan.h"

#include "ObdControlIds.h"
#include "ObdResultFetcher.h"
#include "ObdTexts.h"
#include "OperationSequencer.h"
#include "ServiceResults.h"
#include "Vehilink.h"

#include "obdcore/EcuList.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>
#include <vector>

namespace obdcontrol {

namespace {
constexpr std::uint32_t kOk = J1979_OK;
constexpr std::uint32_t kCancelled = J1979_ABORTED;
// J1850 PWM: its ECUs are not asked for vehicle information types.
constexpr std::int32_t kProtocolJ1850Pwm = 2;
constexpr std::int32_t kVinInfoType = 0;
} // namespace

void CVehicleScan::OnConnectRequest() {
    IJ1979Data* data = m_host.DataServer();
    if (!data) {
        m_dialog.ShowResult(CWString(IDS_ERR_BAD_STATE).c_str());
        return;
    }
    HRESULT hr = data->ConnectToVehicle();
    if (FAILED(hr) && m_dialog.IsOpen()) {
        if (IsNoDevice(hr))
            m_dialog.ShowResult(CWString(IDS_NO_DEVICE_SELECTED).c_str());
        else
            m_dialog.ShowResult(ErrorText(hr).c_str());
    }
}

void CVehicleScan::OnConnected(std::uint32_t code) {
    // Done before the dialog check, so the sequencer is freed even when the dialog is gone, and
    // StartScan below isn't refused as busy.
    m_host.Sequencer().SetIdle();
    if (!m_dialog.IsOpen())
        return;
    code = NormalizeDataResult(code);
    if (code == kOk) {
        // StartScan asks the host for the protocol, so it has to be read first.
        m_host.ReadProtocolInfo();
        HRESULT hr = StartScan();
        if (FAILED(hr))
            m_dialog.ShowResult(ErrorText(hr).c_str());
    } else if (code == kCancelled) {
        m_dialog.Close();
    } else {
        m_dialog.ShowResult(FormatResultText(code).c_str());
    }
}

void CVehicleScan::OnCancel() {
    if (m_dialog.IsOpen() && m_host.DataServer()) {
        COperationSequencer& sequencer = m_host.Sequencer();
        // This only asks for the cancel; the dialog stays open until OnConnected gets kCancelled
        // and closes it.
        sequencer.RequestCancel();
        sequencer.State().mode = OperationMode::Cancelling;
    }
}

HRESULT CVehicleScan::StartScan() {
    COperationSequencer& sequencer = m_host.Sequencer();
    IJ1979Data* data = m_host.DataServer();
    if (!data) {
        HRESULT hr = ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        m_host.ReportError(hr);
        return hr;
    }
    if (!sequencer.State().IsIdle()) {
        HRESULT hr = ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        m_host.ReportError(hr);
        return hr;
    }
    CObdResultFetcher& fetcher = m_host.Fetcher();
    HRESULT hr = sequencer.Begin();
    // The first failure skips the later requests and Run.
    if (SUCCEEDED(hr))
        hr = data->RequestECUs();
    if (SUCCEEDED(hr))
        hr = fetcher.RequestCurrentDDPs();
    if (SUCCEEDED(hr) && m_host.Protocol() != kProtocolJ1850Pwm)
        hr = fetcher.RequestVehicleInfoTypes();
    if (SUCCEEDED(hr)) {
        m_dialog.AddStatusLine(CWString(IDS_SCANNING).c_str());
        hr = sequencer.Run(OperationMode::Scan, OperationStep::Support, OperationPurpose::None,
                           false);
    }
    if (FAILED(hr)) {
        // A failed start must not leave the sequencer busy, or the next StartScan would be
        // refused.
        sequencer.SetIdle();
        m_host.ReportError(hr);
    }
    return hr;
}

bool CVehicleScan::RequestVinAndReadiness() {
    COperationSequencer& sequencer = m_host.Sequencer();
    CObdResultFetcher& fetcher = m_host.Fetcher();
    HRESULT hr = sequencer.Begin();
    bool vinRequested = false;
    std::vector<std::int32_t> types;
    m_host.EcuList().CollectVehicleInfoTypes(types);
    // The VIN is requested only when the types collected from the ECU list include type 0.
    if (SUCCEEDED(hr) && std::find(types.begin(), types.end(), kVinInfoType) != types.end()) {
        hr = fetcher.RequestVehicleInfoValues({kVinInfoType});
        vinRequested = SUCCEEDED(hr);
    }
    BOOL valuesRequested = FALSE;
    if (SUCCEEDED(hr)) {
        const std::vector<std::int32_t>& ddps = m_host.Results().PlanReadiness();
        // A failed readiness request is kept out of hr, so the VIN request can still run alone.
        if (!ddps.empty() && FAILED(fetcher.RequestCurrentDDPValues(ddps, &valuesRequested)))
            valuesRequested = FALSE;
    }
    if (SUCCEEDED(hr) && (valuesRequested || vinRequested)) {
        m_dialog.AddStatusLine(CWString(IDS_RETRIEVING_VIN).c_str());
        hr = sequencer.Run(OperationMode::Scan, OperationStep::Values, OperationPurpose::None,
                           false);
        if (SUCCEEDED(hr))
            return true;
    }
    if (FAILED(hr))
        m_dialog.ShowResult(ErrorText(hr).c_str());
    return false;
}

void CVehicleScan::OnSequenceEnded(OperationStep step, std::uint32_t code) {
    if (code != kOk) {
        m_dialog.ShowResult(FormatResultText(code).c_str());
        return;
    }
    // Only the support step leads to another sequence; the report of the values step goes straight
    // to Complete.
    if (step == OperationStep::Support && RequestVinAndReadiness())
        return;
    m_dialog.Complete(CWString(IDS_CONNECTED).c_str());
}

} // namespace obdcontrol
