// The content of a data record, one class per data type, each over the
// record-header block that the tester links fill; and the view selections
// that the live, snapshot and freeze-frame contents carry.
#pragma once

#include "kvlink/Elements.h"

#include <vector>

namespace kvlink {

struct SplitLineEntry {
    long ParamIndex = 0;
    long Cursor = 0;
    double Cursor1X = kCursorUnset, Cursor1Y = kCursorUnset;
    double Cursor2X = kCursorUnset, Cursor2Y = kCursorUnset;
    long Highlight = 0;
    long Grid = 1;
};

struct CustomSlot {
    long Code = kSlotNone;
    std::vector<long> Params;
};

class CViewSelections {
public:
    std::vector<long> CustomList, BarGraph, Gauge, AnalogMeter, DigitalMeter, MultiLine;
    std::vector<SplitLineEntry> SplitLine;
    OwnedList<CustomSlot> CustomData;

    // The index list of views 1-5 and 7; null for any other view.
    std::vector<long>* ListOf(long view);
    HRESULT InitDefaults(const OwnedList<CParameterInfo>& params);
    HRESULT CopyFrom(const CViewSelections& other);
    // A new split-line entry for a parameter: no cursors, grid on.
    static SplitLineEntry NewSplitLine(long index);
};

class CDataContent {
public:
    virtual ~CDataContent() = default;
    // Appends the content's text export; the base exports nothing.
    virtual HRESULT ExportText(std::wstring& out, long layout, long separator, long testerType);

    void CopyHeader(const CDataContent& other);

    long DatasetId = 0;
    short ProtocolId = 0;
    long LanguageId = 5;
    long LiveSnapshotFlag = 0;
    long SampleInterval = 0;
    long TriggerIndex = 0;
    long SystemType = 0;
    Text SystemName, EcuId;
    DATE DatasetTimestamp = 0;
    double OsDate = 0;
    Text OsDescription, OsVersionDescription;
    double IoDate = 0;
    long DeviceMemory = 0;
    short HardwareId = 0;
    double ImageTimestamp = 0;
    Text ImageVersionDescription, ImageProductDescription;
    long ImageLanguageCode = -1;
    long ImageTypeCode = -1;
    long ImageLoadAddress = 0, ImageSizeBytes = 0;
    long CardSize = 0;
    long ImageOemConfiguration = 0;
    short ImageProductCode = 0, ImageProductVersion = 0, ImageReleaseNumber = 0;
    Text Destination;
    long SerialNumber = 0;
    Text DealerNumber;
    Text EngineType, VIN, TesterMode, VehicleMake, ModelName, ModelYear, Odometer, VehicleOptions,
        TransType;
    Text DtcCollectionMode;
};

class CLiveDataContent : public CDataContent {
public:
    CLiveDataContent(bool timeBase, long amount, long percent);
    void SetFrameTrigger(long frames, long percent);
    void SetTimeTrigger(long seconds, long percent);
    // The post-trigger share of an amount: (int)(amount × percent × 0.01 + 0.5).
    static long PostTrigger(long amount, long percent);
    HRESULT ExportText(std::wstring& out, long layout, long separator, long testerType) override;

    OwnedList<CParameterInfo> Params;
    CViewSelections Views;
    bool FirstSample = true;
    OwnedList<CSample> Ring;
    CSample* Current = nullptr;
    bool TimeBase = false;
    long TriggerPercent = 0;
    long TriggerSeconds = 0, PostTriggerSeconds = 0;
    long TriggerFrames = 0, PostTriggerFrames = 0;
    long LiveState = 0;
    long Oldest = 0, Newest = 0;
    bool RecordingStarted = false, RecordingComplete = false;
    OwnedList<CSample> RecordArray;
    long RecordedFrames = 0;
    long RingCapacity = kRingCapacity;
    long StartTime = 0, StartPosition = 0, EndPosition = 0;
    long TriggerPosition = 0, TriggerTime = 0;
    bool HasTimeOrigin = false;
    long TimeOrigin = 0;
    OwnedList<CSample> Paused;
    long PausedOldest = 0, PausedNewest = 0;
    OwnedList<CDtcInfo> Dtcs;
    long FrameCounter = 0, SavedFrameCounter = 0;

private:
    void ClearRecording();
};

class CSnapshotContent : public CDataContent {
public:
    CSnapshotContent() = default;
    // A snapshot of a finished live recording.
    HRESULT MakeFromLive(const CLiveDataContent& live);
    HRESULT ExportText(std::wstring& out, long layout, long separator, long testerType) override;

    bool Upload = true;
    bool TimePlot = false;
    bool SampleTimesValid = false;
    long PlayState = 0;
    long CurrentIndex = 0;
    long TimeOrigin = 0;
    OwnedList<CParameterInfo> Params;
    CViewSelections Views;
    OwnedList<CSample> Samples;
    OwnedList<CDtcInfo> Dtcs;
};

class CFreezeFrameContent : public CDataContent {
public:
    HRESULT ExportText(std::wstring& out, long layout, long separator, long testerType) override;
    OwnedList<CParameterInfo> Params;
    CSample Sample;
    CViewSelections Views;
    OwnedList<CDtcInfo> Dtcs;
};

class CObdMonitorContent : public CDataContent {
public:
    HRESULT ExportText(std::wstring& out, long layout, long separator, long testerType) override;
    OwnedList<CParameterInfo> Params;
    CSample Sample;
    long State = 0; // 1 running, 2 frozen
};

class CDtcContent : public CDataContent {
public:
    HRESULT ExportText(std::wstring& out, long layout, long separator, long testerType) override;
    OwnedList<CDtcInfo> Dtcs;
    long State = 0; // 1 running, 2 frozen
};

// Appends one export line of fields: quoted and comma-separated for
// separator 0, else tab-separated; CR LF at the end.
void AppendExportLine(std::wstring& out, const std::vector<std::wstring>& fields, long separator);

} // namespace kvlink
