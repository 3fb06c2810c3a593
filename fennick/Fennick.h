// The live-data object of the Fennick tester: it reads the tester's
// datasets (header, vehicle, trouble codes), builds their parameters with all
// samples, keeps the type lists, polls chosen parameters of the live dataset
// on a timer and reports what the tester announces on its own.
#pragma once

#include "FennickProtocol.h"
#include "msg/FennickMessages.h"

#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/InterfaceCollection.h"
#include "kvcom/SupportErrorInfo.h"

#include <cstdint>
#include <vector>

namespace fennick {

class CFennick : public kvcom::ComObject<CFennick, kvcom::Dual<IFennick2>, CFennickProtocol,
                                         kvcom::CInterfaceCollection<IDatasets, IDataset>,
                                         kvcom::ConnectionPointContainer<DIID_IFennickEvents>,
                                         kvcom::SupportErrorInfo<IFennick>> {
public:
    using MainDispatch = IFennick2;

    CFennick() noexcept;
    HRESULT FinalConstruct() noexcept;
    void FinalRelease() noexcept;

    // IFennick
    STDMETHODIMP RefreshDatasets() override;
    STDMETHODIMP GetParameters(short datasetId, IParameters** out) override;
    STDMETHODIMP RefreshDataset(short id) override;
    STDMETHODIMP GetSystemTypes(VARIANT* ids, VARIANT* descriptions,
                                VARIANT* abbreviations) override;
    STDMETHODIMP GetDatasetTypes(VARIANT* ids, VARIANT* descriptions) override;
    STDMETHODIMP SetLiveParameterList(VARIANT parameters, long interval) override;
    STDMETHODIMP GetCurrentDataSetID(long* datasetId, DnvDatasetType* type) override;
    // IFennick2
    STDMETHODIMP GetParameters(short datasetId, IParametersExtended** out) override;
    STDMETHODIMP get_TesterProtocolId(long* out) override;
    STDMETHODIMP put_TesterProtocolId(int value) override;

protected:
    IUnknown* protocolIdentity() noexcept override { return identity(); }
    HRESULT HandleAppMessage(VARIANT message) override;

private:
    static LRESULT CALLBACK liveWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    HRESULT failHere(HRESULT hr, UINT stringId) const noexcept;
    HRESULT failHere(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT ensureProtocol();
    // The device check of the two refreshes: S_OK for a Fennick tester, else
    // `otherDevice` (or the identification's own failure).
    HRESULT identifyTester(HRESULT otherDevice);
    HRESULT refreshVehicleSystemTypes();
    HRESULT refreshDatasetTypes();
    HRESULT refreshUnitsList(std::uint16_t datasetId);
    HRESULT refreshOneDataset(short id);
    HRESULT datasetIds(std::vector<std::uint16_t>& ids);
    // The dataset item with that id (1-based position in at), or null.
    kvcom::com_ptr<IDataset> findDataset(short id, long* at = nullptr) const;
    HRESULT buildParameters(short datasetId, kvcom::com_ptr<IParametersExtended>& out);
    HRESULT buildParametersInner(short datasetId, IParametersExtended* collection);
    // A request composed here (1011, 1012): the reply's payload on success.
    HRESULT request(const msg::Bytes& message, long timeoutMs, msg::Bytes& payload);
    HRESULT syncDatasetList();
    void stopLive() noexcept;
    void pollLiveData() noexcept;
    HRESULT pollOnce(long& sampleTime);
    void runTesterMessage(std::uint16_t code) noexcept;
    void runPendingMessages() noexcept;

    void fireDatasetChange(long change, short id) noexcept;
    void fireLong(DISPID id, long value) noexcept;
    void fireError(HRESULT hr, IUnknown* info) noexcept;
    void fireSnapshotStatus(long total, long current) noexcept;

    std::vector<msg::UnitEntry> m_units;
    std::vector<msg::TypeEntry> m_systemTypes;
    std::vector<msg::TypeEntry> m_datasetTypes;
    HWND m_liveWindow = nullptr;
    std::vector<std::uint16_t> m_liveIds;
    UINT_PTR m_liveTimer = 0;
    kvcom::com_ptr<IParametersExtended> m_liveCollection;
    long m_testerProtocolId = 6;
    // This object's poll is running (a tick inside it returns at once).
    bool m_polling = false;
    // Tester messages (2000, 3004) waiting for the thread's requests to end.
    std::vector<std::uint16_t> m_pendingMessages;
};

} // namespace fennick
