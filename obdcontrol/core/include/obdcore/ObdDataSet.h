// Everything one retrieval produces and shows: trigger settings, DDP lists,
// DDP information objects, oxygen-sensor layout, the view state and two
// frame recorders (the live one and a frozen copy).
#pragma once

#include <array>
#include <mutex>

#include "obdcore/DataSetOwner.h"
#include "obdcore/FrameRecorder.h"
#include "obdcore/SnaplistConfigBase.h"
#include "obdcore/ViewSettings.h"

namespace obdcontrol {

class CObdDataSet : public CSerializable {
public:
    CObdDataSet();
    ~CObdDataSet() override;
    CObdDataSet(const CObdDataSet&) = delete;
    CObdDataSet& operator=(const CObdDataSet&) = delete;

    void Reset();
    void SetOwner(IDataSetOwner* owner, CEcuList* ecuList);
    // Keeps the first object of an id.
    void AddDdpInfo(std::int32_t ddp, std::unique_ptr<CDdpInfo> info);
    bool Start(const CSnaplistConfigBase& config, const CTriggerSettings* settings,
               const CViewState* savedViewState);
    void ApplyConfiguration(const CSnaplistConfigBase& config, const CViewState* savedViewState);
    void ResetDisplayRanges();
    void ResolveViewItemEcus(const CEcuList& ecus);
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    // TRUE when the live recorder kept the frame (and `frame` is emptied).
    bool AddFrame(std::unique_ptr<CResultFrame>& frame);
    void OnTriggered();
    void RequestStop();
    bool IsStopDue() const { return state == 3 && m_liveRecorder.IsComplete(); }
    void Stop();
    void StopAndReport();
    void MarkComplete() { m_liveRecorder.MarkComplete(); }
    bool IsComplete() const { return m_liveRecorder.IsComplete(); }
    void SetFrozen(bool frozen);
    bool IsFrozen() const { return m_frozen != 0; }
    void AddO2Selection(std::uint8_t bits) { o2Selection |= bits; }
    std::int32_t GetInfoTypeFlag(int i) const {
        return (i >= 0 && i < 4) ? infoTypeSupported[i] : 0;
    }
    void DetectO2Layout();
    void PruneO2Ddps(const CSnaplistConfigBase& config);
    void GetIntervalStatistics(double& mean, double& spread) const;

    // Reads go to the active recorder (live or frozen); cursor moves and the
    // validity test to the live one.
    const CFrameRecorder& Active() const { return *m_activeRecorder; }
    CFrameRecorder& Live() { return m_liveRecorder; }
    const CFrameRecorder& Live() const { return m_liveRecorder; }
    const CResultFrame* GetFrameOfKind(std::int32_t kind) const {
        return Active().GetFrameOfKind(kind);
    }
    std::int32_t GetTickOfKind(std::int32_t kind) const { return Active().GetTickOfKind(kind); }
    bool GetCursorPosition(std::int32_t& p) const { return Active().GetCursorPosition(p); }
    bool GetPlotWindow(PlotWindow& w) const { return Active().GetPlotWindow(w); }
    // `frozen` is the first output.
    bool GetRecordingStatus(std::int32_t& frozen, RecordingStatus& s) const {
        frozen = m_frozen;
        return Active().GetRecordingStatus(s);
    }
    bool IsDataValid() const { return m_liveRecorder.IsDataValid(); }
    bool MoveCursorToStart() { return m_liveRecorder.MoveCursorToStart(); }
    bool MoveCursorToEnd() { return m_liveRecorder.MoveCursorToEnd(); }
    bool StepCursorForward() { return m_liveRecorder.StepCursorForward(); }
    bool StepCursorBack() { return m_liveRecorder.StepCursorBack(); }
    bool SetCursor(std::int32_t p) { return m_liveRecorder.SetCursor(p); }

    // The lock around frame input, trigger firing and the frozen copy.
    std::recursive_mutex& Lock() { return m_lock; }

    std::int32_t accepting = 1;
    std::int32_t state = 1;
    CTriggerSettings triggerSettings;
    std::vector<std::int32_t> supportedDdps;
    CDdpInfoMap ddpInfoMap;
    std::vector<std::int32_t> reservedIdsA, reservedIdsB;
    std::vector<std::int32_t> requestedDdps;
    std::vector<std::int32_t> freezeFrameDdps;
    std::uint8_t o2Layout = 0;
    std::uint8_t o2Selection = 0;
    std::vector<std::uint8_t> monitorTids;
    std::array<std::int32_t, 4> infoTypeSupported{};
    CViewState viewState;

private:
    bool SavedStateStillFits(const CSnaplistConfigBase& config) const;
    void SetSubviewFlags(const CSnaplistConfigBase& config);

    IDataSetOwner* m_owner = nullptr;
    CEcuList* m_ecuList = nullptr;
    std::recursive_mutex m_lock;
    CFrameRecorder m_liveRecorder;
    CFrameRecorder m_frozenRecorder;
    CFrameRecorder* m_activeRecorder = &m_liveRecorder;
    std::int32_t m_frozen = 0;
};

class CNamedDataSet : public CSerializable {
public:
    void SetOwner(IDataSetOwner* owner, CEcuList* ecuList) { dataSet.SetOwner(owner, ecuList); }
    void Reset() {
        name.clear();
        dataSet.Reset();
    }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    CWString name;
    CObdDataSet dataSet;
};

} // namespace obdcontrol
