// CRetrievalSteps: the steps of a vehicle health or snaplist retrieval and
// the requests each makes of the data server: what the ECUs support (DDPs,
// freeze frames, monitor tests, vehicle information types), the freeze
// frame's trouble code, the support values (readiness, oxygen sensor
// layout, scalings), the oxygen sensor tests, then the values themselves.
// Each step's end says which step follows; a step with nothing to ask is
// passed over. The vehicle information is read the same way, in two steps. What the data mean for
// the views stays with the control.
#pragma once

#include "OperationState.h"
#include "RetrievalProgress.h"

#include <windows.h>

#include <cstdint>

struct IJ1979Data;

namespace obdcontrol {

class CBusyCursor;
class CEcuList;
class CObdDataSet;
class CObdResultFetcher;
class COperationSequencer;
class CServiceResults;
class CSnaplistConfigBase;

// What the retrieval needs of the control.
class IRetrievalHost {
public:
    // Null once the host released the data server.
    virtual IJ1979Data* DataServer() const = 0;
    virtual COperationSequencer& Sequencer() = 0;
    virtual CObdResultFetcher& Fetcher() = 0;
    virtual CServiceResults& Results() = 0;
    virtual CEcuList& EcuList() = 0;
    virtual CBusyCursor& Cursor() = 0;
    // The acquisition's data set and configuration (the health request's
    // when no snaplist's).
    virtual CObdDataSet* ActiveDataSet() const = 0;
    virtual const CSnaplistConfigBase& ActiveConfig() const = 0;
    virtual bool IsCanProtocol() = 0;
    // The frame queue takes the values from now.
    virtual void StartFrameQueue() = 0;
    // The support steps are done: the data set is prepared, its view shown,
    // and the values step starts.
    virtual void BeginHealthData() = 0;
    virtual void BeginSnaplistData() = 0;
    // A snaplist's step failed: the view learns of it, then the error shows.
    virtual void SnaplistStepFailed(HRESULT hr) = 0;
    virtual void ReportError(HRESULT hr) = 0;
    // A snaplist whose values no ECU supports: back to the start view with
    // a message.
    virtual void NothingToRetrieve() = 0;

protected:
    ~IRetrievalHost() = default;
};

class CRetrievalSteps {
public:
    CRetrievalSteps(IRetrievalHost& host, IRetrievalProgress& dialog)
        : m_host(host), m_dialog(dialog) {}
    CRetrievalSteps(const CRetrievalSteps&) = delete;
    CRetrievalSteps& operator=(const CRetrievalSteps&) = delete;

    // A vehicle health retrieval's first step: what the ECUs support of the
    // health request `health`.
    void StartHealthSupport(const CSnaplistConfigBase& health);
    // A step of the running retrieval ended without failure: the next one.
    void OnStepDone(OperationStep step);
    // The values step of a vehicle health retrieval, then of a snaplist.
    void StartHealthValues(const CSnaplistConfigBase& health);
    void StartSnaplistValues();
    // The vehicle information: the types the ECUs support, then their
    // calibration ids and verification numbers (types 1 and 2). False when
    // the second step's request failed (what was read is not valid).
    void StartVehicleInfoSupport();
    bool RequestCalibrationInfo();

private:
    // Each step returns false when it has nothing to ask (the caller goes
    // on to the next); true when it runs or has failed.
    bool RequestFreezeFrameDtc();
    bool RequestSupportValues();
    bool RequestO2SensorTids();
    // A failing call of a step ends the retrieval where the user looks.
    bool FailStep(HRESULT hr);
    // The trouble codes the configuration wants, confirmed then pending.
    HRESULT RequestWantedDtcs(const CSnaplistConfigBase& config, bool& any);

    IRetrievalHost& m_host;
    IRetrievalProgress& m_dialog;
};

} // namespace obdcontrol
