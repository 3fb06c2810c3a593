// CObdResultFetcher: asks the OBD data server for results and copies what
// comes back, either into the ECU records (supported lists) or into one
// time-stamped result frame per answer, which it hands to the control's
// window through the frame queue (message 1140 on the empty-to-non-empty
// transition). Value fetches run on the data server's event thread.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "kvcom/ComPtr.h"
#include "kvcom/SafeArrayRead.h"

#include <cstdint>
#include <memory>
#include <vector>

struct IJ1979Data;

namespace obdcontrol {

class CResultFrame;
class CEcuList;
class CFrameQueue;
class CObdDataSet;

// What the fetcher reads of the control: the data server, the ECU lists, the
// active data set, the frame queue and the window its wake-up goes to.
class IResultFetcherOwner {
public:
    virtual IJ1979Data* DataServer() const = 0;
    virtual CEcuList& EcuList() = 0;
    virtual CEcuList& SavedEcuList() = 0;
    virtual CObdDataSet* ActiveDataSet() const = 0;
    virtual CFrameQueue& FrameQueue() = 0;
    virtual HWND Window() const = 0;
    // Posts to the window; dropped without one.
    virtual void PostPrivate(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual std::int32_t Protocol() const = 0;

protected:
    ~IResultFetcherOwner() = default;
};

class CObdResultFetcher {
public:
    CObdResultFetcher() = default;
    virtual ~CObdResultFetcher() = default;
    CObdResultFetcher(const CObdResultFetcher&) = delete;
    CObdResultFetcher& operator=(const CObdResultFetcher&) = delete;

    void SetOwner(IResultFetcherOwner* owner) { m_owner = owner; }

    HRESULT RequestCurrentDDPs();
    HRESULT RequestCurrentDDPValues(const std::vector<std::int32_t>& ddps, BOOL* requested);
    HRESULT RequestFreezeFrameDDPs(std::uint8_t frame);
    HRESULT RequestFreezeFrameDDPValues(std::uint8_t frame, const std::vector<std::int32_t>& ddps,
                                        BOOL* requested);
    HRESULT RequestStoredDTCs();
    HRESULT RequestPendingDTCs();
    HRESULT RequestO2SensorTIDs(std::uint8_t flags);
    HRESULT RequestO2SensorTestResults(BOOL* requested);
    HRESULT RequestOBDMonitoringTIDs();
    HRESULT RequestOBDMonitoringTIDResults(BOOL* requested);
    HRESULT RequestVehicleInfoTypes();
    HRESULT RequestVehicleInfoValues(const std::vector<std::int32_t>& types);
    std::int32_t GetProtocol() const;

    HRESULT FetchCurrentDDPs();
    HRESULT FetchCurrentDDPValues();
    HRESULT FetchFreezeFrameDDPs(std::uint8_t frame);
    HRESULT FetchFreezeFrameDtc(std::uint8_t frame);
    HRESULT FetchFreezeFrameDDPValues(std::uint8_t frame);
    HRESULT FetchDTCs(int mode);
    HRESULT FetchO2SensorTIDs();
    HRESULT FetchO2SensorTestResults();
    HRESULT FetchOBDMonitoringTIDs();
    HRESULT FetchOBDMonitoringResults();
    HRESULT FetchVehicleInfoTypes();
    HRESULT FetchVehicleInfoValues();

private:
    HRESULT FetchValueFrame(bool freeze, std::uint8_t frame);
    std::unique_ptr<CResultFrame> NewFrame(IJ1979Data* data);
    // The data server for one request or fetch, held while it runs; null
    // once the control has released it.
    kvcom::com_ptr<IJ1979Data> Server() const;
    void HandOver(std::unique_ptr<CResultFrame> frame);

    IResultFetcherOwner* m_owner = nullptr;
    std::uint8_t m_freezeFrameNumber = 0;
    std::vector<std::int32_t> m_freezeFrameDdps;
    std::vector<std::int32_t> m_vehicleInfoTypes;
};

// Array checks shared with the sequencing (readiness and support values).
namespace fetchrules {
// One dimension, upper bound not below lower, data reachable.
bool IsUsableVector(SAFEARRAY* array, LONG& lower, LONG& upper);
// Both usable, same bounds, `expected` elements.
bool ArePairedArrays(SAFEARRAY* states, SAFEARRAY* values, std::size_t expected);
// The 32 bits a value variant carries: I4 and R4 unchanged, BOOL sign-widened, else 0.
std::uint32_t VariantBits(const VARIANT& v);
// An element of a state or list array as a number: an integer as it is, a
// VARIANT by its 32 bits (signed).
std::int64_t ElementNumber(const kvcom::SafeArrayElement& e);
// A value element's VARIANT; null for an element that is not one.
const VARIANT* ElementVariant(const kvcom::SafeArrayElement& e);
// The elements of an array of integers or VARIANTs, each as a number; false
// for no array, an empty or an unreadable one.
bool ReadNumbers(SAFEARRAY* array, std::vector<std::int64_t>& out);
// A state array and its value array, each read once; false when either is
// unreadable or they differ in length.
bool ReadStateValues(SAFEARRAY* states, SAFEARRAY* values,
                     std::vector<kvcom::SafeArrayElement>& stateList,
                     std::vector<kvcom::SafeArrayElement>& valueList);
} // namespace fetchrules

} // namespace obdcontrol
