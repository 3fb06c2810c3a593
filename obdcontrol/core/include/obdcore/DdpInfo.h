// The control's description of one DDP: names, limits, units and display
// precision, and the conversion of raw values into engineering values and
// texts. One class per data type; the kind tag of the record stream is the
// data type.
#pragma once

#include <cstdint>
#include <memory>

#include "obdcore/Serializable.h"

namespace obdcontrol {

enum DdpDataType : std::int32_t { kDdpFloat = 1, kDdpInteger = 2, kDdpBoolean = 3 };

class CDdpInfo : public CSerializable {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    virtual double RawToValue(std::uint32_t raw) const;
    virtual void GetUnitText(CWString& text) const;
    virtual void GetLegendText(CWString& text) const;
    virtual void GetDisplayRange(double& low, double& high) const;
    virtual bool CanChart() const;
    virtual void SetUnit(std::int32_t unit);
    virtual void FormatValue(double value, CWString& text) const;
    // `text` may be null: then only the number is produced.
    virtual void ConvertValue(double value, double& shown, CWString* text) const;
    virtual void RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const;
    virtual void ResetDisplayRange();
    virtual void CopyFrom(const CDdpInfo& other);

    void GetLongName(CWString& text) const;
    void GetShortName(CWString& text) const;
    bool SupportsDataFormat(unsigned int kind) const;
    // A new object of the source's data type; null for any other type.
    static std::unique_ptr<CDdpInfo> Clone(const CDdpInfo& source);
    // An empty object for a stream's kind tag; null for an unknown tag.
    static std::unique_ptr<CDdpInfo> Create(std::int32_t dataType);

    std::int32_t ddpNumber = 0;
    CWString shortName;
    CWString longName;
    CWString acronym;
    std::int32_t dataType = 0;
    std::uint8_t pid = 0;
    CWString valueErrorText;
    double minimum = 0;
    double maximum = 0;
    double defaultDisplayLow = 0;
    double defaultDisplayHigh = 0;
    double displayLow = 0;
    double displayHigh = 0;
    std::int32_t rangeMarkA = 0;
    std::int32_t rangeMarkB = 0;
    double savedDisplayLow = 0;
    double savedDisplayHigh = 0;
    double tolerance = 0;
    std::int32_t precisionDigits = 0;
    std::int32_t defaultUnit = 0;
    std::int32_t currentUnit = 0;
    std::int32_t format = 0;
    std::int32_t twoBankO2Layout = 1;

protected:
    // The first three legend lines: long name, PID and acronym.
    void AppendLegendHead(CWString& text) const;
};

class CFloatDdpInfo : public CDdpInfo {
public:
    CFloatDdpInfo() {
        dataType = kDdpFloat;
        format = 1;
    }
    double RawToValue(std::uint32_t raw) const override;
    void GetUnitText(CWString& text) const override;
    void GetLegendText(CWString& text) const override;
    void GetDisplayRange(double& low, double& high) const override;
    bool CanChart() const override { return true; }
    void FormatValue(double value, CWString& text) const override;
    void ConvertValue(double value, double& shown, CWString* text) const override;
    void RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const override;
    // Decimals by DDP and, for switchable units, by the unit shown.
    int Decimals() const;
};

class CIntegerDdpInfo : public CDdpInfo {
public:
    CIntegerDdpInfo() { dataType = kDdpInteger; }
    double RawToValue(std::uint32_t raw) const override;
    void GetUnitText(CWString& text) const override;
    void GetLegendText(CWString& text) const override;
    void GetDisplayRange(double& low, double& high) const override;
    bool CanChart() const override;
    void FormatValue(double value, CWString& text) const override;
    void ConvertValue(double value, double& shown, CWString* text) const override;
    void RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const override;

private:
    void FormatInteger(std::int32_t n, CWString& text) const;
};

class CBooleanDdpInfo : public CDdpInfo {
public:
    CBooleanDdpInfo() {
        dataType = kDdpBoolean;
        minimum = 0.0;
        maximum = 1.0;
    }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    double RawToValue(std::uint32_t raw) const override { return raw != 0 ? 1.0 : 0.0; }
    void GetLegendText(CWString& text) const override;
    void GetDisplayRange(double& low, double& high) const override;
    bool CanChart() const override { return true; }
    void FormatValue(double value, CWString& text) const override;
    void ConvertValue(double value, double& shown, CWString* text) const override;
    void RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const override;
    void ResetDisplayRange() override;
    void CopyFrom(const CDdpInfo& other) override;

    CWString onText;
    CWString offText;
};

} // namespace obdcontrol
