// The OBD record stream an event file holds: read into a new record (with
// its snaplist configurations), then its recorders walked as the views do,
// then written back and read again.
#include "obdcore/ObdRecord.h"
#include "obdsnaplists/SnaplistConfig.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace obdcontrol;

namespace {

void Walk(CNamedDataSet& named) {
    for (CObdDataSet* set : {&named.dataSet}) {
        const CFrameRecorder& r = set->Active();
        PlotWindow w;
        r.GetPlotWindow(w);
        RecordingStatus status;
        r.GetRecordingStatus(status);
        std::int32_t a, b, c;
        r.GetTimeAxis(a, b, c);
        r.GetFrameAxis(a, b, c);
        r.GetCursorTime();
        r.FindFrameByTime(0);
        r.FindFrameByTime(INT32_MIN);
        double x[64], y[64];
        std::int32_t n = 0;
        for (const auto& [ddp, range] : r.ValueRanges())
            r.GetPlotSeries(0x7E8, ddp, 1, x, y, 64, n);
        CFrameRecorder& live = set->Live();
        live.MoveCursorToStart();
        for (int i = 0; i < 4 && live.MoveCursorToEnd(); ++i) {
        }
        live.SetCursor(live.CursorMin());
        live.GetCursorTime();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto factory = [] { return std::make_unique<CSnaplistConfig>(); };
    CMemoryStream in(std::vector<std::uint8_t>(data, data + size));
    ObdRecordReadResult result = ReadObdRecord(in, factory);
    if (!result.record)
        return 0;
    Walk(result.record->healthDataSet);
    Walk(result.record->snaplistDataSet);
    CMemoryStream out;
    result.record->Write(out);
    if (out.Failed())
        std::abort();
    // What was written reads again.
    CMemoryStream again(out.Bytes());
    if (!ReadObdRecord(again, factory).record)
        std::abort();
    return 0;
}
