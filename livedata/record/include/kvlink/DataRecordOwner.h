// What the data record asks of the control that owns it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvlink {

class CSampleNote;
class CDtcInfo;
class CParameterInfo;
struct CustomSlot;
template <class T> class OwnedList;

// What the parameter range dialog opens with and hands back.
struct ParameterRangeEdit {
    std::wstring Label;
    double DataLow = 0, DataHigh = 0;       // the values seen, marked on the bar
    double CurrentLow = 0, CurrentHigh = 0; // the range shown now
    double DefaultLow = 0, DefaultHigh = 0; // the plot range "Restore Default" returns to
    int Decimals = 0;
    bool AutoScale = false, AutoScaleOffered = false;
    long Index = 0;
    // After OK.
    double ResultLow = 0, ResultHigh = 0;
    bool AutoScaleChosen = false;
};

class IDataRecordOwner {
public:
    // Rebuilds the toolbar groups for the data type and switches to the view.
    virtual void SetupToolbarForDataType(long dataType, long view) = 0;
    virtual void RefreshView() = 0;
    virtual void UpdateMenuState() = 0;
    // Creates the record bar and lets the record show its recorded data.
    virtual void ShowRecordedDataStep() = 0;
    virtual void PostOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void NotifyDataValid(bool valid) = 0;
    virtual void NotifyPrintReady(bool ready) = 0;
    // Sets the thread's error description to a string-table text.
    virtual void SetErrorDescription(UINT stringId) = 0;
    // A warning box of two string-table texts, without an owner window.
    virtual void ShowWarning(UINT textId, UINT captionId) = 0;
    // Ends the tester's live data, which also resets the record.
    virtual void StopTesterLiveData() = 0;
    // The record bar reads the record's state and status again.
    virtual void RecordBarChanged() = 0;
    // The snapshot playback clock: PlayStep at every tick.
    virtual void StartPlayTimer(UINT intervalMs) = 0;
    virtual void StopPlayTimer() = 0;
    // Runs the trigger setup dialog over the values; true when accepted
    // (the values then hold what the user chose).
    virtual bool RunTriggerSetup(bool& byTime, long& seconds, long& frames, long& percent) = 0;
    // The frame-notes window and the bar's note icon.
    virtual bool FrameNotesShown() const = 0;
    virtual void ShowFrameNotes(const CSampleNote& note, const std::wstring& title) = 0;
    virtual void HideFrameNotes() = 0;
    // The note as edited in the window; false when it is not shown.
    virtual bool ReadFrameNotes(CSampleNote& note) = 0;
    virtual void SetNoteIcon(bool hasNote) = 0;
    // A message sent (not posted) to the control's window.
    virtual void SendOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // The parameter selection dialog over a view's ordered index list, at
    // most `maximum` long; true when accepted (the list then holds the choice).
    virtual bool RunSelectParameters(const OwnedList<CParameterInfo>& params,
                                     std::vector<long>& chosen, long maximum,
                                     bool textExcluded) = 0;
    // The custom display's setup dialog over a working copy of its slots.
    virtual bool RunCustomDataSetup(const OwnedList<CParameterInfo>& params,
                                    OwnedList<CustomSlot>& slots, bool lineGraphs) = 0;
    // The parameter range dialog; true when accepted (the results are set).
    virtual bool RunParameterRange(ParameterRangeEdit& edit) = 0;
    // The current view's window goes; the next redisplay builds it again.
    virtual void DropViewWindow() = 0;
    // The host's DataReady event: recorded data are complete.
    virtual void FireDataReady() = 0;
    // The trouble codes the tester reported so far, copied under the lock
    // the tester's link fills them under.
    virtual HRESULT CopyTesterDtcs(OwnedList<CDtcInfo>& into) = 0;

protected:
    ~IDataRecordOwner() = default;
};

} // namespace kvlink
