#include "ReportRouter.h"

#include "ObdResults.h"

namespace obdcontrol {

namespace {
constexpr std::uint32_t kOk = J1979_OK;

bool Is(const COperationState& op, OperationMode mode) {
    return op.mode == mode;
}
bool At(const COperationState& op, OperationStep step) {
    return op.step == step;
}
} // namespace

CReportRouter::CurrentData CReportRouter::OnCurrentData(const COperationState& op,
                                                        std::uint32_t code) {
    if (code != kOk)
        return CurrentData::Ignore;
    if (Is(op, OperationMode::Scan))
        return CurrentData::ReadinessValues;
    if (Is(op, OperationMode::Retrieval) && At(op, OperationStep::Values))
        return CurrentData::FetchValues;
    if (Is(op, OperationMode::Retrieval) && At(op, OperationStep::SupportValues))
        return CurrentData::SupportValues;
    if (Is(op, OperationMode::ClearCodes) && At(op, OperationStep::Values))
        return CurrentData::ClearRecheck;
    return CurrentData::Ignore;
}

CReportRouter::FreezeFrame CReportRouter::OnFreezeFrameData(const COperationState& op,
                                                            std::uint32_t code) {
    if (code != kOk || !Is(op, OperationMode::Retrieval))
        return FreezeFrame::Ignore;
    if (At(op, OperationStep::Values))
        return FreezeFrame::FetchValues;
    if (At(op, OperationStep::FreezeFrameDtc))
        return FreezeFrame::FreezeFrameDtc;
    return FreezeFrame::Ignore;
}

bool CReportRouter::FetchesResults(const COperationState& op, std::uint32_t code) {
    return (Is(op, OperationMode::Retrieval) || At(op, OperationStep::Values)) && code == kOk;
}

CReportRouter::InfoValues CReportRouter::OnInfoValues(const COperationState& op,
                                                      std::uint32_t code) {
    if (Is(op, OperationMode::Scan) || Is(op, OperationMode::VehicleInfo))
        return InfoValues::ToWindow;
    if ((Is(op, OperationMode::Retrieval) || At(op, OperationStep::Support)) && code == kOk)
        return InfoValues::FetchValues;
    return InfoValues::Ignore;
}

bool CReportRouter::TakesEcuList(const COperationState& op, std::uint32_t code) {
    return Is(op, OperationMode::Scan) && code == kOk;
}

bool CReportRouter::TakesSupport(const COperationState& op, std::uint32_t code) {
    return (Is(op, OperationMode::Scan) || Is(op, OperationMode::Retrieval) ||
            At(op, OperationStep::Support)) &&
           code == kOk;
}

bool CReportRouter::TakesRetrievalSupport(const COperationState& op, std::uint32_t code) {
    return (Is(op, OperationMode::Retrieval) || At(op, OperationStep::Support)) && code == kOk;
}

bool CReportRouter::TakesO2SensorTids(const COperationState& op, std::uint32_t code) {
    return (Is(op, OperationMode::Retrieval) || At(op, OperationStep::O2SensorTids)) && code == kOk;
}

bool CReportRouter::TakesReadinessValues(const COperationState& op) {
    return Is(op, OperationMode::Scan) || At(op, OperationStep::Values);
}

bool CReportRouter::TakesSupportValues(const COperationState& op) {
    return Is(op, OperationMode::Retrieval) || At(op, OperationStep::SupportValues);
}

} // namespace obdcontrol
