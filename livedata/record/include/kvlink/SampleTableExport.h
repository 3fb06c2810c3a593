// Recorded samples as plain text for the host's data export: the parameter
// list of one sample, or a table with a line per sample and a column per
// parameter; quoted comma-separated (separator 0) or tab-separated cells.
#pragma once

#include "kvlink/Elements.h"
#include "kvlink/RecordTypes.h"

#include <string>

namespace kvlink {

struct SampleTableChoice {
    long Layout = 0;          // 0 parameter list of one sample, else table
    long SampleIndex = 0;     // layout 0
    long First = 0, Last = 0; // table: runs on from the array's end to 0 (a ring)
    long Separator = 0;       // 0 quoted commas, else tabs
    bool Time = false;        // adds the time column (or line)
    long Reference = 0;       // the sample of time zero and frame 0
    bool Frame = false;       // adds the frame column (or line)
};

// Appends to out. E_INVALIDARG (nothing appended) for an index outside the
// samples; E_OUTOFMEMORY (nothing appended) without memory.
HRESULT ExportSampleTable(std::wstring& out, const OwnedList<CParameterInfo>& params,
                          const OwnedList<CSample>& samples, const SampleTableChoice& choice);

} // namespace kvlink
