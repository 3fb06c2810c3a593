// The diagnostics tab's record list on the real grid, with the note control
// double and records made by the contract test control: the order, the
// placeholder row, the cells, the check column, opening a record on its own
// thread after the delay, the note in both directions, the keys and Delete;
// the page's print-out of the opened record.
#include "DiagnosticsPageFixture.h"
#include "MessageBoxScript.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsInfoPage.h"
#include "liveviews/RecordItemThread.h"
#include "documents/ViewerControls.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"

#include "ContractSim.h"
#include "Notepane.h"
#include "kvcom/Bstr.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPrintInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::PumpUntil;
using kvtest::Text;

// The calls a record's control logged ("call<TAB>thread id").
std::vector<std::pair<std::string, DWORD>> Logged(const std::wstring& path) {
    // A log that does not exist yet gives an empty list, not an error, so a call that was never
    // made and a log that was never begun look the same to ThreadOf.
    std::ifstream file(KvAnsiFromWide(path.c_str()).GetString());
    std::vector<std::pair<std::string, DWORD>> calls;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The line "IPersistStreamInit::Load<TAB>1234" becomes the pair of that name and 1234. A
        // line without a tab is skipped; after a tab a decimal number must follow, as std::stoul
        // throws without one.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            calls.emplace_back(line.substr(0, tab), std::stoul(line.substr(tab + 1)));
    }
    return calls;
}

// The thread of the first logged call with exactly this name. The log is read anew each time, and
// 0 can stand for "not called" because no Windows thread has the id 0.
DWORD ThreadOf(const std::wstring& log, const std::string& call) {
    for (const auto& [name, thread] : Logged(log))
        if (name == call)
            return thread;
    return 0;
}

// Records added with AddRecord before MakePage are in the document when the page is built;
// FileRecord hands a record to a page that is already there. Each record's control writes a log of
// its own, which later tells whether and on which thread the record was opened.
class RecordListTest : public kvtest::DiagnosticsPageFixture {
protected:
    // The process id keeps the logs of test processes running side by side apart, the serial those
    // of the tests within one process.
    void SetUp() override {
        static int serial = 0;
        ++serial;
        wchar_t folder[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, folder);
        m_logBase = std::wstring(folder) + L"kvrecordlist_" +
                    std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(serial);
        DiagnosticsPageFixture::SetUp();
    }
    void TearDown() override {
        // The logs are deleted only after the base fixture has taken down its part, since a
        // control still alive could hold its log open or write it anew.
        DiagnosticsPageFixture::TearDown();
        for (const std::wstring& log : m_logs)
            ::DeleteFileW(log.c_str());
    }

    // A record made and saved by the contract control: its data, its time
    // stamp (a day count) and its note; the id in the document.
    int AddRecord(const std::wstring& data, double stamp, const char* note = "note",
                  const char* progId = kScriptedRecordProgIdA) {
        // The data string names the log, so it must be unique within a test: two records with the
        // data "t1" would write to the same file. A log left by an earlier process with the same
        // id is removed first, or its calls would count as this record's.
        const std::wstring log = m_logBase + L"_" + data + L".log";
        ::DeleteFileW(log.c_str());
        m_logs.push_back(log);
        CRecordItemInfo header;
        header.ProgID = progId;
        header.RecordType = "Live Data";
        header.EquipmentID = KvAnsiFromWide(data.c_str());
        header.Description = note;
        header.Timestamp = COleDateTime(stamp);
        // The callback sets up the control that the record is made from. An ASSERT in it leaves
        // only the callback, not AddRecord, which still goes on and returns an id.
        const int id = AddContractRecord(header, [&](IContractScript* control) {
            EXPECT_EQ(S_OK, control->put_Data(kvcom::Bstr(std::wstring_view(data)).get()));
            kvcom::com_ptr<IDiagnosticInfo> info;
            ASSERT_EQ(S_OK, control->QueryInterface(IID_IDiagnosticInfo, info.put_void()));
            EXPECT_EQ(S_OK, info->SedAdaze(kvcom::Bstr(KvWideFromAnsi(note).GetString()).get()));
            EXPECT_EQ(S_OK, control->put_LogFile(kvcom::Bstr(std::wstring_view(log)).get()));
        });
        m_ids[data] = id;
        return id;
    }

