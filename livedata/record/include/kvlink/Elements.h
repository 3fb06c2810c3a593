// The items a data record is made of: a parameter's description with its
// minimum/maximum tracking, a sample with its values and optional frame
// note, and a trouble code with its statuses.
#pragma once

#include "kvlink/OwnedList.h"
#include "kvlink/RecordBasics.h"

#include <vector>

namespace kvlink {

class CParameterInfo {
public:
    virtual ~CParameterInfo() = default;

    long FormatType = 0; // _FORMATTYPE; for OBD monitors 0 marks a non-continuous one
    long ParamType = 0;  // _PARAMTYPE
    long ParamId = 0;
    bool HasValue = false;
    double LastValue = 0;
    double PlotMin = 0, PlotMax = 0;
    double CurrentMin = 0, CurrentMax = 0;
    double Reserved1 = 0, Reserved2 = 0;
    Text Label, TrueText, FalseText;
    double DisplayMin = 0, DisplayMax = 0;
    double OverallMin = 0, OverallMax = 0;
    bool AutoScale = false;
    bool AutoRangeApplied = false;
    double AutoMin = 0, AutoMax = 0;

    bool IsString() const { return ParamType == kParamString; }
    bool IsNumeric() const { return ParamType == kParamNumeric; }

    void CopyFrom(const CParameterInfo& other) { *this = other; }
    void UpdateMinMax(double v);
    void ResetMinMax();
    // Overall spread at least a tenth of the plot range, for numeric parameters.
    bool IsAutoRangeUsable() const;
    // Back to the state of a freshly made content: no tracking, no auto
    // scale, the display range the plot range.
    void ResetTracking();
};

class CSampleValue {
public:
    virtual ~CSampleValue() = default;
    unsigned char Flags = 0;
    double Value = 0;
    Text ValueText;
    void CopyFrom(const CSampleValue& other) { *this = other; }
};

class CSampleNote {
public:
    Text NoteText;
    RECT Rect{0, 0, 0, 0};
    long KeepVisible = 0;
    void CopyFrom(const CSampleNote& other) { *this = other; }
};

// A sample's values, one per parameter, kept in one block: a recording holds
// 24000 samples of every parameter.
class ValueList {
public:
    HRESULT Append(CSampleValue value) noexcept {
        try {
            m_values.push_back(std::move(value));
        } catch (const std::exception&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    bool Reserve(size_t n) noexcept {
        try {
            m_values.reserve(n);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    HRESULT CopyFrom(const ValueList& other) noexcept {
        try {
            m_values = other.m_values;
        } catch (const std::exception&) {
            m_values.clear();
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    CSampleValue& operator[](size_t i) { return m_values[i]; }
    const CSampleValue& operator[](size_t i) const { return m_values[i]; }
    const CSampleValue* at(size_t i) const { return i < m_values.size() ? &m_values[i] : nullptr; }
    void clear() { m_values.clear(); }

private:
    std::vector<CSampleValue> m_values;
};

class CSample {
public:
    virtual ~CSample() = default;
    long Time = 0;
    std::unique_ptr<CSampleNote> Note;
    ValueList Values;

    HRESULT CopyFrom(const CSample& other);
    // True when the note changed (an empty text removes it).
    bool SetNote(const CSampleNote& note);
};

class CDtcStatus {
public:
    virtual ~CDtcStatus() = default;
    Text StatusText, TypeText;
    void CopyFrom(const CDtcStatus& other) { *this = other; }
};

class CDtcInfo {
public:
    virtual ~CDtcInfo() = default;
    Text Code, Description;
    long FreezeFrame = 0;
    long Primary = 0;
    Text Group, Mode, Category;
    unsigned char StatusByte = 0;
    long FailureType = 0;
    OwnedList<CDtcStatus> Statuses;
    Text Symptom;

    HRESULT CopyFrom(const CDtcInfo& other);
};

// Copies every element of a list into another (which is emptied first).
template <class T> HRESULT CopyList(OwnedList<T>& to, const OwnedList<T>& from) {
    to.clear();
    for (const auto& item : from) {
        auto copy = std::unique_ptr<T>(new (std::nothrow) T());
        if (!copy)
            return E_OUTOFMEMORY;
        HRESULT hr = S_OK;
        if constexpr (std::is_same_v<decltype(copy->CopyFrom(*item)), HRESULT>)
            hr = copy->CopyFrom(*item);
        else
            copy->CopyFrom(*item);
        if (FAILED(hr))
            return hr;
        hr = to.Append(std::move(copy));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace kvlink
