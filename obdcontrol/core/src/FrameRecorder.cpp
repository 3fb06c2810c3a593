#include "obdcore/FrameRecorder.h"

#include <algorithm>

namespace obdcontrol {

namespace {

const CTriggerSettings& DefaultSettings() {
    static const CTriggerSettings settings;
    return settings;
}

const CCurrentDataSet* AsCurrentData(const CEcuResultSet* set) {
    return dynamic_cast<const CCurrentDataSet*>(set);
}

} // namespace

CFrameRecorder::CFrameRecorder() {
    Reset();
}

bool CFrameRecorder::TimeFormat() const {
    return (triggerSettings_ ? *triggerSettings_ : DefaultSettings()).windowFormat == 1;
}

std::int32_t CFrameRecorder::Saturate(std::int64_t v) {
    if (v > INT32_MAX) {
        return INT32_MAX;
    }
    // One above the lowest, which is kNoValue.
    return v <= INT32_MIN ? INT32_MIN + 1 : static_cast<std::int32_t>(v);
}

std::int32_t CFrameRecorder::BeforeFrames() const {
    const CTriggerSettings& t = triggerSettings_ ? *triggerSettings_ : DefaultSettings();
    return Saturate(std::int64_t{t.totalFrames} - t.framesAfterTrigger - 1);
}

std::int32_t CFrameRecorder::BeforeMs() const {
    const CTriggerSettings& t = triggerSettings_ ? *triggerSettings_ : DefaultSettings();
    return Saturate((std::int64_t{t.totalSeconds} - t.secondsAfterTrigger) * 1000);
}

std::int32_t CFrameRecorder::AfterMs() const {
    const CTriggerSettings& t = triggerSettings_ ? *triggerSettings_ : DefaultSettings();
    return Saturate(std::int64_t{t.secondsAfterTrigger} * 1000);
}

std::int32_t CFrameRecorder::Mod(std::int64_t i) const {
    if (ringSize_ <= 0) {
        return 0;
    }
    std::int64_t m = i % ringSize_;
    if (m < 0) {
        m += ringSize_;
    }
    return static_cast<std::int32_t>(m);
}

const CResultFrame* CFrameRecorder::At(std::int32_t index) const {
    if (index < 0 || index >= ringSize_) {
        return nullptr;
    }
    return ring_[static_cast<std::size_t>(index)].get();
}

std::int32_t CFrameRecorder::TimeAt(std::int32_t index) const {
    const CResultFrame* f = At(index);
    return f ? f->timeStamp : kNoValue;
}

void CFrameRecorder::NotifyMoved() const {
    if (owner_) {
        owner_->SetModified();
    }
}

void CFrameRecorder::ClearFrames() {
    if (frameCount_ > 0) {
        for (std::int32_t i = 0, idx = oldest_; i < frameCount_; ++i, idx = Mod(idx + 1)) {
            if (idx < ringSize_) {
                ring_[static_cast<std::size_t>(idx)].reset();
            }
        }
    }
    for (auto& slot : ring_) {
        slot.reset();
    }
}

void CFrameRecorder::Reset() {
    ClearFrames();
    for (auto& [id, range] : valueRanges_) {
        range = CValueRange();
    }
    live_ = 1;
    triggered_ = 0;
    for (CResultFrame* f :
         {&latestCurrentData_, &latestFreezeFrame_, &latestStoredDtcs_, &latestO2Tests_,
          &latestMonitorTests_, &latestPendingDtcs_, &latestInUseCounters_, &startCurrentData_,
          &startStoredDtcs_, &startPendingDtcs_, &firstCurrentData_, &firstStoredDtcs_,
          &firstPendingDtcs_}) {
        f->Clear();
    }
    heldMinusOne_ = started_ = triggerFixed_ = complete_ = 0;
    triggerTime_ = firstStoredTime_ = windowStartTime_ = kNoValue;
    frameCount_ = oldest_ = newest_ = 0;
    iterator_ = -1;
    windowFirst_ = triggerIndex_ = windowLast_ = 0;
    cursor_ = kNoValue;
    cursorMin_ = cursorMax_ = 0;
    wantCurrentData_ = wantStoredDtcs_ = wantPendingDtcs_ = wantDtcs_ = alwaysValid_ = 0;
    haveFirstCurrentData_ = haveFirstStoredDtcs_ = haveFirstPendingDtcs_ = 0;
}

void CFrameRecorder::Clear() {
    Reset();
    ring_.clear();
    ring_.shrink_to_fit();
    ringSize_ = 0;
}

void CFrameRecorder::AllocateRing(std::int32_t n) {
    ClearFrames();
    frameCount_ = oldest_ = newest_ = 0;
    ring_.clear();
    ringSize_ = n > 0 ? n : 0;
    ring_.resize(static_cast<std::size_t>(ringSize_));
}

void CFrameRecorder::SetRequestedKinds(bool currentData, bool allValid, bool stored, bool pending) {
    wantCurrentData_ = currentData;
    alwaysValid_ = allValid;
    wantStoredDtcs_ = stored && !allValid;
    wantPendingDtcs_ = pending && !allValid;
    wantDtcs_ = !allValid && (wantStoredDtcs_ || wantPendingDtcs_);
}

bool CFrameRecorder::AddFrame(std::unique_ptr<CResultFrame>& frame) {
    if (!frame || !live_ || (started_ && complete_)) {
        return false;
    }
    const std::int32_t kind = frame->GetKind();
    const std::int32_t time = frame->timeStamp;
    bool store = false;
    switch (kind) {
    case kKindCurrentData:
        MergeCurrentData(latestCurrentData_, *frame);
        if (!haveFirstCurrentData_) {
            haveFirstCurrentData_ = 1;
            firstCurrentData_.CopyFrom(*frame);
        } else {
            store = true;
        }
        break;
    case kKindStoredDtcs:
    case kKindPendingDtcs: {
        const bool stored = kind == kKindStoredDtcs;
        MergeDtcs(stored ? latestStoredDtcs_ : latestPendingDtcs_, *frame);
        std::int32_t& haveFirst = stored ? haveFirstStoredDtcs_ : haveFirstPendingDtcs_;
        if (wantDtcs_ && !haveFirst) {
            haveFirst = 1;
            (stored ? firstStoredDtcs_ : firstPendingDtcs_).CopyFrom(*frame);
        } else {
            store = true;
        }
        break;
    }
    case kKindFreezeFrame:
        latestFreezeFrame_.CopyFrom(*frame);
        store = true;
        break;
    case kKindMonitorTests:
        latestMonitorTests_.CopyFrom(*frame);
        store = true;
        break;
    case kKindInUseCounters:
        latestInUseCounters_.CopyFrom(*frame);
        store = true;
        break;
    case kKindO2Tests:
        latestO2Tests_.CopyFrom(*frame);
        store = true;
        break;
    default:
        break;
    }
    // Without a ring nothing can be stored.
    if (store && ringSize_ <= 0) {
        store = false;
    }
    if (store) {
        if (frameCount_ == 0) {
            frameCount_ = 1;
            oldest_ = newest_ = 0;
        } else {
            newest_ = Mod(newest_ + 1);
            if (newest_ == oldest_) {
                ring_[static_cast<std::size_t>(oldest_)].reset();
                oldest_ = Mod(oldest_ + 1);
            } else {
                ++frameCount_;
            }
        }
        ring_[static_cast<std::size_t>(newest_)] = std::move(frame);
        if (started_) {
            if (heldMinusOne_ < ringSize_ - 1) {
                ++heldMinusOne_;
            }
        } else {
            started_ = 1;
            firstStoredTime_ = time;
            heldMinusOne_ = 0;
        }
    }
    const bool noInfo = !ddpInfoMap_ || ddpInfoMap_->empty();
    if (triggered_ && (kind == kKindCurrentData || kind == kKindFreezeFrame || noInfo || store)) {
        windowLast_ = newest_;
        const CTriggerSettings& t = triggerSettings_ ? *triggerSettings_ : DefaultSettings();
        if (TimeFormat()) {
            const double elapsed = (static_cast<double>(time) - triggerTime_) * 0.001;
            if (static_cast<std::int32_t>(elapsed) >= t.secondsAfterTrigger) {
                complete_ = 1;
            }
        } else if (Dist(newest_, triggerIndex_) >= t.framesAfterTrigger) {
            complete_ = 1;
        }
    }
    return store;
}

void CFrameRecorder::MergeCurrentData(CResultFrame& latest, const CResultFrame& frame) {
    latest.timeStamp = frame.timeStamp;
    const std::uint32_t capacity =
        ddpInfoMap_ ? static_cast<std::uint32_t>(ddpInfoMap_->size()) : 0;
    for (const auto& [ecuId, set] : frame.Entries()) {
        const CCurrentDataSet* source = AsCurrentData(set.get());
        if (!source) {
            continue;
        }
        const std::uint32_t n = std::min(source->IdCount(), source->ValueCount());
        auto* target = dynamic_cast<CCurrentDataSet*>(latest.FindEcuEntry(ecuId));
        if (!target) {
            auto created = std::make_unique<CCurrentDataSet>(capacity);
            for (std::uint32_t i = 0; i < n; ++i) {
                created->Add(source->Ids()[i], source->Values()[i]);
                UpdateValueRange(source->Ids()[i], source->Values()[i]);
            }
            latest.AddEcuSet(ecuId, std::move(created));
            continue;
        }
        bool stale = source->IdCount() == 0;
        for (std::int32_t id : target->Ids()) {
            if (std::find(source->Ids().begin(), source->Ids().end(), id) == source->Ids().end()) {
                stale = true;
                break;
            }
        }
        if (stale) {
            target->RetainOnly(*source);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::int32_t id = source->Ids()[i];
            const std::uint32_t value = source->Values()[i];
            if (!target->ReplaceValue(id, value)) {
                target->Add(id, value);
            }
            UpdateValueRange(id, value);
        }
    }
}

bool CFrameRecorder::MergeDtcs(CResultFrame& latest, const CResultFrame& frame) const {
    bool changed = false;
    for (const auto& [ecuId, set] : frame.Entries()) {
        const auto* source = dynamic_cast<const CDtcSet*>(set.get());
        if (!source) {
            continue;
        }
        auto* target = dynamic_cast<CDtcSet*>(latest.FindEcuEntry(ecuId));
        if (!target) {
            auto copy = std::make_unique<CDtcSet>();
            copy->CopyFrom(*source);
            latest.AddEcuSet(ecuId, std::move(copy));
            changed = true;
        } else if (!target->Equals(*source)) {
            target->CopyFrom(*source);
            changed = true;
        }
    }
    if (changed) {
        latest.timeStamp = frame.timeStamp;
    }
    return changed;
}

void CFrameRecorder::ApplyFrame(const CResultFrame* frame) {
    if (!frame) {
        return;
    }
    switch (frame->GetKind()) {
    case kKindCurrentData:
        MergeCurrentData(latestCurrentData_, *frame);
        break;
    case kKindStoredDtcs:
        MergeDtcs(latestStoredDtcs_, *frame);
        break;
    case kKindPendingDtcs:
        MergeDtcs(latestPendingDtcs_, *frame);
        break;
    case kKindFreezeFrame:
        latestFreezeFrame_.CopyFrom(*frame);
        break;
    case kKindMonitorTests:
        latestMonitorTests_.CopyFrom(*frame);
        break;
    case kKindInUseCounters:
        latestInUseCounters_.CopyFrom(*frame);
        break;
    case kKindO2Tests:
        latestO2Tests_.CopyFrom(*frame);
        break;
    default:
        break;
    }
}

bool CFrameRecorder::IsDataValid() const {
    if (!live_ || alwaysValid_) {
        return true;
    }
    if ((wantCurrentData_ && !haveFirstCurrentData_) ||
        (wantStoredDtcs_ && !haveFirstStoredDtcs_) ||
        (wantPendingDtcs_ && !haveFirstPendingDtcs_)) {
        return false;
    }
    return frameCount_ > 2;
}

bool CFrameRecorder::CheckDtcTrigger() const {
    if (!IsDataValid() || triggerFixed_) {
        return false;
    }
    const CTriggerSettings& t = triggerSettings_ ? *triggerSettings_ : DefaultSettings();
    if (t.condition != 2 && t.condition != 3) {
        return false;
    }
    for (const CResultFrame* latest : {&latestStoredDtcs_, &latestPendingDtcs_}) {
        for (const auto& [ecuId, set] : latest->Entries()) {
            const auto* dtcs = dynamic_cast<const CDtcSet*>(set.get());
            if (!dtcs) {
                continue;
            }
            if (t.condition == 2 && !dtcs->codes.empty()) {
                return true;
            }
            if (t.condition == 3) {
                for (std::uint16_t wanted : t.dtcCodes) {
                    if (std::find(dtcs->codes.begin(), dtcs->codes.end(), wanted) !=
                        dtcs->codes.end()) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void CFrameRecorder::FixTrigger() {
    if (triggerFixed_) {
        return;
    }
    const CTriggerSettings& t = triggerSettings_ ? *triggerSettings_ : DefaultSettings();
    triggerIndex_ = newest_;
    triggerTime_ = TimeAt(newest_);
    if (TimeFormat()) {
        windowFirst_ = triggerIndex_;
        const std::int32_t before = BeforeMs();
        for (std::int32_t i = 0, idx = oldest_; i < frameCount_; ++i, idx = Mod(idx + 1)) {
            if (std::int64_t{triggerTime_} - TimeAt(idx) <= before) {
                windowFirst_ = idx;
                break;
            }
        }
    } else {
        const std::int32_t d = Dist(newest_, oldest_);
        windowFirst_ = d < BeforeFrames() ? oldest_ : Mod(std::int64_t{newest_} - BeforeFrames());
    }
    triggerFixed_ = 1;
    windowStartTime_ = TimeAt(windowFirst_);
    complete_ = 0;
    triggered_ = 1;
    windowLast_ = triggerIndex_;
    if ((TimeFormat() && t.secondsAfterTrigger == 0) ||
        (!TimeFormat() && t.framesAfterTrigger == 0)) {
        complete_ = 1;
    }
}

void CFrameRecorder::StopRecording() {
    if (!triggered_ || !triggerFixed_) {
        FixTrigger();
    }
    complete_ = 1;
}

void CFrameRecorder::MarkComplete() {
    started_ = 1;
    complete_ = 1;
}

void CFrameRecorder::EnterPlayback() {
    startCurrentData_.CopyFrom(firstCurrentData_);
    startStoredDtcs_.CopyFrom(firstStoredDtcs_);
    startPendingDtcs_.CopyFrom(firstPendingDtcs_);
    while (frameCount_ > 1 && oldest_ != windowFirst_) {
        auto& slot = ring_[static_cast<std::size_t>(oldest_)];
        if (slot) {
            switch (slot->GetKind()) {
            case kKindCurrentData:
            case 5:
                MergeCurrentData(startCurrentData_, *slot);
                break;
            case kKindStoredDtcs:
                MergeDtcs(startStoredDtcs_, *slot);
                break;
            case kKindPendingDtcs:
                MergeDtcs(startPendingDtcs_, *slot);
                break;
            default:
                break;
            }
        }
        slot.reset();
        oldest_ = Mod(oldest_ + 1);
        --frameCount_;
    }
    live_ = 0;
    cursorMin_ = -Dist(triggerIndex_, windowFirst_);
    cursorMax_ = Dist(windowLast_, triggerIndex_);
    cursor_ = kNoValue;
    MoveCursorToStart();
}

void CFrameRecorder::AddValueRange(std::int32_t ddp) {
    valueRanges_.try_emplace(ddp);
}

void CFrameRecorder::UpdateValueRange(std::int32_t ddp, std::uint32_t raw) {
    const auto it = valueRanges_.find(ddp);
    if (it == valueRanges_.end() || !ddpInfoMap_) {
        return;
    }
    const auto info = ddpInfoMap_->find(ddp);
    if (info == ddpInfoMap_->end() || !info->second) {
        return;
    }
    const double value = info->second->RawToValue(raw);
    CValueRange& r = it->second;
    if (!r.valid) {
        r.valid = 1;
        r.minimum = r.maximum = r.minimum2 = r.maximum2 = value;
        return;
    }
    if (!(value >= r.minimum)) {
        r.minimum = value;
    } else if (value > r.maximum) {
        r.maximum = value;
    }
    if (!(value >= r.minimum2)) {
        r.minimum2 = value;
    } else if (value > r.maximum2) {
        r.maximum2 = value;
    }
}

void CFrameRecorder::ResetValueRanges() {
    for (auto& [id, range] : valueRanges_) {
        range = CValueRange();
    }
}

void CFrameRecorder::ReseedValueRanges() {
    ResetValueRanges();
    for (auto& [id, range] : valueRanges_) {
        for (const auto& [ecuId, set] : latestCurrentData_.Entries()) {
            std::uint32_t raw = 0;
            const CCurrentDataSet* cd = AsCurrentData(set.get());
            if (cd && cd->Lookup(id, raw)) {
                UpdateValueRange(id, raw);
            }
        }
    }
}

bool CFrameRecorder::GetValueRange(std::int32_t ddp, double& minimum, double& maximum) const {
    const auto it = valueRanges_.find(ddp);
    if (it == valueRanges_.end()) {
        return false;
    }
    minimum = it->second.minimum;
    maximum = it->second.maximum;
    return true;
}

bool CFrameRecorder::MoveCursorToStart() {
    const std::int32_t a = Dist(triggerIndex_, windowFirst_);
    if (cursor_ == -a) {
        return false;
    }
    cursor_ = -a;
    latestCurrentData_.CopyFrom(startCurrentData_);
    latestStoredDtcs_.CopyFrom(startStoredDtcs_);
    latestPendingDtcs_.CopyFrom(startPendingDtcs_);
    ApplyFrame(At(windowFirst_));
    ReseedValueRanges();
    NotifyMoved();
    return true;
}

bool CFrameRecorder::MoveCursorToEnd() {
    if (cursor_ == kNoValue) {
        return false;
    }
    bool moved = false;
    while (cursor_ < cursorMax_) {
        ++cursor_;
        ApplyFrame(At(PosToIndex(cursor_)));
        moved = true;
    }
    if (moved) {
        NotifyMoved();
    }
    return moved;
}

bool CFrameRecorder::StepCursorForward() {
    if (cursor_ == kNoValue || cursor_ >= cursorMax_) {
        return false;
    }
    ++cursor_;
    ApplyFrame(At(PosToIndex(cursor_)));
    NotifyMoved();
    return true;
}

bool CFrameRecorder::StepCursorBack() {
    if (cursor_ == kNoValue || cursorMin_ >= cursor_) {
        return false;
    }
    --cursor_;
    RebuildAtCursor();
    NotifyMoved();
    return true;
}

bool CFrameRecorder::SetCursor(std::int32_t position) {
    if (position == cursor_ || position < cursorMin_ || position > cursorMax_) {
        return false;
    }
    cursor_ = position;
    RebuildAtCursor();
    NotifyMoved();
    return true;
}

void CFrameRecorder::RebuildAtCursor() {
    latestCurrentData_.CopyFrom(startCurrentData_);
    latestStoredDtcs_.CopyFrom(startStoredDtcs_);
    latestPendingDtcs_.CopyFrom(startPendingDtcs_);
    if (cursor_ == kNoValue || ringSize_ <= 0) {
        return;
    }
    const std::int32_t count = Dist(PosToIndex(cursor_), windowFirst_) + 1;
    for (std::int32_t i = 0, idx = windowFirst_; i < count; ++i, idx = Mod(idx + 1)) {
        ApplyFrame(At(idx));
    }
}

void CFrameRecorder::CopyFrom(const CFrameRecorder& o) {
    if (this == &o) {
        return;
    }
    Clear();
    live_ = o.live_;
    ddpInfoMap_ = o.ddpInfoMap_;
    valueRanges_ = o.valueRanges_;
    triggerSettings_ = o.triggerSettings_;
    triggered_ = o.triggered_;
    latestCurrentData_.CopyFrom(o.latestCurrentData_);
    latestFreezeFrame_.CopyFrom(o.latestFreezeFrame_);
    latestStoredDtcs_.CopyFrom(o.latestStoredDtcs_);
    latestO2Tests_.CopyFrom(o.latestO2Tests_);
    latestMonitorTests_.CopyFrom(o.latestMonitorTests_);
    latestPendingDtcs_.CopyFrom(o.latestPendingDtcs_);
    latestInUseCounters_.CopyFrom(o.latestInUseCounters_);
    heldMinusOne_ = o.heldMinusOne_;
    started_ = o.started_;
    triggerFixed_ = o.triggerFixed_;
    complete_ = o.complete_;
    triggerTime_ = o.triggerTime_;
    firstStoredTime_ = o.firstStoredTime_;
    windowStartTime_ = o.windowStartTime_;
    cursor_ = o.cursor_;
    cursorMax_ = o.cursorMax_;
    cursorMin_ = o.cursorMin_;
    iterator_ = 0;
    wantCurrentData_ = o.wantCurrentData_;
    wantStoredDtcs_ = o.wantStoredDtcs_;
    wantPendingDtcs_ = o.wantPendingDtcs_;
    wantDtcs_ = o.wantDtcs_;
    alwaysValid_ = o.alwaysValid_;
    haveFirstCurrentData_ = o.haveFirstCurrentData_;
    haveFirstStoredDtcs_ = o.haveFirstStoredDtcs_;
    haveFirstPendingDtcs_ = o.haveFirstPendingDtcs_;
    firstCurrentData_.CopyFrom(o.firstCurrentData_);
    firstStoredDtcs_.CopyFrom(o.firstStoredDtcs_);
    firstPendingDtcs_.CopyFrom(o.firstPendingDtcs_);
    if (o.frameCount_ <= 0) {
        frameCount_ = ringSize_ = oldest_ = newest_ = windowFirst_ = triggerIndex_ = windowLast_ =
            0;
        return;
    }
    ringSize_ = o.ringSize_;
    ring_.resize(static_cast<std::size_t>(ringSize_));
    for (std::int32_t i = 0, idx = o.oldest_; i < o.frameCount_; ++i, idx = o.Mod(idx + 1)) {
        if (const CResultFrame* f = o.At(idx)) {
            auto copy = std::make_unique<CResultFrame>();
            copy->CopyFrom(*f);
            ring_[static_cast<std::size_t>(idx)] = std::move(copy);
        }
    }
    windowFirst_ = o.windowFirst_;
    triggerIndex_ = o.triggerIndex_;
    windowLast_ = o.windowLast_;
    oldest_ = o.oldest_;
    newest_ = o.newest_;
    frameCount_ = o.frameCount_;
}

} // namespace obdcontrol