    // Files a record into the document through the page's filing road.
    int FileRecord(const std::wstring& data, double stamp) {
        // The record must be in the document before the page hears of it, because the page is
        // given the document's own header for that id. MakePage has to come first, as m_page is
        // used unchecked.
        const int id = AddRecord(data, stamp);
        m_page->OnRecordFiled(id, m_document.GetRecords().Find(id));
        return id;
    }

    // The ids from the top row down, without the header in row 0. A row that carries no record
    // gives -1, so a list with only its placeholder yields {-1} and not an empty vector.
    std::vector<int> ShownIds() {
        std::vector<int> ids;
        const long rows = List().GetRows();
        for (long r = 1; r < rows; ++r) {
            CDiagnosticsRecordRow* row = List().GetRowAt(r);
            ids.push_back(row ? row->GetRecordId() : -1);
        }
        return ids;
    }
    // GetText reads the grid's current cell, so row and column are set first. The current cell
    // stays there afterwards.
    CString Cell(long row, long col) {
        List().SetRow(row);
        List().SetCol(col);
        return List().GetText();
    }
    bool HasPicture(long row, long col) {
        List().SetRow(row);
        List().SetCol(col);
        kvcom::com_ptr<IDispatch> picture;
        // attach takes over the reference that GetCellPicture returned, so the pointer releases it
        // once and no extra AddRef is left behind.
        picture.attach(List().GetCellPicture());
        return static_cast<bool>(picture);
    }
    // Opening runs through a timer and another thread, so messages are pumped until it is
    // finished; a plain sleep would keep the timer from firing. The row is looked up in each pass,
    // and the result is false when the time runs out.
    bool WaitOpen(int recordId) {
        CDiagnosticsRecordRow* row = nullptr;
        return PumpUntil([&] {
            row = List().GetRecordThreads()->FindRow(recordId);
            // Ready, and its owner has heard so (the record is in its group).
            CRecordThreadGroup* group = List().GetRecordThreads()->GetThreadGroup(1);
            return !List().IsBusy() && row && row->GetThread() &&
                   row->GetThread()->GetState() == kRecordThreadReady && group &&
                   group->Contains(recordId);
        });
    }
    // An empty note may come back as a null BSTR, from which a std::wstring must not be built; it
    // is read as L"".
    std::wstring NoteShown() {
        kvcom::unique_bstr text;
        EXPECT_EQ(S_OK, m_page->GetNoteControl()->get_Notes(text.put()));
        return text.get() ? text.get() : L"";
    }

    std::wstring m_logBase;
    // In the order of the AddRecord calls, not of the rows: with t1 added before the newer t2,
    // m_logs[1] belongs to t2, which is shown in row 1.
    std::vector<std::wstring> m_logs;
    std::map<std::wstring, int> m_ids;
};

TEST_F(RecordListTest, TheFirstRecordTakesThePlaceholderRowAndTheGridKeepsTwoRows) {
    MakePage();
    ASSERT_NE(List().m_hWnd, nullptr);
    // One header row and one placeholder row. The first record fills the placeholder, so the count
    // is still 2 afterwards.
    EXPECT_EQ(List().GetRows(), 2);
    EXPECT_EQ(List().GetRowAt(1), nullptr); // the placeholder carries no record
    const int id = FileRecord(L"t1", 45000.25);
    EXPECT_EQ(List().GetRows(), 2);
    EXPECT_EQ(ShownIds(), std::vector<int>{id});
}

TEST_F(RecordListTest, RecordsInAnyOrderAreListedNewestFirst) {
    // Two in the file when the tab opens, one filed while it is shown.
    const int t2 = AddRecord(L"t2", 45000.50);
    // The fraction is the time of day: .25 is 06:00, .50 noon and .75 18:00. The records are added
    // in neither listed order nor its reverse: t1 is filed last, yet belongs at the bottom.
    const int t3 = AddRecord(L"t3", 45000.75);
    MakePage();
    const int t1 = FileRecord(L"t1", 45000.25);
    // The header and three records; no placeholder is left over.
    EXPECT_EQ(List().GetRows(), 4);
    EXPECT_EQ(ShownIds(), (std::vector<int>{t3, t2, t1}));
}

