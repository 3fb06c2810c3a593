// CDataRecord: the recorded data of one live-data control: a record header,
// one content of the current data type and the view settings with it. The
// host feeds it item by item (Initialize, the Add operations, Complete); the
// views read it through the accessors; it never draws, but tells its owner
// to switch views, refresh and post messages. Every index that comes from a
// host or a view is checked: a bad one changes nothing.
#pragma once

#include "kvlink/DataContent.h"
#include "kvlink/DataRecordOwner.h"
#include "kvlink/RecordTypes.h"

#include <memory>
#include <vector>

namespace kvlink {

class CDataRecord {
public:
    explicit CDataRecord(IDataRecordOwner& owner);
    CDataRecord(const CDataRecord&) = delete;
    CDataRecord& operator=(const CDataRecord&) = delete;

    // Header (persisted).
    Text CreatorProgId{L"KvLinkController.KelvarinLinkController"};
    Text Notes{L""};
    DATE TimeStamp = 0;
    Text RecordTypeText{L""};
    Text EquipmentMfg;
    Text EquipmentId{L""};
    Text AuxiliaryInfo{L""};

    // ---- Control side
    long GetDataType() const { return m_dataType; }
    long GetTesterType() const { return m_testerType; }
    void SetTesterType(long type) { m_testerType = type; }
    long GetCurrentView() const { return m_currentView; }
    void SetCurrentView(long view) { m_currentView = view; }
    long GetInitialView() const { return m_initialView; }
    bool IsLiveMode() const { return m_liveMode; }
    bool GetSampleTimesValid() const { return m_sampleTimesValid; }
    long GetTriggerSampleIndex() const { return m_triggerSampleIndex; }
    HRESULT GetContent(CDataContent** content, long* dataType) const;
    // Installs a content of a data type (the tester feed and playback).
    void AdoptContent(std::unique_ptr<CDataContent> content, long dataType);
    bool HasNoParameters() const;
    bool HasData() const;
    void Reset();
    void EnterLiveMode();
    HRESULT ShowRecordedData();
    HRESULT ExportText(std::wstring& out, long layout, long separator) const;
    // The record stream: load when `load`, else save. A load that fails
    // leaves the record as it was.
    HRESULT Serialize(IStream* stream, bool load);
    HRESULT Save(IStream* stream) const;
    HRESULT Load(IStream* stream);
    short GetLanguageId() const { return m_languageId; }

    // ---- Host feed
    HRESULT Initialize(long dataType);
    HRESULT Complete();
    HRESULT AddSnapshotSample(long time, const Text& note, bool keepVisible, int top, int left,
                              int bottom, int right, unsigned long* sampleNumber);
    HRESULT AddOBDSystemMonitorSample(long time, unsigned long* sampleNumber);
    HRESULT AddFreezeFrameSample(long time, unsigned long* sampleNumber);
    HRESULT AddSampleValue(unsigned sampleNumber, unsigned char flags, double value,
                           Text valueText);
    HRESULT AddParameterInfo(long format, long paramType, unsigned id, double plotMin,
                             double plotMax, const Text& label, const Text& trueText,
                             const Text& falseText);
    HRESULT AddDTCInfo(const Text& code, const Text& description, bool freeze, bool primary,
                       const Text& group, const Text& mode, const Text& type, const Text& category);
    HRESULT GetMaxNoOfViewParameters(long view, unsigned long* count);
    HRESULT GetMaxNoOfCustomViewParameters(long view, unsigned long* count);
    HRESULT AddViewParameter(long view, unsigned index);
    HRESULT AddCustomViewParameter(long view, unsigned index);
    HRESULT SetInitialView(long view);
    void SetSampleTimesValid(bool valid) { m_sampleTimesValid = valid; }
    void SetTriggerSampleIndex(long index) { m_triggerSampleIndex = index; }

    // ---- Accessors of the views
    HRESULT GetParameterInfoList(OwnedList<CParameterInfo>** list) const;
    HRESULT GetDtcInfoList(OwnedList<CDtcInfo>** list) const;
    HRESULT GetCurrentSample(CSample** sample) const;
    HRESULT GetCurrentFrame(long* frame) const;
    bool IsSnapshot() const { return m_dataType == kDataSnapshot; }
    bool HasTriggerFrame() const;
    bool IsTimePlotAvailable() const;
    void SetTimePlot(bool on);
    bool IsNumericParameter(long index) const;
    HRESULT GetParameterEnabledState(long* enabled, long* disabled, long index) const;
    HRESULT GetParametersEnabledState(long* allEnabled, long* allDisabled) const;
    HRESULT ResetParameterMinMax(long index);
    HRESULT GetViewParameters(std::vector<long>** list, long* maximum, long slot) const;
    HRESULT GetSplitLineParameters(std::vector<SplitLineEntry>** list, long* maximum) const;
    HRESULT GetCustomDisplaySlots(OwnedList<CustomSlot>** slots, long* count) const;
    HRESULT SetViewParameter(long position, long index);
    // "Select Parameters...": the current view's parameters chosen in the
    // owner's dialog; E_FAIL for a view without a selection list.
    HRESULT EditViewParameters();
    bool SplitLineCursorsShown() const;
    bool SplitLineGridShown() const;
    HRESULT SetSplitLineHighlight(bool on, long position);
    struct ParameterTexts {
        std::wstring Label, Value, Minimum, Maximum, Units;
    };
    static ParameterTexts FormatParameterTexts(const CSample& sample,
                                               const OwnedList<CParameterInfo>& params, long i);
    struct PlotValue {
        double Value = 0, Minimum = 0, Maximum = 0;
    };
    static PlotValue GetParameterPlotValue(const CSample& sample,
                                           const OwnedList<CParameterInfo>& params, long i);
    HRESULT GetPlotPoints(std::vector<double>& x, std::vector<double>& y, long index) const;
    HRESULT GetGraphFrameRange(long* first, long* last, long* current) const;
    HRESULT GetGraphTimeRange(long* first, long* last, long* current) const;
    long FrameOffsetToTime(double offset) const;
    long TimeToFrameOffset(long time) const;
    HRESULT GetAutoScaleRange(long index, double* minimum, double* maximum) const;
    HRESULT GoToSample(long index);

