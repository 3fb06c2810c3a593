// The contract control as the live-data control's data set: every IDataSet
// call a host makes is logged with its arguments ("IDataSet::AddSampleValue
// 0 1 12.5 km/h"), so a test compares the whole trace with the one it
// expects; Complete keeps the trace as the record's own data, so a saved
// record shows what was filled. The view maxima are fixed (README.md).
#include "ContractControl.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"

#include <cstdio>
#include <string>

namespace kvcontractsim {
namespace {

constexpr HRESULT kLiveMode = static_cast<HRESULT>(0x80000000u | E_KVW_LIVE_MODE);
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80000000u | E_KVW_INVALID_OPERATION);

std::wstring text(BSTR value) {
    return value ? std::wstring(value, SysStringLen(value)) : std::wstring();
}

// A real as the trace shows it: the shortest form that reads back the same float.
std::wstring real(float value) {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%g", static_cast<double>(value));
    return buffer;
}

std::wstring number(long long value) {
    return std::to_wstring(value);
}

// How many parameters each view takes (views 1 to 8) and each custom view.
ULONG viewMaximum(long view) {
    static const ULONG maxima[] = {0, 12, 4, 2, 2, 4, 3, 8, 6};
    return view >= 0 && view <= 8 ? maxima[view] : 0;
}

ULONG customViewMaximum(long view) {
    return view == 2 || view == 3 || view == 5 || view == 6 ? 2 : 0;
}

} // namespace

HRESULT ContractControl::recordDataSetCall(const wchar_t* member, const std::wstring& detail) {
    const std::wstring name = std::wstring(L"IDataSet::") + member;
    HRESULT hr = detail.empty() ? m_calls.enter(name.c_str()) : m_calls.enter(name.c_str(), detail);
    if (FAILED(hr))
        return hr;
    try {
        m_dataSetTrace += detail.empty() ? name : name + L" " + detail;
        m_dataSetTrace += L"\n";
    }
    CATCH_RETURN()
    return S_OK;
}

STDMETHODIMP ContractControl::Initialize() {
    RETURN_IF_FAILED(m_calls.enter(L"IDataSet::Initialize"));
    if (m_liveMode)
        return kvcom::setErrorDescription(kLiveMode, L"The control is in live mode.");
    if (m_recordDataType < 0)
        return kvcom::setErrorDescription(kInvalidOperation, L"No record data type is set.");
    m_dataSetTrace = L"IDataSet::Initialize\n";
    m_samples = 0;
    m_dataSetOpen = true;
    return S_OK;
}

STDMETHODIMP ContractControl::Complete() {
    RETURN_IF_FAILED(recordDataSetCall(L"Complete", L""));
    if (!m_dataSetOpen)
        return kvcom::setErrorDescription(kInvalidOperation, L"No data record is started.");
    m_dataSetOpen = false;
    kvcom::Bstr data{std::wstring_view(m_dataSetTrace)};
    if (!data.get())
        return E_OUTOFMEMORY;
    m_data = std::move(data);
    m_dirty = true;
    return S_OK;
}

STDMETHODIMP ContractControl::AddSnapshotSample(LONG time, BSTR noteText, VARIANT_BOOL showNote,
                                                int top, int left, int bottom, int right,
                                                ULONG* sample) {
    RETURN_HR_IF_NULL(E_POINTER, sample);
    RETURN_IF_FAILED(recordDataSetCall(
        L"AddSnapshotSample", number(time) + L" \"" + text(noteText) + L"\" " +
                                  number(showNote ? 1 : 0) + L" " + number(top) + L" " +
                                  number(left) + L" " + number(bottom) + L" " + number(right)));
    *sample = m_samples++;
    return S_OK;
}

STDMETHODIMP ContractControl::AddOBDSystemMonitorSample(LONG time, ULONG* sample) {
    RETURN_HR_IF_NULL(E_POINTER, sample);
    RETURN_IF_FAILED(recordDataSetCall(L"AddOBDSystemMonitorSample", number(time)));
    *sample = m_samples++;
    return S_OK;
}