TEST_F(RecordListTest, TheCellsShowTypeOriginTimeTechnicianAndTheNotesFirstLine) {
    // The stamp goes in as a day count and must come out to the second in column 5. The two-line
    // note shows that only "abc" is kept, with dots for the rest.
    const int id = AddRecord(L"Bench", COleDateTime(2024, 3, 5, 14, 7, 9).m_dt, "abc\r\ndef");
    MakePage();
    ASSERT_EQ(ShownIds(), std::vector<int>{id});
    EXPECT_STREQ(Cell(0, 3), "Record Type");
    EXPECT_STREQ(Cell(0, 7), "Record Note");
    EXPECT_STREQ(Cell(1, 3), "    Live Data");
    EXPECT_TRUE(HasPicture(1, 3)); // the kind's picture in the four blanks
    EXPECT_STREQ(Cell(1, 4), "Bench");
    EXPECT_STREQ(Cell(1, 5), "03/05/2024 14:07:09");
    EXPECT_STREQ(Cell(1, 6), "Tech");
    EXPECT_STREQ(Cell(1, 7), "abc...");
    EXPECT_EQ(List().GetColWidth(0), 0);
    EXPECT_EQ(List().GetColWidth(1), 0);
}

TEST_F(RecordListTest, AClickOnTheCheckColumnTogglesTheCheckAndMarksTheDocument) {
    const int id = AddRecord(L"t1", 45000.25);
    MakePage();
    // The document's own header, kept through all the clicks, so the checks below see what is
    // stored and not just what the grid shows.
    CRecordItemInfo* header = m_document.GetRecords().Find(id);
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(HasPicture(1, 2));
    Click(1, 2);
    EXPECT_TRUE(List().GetRowAt(1)->IsChecked());
    EXPECT_NE(header->RecordChecked, 0); // what the file stores
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_TRUE(HasPicture(1, 2));
    EXPECT_EQ(List().GetCheckedCount(), 1);
    // A second click while the open is pending is not taken.
    Click(1, 2);
    EXPECT_TRUE(List().GetRowAt(1)->IsChecked());
    // Once the record is open the list is no longer busy, and the next click is taken again: it
    // undoes the first one.
    ASSERT_TRUE(WaitOpen(id));
    Click(1, 2);
    EXPECT_FALSE(List().GetRowAt(1)->IsChecked());
    EXPECT_EQ(header->RecordChecked, 0);
    EXPECT_FALSE(HasPicture(1, 2));
    EXPECT_EQ(ShownIds(), std::vector<int>{id});
}

TEST_F(RecordListTest, SelectingARowOpensItsRecordOnAThreadOfItsOwnInTheRecordFrame) {
    AddRecord(L"t1", 45000.25, "first note");
    const int t2 = AddRecord(L"t2", 45000.50, "second note");
    MakePage();
    // Taken before the click, so the measured time covers the whole delay. The unsigned difference
    // stays right even if the tick count wraps in between.
    const DWORD asked = ::GetTickCount();
    Click(1, 3);
    EXPECT_TRUE(List().IsBusy()); // the open waits for the timer
    ASSERT_TRUE(WaitOpen(t2));
    EXPECT_GE(::GetTickCount() - asked, 400u);
    const DWORD loadThread = ThreadOf(m_logs[1], "IPersistStreamInit::Load");
    EXPECT_NE(loadThread, 0u);
    EXPECT_NE(loadThread, ::GetCurrentThreadId());
    EXPECT_NE(ThreadOf(m_logs[1], "IVerticalToolbar::SetState"), 0u);
    EXPECT_EQ(ThreadOf(m_logs[0], "IPersistStreamInit::Load"), 0u); // t1 stays closed
    // The control is shown in the record frame, made by the record's thread.
    HWND frame = m_page->GetRecordFrame()->m_hWnd;
    HWND control = nullptr;
    // From the record frame the search goes down through the first child at each level until it
    // meets a window of the load thread. If there is none it ends with null, and the next pass
    // starts again at the frame, as the control's window may appear late.
    ASSERT_TRUE(PumpUntil([&] {
        control = ::FindWindowExA(frame, nullptr, nullptr, nullptr);
        while (control && ::GetWindowThreadProcessId(control, nullptr) != loadThread) {
            HWND inner = ::FindWindowExA(control, nullptr, nullptr, nullptr);
            control = inner;
        }
        return control != nullptr;
    }));
    EXPECT_TRUE(PumpUntil([&] { return NoteShown() == L"second note"; }));
    // Starts as 1, so a call that leaves the value untouched fails the check for 0.
    long readOnly = 1;
    EXPECT_EQ(S_OK, m_page->GetNoteControl()->get_ReadOnly(&readOnly));
    EXPECT_EQ(readOnly, 0);
}

