// The whole IDataSet and IDiagnosticInfo call trace of importing the trace
// case of SnapshotImportTest (TraceParFile, TraceEnmFile, TraceSnapshot), as
// the live-data double records it. The live-data control's own tests replay
// it into the real control: what the importer sends is what the control
// takes.
#pragma once

#include <string>
#include <vector>

namespace snaptest {

// Builds the expected calls as one string per call, in call order, with the arguments after the
// method name separated by spaces. The sequence declares six parameters, numbered 0 to 5 by the
// third argument, then sends three snapshots at 0, 330 and 660, each followed by one value per
// parameter in declared order. After that come the questions about view limits, the view
// assignments and the closing calls. Quotes and padding, as in "  3.00", are part of the text. A
// fresh vector is returned each time, so a caller may change its copy.
inline std::vector<std::string> ExpectedTraceOfTraceSnapshot() {
    // A value entry names its snapshot but not its parameter: "AddSampleValue 2 0 1 "First"" is
    // the second value after the third AddSnapshotSample, so it belongs to parameter 1,
    // "Gear/Pos". Moving such a line would hand the value to another parameter. The byte 0xB0
    // stands in a literal of its own because the C after it is a hex digit and would otherwise be
    // read into the escape. View entries give the view first, then the parameter: views 3 and 4
    // take parameters 0 and 3, and parameter 4 finds no room there.
    return {
        "IDiagnosticInfo::SetRecordDataType",
        "IDataSet::Initialize",
        "IDataSet::put_SampleTimesValid 1",
        "IDataSet::put_TriggerSampleIndex 1",
        "IDataSet::AddParameterInfo 0 2 0 0 100 \"Vehicle Speed\" \"On\" \"Off\"",
        "IDataSet::AddParameterInfo 0 0 1 0 10 \"Gear/Pos\" \"On\" \"Off\"",
        "IDataSet::AddParameterInfo 0 0 2 0 1 \"Door Changed\" \"On\" \"Off\"",
        "IDataSet::AddParameterInfo 0 1 3 0 1 \"Brake\" \"On\" \"Off\"",
        "IDataSet::AddParameterInfo 0 2 4 -40 160 \"Coolant\" \"On\" \"Off\"",
        "IDataSet::AddParameterInfo 0 0 5 0 10 \"Mode\" \"On\" \"Off\"",
        "IDataSet::AddSnapshotSample 0 \"\" 0 0 0 0 0",
        "IDataSet::AddSampleValue 0 1 5 \"km/h\"",
        "IDataSet::AddSampleValue 0 0 3 \"Third\"",
        "IDataSet::AddSampleValue 0 0 0 \"\"",
        "IDataSet::AddSampleValue 0 1 0 \"\"",
        "IDataSet::AddSampleValue 0 0 -2 \"\xB0"
        "C\"",
        "IDataSet::AddSampleValue 0 0 3 \"  3.00\"",
        "IDataSet::AddSnapshotSample 330 \"\" 0 0 0 0 0",
        "IDataSet::AddSampleValue 1 255 0 \"\"",
        "IDataSet::AddSampleValue 1 0 5 \"  5.00\"",
        "IDataSet::AddSampleValue 1 0 0 \"No\"",
        "IDataSet::AddSampleValue 1 0 0 \"\"",
        "IDataSet::AddSampleValue 1 0 16 \"\xB0"
        "C\"",
        "IDataSet::AddSampleValue 1 0 1 \"Low\"",
        "IDataSet::AddSnapshotSample 660 \"\" 0 0 0 0 0",
        "IDataSet::AddSampleValue 2 1 10 \"km/h\"",
        "IDataSet::AddSampleValue 2 0 1 \"First\"",
        "IDataSet::AddSampleValue 2 0 0 \"Yes\"",
        "IDataSet::AddSampleValue 2 0 0 \"\"",
        "IDataSet::AddSampleValue 2 255 0 \"\"",
        "IDataSet::AddSampleValue 2 0 3 \"  3.00\"",
        "IDataSet::GetMaxNoOfViewParameters 2",
        "IDataSet::GetMaxNoOfViewParameters 1",
        "IDataSet::GetMaxNoOfViewParameters 3",
        "IDataSet::GetMaxNoOfViewParameters 4",
        "IDataSet::GetMaxNoOfViewParameters 5",
        "IDataSet::GetMaxNoOfViewParameters 6",
        "IDataSet::GetMaxNoOfViewParameters 7",
        "IDataSet::GetMaxNoOfViewParameters 8",
        "IDataSet::GetMaxNoOfCustomViewParameters 2",
        "IDataSet::GetMaxNoOfCustomViewParameters 6",
        "IDataSet::GetMaxNoOfCustomViewParameters 3",
        "IDataSet::GetMaxNoOfCustomViewParameters 5",
        // Numeric and boolean parameters go to every view with room; texts
        // only to the custom list.
        "IDataSet::AddViewParameter 1 0",
        "IDataSet::AddViewParameter 2 0",
        "IDataSet::AddViewParameter 4 0",
        "IDataSet::AddViewParameter 5 0",
        "IDataSet::AddViewParameter 3 0",
        "IDataSet::AddViewParameter 6 0",
        "IDataSet::AddViewParameter 7 0",
        "IDataSet::AddCustomViewParameter 2 0",
        "IDataSet::AddViewParameter 1 1",
        "IDataSet::AddViewParameter 1 2",
        "IDataSet::AddViewParameter 1 3",
        "IDataSet::AddViewParameter 2 3",
        "IDataSet::AddViewParameter 4 3",
        "IDataSet::AddViewParameter 5 3",
        "IDataSet::AddViewParameter 3 3",
        "IDataSet::AddViewParameter 6 3",
        "IDataSet::AddViewParameter 7 3",
        "IDataSet::AddCustomViewParameter 6 3",
        "IDataSet::AddViewParameter 1 4",
        "IDataSet::AddViewParameter 2 4",
        "IDataSet::AddViewParameter 5 4", // analog meter and gauge are full
        "IDataSet::AddViewParameter 6 4",
        "IDataSet::AddViewParameter 7 4",
        "IDataSet::AddCustomViewParameter 2 4",
        "IDataSet::AddViewParameter 1 5",
        "IDataSet::SetCurrentView 0",
        "IDataSet::Complete",
        "IDiagnosticInfo::SedAdaze",
    };
}

} // namespace snaptest
