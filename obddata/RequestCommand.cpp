#include "RequestCommand.h"

#include "ObdEventIds.h"
#include "VehicleController.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <memory>

namespace vehilink {

namespace {

struct KindInfo {
    std::int32_t kind;
    DISPID completion; // 0: fired by the event handler
    bool tickSample;
};

constexpr KindInfo kKinds[] = {
    {kCmdEcus, DATAEV_OnRequestECUs, false},
    {kCmdCurrentPids, DATAEV_OnCurrentDataDDPs, false},
    {kCmdCurrentPidValues, DATAEV_OnCurrentData, true},
    {kCmdFreezeFramePids, 0, false},
    {kCmdFreezeFramePidValues, 0, true},
    {kCmdStoredDtcs, DATAEV_OnStoredDTCs, true},
    {kCmdO2SensorTids, DATAEV_OnO2SensorTIDs, false},
    {kCmdO2SensorResults, DATAEV_OnO2SensorTestResults, true},
    {kCmdMonitorTids, DATAEV_OnOBDMonitorTIDs, false},
    {kCmdMonitorResults, DATAEV_OnOBDMonitorResults, true},
    {kCmdPendingDtcs, DATAEV_OnPendingDTCs, true},
    {kCmdInfoTypes, DATAEV_OnVehicleInfoTypes, false},
    {kCmdInfoValues, DATAEV_OnRequestInfoValues, true},
};

const KindInfo* findKind(std::int32_t kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// The server gets its own one-dimensional array, lower bound 0.
template <class T>
HRESULT makeArray(VARTYPE vt, const std::vector<T>& items, kvcom::unique_safearray& out) {
    out = kvcom::unique_safearray::vector(vt, static_cast<ULONG>(items.size()));
    if (!out)
        return E_OUTOFMEMORY;
    kvcom::SafeArrayData<T> data(out.get());
    if (FAILED(data.status()))
        return data.status();
    for (std::size_t i = 0; i < items.size(); ++i)
        data[i] = items[i];
    return S_OK;
}

class PlainCommand final : public RequestCommand {
public:
    PlainCommand(VehicleController& owner, std::int32_t kind, PlainCall call)
        : RequestCommand(owner), kind_(kind), call_(call) {}
    HRESULT Execute(IJ1979Comm* comm) override { return (comm->*call_)(); }
    std::int32_t GetKind() const noexcept override { return kind_; }

private:
    std::int32_t kind_;
    PlainCall call_;
};

class ByteCommand final : public RequestCommand {
public:
    using Call = HRESULT (STDMETHODCALLTYPE IJ1979Comm::*)(BYTE);
    ByteCommand(VehicleController& owner, std::int32_t kind, Call call, BYTE value)
        : RequestCommand(owner), kind_(kind), call_(call), value_(value) {}
    HRESULT Execute(IJ1979Comm* comm) override { return (comm->*call_)(value_); }
    std::int32_t GetKind() const noexcept override { return kind_; }

private:
    std::int32_t kind_;
    Call call_;
    BYTE value_;
};

class ByteListCommand final : public RequestCommand {
public:
    using Call = HRESULT (STDMETHODCALLTYPE IJ1979Comm::*)(SAFEARRAY*);
    ByteListCommand(VehicleController& owner, std::int32_t kind, Call call, std::vector<BYTE> items)
        : RequestCommand(owner), kind_(kind), call_(call), items_(std::move(items)) {}
    HRESULT Execute(IJ1979Comm* comm) override {
        kvcom::unique_safearray list;
        HRESULT hr = makeArray<BYTE>(VT_UI1, items_, list);
        if (FAILED(hr))
            return hr;
        return (comm->*call_)(list.get());
    }
    std::int32_t GetKind() const noexcept override { return kind_; }

private:
    std::int32_t kind_;
    Call call_;
    std::vector<BYTE> items_;
};

class FreezeFrameValuesCommand final : public RequestCommand {
public:
    FreezeFrameValuesCommand(VehicleController& owner, BYTE frame, std::vector<BYTE> pids)
        : RequestCommand(owner), frame_(frame), pids_(std::move(pids)) {}
    HRESULT Execute(IJ1979Comm* comm) override {
        kvcom::unique_safearray list;
        HRESULT hr = makeArray<BYTE>(VT_UI1, pids_, list);
        if (FAILED(hr))
            return hr;
        return comm->RequestFeezeFramePIDValues(frame_, list.get());
    }
    std::int32_t GetKind() const noexcept override { return kCmdFreezeFramePidValues; }

private:
    BYTE frame_;
    std::vector<BYTE> pids_;
};

class InfoValuesCommand final : public RequestCommand {
public:
    InfoValuesCommand(VehicleController& owner, std::vector<LONG> types)
        : RequestCommand(owner), types_(std::move(types)) {}
    HRESULT Execute(IJ1979Comm* comm) override {
        kvcom::unique_safearray list;
        HRESULT hr = makeArray<LONG>(VT_I4, types_, list);
        if (FAILED(hr))
            return hr;
        return comm->RequestVehicleInfoValues(list.get());
    }
    std::int32_t GetKind() const noexcept override { return kCmdInfoValues; }

private:
    std::vector<LONG> types_;
};

// Empty when memory runs out: the callers turn that into E_OUTOFMEMORY.
template <class T, class... Args> CommandPtr make(Args&&... args) noexcept {
    try {
        return std::make_shared<T>(std::forward<Args>(args)...);
    } catch (...) {
        return CommandPtr();
    }
}

} // namespace

bool TakesTickSample(std::int32_t kind) noexcept {
    const KindInfo* k = findKind(kind);
    return k && k->tickSample;
}

HRESULT RequestCommand::Complete(LONG result) {
    const KindInfo* k = findKind(GetKind());
    if (!k || k->completion == 0)
        return S_OK;
    return owner_.FireResultEvent(k->completion, result);
}

CommandPtr MakePlainCommand(VehicleController& owner, std::int32_t kind) {
    PlainCall call = nullptr;
    switch (kind) {
    case kCmdEcus:
        call = &IJ1979Comm::RequestECUs;
        break;
    case kCmdCurrentPids:
        call = &IJ1979Comm::RequestCurrentPIDs;
        break;
    case kCmdStoredDtcs:
        call = &IJ1979Comm::RequestStoredDTCs;
        break;
    case kCmdMonitorTids:
        call = &IJ1979Comm::RequestOBDMonitoringTIDs;
        break;
    case kCmdPendingDtcs:
        call = &IJ1979Comm::RequestPendingDTCs;
        break;
    case kCmdInfoTypes:
        call = &IJ1979Comm::RequestVehicleInfoEnums;
        break;
    default:
        return CommandPtr();
    }
    return make<PlainCommand>(owner, kind, call);
}

CommandPtr MakeByteCommand(VehicleController& owner, std::int32_t kind, BYTE value) {
    ByteCommand::Call call = nullptr;
    switch (kind) {
    case kCmdFreezeFramePids:
        call = &IJ1979Comm::RequestFreezeFramePIDs;
        break;
    case kCmdO2SensorTids:
        call = &IJ1979Comm::RequestO2SensorTIDs;
        break;
    case kCmdO2SensorResults:
        call = &IJ1979Comm::RequestO2SensorTestResults;
        break;
    default:
        return CommandPtr();
    }
    return make<ByteCommand>(owner, kind, call, value);
}

CommandPtr MakeByteListCommand(VehicleController& owner, std::int32_t kind,
                               std::vector<BYTE> items) {
    ByteListCommand::Call call = nullptr;
    switch (kind) {
    case kCmdCurrentPidValues:
        call = &IJ1979Comm::RequestCurrentPIDValues;
        break;
    case kCmdMonitorResults:
        call = &IJ1979Comm::RequestOBDMonitoringTIDResults;
        break;
    default:
        return CommandPtr();
    }
    return make<ByteListCommand>(owner, kind, call, std::move(items));
}

CommandPtr MakeFreezeFrameValuesCommand(VehicleController& owner, BYTE frame,
                                        std::vector<BYTE> pids) {
    return make<FreezeFrameValuesCommand>(owner, frame, std::move(pids));
}

CommandPtr MakeInfoValuesCommand(VehicleController& owner, std::vector<LONG> types) {
    return make<InfoValuesCommand>(owner, std::move(types));
}

} // namespace vehilink
