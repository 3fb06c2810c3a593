/*
 * Keeps the data of one OBD session: what the ECUs support, what the configuration asks for, the
 * view state, and a live and a frozen recorder. Start fits the view to the configuration and
 * readies the live recorder, which AddFrame then feeds. A DTC trigger leads through OnTriggered
 * and RequestStop to StopAndReport once the recording is complete, unless the owner is busy.
 * Readers follow m_activeRecorder, which SetFrozen points at a copy while the live recorder goes
 * on. Loading a saved set leaves it stopped, with the live recorder in playback.
 */
#include "obdcore/ObdDataSet.h"

#include <algorithm>
#include <cmath>

namespace obdcontrol {

namespace {

template <class T> bool Has(const std::vector<T>& v, T x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Removes at most one match; an absent value changes nothing.
void RemoveFirst(std::vector<std::int32_t>& v, std::int32_t x) {
    const auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) {
        v.erase(it);
    }
}

// Adds up to 129 bytes, the least size per entry that the loading side passes to IoCount.
constexpr std::uint32_t kMinInfoBytes = 4 + 4 + 3 * 4 + 4 + 1 + 4 + 9 * 8 + 7 * 4;

} // namespace

// The recorders get the addresses of these two members, so the map and settings have to be changed
// in place, not replaced by other objects.
CObdDataSet::CObdDataSet() {
    m_liveRecorder.SetSources(&ddpInfoMap, &triggerSettings);
    m_frozenRecorder.SetSources(&ddpInfoMap, &triggerSettings);
}

CObdDataSet::~CObdDataSet() {
    Reset();
}

// Trigger settings, owner and ECU list are left as they are. The set is ready to accept frames
// afterwards, so loading has to switch that off again at its end.
void CObdDataSet::Reset() {
    supportedDdps.clear();
    ddpInfoMap.clear();
    reservedIdsA.clear();
    reservedIdsB.clear();
    requestedDdps.clear();
    freezeFrameDdps.clear();
    monitorTids.clear();
    m_liveRecorder.Clear();
    m_frozenRecorder.Clear();
    viewState.Reset();
    accepting = 1;
    m_frozen = 0;
    state = 1;
    m_activeRecorder = &m_liveRecorder;
    o2Layout = 0;
    o2Selection = 0;
    infoTypeSupported.fill(0);
}

// Both pointers may be null, and neither is released here, so their objects must outlive their use
// by this set.
void CObdDataSet::SetOwner(IDataSetOwner* owner, CEcuList* ecuList) {
    m_owner = owner;
    m_ecuList = ecuList;
}

// The first info for a ddp wins; a duplicate is destroyed on return. The value range is requested
// even when info is null or a duplicate.
void CObdDataSet::AddDdpInfo(std::int32_t ddp, std::unique_ptr<CDdpInfo> info) {
    if (info && !ddpInfoMap.count(ddp)) {
        ddpInfoMap.emplace(ddp, std::move(info));
    }
    m_liveRecorder.AddValueRange(ddp);
}

// Null settings keep the earlier ones. Both recorders are cleared before the new ring is
// allocated, so nothing from an earlier recording remains. The result is true on every path.
bool CObdDataSet::Start(const CSnaplistConfigBase& config, const CTriggerSettings* settings,
                        const CViewState* savedViewState) {
    if (settings) {
        triggerSettings = *settings;
    }
    m_liveRecorder.Clear();
    m_frozenRecorder.Clear();
    m_liveRecorder.SetSources(&ddpInfoMap, &triggerSettings);
    m_frozenRecorder.SetSources(&ddpInfoMap, &triggerSettings);
    m_liveRecorder.AllocateRing(CFrameRecorder::kRecordingRing);
    m_liveRecorder.SetRequestedKinds(config.kind != kConfigKindTroubleCodes, config.IsHealth(),
                                     config.confirmedDtcs != 0, config.pendingDtcs != 0);
    m_activeRecorder = &m_liveRecorder;
    m_frozen = 0;
    ApplyConfiguration(config, savedViewState);
    accepting = 1;
    state = 1;
    ResetDisplayRanges();
    return true;
}

// Tells whether a saved view can be reused: its items must name known ECUs that still support them
// and ids that the configuration still asks for. With wanted freeze frames, each ECU also needs
// its own group. Without an ECU list nothing fits.
bool CObdDataSet::SavedStateStillFits(const CSnaplistConfigBase& config) const {
    if (!m_ecuList) {
        return false;
    }
    const CSubviewState& s = viewState.subviewState;
    auto itemsFit = [&](const CFormatItemLists& group, auto supports) {
        for (int kind = 0; kind < 8; ++kind) {
            for (const auto& item : group.GetList(kind)->items.Items()) {
                const CEcuRecord* ecu = m_ecuList->Find(item->ecuId);
                if (!ecu || !supports(*ecu, item->itemId)) {
                    return false;
                }
            }
        }
        return true;
    };
    auto idsIn = [](const CFormatItemLists& group, const std::vector<std::int32_t>& ids) {
        for (int kind = 0; kind < 8; ++kind) {
            for (const auto& item : group.GetList(kind)->items.Items()) {
                if (!Has(ids, item->itemId)) {
                    return false;
                }
            }
        }
        return true;
    };
    if (config.WantsFreezeFrames()) {
        for (CEcuRecord* ecu : m_ecuList->Records()) {
            const CFormatItemLists* group = s.FindFreezeFrameFormats(ecu->ecuId);
            if (!group || !itemsFit(*group, [](const CEcuRecord& e, std::int32_t d) {
                    return e.HasFreezeFrameDdp(d);
                })) {
                return false;
            }
        }
    }
    auto hasDdp = [](const CEcuRecord& e, std::int32_t d) { return e.HasDdp(d); };
    if (!config.currentDataDdps.empty() && !itemsFit(s.currentDataFormats, hasDdp)) {
        return false;
    }
    if (!config.driveInfoDdps.empty() && !itemsFit(s.driveInfoFormats, hasDdp)) {
        return false;
    }
    // Checked for empty configuration lists too: if driveInfoDdps is empty, a single saved drive
    // info item makes the view unfit.
    return idsIn(s.currentDataFormats, config.currentDataDdps) &&
           idsIn(s.driveInfoFormats, config.driveInfoDdps);
}

void CObdDataSet::SetSubviewFlags(const CSnaplistConfigBase& config) {
    auto& f = viewState.subviewState.subviewFlags;
    f.fill(0);
    f[0] = !config.currentDataDdps.empty();
    f[1] = config.WantsFreezeFrames();
    f[2] = !config.driveInfoDdps.empty();
    f[3] = config.confirmedDtcs || config.pendingDtcs;
    f[4] = !config.monitors.empty();
    f[5] = config.specificResults != 0;
    // Offered only off CAN; a missing owner counts as not CAN.
    f[6] = config.WantsO2SensorTests() && !(m_owner && m_owner->IsCanProtocol());
    f[7] = !config.inUseTracking.empty();
}

// Takes over the saved view if it still fits, or else builds a fresh one with flags and freeze
// frame groups. Either way the standard lists are then filled from the ids and the current ECUs.
void CObdDataSet::ApplyConfiguration(const CSnaplistConfigBase& config,
                                     const CViewState* savedViewState) {
    bool keep = false;
    if (savedViewState) {
        // The caller may pass this object's own viewState, which needs no copying.
        if (savedViewState != &viewState) {
            viewState.subviewState = savedViewState->subviewState;
            viewState.currentDataLayout = savedViewState->currentDataLayout;
        }
        keep = SavedStateStillFits(config);
        if (keep) {
            // These two lists are emptied because fill adds their items again below.
            viewState.subviewState.currentDataFormats.GetList(kFormatStandardList)->items.Clear();
            viewState.subviewState.driveInfoFormats.GetList(kFormatStandardList)->items.Clear();
        }
    }
    const std::vector<CEcuRecord*> ecus =
        m_ecuList ? m_ecuList->Records() : std::vector<CEcuRecord*>{};
    if (!keep) {
        viewState.Reset();
        SetSubviewFlags(config);
        if (config.WantsFreezeFrames()) {
            for (CEcuRecord* ecu : ecus) {
                viewState.subviewState.freezeFrameFormats[ecu->ecuId] =
                    std::make_unique<CFormatItemLists>();
            }
        }
    }
    auto fill = [&](CFormatItemLists& group, const std::vector<std::int32_t>& ids) {
        if (ids.empty()) {
            return;
        }
        group.selectedValue = 0;
        CDataItemList& standard = group.GetList(kFormatStandardList)->items;
        // Items are grouped by ddp, then ECU: ids 12 and 13 with ECUs A and B give 12A, 12B, 13A,
        // 13B. Unsupported pairs are added as well, marked 0.
        for (std::int32_t ddp : ids) {
            for (CEcuRecord* ecu : ecus) {
                standard.Add(ecu, ddp, ecu->HasDdp(ddp) ? 1 : 0);
            }
        }
    };
    fill(viewState.subviewState.currentDataFormats, config.currentDataDdps);
    fill(viewState.subviewState.driveInfoFormats, config.driveInfoDdps);
    if (config.WantsFreezeFrames()) {
        for (CEcuRecord* ecu : ecus) {
            CFormatItemLists* group = viewState.subviewState.FindFreezeFrameFormats(ecu->ecuId);
            if (!group) {
                continue;
            }
            CDataItemList& standard = group->GetList(kFormatStandardList)->items;
            // PruneO2Ddps gathers freezeFrameDdps, so it has to run before Start for these items
            // to match the ECUs.
            for (std::int32_t ddp : freezeFrameDdps) {
                standard.Add(ecu, ddp, ecu->HasFreezeFrameDdp(ddp) ? 1 : 0);
            }
        }
    }
}

void CObdDataSet::ResetDisplayRanges() {
    for (auto& [id, info] : ddpInfoMap) {
        info->ResetDisplayRange();
    }
}

void CObdDataSet::ResolveViewItemEcus(const CEcuList& ecus) {
    CSubviewState& s = viewState.subviewState;
    s.currentDataFormats.BindEcuRecords(ecus);
    s.driveInfoFormats.BindEcuRecords(ecus);
    for (auto& [id, group] : s.freezeFrameFormats) {
        group->BindEcuRecords(ecus);
    }
}

// Returns whether the recorder kept the frame; only a kept frame can trigger. The lock stays held
// during OnTriggered and the owner's calls, and being recursive it lets the same thread enter
// SetFrozen from there.
bool CObdDataSet::AddFrame(std::unique_ptr<CResultFrame>& frame) {
    if (!accepting) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const bool kept = m_liveRecorder.AddFrame(frame);
    if (kept && m_liveRecorder.CheckDtcTrigger()) {
        OnTriggered();
    }
    return kept;
}

void CObdDataSet::OnTriggered() {
    // The trigger is fixed before the owner is asked, so a busy owner delays the stop but not the
    // trigger.
    m_liveRecorder.FixTrigger();
    if (m_owner && m_owner->IsMenuOrViewBusy()) {
        m_owner->SetRestartPending();
    } else {
        RequestStop();
    }
}

// If the recording is not complete yet, only the state changes. Accepting stays as it is, so
// frames after the trigger can still arrive.
void CObdDataSet::RequestStop() {
    state = 3;
    if (m_liveRecorder.IsComplete()) {
        StopAndReport();
    }
}

void CObdDataSet::Stop() {
    // Readers are moved back to the live recorder before the frozen one is cleared, so they are
    // not left on an empty copy.
    m_activeRecorder = &m_liveRecorder;
    m_frozenRecorder.Clear();
    m_frozen = 0;
    accepting = 0;
    m_liveRecorder.StopRecording();
    m_liveRecorder.EnterPlayback();
}

// Recording stops even when the owner is busy; only the report is put off.
void CObdDataSet::StopAndReport() {
    Stop();
    if (!m_owner) {
        return;
    }
    if (m_owner->IsMenuOrViewBusy()) {
        m_owner->SetRestartPending();
    } else {
        m_owner->PostStopReport();
    }
}

// The copy is made under the lock that AddFrame takes, so no frame is added halfway through.
// Asking for the present state again does nothing, which keeps an existing frozen copy.
void CObdDataSet::SetFrozen(bool frozen) {
    if (frozen && !m_frozen) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_frozenRecorder.CopyFrom(m_liveRecorder);
        m_activeRecorder = &m_frozenRecorder;
        m_frozen = 1;
    } else if (!frozen && m_frozen) {
        m_activeRecorder = &m_liveRecorder;
        m_frozenRecorder.Clear();
        m_frozen = 0;
    }
}

