/*
 * Builds an event file of scripted records, drives the program over it from outside and reads the
 * saved file back. WriteFile makes each record with a control in this process and stores them all
 * under path. Open starts the program on that path and fills main and gridControl, so it has to
 * succeed before Save, which looks for the document below main. ReadRecords works on the file
 * alone and reloads each record through a control of its own. Waits on the program are bounded, so
 * one that stalls gives false instead of a hanging test.
 */
#include "DiagnosticsTabProgram.h"
#include "ScriptedRecordControl.h"

#include "documents/EventStorage.h"

#include "kvcom/Bstr.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <fstream>

using namespace evntest;

namespace kvtest {
namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr int kGridId = 184;
constexpr UINT kFileSave = 57603;

} // namespace

DiagnosticsTabProgram::DiagnosticsTabProgram(const char* folderName) {
    // Ends in a backslash because file names are appended to it directly, here and in LogOf.
    folder = TestFolder() + folderName + "\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // Call logs go as well: Logged would otherwise find lines that an earlier run left there.
    for (const std::string& f : FilesIn(folder))
        ::DeleteFileA((folder + f).c_str());
    path = folder + "records.evn";
}

DiagnosticsTabProgram::~DiagnosticsTabProgram() {
    // This body runs before the members are destroyed, so the program has been ended by the time
    // m_scripted gives up its registration.
    program.Kill();
}

void DiagnosticsTabProgram::WriteFile(const std::vector<MadeRecord>& made) {
    // Made once and kept over further calls; after UseRealViewer the next call makes it again.
    if (!m_scripted)
        m_scripted.emplace();
    // A failed ASSERT returns from this method only. A caller that must stop too has to wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(m_scripted->active()) << "the double under the viewer's class id";
    CEventStorage storage;
    ASSERT_TRUE(storage.CreateScratchStorage());
    CRecordItemList records;
    for (const MadeRecord& m : made) {
        kvcom::com_ptr<IContractScript> control;
        ASSERT_EQ(S_OK, control.create_instance(kScriptedRecordProgId));
        ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->InitNew());
        ASSERT_EQ(S_OK, control.query<IDiagnosticInfo>()->SetRecordDataType(1));
        for (const auto& [format, text] : m.texts)
            ASSERT_EQ(S_OK, control->SetExportText(format, kvcom::Bstr(text).get()));
        if (m.bitmap)
            ASSERT_EQ(S_OK, control->SetExportBitmap(16, 8, RGB(0, 120, 200)));
        if (!m.data.empty())
            ASSERT_EQ(S_OK, control->put_Data(kvcom::Bstr(std::wstring_view(m.data)).get()));
        if (!m.hangCall.empty())
            ASSERT_EQ(S_OK, control->HangCall(kvcom::Bstr(std::wstring_view(m.hangCall)).get(),
                                              kvcom::Bstr(std::wstring_view(m.hangRelease)).get()));
        // The log is named by origin alone, so records with the same origin share one log file.
        const CStringW log = KvWideFromAnsi(LogOf(m.origin).c_str());
        ASSERT_EQ(S_OK, control->put_LogFile(kvcom::Bstr(log.GetString()).get()));
        // As a capture files it: the control keeps the note it was given.
        const std::string note = std::string("note ") + m.origin;
        ASSERT_EQ(S_OK, control.query<IDiagnosticInfo>()->SedAdaze(
                            kvcom::Bstr(KvWideFromAnsi(note.c_str()).GetString()).get()));
        CRecordItemInfo header = Header(note.c_str(), 1);
        header.ProgID = kScriptedRecordProgIdA;
        header.RecordType = m.type;
        header.EquipmentID = m.origin;
        // An OLE date: whole days, with the time as the fraction, so 45000.50 is noon of day
        // 45000.
        header.Timestamp = COleDateTime(m.stamp);
        header.RecordChecked = m.checked ? 1 : 0;
        kvcom::com_ptr<IStream> stream;
        ASSERT_TRUE(storage.CreateRecordStream(header, stream.put()));
        // Saved only after the texts, data, log and note are set, since the stream holds the
        // control's state as of this call.
        ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->Save(stream.get(), TRUE));
        auto item = std::make_unique<CRecordItem>(header);
        item->SetData(stream.get());
        records.Add(std::move(item));
    }
    CDocumentPersistence layout;
    layout.Selection = 1; // the diagnostics tab shows at open
    ASSERT_TRUE(storage.Save(path.c_str(), records, NineSections(), layout, 1, nullptr));
}