STDMETHODIMP ContractControl::AddFreezeFrameSample(LONG time, ULONG* sample) {
    RETURN_HR_IF_NULL(E_POINTER, sample);
    RETURN_IF_FAILED(recordDataSetCall(L"AddFreezeFrameSample", number(time)));
    *sample = m_samples++;
    return S_OK;
}

STDMETHODIMP ContractControl::AddSampleValue(UINT sample, BYTE flags, float value, BSTR units) {
    RETURN_IF_FAILED(recordDataSetCall(L"AddSampleValue", number(sample) + L" " + number(flags) +
                                                              L" " + real(value) + L" \"" +
                                                              text(units) + L"\""));
    if (sample >= m_samples)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such sample.");
    return S_OK;
}

STDMETHODIMP ContractControl::AddParameterInfo(_FORMATTYPE format, _PARAMTYPE type, UINT id,
                                               float plotMin, float plotMax, BSTR label,
                                               BSTR trueText, BSTR falseText) {
    return recordDataSetCall(L"AddParameterInfo",
                             number(format) + L" " + number(type) + L" " + number(id) + L" " +
                                 real(plotMin) + L" " + real(plotMax) + L" \"" + text(label) +
                                 L"\" \"" + text(trueText) + L"\" \"" + text(falseText) + L"\"");
}

STDMETHODIMP ContractControl::AddDTCInfo(BSTR code, BSTR description, VARIANT_BOOL freeze,
                                         VARIANT_BOOL primary, BSTR group, BSTR mode, BSTR type,
                                         BSTR category) {
    return recordDataSetCall(L"AddDTCInfo", L"\"" + text(code) + L"\" \"" + text(description) +
                                                L"\" " + number(freeze ? 1 : 0) + L" " +
                                                number(primary ? 1 : 0) + L" \"" + text(group) +
                                                L"\" \"" + text(mode) + L"\" \"" + text(type) +
                                                L"\" \"" + text(category) + L"\"");
}

STDMETHODIMP ContractControl::GetMaxNoOfViewParameters(_VIEWTYPES_ view, ULONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    RETURN_IF_FAILED(recordDataSetCall(L"GetMaxNoOfViewParameters", number(view)));
    *count = viewMaximum(view);
    return S_OK;
}

STDMETHODIMP ContractControl::GetMaxNoOfCustomViewParameters(_VIEWTYPES_ view, ULONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    RETURN_IF_FAILED(recordDataSetCall(L"GetMaxNoOfCustomViewParameters", number(view)));
    *count = customViewMaximum(view);
    return S_OK;
}

STDMETHODIMP ContractControl::AddViewParameter(_VIEWTYPES_ view, UINT index) {
    return recordDataSetCall(L"AddViewParameter", number(view) + L" " + number(index));
}

STDMETHODIMP ContractControl::AddCustomViewParameter(_VIEWTYPES_ view, UINT index) {
    return recordDataSetCall(L"AddCustomViewParameter", number(view) + L" " + number(index));
}

STDMETHODIMP ContractControl::SetCurrentView(_VIEWTYPES_ view) {
    return recordDataSetCall(L"SetCurrentView", number(view));
}

STDMETHODIMP ContractControl::put_SampleTimesValid(VARIANT_BOOL valid) {
    return recordDataSetCall(L"put_SampleTimesValid", number(valid ? 1 : 0));
}

STDMETHODIMP ContractControl::put_TriggerSampleIndex(int index) {
    return recordDataSetCall(L"put_TriggerSampleIndex", number(index));
}

STDMETHODIMP ContractControl::SetEquipmentMfg(BSTR mfg) {
    RETURN_IF_FAILED(recordDataSetCall(L"SetEquipmentMfg", L"\"" + text(mfg) + L"\""));
    return setText(m_equipmentMfg, mfg);
}

STDMETHODIMP ContractControl::SetEquipmentID(BSTR id) {
    RETURN_IF_FAILED(recordDataSetCall(L"SetEquipmentID", L"\"" + text(id) + L"\""));
    return setText(m_equipmentId, id);
}

STDMETHODIMP ContractControl::SetTimeStamp(DATE timeStamp) {
    RETURN_IF_FAILED(recordDataSetCall(L"SetTimeStamp", real(static_cast<float>(timeStamp))));
    m_timeStamp = timeStamp;
    return S_OK;
}

} // namespace kvcontractsim
