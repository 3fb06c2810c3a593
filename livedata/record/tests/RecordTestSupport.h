// What the data record's tests share: an owner that records what the record
// asks of it, the control's string table loaded from the DLL, and a switch
// that makes this thread's allocations fail.
#pragma once

#include "kvlink/DataRecord.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvlinktest {

class RecordingOwner : public kvlink::IDataRecordOwner {
public:
    void SetupToolbarForDataType(long dataType, long view) override {
        calls.push_back("switch " + std::to_string(dataType) + " " + std::to_string(view));
        if (record)
            record->SetCurrentView(view);
    }
    void RefreshView() override { calls.push_back("refresh"); }
    void UpdateMenuState() override { calls.push_back("menu"); }
    void ShowRecordedDataStep() override {
        calls.push_back("show");
        if (record)
            record->ShowRecordedData();
    }
    void PostOwnerMessage(UINT msg, WPARAM, LPARAM lParam) override {
        calls.push_back("post " + std::to_string(msg) + " " + std::to_string(lParam));
    }
    void NotifyDataValid(bool valid) override { calls.push_back(valid ? "valid 1" : "valid 0"); }
    void NotifyPrintReady(bool ready) override { calls.push_back(ready ? "print 1" : "print 0"); }
    void SetErrorDescription(UINT id) override { calls.push_back("error " + std::to_string(id)); }
    void ShowWarning(UINT text, UINT caption) override {
        calls.push_back("warning " + std::to_string(text) + " " + std::to_string(caption));
    }
    void StopTesterLiveData() override {
        calls.push_back("stop live data");
        if (record)
            record->Reset();
    }
    void RecordBarChanged() override { calls.push_back("bar"); }
    void StartPlayTimer(UINT ms) override { calls.push_back("timer " + std::to_string(ms)); }
    void StopPlayTimer() override { calls.push_back("timer off"); }
    bool RunTriggerSetup(bool& byTime, long& seconds, long& frames, long& percent) override {
        calls.push_back("trigger setup");
        if (!acceptSetup)
            return false;
        byTime = setup.ByTime;
        seconds = setup.Seconds;
        frames = setup.Frames;
        percent = setup.Percent;
        return true;
    }

    bool FrameNotesShown() const override { return notesShown; }
    void ShowFrameNotes(const kvlink::CSampleNote& note, const std::wstring& title) override {
        calls.push_back("notes shown");
        notesShown = true;
        shownNote = note;
        shownTitle = title;
    }
    void HideFrameNotes() override {
        if (notesShown)
            calls.push_back("notes hidden");
        notesShown = false;
    }
    bool ReadFrameNotes(kvlink::CSampleNote& note) override {
        if (!notesShown)
            return false;
        note = edited;
        return true;
    }
    void SetNoteIcon(bool hasNote) override { noteIcon = hasNote; }
    void SendOwnerMessage(UINT msg, WPARAM, LPARAM lParam) override {
        calls.push_back("send " + std::to_string(msg) + " " + std::to_string(lParam));
    }
    bool RunSelectParameters(const kvlink::OwnedList<kvlink::CParameterInfo>&,
                             std::vector<long>& chosen, long maximum, bool textExcluded) override {
        calls.push_back("select " + std::to_string(maximum) + (textExcluded ? " text out" : ""));
        offered = chosen;
        if (!acceptSelection)
            return false;
        chosen = selection;
        return true;
    }
    bool RunCustomDataSetup(const kvlink::OwnedList<kvlink::CParameterInfo>&,
                            kvlink::OwnedList<kvlink::CustomSlot>& slots,
                            bool lineGraphs) override {
        calls.push_back(lineGraphs ? "custom setup" : "custom setup no line graphs");
        if (!acceptSelection)
            return false;
        slots.clear();
        for (const auto& [code, index] : customRows) {
            auto slot = std::make_unique<kvlink::CustomSlot>();
            slot->Code = code;
            slot->Params.push_back(index);
            slots.Append(std::move(slot));
        }
        return true;
    }
    bool RunParameterRange(kvlink::ParameterRangeEdit& edit) override {
        calls.push_back("range");
        rangeOffered = edit;
        if (!acceptRange)
            return false;
        edit.ResultLow = rangeAnswer.ResultLow;
        edit.ResultHigh = rangeAnswer.ResultHigh;
        edit.AutoScaleChosen = rangeAnswer.AutoScaleChosen;
        return true;
    }
    void DropViewWindow() override { calls.push_back("drop view"); }
    void FireDataReady() override { calls.push_back("data ready"); }
    HRESULT CopyTesterDtcs(kvlink::OwnedList<kvlink::CDtcInfo>& into) override {
        calls.push_back("copy dtcs");
        return kvlink::CopyList(into, testerDtcs);
    }
    // What the selection dialogs answer: accepted or not, the chosen list
    // (custom display: code and parameter per row); what they were offered.
    bool acceptSelection = false;
    std::vector<long> selection, offered;
    std::vector<std::pair<long, long>> customRows;
    // What the range dialog was opened with and answers.
    bool acceptRange = false;
    kvlink::ParameterRangeEdit rangeOffered, rangeAnswer;
    // The trouble codes the tester's exchange holds.
    kvlink::OwnedList<kvlink::CDtcInfo> testerDtcs;

    // The frame-notes window: shown, what it shows, what the user typed.
    bool notesShown = false;
    kvlink::CSampleNote shownNote, edited;
    std::wstring shownTitle;
    bool noteIcon = false;
    // What the trigger setup dialog answers.
    bool acceptSetup = false;
    kvlink::CDataRecord::TriggerSetup setup;

    kvlink::CDataRecord* record = nullptr;
    std::vector<std::string> calls;
};

// While alive, every allocation of this thread fails.
class FailingAllocations {
public:
    FailingAllocations();
    ~FailingAllocations();
};

// The largest single allocation of this thread since it was made.
class LargestAllocation {
public:
    LargestAllocation();
    std::size_t Bytes() const;
};

} // namespace kvlinktest