    // ---- Live recording and snapshot playback
    // A frame of the tester's live data into the ring (the record keeps the
    // sample); the first one makes the live content from the parameters and
    // the header. E_OUTOFMEMORY when the ring cannot take it: the ring and
    // the current sample stay as they were.
    HRESULT AddLiveSample(std::unique_ptr<CSample> sample, const OwnedList<CParameterInfo>& params,
                          const CDataContent& header);
    HRESULT Trigger();
    HRESULT StopRecording();
    HRESULT TogglePause(bool* paused);
    HRESULT FreezeDisplay(bool freeze);
    // The trigger settings the trigger setup dialog edits (a live content
    // takes them when it is made).
    struct TriggerSetup {
        bool ByTime = false;
        long Seconds = 60, Frames = 300, Percent = 100;
        bool operator==(const TriggerSetup&) const = default;
    };
    TriggerSetup GetTriggerSetup() const;
    void SetTriggerSetup(const TriggerSetup& setup);
    // The record bar's Trigger Setup: the dialog, and 1055 when a value changed.
    HRESULT EditTriggerSetup();
    // Message 1055: the live recording starts over with the stored setup.
    HRESULT ApplyTriggerSetup();
    // A snapshot's time plot on or off; other contents keep theirs.
    HRESULT ToggleSnapshotTimePlot();
    HRESULT Play();
    HRESULT PlayStep();
    HRESULT FirstSample();
    HRESULT PreviousSample();
    HRESULT NextSample();
    HRESULT LastSample();
    // The frame note of a snapshot's current frame: the edited note taken
    // from the window, the note shown (or hidden) for the frame, and the
    // record bar's Frame Notes button.
    HRESULT StoreFrameNote();
    HRESULT ShowFrameNote(bool forced);
    HRESULT ToggleFrameNotes();
    // The record bar's buttons: available and enabled masks (kBar...); the
    // frame-notes button is pressed by its available bit.
    void GetRecordBarState(unsigned* available, unsigned* enabled, bool notesShown) const;
    struct RecordBarStatus {
        bool Shown = false; // false: the bar keeps what it shows
        std::wstring Text;
        long RangeMax = 0, Position = 0;
        bool Playing = false;
    };
    RecordBarStatus GetRecordBarStatus() const;

    // ---- Auto scale
    HRESULT EnableAutoScale(long index);
    HRESULT EnableAutoScaleAll();
    HRESULT DisableAutoScale(long index);
    HRESULT DisableAutoScaleAll();
    // "Manual Range...": the parameter's display range set in the owner's
    // range dialog; auto scale is offered only by the plot views (6 and 7).
    HRESULT EditManualRange(long index, bool autoScaleOffered);

private:
    struct PendingView {
        long View;
        long Index;
        bool Custom;
    };
    template <class C> C* As(long type) const {
        return m_dataType == type ? static_cast<C*>(m_content.get()) : nullptr;
    }
    OwnedList<CParameterInfo>* Params() const;
    CViewSelections* Views() const;
    HRESULT Refuse(_ERR_KVLINKCONTROLLER code, UINT stringId);
    HRESULT ApplyPendingViews(const OwnedList<CParameterInfo>& params, CViewSelections& views,
                              bool freezeFrame);
    void FeedSample(const CSample& sample);
    static void ApplyAutoScaleRule(CParameterInfo& p);
    void RefreshAndMenu();
    HRESULT MoveTo(long index);
    std::wstring FrameNoteTitle() const;
    void FinishRecording(CLiveDataContent& live, long end);
    HRESULT PausedCopy(CLiveDataContent& live, bool saveCounter);

    IDataRecordOwner& m_owner;
    long m_dataType = kDataNone;
    long m_testerType = TYPE_PAX1;
    long m_currentView = kViewTesterPicture;
    short m_languageId = 1033;
    bool m_sampleTimesValid = false;
    long m_triggerSampleIndex = 0;
    std::unique_ptr<CDataContent> m_content;
    bool m_liveMode = true;
    std::vector<PendingView> m_pending;
    long m_initialView = kViewTesterPicture;
    TriggerSetup m_trigger;
    bool m_displayFrozen = false;
};

} // namespace kvlink
