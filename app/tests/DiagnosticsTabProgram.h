// What the program tests of the diagnostics tab share: an event file of
// contract control records written by this process, Kelvarin.exe started
// over it with the diagnostics tab chosen, and the records read back from
// the file it saved.
#pragma once

#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"

#include "ContractSim.h"
#include "ScriptedRecordControl.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

// One record of the file, made by the contract double as a scripted record.
struct MadeRecord {
    const char* origin; // its equipment id; also names its call log
    const char* type;   // record type text
    double stamp;
    bool checked;
    std::map<long, std::wstring> texts; // export texts by format
    bool bitmap;                        // offers format 1
    std::wstring data = L"";            // the record's own data
    // A call its control holds until the named event is set.
    std::wstring hangCall = L"", hangRelease = L"";
};

// A stored record's header with its control's note as loaded back.
struct StoredRecord {
    CRecordItemInfo header;
    std::wstring loadedNote;   // the note its control reads from its stream
    bool loaded = false;       // its control loaded the stream
    std::vector<long> formats; // the export formats its loaded control offers
};

class DiagnosticsTabProgram {
public:
    // folderName: a folder of its own under the test folder, emptied.
    explicit DiagnosticsTabProgram(const char* folderName);
    ~DiagnosticsTabProgram();

    // Newest first as the list shows them; a record's log is LogOf(origin).
    void WriteFile(const std::vector<MadeRecord>& made);
    // Starts the program over the file; true once the diagnostics tab is chosen.
    bool Open();
    // File > Save, waited for until the document's title loses its star.
    bool Save();
    // The records of the saved file (the program must have let it go).
    std::vector<StoredRecord> ReadRecords() const;
    std::string LogOf(const char* origin) const { return folder + origin + ".log"; }
    // From now on the program makes the real viewer under its class id again
    // (the file's scripted records no longer open).
    void UseRealViewer() { m_scripted.reset(); }
    // Whether the call log holds a line of this call.
    static bool Logged(const std::string& log, const std::string& call);

    KelvarinProcess program;
    std::string folder, path;
    HWND main = nullptr, gridControl = nullptr;

private:
    // Held from the first scripted record on: the program then makes the
    // double under the viewer's class id.
    std::optional<ScriptedRecordRegistration> m_scripted;

    HWND DocumentFrame() const;
};

} // namespace kvtest
