// Writes the engine analyzer's record to the host's stream: the header of
// the record, then the screen picture as the imaging kit encodes it for the
// image viewer that shows the record.
#pragma once

#include "core/AnalyzerRecordStream.h"

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <vector>

namespace kvanalyzer {

// The picture of `screen` as the kit's record image; the kit is loaded with
// LoadImagingKit(own). E_FAIL without a bitmap, a kit or a picture the kit
// took and saved.
HRESULT EncodeRecordImage(HBITMAP screen, HMODULE own, std::vector<std::uint8_t>& image);

// A failed write returns its result, a short one E_FAIL.
HRESULT WriteAnalyzerRecord(IStream* stream, const AnalyzerRecordHeader& header,
                            const std::vector<std::uint8_t>& image);

} // namespace kvanalyzer