// Must run before PruneO2Ddps, which reads o2Layout. If both ddps 46 and 64 are present, 46 wins,
// and the other one is removed from each ECU so that only one layout remains.
void CObdDataSet::DetectO2Layout() {
    if (!m_ecuList) {
        o2Layout = 0;
        return;
    }
    const std::vector<CEcuRecord*> ecus = m_ecuList->Records();
    if (m_ecuList->AnyHasDdp(46)) {
        o2Layout = 19;
        for (CEcuRecord* e : ecus) {
            RemoveFirst(e->supportedDdps, 64);
        }
    } else if (m_ecuList->AnyHasDdp(64)) {
        o2Layout = 29;
        for (CEcuRecord* e : ecus) {
            RemoveFirst(e->supportedDdps, 46);
        }
    } else {
        o2Layout = 0;
    }
}

void CObdDataSet::PruneO2Ddps(const CSnaplistConfigBase& config) {
    const std::vector<CEcuRecord*> ecus =
        m_ecuList ? m_ecuList->Records() : std::vector<CEcuRecord*>{};
    for (CEcuRecord* e : ecus) {
        // Layout 19 splits the map into two groups of four bits, layout 29 into four groups of
        // two. Under 29 a map of 0x05 sets bank[0] and bank[1] and leaves the others false. With
        // layout 0 all four stay false and the ids of every row are removed.
        const std::uint8_t b = e->o2SensorMap;
        bool bank[4] = {false, false, false, false};
        if (o2Layout == 19) {
            bank[0] = (b & 0x0F) != 0;
            bank[1] = b > 15;
        } else if (o2Layout == 29) {
            bank[0] = (b & 0x03) != 0;
            bank[1] = (b & 0x0C) != 0;
            bank[2] = (b & 0x30) != 0;
            bank[3] = b >= 64;
        }
        static constexpr std::int32_t kByBank[4][4] = {
            {29, 31, 30, 32}, {33, 35, 34, 36}, {30, 32, 159, 161}, {34, 36, 163, 165}};
        for (int k = 0; k < 4; ++k) {
            if (bank[k]) {
                continue;
            }
            for (std::int32_t ddp : kByBank[k]) {
                RemoveFirst(e->supportedDdps, ddp);
                RemoveFirst(e->freezeFrameDdps, ddp);
            }
        }
    }
    // The combined lists are rebuilt only now, so they reflect the pruned ECU lists. Each value
    // appears once, in the order first met.
    supportedDdps.clear();
    freezeFrameDdps.clear();
    monitorTids.clear();
    infoTypeSupported.fill(0);
    for (CEcuRecord* e : ecus) {
        for (std::int32_t d : e->supportedDdps) {
            if (!Has(supportedDdps, d)) {
                supportedDdps.push_back(d);
            }
        }
        for (std::int32_t d : e->freezeFrameDdps) {
            if (!Has(freezeFrameDdps, d)) {
                freezeFrameDdps.push_back(d);
            }
        }
        for (std::uint8_t t : e->monitoringTids) {
            if (!Has(monitorTids, t)) {
                monitorTids.push_back(t);
            }
        }
        for (int i = 0; i < 4; ++i) {
            if (e->IsVehicleInfoSupported(i)) {
                infoTypeSupported[i] = 1;
            }
        }
    }
    // Keeps the configuration's order: requests 12, 13, 5 with only 5 and 12 supported give 12, 5.
    requestedDdps.clear();
    for (std::int32_t d : config.requestDdps) {
        if (Has(supportedDdps, d)) {
            requestedDdps.push_back(d);
        }
    }
}

