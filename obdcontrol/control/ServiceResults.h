// CServiceResults: reads what each service the control asks of the data
// server returned into the scanned ECUs: the ECU list, the VIN and the
// readiness monitors of the scan, the support values of a retrieval (oxygen
// sensor layout and the ECUs' own scalings, applied back to the data server)
// and the calibration ids and verification numbers of the vehicle
// information. It also keeps the DDPs whose current values were asked for,
// since their values come back in that order. What a failure means for the
// operation stays with the control.
#pragma once

#include "obdshared/CWString.h"

#include <windows.h>

#include <cstdint>
#include <vector>

struct IJ1979Data;

namespace obdcontrol {

class CEcuList;
class CObdDataSet;
class CSnaplistConfigBase;

// Where the results come from and go to.
class IServiceResultsSource {
public:
    // Null once the host released the data server.
    virtual IJ1979Data* DataServer() const = 0;
    virtual CEcuList& EcuList() = 0;
    // The copy the record keeps of what the scan found.
    virtual CEcuList& SavedEcuList() = 0;

protected:
    ~IServiceResultsSource() = default;
};

class CServiceResults {
public:
    explicit CServiceResults(IServiceResultsSource& source) : m_source(source) {}
    CServiceResults(const CServiceResults&) = delete;
    CServiceResults& operator=(const CServiceResults&) = delete;

    // The DDPs of the last current-value request, in the order asked.
    const std::vector<std::int32_t>& RequestedDdps() const { return m_requested; }
    void ForgetRequest() { m_requested.clear(); }

    // The scan's request of readiness monitors: for each monitor some ECU
    // supports, its supported, ready and completed DDPs that some ECU has.
    const std::vector<std::int32_t>& PlanReadiness();
    // A retrieval's support values: the monitors' supported DDPs (when the
    // configuration wants monitors), the oxygen sensor map of the data set's
    // layout, and the scalings (149 to 152, 153) some ECU has.
    const std::vector<std::int32_t>& PlanSupportValues(const CObdDataSet& set,
                                                       const CSnaplistConfigBase& config);
    // The recheck after a clear: the count of stored codes (DDP 0).
    const std::vector<std::int32_t>& PlanRecheck();

    // The emission ECUs the scan found, all included; the saved list follows.
    HRESULT ReadEcuList();
    // The VIN (info type 0) per ECU, unprintable characters as '*'; `vin`
    // is the first found, empty when no ECU gave one.
    HRESULT ReadVin(CWString& vin);
    // The readiness monitors of the planned request per ECU.
    HRESULT ReadReadiness();
    // The support values of the planned request per ECU: the supported
    // monitors, the oxygen sensors (added to `set`'s selection) and the
    // ECU's scalings (their defaults when it gives 0).
    HRESULT ReadSupportValues(CObdDataSet* set, const CSnaplistConfigBase& config);
    // Tells the data server each ECU's scalings, in the DDPs' display units.
    void ApplyScaleFactors();
    // The calibration ids (16 bytes each) and verification numbers (4 bytes
    // each) per ECU; a short last piece is dropped.
    HRESULT ReadCalibrationIds();
    HRESULT ReadCalibrationVerificationNumbers();

private:
    IServiceResultsSource& m_source;
    std::vector<std::int32_t> m_requested;
};

} // namespace obdcontrol
