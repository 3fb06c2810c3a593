// The control's switches and sort keys for the data lists, and the column
// layouts and subview state a data set keeps.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "obdcore/FormatItemLists.h"

namespace obdcontrol {

class CViewSettings : public CSerializable {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    // Assigns a fresh object, so the member initialisers below are the single source of the
    // defaults; a field added with an initialiser is reset without a change here.
    void Reset() { *this = CViewSettings(); }
    bool ToggleShowUnsupported();
    bool SetShowUnsupported(bool value);
    bool ToggleShowDetail(bool multipleEcus);
    void GetEcuColumnWidths(std::int32_t& idWidth, std::int32_t& typeWidth, std::int32_t& idSet,
                            std::int32_t& typeSet) const;
    void SetEcuColumnWidths(std::int32_t idWidth, std::int32_t typeWidth, std::int32_t idSet,
                            std::int32_t typeSet);
    std::int32_t GetPrimarySortOrder() const;
    std::int32_t GetSecondarySortOrder() const;

    std::int32_t showDetail = 0;
    std::int32_t showUnsupported = 0;
    std::int32_t showEcuIdColumn = 0;
    std::int32_t showEcuTypeColumn = 0;
    // The two "set" flags start at 0 while the widths start at 65 and 100, so a non-zero width
    // does not show that one was set.
    std::int32_t ecuIdWidthSet = 0;
    std::int32_t ecuTypeWidthSet = 0;
    std::int32_t ecuIdWidth = 65;
    std::int32_t ecuTypeWidth = 100;
    std::int32_t primarySortKey = 0;
    std::int32_t secondarySortKey = 0;
    // Indexed by key minus one: key 3 uses sortOrder[2]. Key 0, the initial value of both sort
    // keys, has no slot and must not be used as an index.
    std::array<std::int32_t, 3> sortOrder{1, 1, 1}; // keys 1..3
    std::int32_t extraValue1 = 0;
    std::int32_t extraValue2 = 1;
};

// A column layout: `values` in member order; the stream writes them in
// `order` (indexes into values).
template <std::size_t N> class CColumnLayout : public CSerializable {
public:
    std::array<std::int32_t, N> values{};
    void Reset() { values = Defaults(); }

protected:
    // Pure virtual, so the base constructor cannot fill `values`; they stay zero until a derived
    // constructor calls Reset(). An initialiser list shorter than N still compiles and leaves the
    // remaining slots 0.
    virtual std::array<std::int32_t, N> Defaults() const = 0;
};

class CCurrentDataColumnLayout : public CColumnLayout<12> {
public:
    // During construction the virtual call reaches this class's Defaults(), even when a further
    // derived class overrides it; such a class has to call Reset() again itself.
    CCurrentDataColumnLayout() { Reset(); }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    // An alias of slot 0, not a separate field. Its default is 0, so Reset() clears the mark
    // together with the widths, and code that loops over `values` as widths has to start at slot
    // 1.
    std::int32_t& Modified() { return values[0]; }

protected:
    std::array<std::int32_t, 12> Defaults() const override {
        return {0, 150, 100, 75, 90, 40, 150, 0, 0, 0, 0, 0};
    }
};

class CVehicleInfoColumnLayout : public CColumnLayout<7> {
public:
    CVehicleInfoColumnLayout() { Reset(); }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t& Modified() { return values[0]; }

protected:
    std::array<std::int32_t, 7> Defaults() const override { return {0, 100, 100, 150, 0, 0, 0}; }
};

class CDtcColumnLayout : public CColumnLayout<15> {
public:
    CDtcColumnLayout() { Reset(); }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

protected:
    std::array<std::int32_t, 15> Defaults() const override {
        // Unlike in the other layouts, the last slot defaults to 1, so zero-filling the tail would
        // change the initial state.
        return {0, 75, 150, 100, 90, 100, 90, 150, 0, 0, 0, 0, 0, 0, 1};
    }
};

class CEvaluationColumnLayout : public CColumnLayout<14> {
public:
    CEvaluationColumnLayout() { Reset(); }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

protected:
    std::array<std::int32_t, 14> Defaults() const override {
        return {0, 150, 40, 90, 140, 140, 140, 150, 0, 0, 0, 0, 0, 0};
    }
};

class CResultsColumnLayout : public CColumnLayout<20> {
public:
    CResultsColumnLayout() { Reset(); }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

protected:
    std::array<std::int32_t, 20> Defaults() const override {
        return {0, 150, 40, 150, 40, 80, 80, 80, 100, 100, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
};

class CTrackingColumnLayout : public CColumnLayout<14> {
public:
    CTrackingColumnLayout() { Reset(); }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

protected:
    std::array<std::int32_t, 14> Defaults() const override {
        return {0, 150, 140, 140, 140, 100, 100, 150, 0, 0, 0, 0, 0, 0};
    }
};

class CSubviewState : public CSerializable {
public:
    CSubviewState() = default;
    // Default-constructs the members first and then assigns, so the copying logic lives in the
    // assignment operator alone.
    CSubviewState(const CSubviewState& other) { *this = other; }
    // Cannot be defaulted, because the map below holds unique_ptr values; the definition has to
    // duplicate the lists itself. Declaring it also leaves the class without move operations, so a
    // std::move of a state makes a copy.
    CSubviewState& operator=(const CSubviewState& other);
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    void Reset();
    void ResetForNewData();
    // The const covers the map, not the lists it points to: a caller can edit them through the
    // result. The map keeps ownership, so the pointer must not be deleted or used after its entry
    // is gone.
    CFormatItemLists* FindFreezeFrameFormats(std::uint32_t ecuId) const;

    std::array<std::int32_t, 8> subviewFlags{};
    CFormatItemLists currentDataFormats;
    CFormatItemLists driveInfoFormats;
    std::map<std::uint32_t, std::unique_ptr<CFormatItemLists>> freezeFrameFormats;
    CDtcColumnLayout dtcLayout;
    CEvaluationColumnLayout evaluationLayout;
    CResultsColumnLayout resultsLayoutA, resultsLayoutB;
    CTrackingColumnLayout trackingLayout;
};

// Copied by the implicit member-wise operations, which work only because CSubviewState supplies
// its own copy.
class CViewState : public CSerializable {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    void Reset();
    void ResetForNewData();

    CCurrentDataColumnLayout currentDataLayout;
    CSubviewState subviewState;
};

} // namespace obdcontrol
