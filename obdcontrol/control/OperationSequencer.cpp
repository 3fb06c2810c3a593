#include "OperationSequencer.h"

#include "ObdControl.h"
#include "ObdControlIds.h"
#include "ObdTexts.h"

namespace obdcontrol {

namespace {

HRESULT NoDataServer() {
    return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
}

} // namespace

HRESULT COperationSequencer::Begin() {
    if (!m_host.DataServer())
        return NoDataServer();
    // Its late report must not end the new operation either.
    m_cancelWatch.WaitForLateReport(m_host.Window(), WM_OBD_CANCEL_DONE);
    // The wait paints: ask for the data server again after it.
    IJ1979Data* data = m_host.DataServer();
    return data ? data->InitializeDataSequence() : NoDataServer();
}

void COperationSequencer::EndQuietly() {
    IJ1979Data* data = m_host.DataServer();
    if (data && SUCCEEDED(data->EndDataSequence()))
        m_cancelWatch.ExpectLateReport();
}

HRESULT COperationSequencer::Run(OperationMode mode, OperationStep step, OperationPurpose purpose,
                                 bool continuous, bool autoReconnect) {
    IJ1979Data* data = m_host.DataServer();
    if (!data)
        return NoDataServer();
    // The data server enables reconnection only for VARIANT_TRUE (-1); a
    // plain TRUE (1) would leave it off.
    HRESULT hr = data->SetAutoReconnect(autoReconnect ? VARIANT_TRUE : VARIANT_FALSE);
    if (SUCCEEDED(hr))
        hr = data->SetContinuousRetrievalMode(continuous ? VARIANT_TRUE : VARIANT_FALSE);
    if (FAILED(hr))
        return hr;
    m_state.mode = mode;
    m_state.step = step;
    m_state.purpose = purpose;
    hr = data->StartDataSequence();
    if (FAILED(hr))
        SetIdle();
    return hr;
}

HRESULT COperationSequencer::RequestCancel() {
    IJ1979Data* data = m_host.DataServer();
    if (!data)
        return NoDataServer();
    const HRESULT hr = data->CancelRequestInProgress();
    if (SUCCEEDED(hr))
        ArmCancelWatch();
    return hr;
}

HRESULT COperationSequencer::EndAwaitingCancel() {
    IJ1979Data* data = m_host.DataServer();
    if (!data)
        return NoDataServer();
    const HRESULT hr = data->EndDataSequence();
    if (SUCCEEDED(hr))
        ArmCancelWatch();
    return hr;
}

void COperationSequencer::ArmCancelWatch() {
    m_cancelWatch.Arm(m_host.Window());
}

void COperationSequencer::KillCancelWatch() {
    m_cancelWatch.Kill(m_host.Window());
}

bool COperationSequencer::CancelWatchExpired() {
    const bool running = m_cancelWatch.Running();
    KillCancelWatch();
    return running && m_state.AwaitsCancelReport();
}

} // namespace obdcontrol
