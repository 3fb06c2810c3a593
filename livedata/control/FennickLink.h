// CFennickLink: the link of the tester thread that serves the S2 tester. It
// owns the "KvCommFennickThreadWindow" window, reads the tester's identity
// through the Fennick server's tester maintenance object while it connects,
// then keeps the server's live-data object on this thread, sinks its events
// and turns its datasets, parameters and trouble codes into the exchange's
// items and header.
#pragma once

#include "TesterLink.h"

#include "DnvFennick.h"

#include "kvatlwin/EventSink.h"
#include "kvcom/ComPtr.h"

namespace kvlink {

class CFennickLink : public CTesterLink {
public:
    CFennickLink();
    ~CFennickLink() override;

    bool CreateLinkWindow() override;
    void DestroyLinkWindow() override;

    // The request kind before the first dataset is read.
    static constexpr long kNoRequest = 5;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    void Connect();
    HRESULT ReadTesterMaintenance(const TesterSettings& settings, short& protocolId);
    HRESULT OpenLiveDataObject(const TesterSettings& settings, short protocolId);
    void Disconnect();
    void RunPutOffDisconnect();
    void GetData();
    HRESULT ReadCurrentDataset(DnvDatasetType& type);
    void StopLiveData();
    void Release();
    // Disconnects first, then the control hears the failed request.
    void FailRequest(HRESULT hr);

    HRESULT ReadTesterInfo(ITesterMaint* maint, IVersionCollection* versions);
    HRESULT ReadDatasetHeader();
    HRESULT ReadDtcs(OwnedList<CDtcInfo>& list);
    HRESULT ReadDtcList();
    HRESULT ReadParameterInfos(long datasetId);
    HRESULT StartLiveParameters();
    HRESULT ReadLiveSample(long sampleTime);
    HRESULT ReadSamples(bool freezeFrame);

    // The server's events.
    HRESULT OnVehicleChange(long change);
    HRESULT OnEcuSystemChange(long change);
    HRESULT OnFennickError(long hr);
    HRESULT OnDisconnect();
    HRESULT OnDtcChange(long change);
    HRESULT OnSnapshotStatus(long total, long current);
    // Ends the connection after the tester's own news and tells the control.
    void DropConnection(HRESULT reason);

    kvcom::com_ptr<IFennick2> m_fennick;
    kvcom::com_ptr<IProtocol2> m_protocol;
    kvcom::com_ptr<IDatasets> m_datasets;
    kvcom::com_ptr<IParametersExtended> m_liveParameters;
    kvcom::com_ptr<IDataset> m_currentDataset;
    kvatl::SimpleEventSink m_sink;
    long m_requestKind = kNoRequest;
    bool m_busy = false;
    bool m_disconnectPutOff = false;
};

} // namespace kvlink
