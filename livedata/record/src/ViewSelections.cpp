/*
 * Keeps which parameters each view shows, as indexes into the parameter list. InitDefaults fills
 * the views from the front of that list up to a limit per view, and CopyFrom duplicates another
 * selection. Both report lack of memory as an HRESULT and may then leave the selections partly
 * filled, so callers must check the result.
 */
#include "kvlink/DataContent.h"

namespace kvlink {

// The pointer leads into this object, so changes through it take effect directly and it must not
// outlive the object. Null means the view has no plain index list here.
std::vector<long>* CViewSelections::ListOf(long view) {
    switch (view) {
    case kViewCustomList:
        return &CustomList;
    case kViewBarGraph:
        return &BarGraph;
    case kViewGauge:
        return &Gauge;
    case kViewAnalogMeter:
        return &AnalogMeter;
    case kViewDigitalMeter:
        return &DigitalMeter;
    case kViewMultiLine:
        return &MultiLine;
    default:
        return nullptr;
    }
}

SplitLineEntry CViewSelections::NewSplitLine(long index) {
    SplitLineEntry entry;
    entry.ParamIndex = index;
    return entry;
}

// Only adds to lists below their limit and clears nothing, so it is meant for empty selections.
// With ten parameters where only index 0 is a string, the custom list gets 0 to 7, the bar graph 1
// to 4, the gauge 1 and the analog meter 1 and 2.
HRESULT CViewSelections::InitDefaults(const OwnedList<CParameterInfo>& params) {
    struct Limit {
        std::vector<long>* list;
        size_t most;
    };
    const Limit numeric[] = {{&BarGraph, 4}, {&Gauge, 1}, {&AnalogMeter, 2}, {&DigitalMeter, 4}};
    for (size_t i = 0; i < params.size(); ++i) {
        const long index = static_cast<long>(i);
        HRESULT hr = S_OK;
        if (CustomList.size() < 8)
            hr = AppendValue(CustomList, index);
        if (FAILED(hr))
            return hr;
        // Strings go into the custom list only; the views below take the other types.
        if (params[i].IsString())
            continue;
        for (const Limit& l : numeric)
            if (l.list->size() < l.most && FAILED(hr = AppendValue(*l.list, index)))
                return hr;
        if (SplitLine.size() < 2 && FAILED(hr = AppendValue(SplitLine, NewSplitLine(index))))
            return hr;
        if (MultiLine.size() < 3 && FAILED(hr = AppendValue(MultiLine, index)))
            return hr;
        if (CustomData.size() < 4) {
            auto slot = std::unique_ptr<CustomSlot>(new (std::nothrow) CustomSlot());
            if (!slot)
                return E_OUTOFMEMORY;
            // Codes start at 1: the size is read before the slot is appended, so the four slots
            // get 1 to 4, with one parameter each.
            slot->Code = static_cast<long>(CustomData.size()) + 1;
            if (FAILED(hr = AppendValue(slot->Params, index)) ||
                FAILED(hr = CustomData.Append(std::move(slot))))
                return hr;
        }
    }
    return S_OK;
}

HRESULT CViewSelections::CopyFrom(const CViewSelections& other) {
    try {
        CustomList = other.CustomList;
        BarGraph = other.BarGraph;
        Gauge = other.Gauge;
        AnalogMeter = other.AnalogMeter;
        DigitalMeter = other.DigitalMeter;
        MultiLine = other.MultiLine;
        SplitLine = other.SplitLine;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Slots are held through unique_ptr and cannot be shared, so each one is rebuilt with its own
    // parameter list.
    CustomData.clear();
    for (const auto& slot : other.CustomData) {
        auto copy = std::unique_ptr<CustomSlot>(new (std::nothrow) CustomSlot());
        if (!copy)
            return E_OUTOFMEMORY;
        copy->Code = slot->Code;
        try {
            copy->Params = slot->Params;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        HRESULT hr = CustomData.Append(std::move(copy));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace kvlink