TEST_F(RecordListTest, EditingTheNoteChangesColumnSevenAndTheStoredDescription) {
    const int id = AddRecord(L"t1", 45000.25, "old");
    MakePage();
    Click(1, 3);
    ASSERT_TRUE(WaitOpen(id));
    ASSERT_TRUE(PumpUntil([&] { return NoteShown() == L"old"; }));
    ASSERT_EQ(S_OK, m_page->GetNoteControl()->put_Notes(kvcom::Bstr(L"new line\r\nmore").get()));
    List().OnNotesChanged(); // as the note control's change event calls it
    // The column shows the first line with dots, while the stored description keeps the full text
    // with its line break.
    EXPECT_STREQ(Cell(1, 7), "new line...");
    EXPECT_STREQ(m_document.GetRecords().Find(id)->Description, "new line\r\nmore");
    EXPECT_TRUE(m_document.IsModified());
    // Saved, the record's own note is the new one.
    ASSERT_TRUE(m_page->SaveRecords());
    kvcom::com_ptr<IStream> stream;
    ASSERT_TRUE(m_document.GetRecordItemStream(id, stream.put()));
    // A fresh control, independent of the page, loads the saved stream. The stream is set back to
    // its start first, since its position after saving is not to be relied on.
    kvcom::com_ptr<IContractScript> control;
    ASSERT_EQ(S_OK, control.create_instance(L"KelvarinTest.ContractControl"));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->Load(stream.get()));
    kvcom::unique_bstr note;
    // GedAdaze reads back the note that AddRecord had put into the control with SedAdaze.
    ASSERT_EQ(S_OK, control.query<IDiagnosticInfo>()->GedAdaze(note.put()));
    EXPECT_STREQ(note.get(), L"new line\r\nmore");
}

TEST_F(RecordListTest, UpOnTheFirstRowAndDownOnTheLastStayWhereTheyAre) {
    const int t1 = AddRecord(L"t1", 45000.25);
    const int t2 = AddRecord(L"t2", 45000.50);
    MakePage();
    Click(1, 3);
    ASSERT_TRUE(WaitOpen(t2));
    Key(VK_UP);
    EXPECT_EQ(List().GetSelectedRow(), 1);
    // The list is left to settle before the next key, because input that arrives while an open is
    // pending may not be taken.
    ASSERT_TRUE(PumpUntil([&] { return !List().IsBusy(); }));
    Key(VK_DOWN);
    EXPECT_EQ(List().GetSelectedRow(), 2);
    ASSERT_TRUE(WaitOpen(t1));
    Key(VK_DOWN);
    EXPECT_EQ(List().GetSelectedRow(), 2);
    // No open is left pending when the test ends.
    ASSERT_TRUE(PumpUntil([&] { return !List().IsBusy(); }));
}

TEST_F(RecordListTest, DeleteAsksAndRemovesTheOpenRecordAndIsRefusedWithoutALiveControl) {
    const int t1 = AddRecord(L"t1", 45000.25);
    const int t2 = AddRecord(L"t2", 45000.50);
    MakePage();
    List().SetRowSel(2);
    EXPECT_FALSE(List().CanDeleteRecord()); // its control is not open
    Click(1, 3);
    ASSERT_TRUE(WaitOpen(t2));
    // The first answer is No, and the record must survive it.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDNO});
    Key(VK_DELETE);
    EXPECT_NE(m_document.GetRecords().Find(t2), nullptr);
    kvtest::ScriptedMessageBoxes::Get().Reset({IDYES});
    Key(VK_DELETE);
    // Shown counts from the last Reset, so one question is expected here although Delete was
    // pressed twice.
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Do you want to delete the selected record?");
    EXPECT_EQ(m_document.GetRecords().Find(t2), nullptr);
    EXPECT_EQ(ShownIds(), std::vector<int>{t1});
    ASSERT_TRUE(WaitOpen(t1)); // the next record is opened
    // The last one: one empty row stays.
    ASSERT_TRUE(PumpUntil([&] { return List().CanDeleteRecord(); }));
    kvtest::ScriptedMessageBoxes::Get().Reset({IDYES});
    Key(VK_DELETE);
    // GetRows counts the header and the empty row, GetRowCount only the records, hence 2 and 0 for
    // an empty list.
    EXPECT_EQ(List().GetRows(), 2);
    EXPECT_EQ(List().GetRowAt(1), nullptr);
    EXPECT_EQ(List().GetRowCount(), 0);
}

