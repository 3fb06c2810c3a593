// IDataSet and IDataSet2: a host feeds a recorded data set into the data
// record; each call goes to the record's back end of the same name.
#include "LinkController.h"

namespace kvlink {

namespace {

// A null BSTR becomes an empty optional, while a zero-length one becomes an empty string. The
// record can therefore tell "not given" from "given but blank", which plain COM string handling
// treats as the same.
Text FromBstr(BSTR text) {
    if (!text)
        return std::nullopt;
    // The length comes from the BSTR itself, so a text with embedded null characters arrives whole
    // instead of ending at the first one.
    return std::wstring(text, ::SysStringLen(text));
}

} // namespace

// Starts a fed data set, so it is refused in live mode and until the host has set the record's
// data type. Live mode is tested first: a live control reports that error even when the type is
// missing too.
STDMETHODIMP CKelvarinLinkController::Initialize() {
    if (m_liveMode)
        return Refuse(E_KVW_LIVE_MODE, IDS_ERR_LIVE_MODE);
    if (!m_recordDataTypeSet)
        return Refuse(E_KVW_INVALID_OPERATION, IDS_ERR_INVALID_OPERATION);
    long dataType = 0;
    // Translates the host's numbering into the record's constants. Type 2, for example, becomes
    // kDataFreezeFrame, while 3 or 6 has no case and ends in E_FAIL before the record is touched.
    switch (m_recordDataType) {
    case 0:
        dataType = kDataSnapshot;
        break;
    case 1:
        dataType = kDataLive;
        break;
    case 2:
        dataType = kDataFreezeFrame;
        break;
    case 4:
        dataType = kDataDtc;
        break;
    case 5:
        dataType = kDataObdMonitor;
        break;
    default:
        return E_FAIL;
    }
    return FeedResult(m_record.Initialize(dataType));
}

// The record's result is flattened here instead of going through FeedResult: every failure code
// reaches the host as E_FAIL and every success code as S_OK.
STDMETHODIMP CKelvarinLinkController::Complete() {
    return FAILED(m_record.Complete()) ? E_FAIL : S_OK;
}

// The test against zero accepts VARIANT_TRUE, which is -1, as well as a plain 1 from a host that
// passes an ordinary boolean. A null noteText goes on as no note.
STDMETHODIMP CKelvarinLinkController::AddSnapshotSample(LONG time, BSTR noteText,
                                                        VARIANT_BOOL showNote, int top, int left,
                                                        int bottom, int right, ULONG* sample) {
    return FeedResult(m_record.AddSnapshotSample(time, FromBstr(noteText), showNote != 0, top, left,
                                                 bottom, right, sample));
}

STDMETHODIMP CKelvarinLinkController::AddOBDSystemMonitorSample(LONG time, ULONG* sample) {
    return FeedResult(m_record.AddOBDSystemMonitorSample(time, sample));
}

STDMETHODIMP CKelvarinLinkController::AddFreezeFrameSample(LONG time, ULONG* sample) {
    return FeedResult(m_record.AddFreezeFrameSample(time, sample));
}

// The value stays a float up to the record's call. AddSampleValueDouble calls the same record name
// with a double, so a change to how samples are stored must suit both callers.
STDMETHODIMP CKelvarinLinkController::AddSampleValue(UINT sample, BYTE flags, float value,
                                                     BSTR text) {
    return FeedResult(m_record.AddSampleValue(sample, flags, value, FromBstr(text)));
}

// COM interfaces have no overloading, hence the separate name. The double is handed on without
// being narrowed to float here.
STDMETHODIMP CKelvarinLinkController::AddSampleValueDouble(UINT sample, BYTE flags, double value,
                                                           BSTR text) {
    return FeedResult(m_record.AddSampleValue(sample, flags, value, FromBstr(text)));
}

// Each of the three texts may be null independently and then goes on as an empty optional. The
// plot limits are passed in the order minimum, maximum, and are not compared here.
STDMETHODIMP CKelvarinLinkController::AddParameterInfo(_FORMATTYPE format, _PARAMTYPE type, UINT id,
                                                       float plotMin, float plotMax, BSTR label,
                                                       BSTR trueText, BSTR falseText) {
    return FeedResult(m_record.AddParameterInfo(format, type, id, plotMin, plotMax, FromBstr(label),
                                                FromBstr(trueText), FromBstr(falseText)));
}

STDMETHODIMP CKelvarinLinkController::AddParameterInfoDouble(_FORMATTYPE format, _PARAMTYPE type,
                                                             UINT id, double plotMin,
                                                             double plotMax, BSTR label,
                                                             BSTR trueText, BSTR falseText) {
    return FeedResult(m_record.AddParameterInfo(format, type, id, plotMin, plotMax, FromBstr(label),
                                                FromBstr(trueText), FromBstr(falseText)));
}

// All six texts go through FromBstr, so a host may leave out any of them with null. They share one
// type, so a swapped pair would still compile: keep the order equal to the record's.
STDMETHODIMP CKelvarinLinkController::AddDTCInfo(BSTR code, BSTR description, VARIANT_BOOL freeze,
                                                 VARIANT_BOOL primary, BSTR group, BSTR mode,
                                                 BSTR type, BSTR category) {
    return FeedResult(m_record.AddDTCInfo(FromBstr(code), FromBstr(description), freeze != 0,
                                          primary != 0, FromBstr(group), FromBstr(mode),
                                          FromBstr(type), FromBstr(category)));
}

STDMETHODIMP CKelvarinLinkController::GetMaxNoOfViewParameters(_VIEWTYPES_ view, ULONG* count) {
    return FeedResult(m_record.GetMaxNoOfViewParameters(view, count));
}

STDMETHODIMP CKelvarinLinkController::GetMaxNoOfCustomViewParameters(_VIEWTYPES_ view,
                                                                     ULONG* count) {
    return FeedResult(m_record.GetMaxNoOfCustomViewParameters(view, count));
}

STDMETHODIMP CKelvarinLinkController::AddViewParameter(_VIEWTYPES_ view, UINT index) {
    return FeedResult(m_record.AddViewParameter(view, index));
}

STDMETHODIMP CKelvarinLinkController::AddCustomViewParameter(_VIEWTYPES_ view, UINT index) {
    return FeedResult(m_record.AddCustomViewParameter(view, index));
}

// Goes to the record's SetInitialView, not to the SetCurrentView that SwitchView uses. This method
// itself neither builds a view window nor changes a toolbar button.
STDMETHODIMP CKelvarinLinkController::SetCurrentView(_VIEWTYPES_ view) {
    return FeedResult(m_record.SetInitialView(view));
}

STDMETHODIMP CKelvarinLinkController::put_SampleTimesValid(VARIANT_BOOL valid) {
    m_record.SetSampleTimesValid(valid != 0);
    return S_OK;
}

// The index is handed on as given. S_OK says only that it was passed to the record, since the
// setter's outcome is not looked at.
STDMETHODIMP CKelvarinLinkController::put_TriggerSampleIndex(int index) {
    m_record.SetTriggerSampleIndex(index);
    return S_OK;
}

// Written straight into the record's field. A null replaces an earlier manufacturer with an empty
// optional, so it works as a way to clear it.
STDMETHODIMP CKelvarinLinkController::SetEquipmentMfg(BSTR mfg) {
    m_record.EquipmentMfg = FromBstr(mfg);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::SetEquipmentID(BSTR id) {
    m_record.EquipmentId = FromBstr(id);
    return S_OK;
}

// DATE counts days from 30 December 1899 with the time of day as the fraction, so 1.5 is noon on
// 31 December 1899. It is stored without conversion.
STDMETHODIMP CKelvarinLinkController::SetTimeStamp(DATE timeStamp) {
    m_record.TimeStamp = timeStamp;
    return S_OK;
}

} // namespace kvlink