bool DiagnosticsTabProgram::Open() {
    // Quoted so that a path with spaces reaches the program as one argument.
    if (!program.Start("\"" + path + "\""))
        return false;
    main = program.WaitForMainWindow(kStartMs);
    if (!main)
        return false;
    HWND grid = nullptr;
    // The grid may come later than the main window, so it is polled for; the lambda writes to the
    // outer variable, which keeps the last result.
    WaitUntil(
        [&] {
            grid = DescendantOfClass(main, "KvAxWin", kGridId);
            return grid != nullptr;
        },
        kWaitMs);
    if (!grid)
        return false;
    HWND inner = ::GetWindow(grid, GW_CHILD);
    // The host window normally has the control's own window as its child; without one the host
    // itself stands in.
    gridControl = inner ? inner : grid;
    // The commands go to the selected tab's page: the diagnostics tab, the
    // page's tab control being an ancestor of the grid.
    HWND tab = ::GetParent(grid);
    char name[64] = {};
    // Climbs until a window of the tab control class is met; running out of parents leaves tab
    // null and Open fails.
    while (tab &&
           !(::GetClassNameA(tab, name, sizeof name) && lstrcmpiA(name, WC_TABCONTROLA) == 0))
        tab = ::GetParent(tab);
    if (!tab)
        return false;
    ::SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    // TCM_SETCURSEL sends the parent no TCN_SELCHANGE, so this moves the tab control's selection
    // and nothing more. The page itself shows because WriteFile stored the layout with that tab
    // selected.
    return ::SendMessageA(tab, TCM_GETCURSEL, 0, 0) == 1;
}

// Recognizes the frame by "records" in its title, which comes from the file name records.evn; null
// while no such frame exists.
HWND DiagnosticsTabProgram::DocumentFrame() const {
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (WindowText(c).find("records") != std::string::npos)
                return c;
    return nullptr;
}

bool DiagnosticsTabProgram::Save() {
    HWND document = nullptr;
    if (!WaitUntil([&] { return (document = DocumentFrame()) != nullptr; }, kWaitMs))
        return false;
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    // The command was posted, so the save is still to come at this point. The document must be
    // modified beforehand: with no star in the title this wait ends at once.
    return WaitUntil([&] { return WindowText(document).find('*') == std::string::npos; }, kWaitMs);
}

// Gives one entry for each stored record, even if its control can't be made or loaded; loaded is
// then false and the note and formats stay empty. A file that doesn't open gives an empty list.
std::vector<StoredRecord> DiagnosticsTabProgram::ReadRecords() const {
    std::vector<StoredRecord> stored;
    CEventStorage storage;
    if (!storage.Open(path.c_str(), true))
        return stored;
    for (int i = 0; i < storage.GetRecordInfoCount(); ++i) {
        StoredRecord record;
        record.header = *storage.GetRecordInfoAt(i);
        kvcom::com_ptr<IStream> stream;
        kvcom::com_ptr<IPersistStreamInit> control;
        const CStringW name = KvWideFromAnsi(record.header.StreamName);
        const CStringW progId = KvWideFromAnsi(record.header.ProgID);
        if (storage.OpenFileStream(name.GetString(), stream.put()) &&
            SUCCEEDED(control.create_instance(progId.GetString()))) {
            record.loaded = SUCCEEDED(control->Load(stream.get()));
            kvcom::unique_bstr note;
            // A null note counts as empty, since a wstring can't be assigned from a null pointer.
            if (record.loaded && SUCCEEDED(control.query<IDiagnosticInfo>()->GedAdaze(note.put())))
                record.loadedNote = note.get() ? note.get() : L"";
            kvcom::unique_variant formats;
            if (record.loaded &&
                SUCCEEDED(control.query<IDiagnosticExport>()->GetExportFormats(formats.put())) &&
                formats.get()->vt == (VT_ARRAY | VT_I4)) {
                kvcom::SafeArrayData<LONG> codes(formats.get()->parray);
                for (ULONG i = 0; SUCCEEDED(codes.status()) && i < codes.size(); ++i)
                    record.formats.push_back(codes[i]);
            }
        }
        stored.push_back(record);
    }
    return stored;
}

bool DiagnosticsTabProgram::Logged(const std::string& log, const std::string& call) {
    // The call must fill the line up to the first tab, so "Save" doesn't match a line that starts
    // with "SaveAs". A log that doesn't exist gives false.
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);)
        if (line.compare(0, call.size() + 1, call + "\t") == 0)
            return true;
    return false;
}

} // namespace kvtest