TEST_F(RecordListTest, ARecordWhoseControlIsRefusedLeavesTheListWorking) {
    const int good = AddRecord(L"t1", 45000.25, "good note");
    // Newer, so in row 1: its header names the foreign test control.
    const int foreign = AddRecord(L"t2", 45000.50, "note", "KelvarinTest.ContractControl");
    MakePage();
    ASSERT_EQ(ShownIds(), (std::vector<int>{foreign, good}));
    Click(1, 3);
    // Both messages are waited for, as their order is checked below; going on after the first
    // would read past the end of the list.
    ASSERT_TRUE(PumpUntil([&] { return kvtest::ScriptedMessageBoxes::Get().Shown().size() >= 2; }));
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    EXPECT_EQ(shown[0].text, Text(IDS_RECORD_VIEWER_MISSING));
    EXPECT_EQ(shown[1].text, Text(IDS_IMAGING_KIT_UNAVAILABLE));
    ASSERT_TRUE(PumpUntil([&] { return !List().IsBusy(); }));
    EXPECT_EQ(NoteShown(), L"");
    EXPECT_EQ(ThreadOf(m_logs[1], "IPersistStreamInit::Load"), 0u); // never loaded
    // The other record still opens.
    Key(VK_DOWN);
    ASSERT_TRUE(WaitOpen(good));
    EXPECT_TRUE(PumpUntil([&] { return NoteShown() == L"good note"; }));
    // The failed open must not alter the record: its header still names the same control.
    EXPECT_EQ(m_document.GetRecords().Find(foreign)->ProgID,
              CString("KelvarinTest.ContractControl"));
}

TEST_F(RecordListTest, CheckingAllRecordsChecksEveryRowAndUncheckingKeepsTheOrder) {
    const int t1 = AddRecord(L"t1", 45000.25);
    const int t2 = AddRecord(L"t2", 45000.50);
    const int t3 = AddRecord(L"t3", 45000.75);
    MakePage();
    List().CheckAllRecords(true);
    EXPECT_EQ(List().GetCheckedCount(), 3);
    EXPECT_TRUE(m_document.IsModified());
    for (long r = 1; r <= 3; ++r)
        EXPECT_TRUE(HasPicture(r, 2)) << r;
    // The checks must reach the headers in the document, not only the pictures in the grid.
    for (int id : {t1, t2, t3})
        EXPECT_NE(m_document.GetRecords().Find(id)->RecordChecked, 0) << id;
    List().CheckAllRecords(false);
    EXPECT_EQ(List().GetCheckedCount(), 0);
    for (long r = 1; r <= 3; ++r)
        EXPECT_FALSE(HasPicture(r, 2)) << r;
    EXPECT_EQ(ShownIds(), (std::vector<int>{t3, t2, t1}));
    EXPECT_STREQ(Cell(2, 4), "t2"); // rows written afresh keep their cells
}

// The texts a metafile page draws, in order, each followed by "|".
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
    // The caller's string comes in through the LPARAM. Texts are added in the order they were
    // drawn, which need not be their order on the paper.
    auto* out = reinterpret_cast<std::string*>(data);
    if (rec->iType == EMR_EXTTEXTOUTW) {
        // offString counts bytes from the start of the whole record, not from emrtext, so the
        // record is taken as a byte pointer before the offset is added. Narrowing to char keeps
        // only ASCII text intact.
        auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(rec);
        auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(rec) +
                                                       t->emrtext.offString);
        for (DWORD i = 0; i < t->emrtext.nChars; ++i)
            *out += static_cast<char>(chars[i]);
        *out += "|";
    } else if (rec->iType == EMR_EXTTEXTOUTA) {
        auto* t = reinterpret_cast<const EMREXTTEXTOUTA*>(rec);
        *out += std::string(reinterpret_cast<const char*>(rec) + t->emrtext.offString,
                            t->emrtext.nChars) +
                "|";
    }
    // Any value but 0 goes on with the next record; 0 would end the enumeration.
    return 1;
}