// Mean is the average gap between frame times; spread is the root of the summed squared gaps
// divided by the same number of gaps. Times 0, 100, 300 give gaps 100 and 200, a mean of 150 and a
// spread of about 111.8. Fewer than two frames have no gap, so both stay 0.
void CObdDataSet::GetIntervalStatistics(double& mean, double& spread) const {
    mean = 0;
    spread = 0;
    const CFrameRecorder& r = m_liveRecorder;
    const std::int32_t n = r.FrameCount();
    if (n < 2) {
        return;
    }
    double sum = 0, squares = 0;
    std::int32_t previous = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // Turns a count from the oldest frame into a position relative to the trigger. A missing
        // frame repeats the previous time and so adds a gap of 0.
        const CResultFrame* f = r.GetFrameAt(i - (r.TriggerIndex() - r.Oldest()));
        const std::int32_t t = f ? f->timeStamp : previous;
        if (i > 0) {
            const double d = static_cast<double>(t) - previous;
            sum += d;
            squares += d * d;
        }
        previous = t;
    }
    mean = sum / (n - 1);
    spread = std::sqrt(squares) / (n - 1);
}

// Both halves must keep the same field order. Map keys are not written; the loader takes each one
// from the info's ddpNumber, and the first entry wins if a number repeats.
void CObdDataSet::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    if (!loading) {
        triggerSettings.Serialize(s, false, version);
        IoI32List(s, false, supportedDdps);
        std::uint32_t count = static_cast<std::uint32_t>(ddpInfoMap.size());
        IoCount(s, false, count, 4);
        for (auto& [id, info] : ddpInfoMap) {
            std::uint32_t tag = static_cast<std::uint32_t>(info->dataType);
            IoU32(s, false, tag);
            if (tag >= 1 && tag <= 3) {
                info->Serialize(s, false, 0);
            }
        }
        IoI32List(s, false, reservedIdsA);
        IoI32List(s, false, reservedIdsB);
        IoI32List(s, false, requestedDdps);
        IoI32List(s, false, freezeFrameDdps);
        IoU8List(s, false, monitorTids);
        IoU8(s, false, o2Layout);
        IoU8(s, false, o2Selection);
        for (std::int32_t& f : infoTypeSupported) {
            IoI32(s, false, f);
        }
        viewState.Serialize(s, false, version);
        m_liveRecorder.Serialize(s, false, version);
        return;
    }
    Reset();
    triggerSettings.Serialize(s, true, version);
    IoI32List(s, true, supportedDdps);
    std::uint32_t count = 0;
    if (!IoCount(s, true, count, kMinInfoBytes)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        std::uint32_t tag = 0;
        IoU32(s, true, tag);
        std::unique_ptr<CDdpInfo> info = CDdpInfo::Create(static_cast<std::int32_t>(tag));
        if (!info) {
            // Nothing tells how long an unknown object is.
            s.SetError(kStreamFail);
            return;
        }
        info->Serialize(s, true, 0);
        if (!s.Failed() && info->dataType == static_cast<std::int32_t>(tag)) {
            ddpInfoMap.emplace(info->ddpNumber, std::move(info));
        } else if (!s.Failed()) {
            s.SetError(kStreamFail); // the object names another kind than its tag
        }
    }
    IoI32List(s, true, reservedIdsA);
    IoI32List(s, true, reservedIdsB);
    IoI32List(s, true, requestedDdps);
    IoI32List(s, true, freezeFrameDdps);
    IoU8List(s, true, monitorTids);
    IoU8(s, true, o2Layout);
    IoU8(s, true, o2Selection);
    for (std::int32_t& f : infoTypeSupported) {
        IoI32(s, true, f);
    }
    viewState.Serialize(s, true, version);
    m_liveRecorder.Serialize(s, true, version);
    // Set after loading because Reset turned accepting and state to 1 at the start.
    accepting = 0;
    state = 0;
    m_frozen = 0;
    m_frozenRecorder.Reset();
    m_liveRecorder.SetSources(&ddpInfoMap, &triggerSettings);
    // The cursor is used only if the whole stream was read, since a failed load may stop before
    // its checks.
    if (!s.Failed()) {
        m_liveRecorder.RebuildAtCursor();
    }
    m_activeRecorder = &m_liveRecorder;
}

// The name comes before the data set in both directions.
void CNamedDataSet::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    if (loading) {
        dataSet.Reset();
    }
    IoString(s, loading, name);
    dataSet.Serialize(s, loading, version);
}

} // namespace obdcontrol
