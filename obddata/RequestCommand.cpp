/*
 * Builds the queued requests and links each kind to its completion event. A factory picks the
 * server method for a kind and stores it with copies of the arguments; Execute later makes the
 * call, and Complete looks the kind up in a table and fires the matching client event. Commands
 * refer to the controller without keeping it alive, so it must outlive them.
 */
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

// One row per command kind. A new kind needs a row here as well as a factory case: without the row
// Complete succeeds silently and no tick sample is taken. The kind numbers have a gap at 6, so
// rows are found by search and not by index.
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
    // The variant type and T must describe the same element, as VT_UI1 with BYTE or VT_I4 with
    // LONG, because the elements are written below as T.
    out = kvcom::unique_safearray::vector(vt, static_cast<ULONG>(items.size()));
    if (!out)
        return E_OUTOFMEMORY;
    kvcom::SafeArrayData<T> data(out.get());
    // Checked before the first write, since the elements may be touched only once access to the
    // array data has succeeded.
    if (FAILED(data.status()))
        return data.status();
    for (std::size_t i = 0; i < items.size(); ++i)
        data[i] = items[i];
    return S_OK;
}

// Serves all the requests without arguments: the method pointer chosen by the factory is the only
// difference between them, apart from the kind.
class PlainCommand final : public RequestCommand {
public:
    PlainCommand(VehicleController& owner, std::int32_t kind, PlainCall call)
        : RequestCommand(owner), m_kind(kind), m_call(call) {}
    HRESULT Execute(IJ1979Comm* comm) override { return (comm->*m_call)(); }
    std::int32_t GetKind() const noexcept override { return m_kind; }

private:
    std::int32_t m_kind;
    PlainCall m_call;
};

// Holds the byte from queueing until Execute, so the request doesn't depend on the client's
// variables still existing.
class ByteCommand final : public RequestCommand {
public:
    using Call = HRESULT (STDMETHODCALLTYPE IJ1979Comm::*)(BYTE);
    ByteCommand(VehicleController& owner, std::int32_t kind, Call call, BYTE value)
        : RequestCommand(owner), m_kind(kind), m_call(call), m_value(value) {}
    HRESULT Execute(IJ1979Comm* comm) override { return (comm->*m_call)(m_value); }
    std::int32_t GetKind() const noexcept override { return m_kind; }

private:
    std::int32_t m_kind;
    Call m_call;
    BYTE m_value;
};

// Keeps the list as a plain vector and converts it only when the request is issued, so a failed
// conversion is reported by Execute and not by the factory.
class ByteListCommand final : public RequestCommand {
public:
    using Call = HRESULT (STDMETHODCALLTYPE IJ1979Comm::*)(SAFEARRAY*);
    ByteListCommand(VehicleController& owner, std::int32_t kind, Call call, std::vector<BYTE> items)
        : RequestCommand(owner), m_kind(kind), m_call(call), m_items(std::move(items)) {}
    HRESULT Execute(IJ1979Comm* comm) override {
        kvcom::unique_safearray list;
        // A fresh array is built on each call and the stored items stay unchanged, so the command
        // can be executed again with the same list.
        HRESULT hr = makeArray<BYTE>(VT_UI1, m_items, list);
        if (FAILED(hr))
            return hr;
        // The array is lent for the call; the local holder keeps ownership and frees it on return,
        // whether the request succeeds or fails.
        return (comm->*m_call)(list.get());
    }
    std::int32_t GetKind() const noexcept override { return m_kind; }

private:
    std::int32_t m_kind;
    Call m_call;
    std::vector<BYTE> m_items;
};

// Has its own class because the server method takes a frame number and a list together, which
// neither of the generic commands above can pass. The kind is therefore fixed and not stored.
class FreezeFrameValuesCommand final : public RequestCommand {
public:
    FreezeFrameValuesCommand(VehicleController& owner, BYTE frame, std::vector<BYTE> pids)
        : RequestCommand(owner), m_frame(frame), m_pids(std::move(pids)) {}
    HRESULT Execute(IJ1979Comm* comm) override {
        kvcom::unique_safearray list;
        HRESULT hr = makeArray<BYTE>(VT_UI1, m_pids, list);
        if (FAILED(hr))
            return hr;
        return comm->RequestFeezeFramePIDValues(m_frame, list.get());
    }
    std::int32_t GetKind() const noexcept override { return kCmdFreezeFramePidValues; }

private:
    BYTE m_frame;
    std::vector<BYTE> m_pids;
};

// The info types go to the server as 32-bit integers and not as bytes, which is why the byte list
// command can't carry them.
class InfoValuesCommand final : public RequestCommand {
public:
    InfoValuesCommand(VehicleController& owner, std::vector<LONG> types)
        : RequestCommand(owner), m_types(std::move(types)) {}
    HRESULT Execute(IJ1979Comm* comm) override {
        kvcom::unique_safearray list;
        HRESULT hr = makeArray<LONG>(VT_I4, m_types, list);
        if (FAILED(hr))
            return hr;
        return comm->RequestVehicleInfoValues(list.get());
    }
    std::int32_t GetKind() const noexcept override { return kCmdInfoValues; }

private:
    std::vector<LONG> m_types;
};

// Empty when memory runs out: the callers turn that into E_OUTOFMEMORY.
template <class T, class... Args> CommandPtr make(Args&&... args) noexcept {
    // Nothing may escape from here, because an exception leaving a noexcept function ends the
    // process. The catch covers the allocation and the command's constructor alike.
    try {
        return std::make_shared<T>(std::forward<Args>(args)...);
    } catch (...) {
        return CommandPtr();
    }
}

} // namespace

// A kind that is not in the table gives false, the same answer as a listed kind that takes no
// sample.
bool TakesTickSample(std::int32_t kind) noexcept {
    const KindInfo* k = findKind(kind);
    return k && k->tickSample;
}

// Passes the server's result on to the client unchanged: kCmdStoredDtcs fires DATAEV_OnStoredDTCs
// with it.
HRESULT RequestCommand::Complete(LONG result) {
    const KindInfo* k = findKind(GetKind());
    // Both freeze-frame kinds have 0 in the table and end here with S_OK, so success doesn't prove
    // that an event was fired.
    if (!k || k->completion == 0)
        return S_OK;
    return m_owner.FireResultEvent(k->completion, result);
}

// An empty pointer can mean that the kind takes arguments or is unknown, as well as that memory
// ran out, so callers must pass only the kinds listed in the switch.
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

// The value is stored as given, with no range check; its meaning depends on the kind, a frame
// number for kCmdFreezeFramePids and sensor flags for the other two.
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

// Takes the list by value and moves it on into the command, so a caller that moves its vector in
// pays for no copy of the bytes.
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

// There is no kind to choose, so an empty result here means only that the command could not be
// created.
CommandPtr MakeFreezeFrameValuesCommand(VehicleController& owner, BYTE frame,
                                        std::vector<BYTE> pids) {
    return make<FreezeFrameValuesCommand>(owner, frame, std::move(pids));
}

// As with the freeze-frame values, the kind is fixed by the class, and an empty result means that
// creation failed.
CommandPtr MakeInfoValuesCommand(VehicleController& owner, std::vector<LONG> types) {
    return make<InfoValuesCommand>(owner, std::move(types));
}

} // namespace vehilink
