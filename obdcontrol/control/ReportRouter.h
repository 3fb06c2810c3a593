// CReportRouter: where each report of the data server goes, read against
// what runs. The data server reports on its own thread (the sink) and the
// control's window takes what the sink posts; each says here whether the
// report belongs to the operation that runs and, where several handlers
// could take it, which one does. Codes are the data server's results after
// normalisation.
#pragma once

#include "OperationState.h"

#include <cstdint>

namespace obdcontrol {

class CReportRouter {
public:
    // ---- On the data server's thread ----------------------------------

    // Current values: the scan's readiness, a retrieval's values (fetched
    // at once) or its support values, or the clear's recheck.
    enum class CurrentData { Ignore, ReadinessValues, FetchValues, SupportValues, ClearRecheck };
    static CurrentData OnCurrentData(const COperationState& op, std::uint32_t code);
    // A freeze frame's values (fetched at once), or the frame's trouble code
    // asked for before the support values.
    enum class FreezeFrame { Ignore, FetchValues, FreezeFrameDtc };
    static FreezeFrame OnFreezeFrameData(const COperationState& op, std::uint32_t code);
    // Trouble codes, oxygen sensor and monitor test results: fetched at
    // once during a retrieval or a values step.
    static bool FetchesResults(const COperationState& op, std::uint32_t code);
    // Vehicle information values: the scan's VIN and the vehicle
    // information go to the window whatever their code; a retrieval's are
    // fetched at once.
    enum class InfoValues { Ignore, ToWindow, FetchValues };
    static InfoValues OnInfoValues(const COperationState& op, std::uint32_t code);

    // ---- On the control's window -------------------------------------------

    // The scan's ECU list.
    static bool TakesEcuList(const COperationState& op, std::uint32_t code);
    // The supported DDPs and vehicle information types: of the scan, of a
    // retrieval or of any support step.
    static bool TakesSupport(const COperationState& op, std::uint32_t code);
    // The monitor tests and freeze frame DDPs a retrieval supports.
    static bool TakesRetrievalSupport(const COperationState& op, std::uint32_t code);
    // The oxygen sensor tests of a retrieval.
    static bool TakesO2SensorTids(const COperationState& op, std::uint32_t code);
    // The scan's readiness values, or those of a values step.
    static bool TakesReadinessValues(const COperationState& op);
    // A retrieval's support values.
    static bool TakesSupportValues(const COperationState& op);
};

} // namespace obdcontrol