// The parameter is the state of the "Print Diagnostic Notes" setting.
class RecordListPrint : public RecordListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RecordListTest::SetUp();
        // The setting belongs to the application and outlives the test, so its old value is kept
        // here and put back in TearDown, which also runs after a failed ASSERT.
        m_printNotesBefore = GetAppSettings()->IsSettingEnabled("Print Diagnostic Notes");
    }
    void TearDown() override {
        GetAppSettings()->SetSettingEnabled("Print Diagnostic Notes", m_printNotesBefore);
        RecordListTest::TearDown();
    }
    // The page prints its records on a metafile printer as the main view
    // asks it: prepare, one call per page until no more, end. The pages' texts.
    std::vector<std::string> PrintPages() {
        CMetaFilePrinterDC printer;
        DOCINFOA doc{sizeof doc, "records"};
        EXPECT_GT(printer.StartDoc(&doc), 0);
        CPrintInfo info;
        m_page->PreparePrinting(&info);
        // The bound of five ends the loop even if PrintRecords keeps asking for more. The page
        // number goes up after each page, before the result is looked at.
        for (BOOL more = TRUE; more && info.m_nCurPage <= 5; ++info.m_nCurPage) {
            printer.StartPage();
            // The rectangle below is in twips, 1440 to the inch, with y growing upwards: 720 and
            // -720 put its corner half an inch from the left and top. The mode must be set before
            // PrintRecords uses the rectangle.
            printer.SetMapMode(MM_TWIPS);
            more = m_page->PrintRecords(&printer, &info, CRect(720, -720, 11000, -15000), TRUE);
            printer.EndPage();
        }
        m_page->EndPrinting();
        printer.EndDoc();
        std::vector<std::string> pages;
        for (HENHMETAFILE page : printer.Pages()) {
            std::string text;
            // Without a device context the records are only handed to CollectText, not played, and
            // the rectangle has no effect.
            RECT whole{0, 0, 100, 100};
            ::EnumEnhMetaFile(nullptr, page, &CollectText, &text, &whole);
            pages.push_back(text);
        }
        return pages;
    }
    BOOL m_printNotesBefore = TRUE;
};

TEST_P(RecordListPrint, ThePagePrintsTheRecordsNotesThenItsResultOrOnlyTheResult) {
    const bool printNotes = GetParam();
    GetAppSettings()->SetSettingEnabled("Print Diagnostic Notes", printNotes);
    const int id = AddRecord(L"t1", 45000.25, "the note");
    MakePage();
    Click(1, 3);
    ASSERT_TRUE(WaitOpen(id));
    ASSERT_TRUE(PumpUntil([&] { return NoteShown() == L"the note"; }));
    const std::vector<std::string> pages = PrintPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    // Each section's heading is drawn once its body has printed.
    const size_t notes = page.find(" " + Text(IDS_RECORD_NOTES) + " |");
    // The closing bar ends each drawn text, so this finds a text that ends with the heading and
    // its blank, not the same words inside a longer one.
    const size_t result = page.find(" " + Text(IDS_DIAGNOSTIC_RESULT) + " |");
    ASSERT_NE(result, std::string::npos) << page;
    EXPECT_EQ(notes != std::string::npos, printNotes) << page;
    if (printNotes)
        EXPECT_LT(notes, result) << page;
    // The note control's text, then the record's own page.
    size_t bodies = 0;
    for (size_t at = page.find("Page 1 of 1"); at != std::string::npos;
         at = page.find("Page 1 of 1", at + 1))
        ++bodies;
    // One in both runs: turning the notes off drops their section but not the record's own page.
    EXPECT_EQ(bodies, 1u) << page;
    const size_t noteText = page.find("the note");
    EXPECT_EQ(noteText != std::string::npos, printNotes) << page;
    if (printNotes) {
        // The note's text comes before its own heading in the string because the heading is drawn
        // after the body.
        EXPECT_LT(noteText, notes) << page;
    }
    // The record's page is printed by its control on its own thread.
    const DWORD printThread = ThreadOf(m_logs[0], "IDiagnosticPrint::PrintPage");
    EXPECT_NE(printThread, 0u);
    EXPECT_NE(printThread, ::GetCurrentThreadId());
}

// Bool gives false and true, so the test runs once without and once with the notes.
INSTANTIATE_TEST_SUITE_P(Setting, RecordListPrint, ::testing::Bool());

} // namespace
