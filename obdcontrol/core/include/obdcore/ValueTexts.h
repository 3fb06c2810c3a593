// Value texts of one DDP of one ECU's value set, the availability rules that
// depend on another DDP of the same set, the coded-value formatters and the
// comparison of two values.
#pragma once

#include <cstdint>

#include "obdcore/DdpInfo.h"
#include "obdcore/ResultSets.h"

namespace obdcontrol {

// "<No Value>", "<Not Used>" and "N/A" from the string table.
void LoadSharedValueTexts();
const CWString& NoValueText();
const CWString& NotUsedText();
const CWString& NotApplicableText();

void FormatItemValueText(std::int32_t ddp, const CCurrentDataSet* set, const CDdpInfo& info,
                         bool& found, std::uint32_t& raw, CWString* text, double& value);
void GetItemNumericValue(std::int32_t ddp, const CCurrentDataSet* set, const CDdpInfo& info,
                         bool& found, double& value);
// True when a rule has handled the DDP (the outputs are final).
bool ApplySpecialValueRules(std::int32_t ddp, const CCurrentDataSet* set, bool& found,
                            std::uint32_t& raw, CWString* text, double& value);
// 1 equal, 2 a lower, 3 a higher (booleans: different), 4 not comparable.
int CompareDdpValues(const CDdpInfo& info, double a, double b);

// Coded DDPs: values that are codes rather than measurements.
bool IsCodedDdp(std::int32_t ddp);
void CodedRawToValueAndText(std::int32_t ddp, std::uint32_t raw, double& value, CWString* text);
void CodedValueToText(std::int32_t ddp, double value, CWString& text);
void CodedUnitText(std::int32_t ddp, CWString& text);
void CodedLegendText(std::int32_t ddp, CWString& text);
// False when the DDP keeps its information object's own display range.
bool CodedDisplayRange(std::int32_t ddp, double& low, double& high);

} // namespace obdcontrol
