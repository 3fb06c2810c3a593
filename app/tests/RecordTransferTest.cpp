// The diagnostics page's record transfers over records made by the contract
// test control: what a copy puts on the display's clipboard for each list of
// offered formats, copy all frames, the notes copied with the focus in the
// note control, export into a file with its failures, and the e-mail's
// attachments written into a folder of their own.
#include "ClipboardWait.h"
#include "DiagnosticsPageFixture.h"
#include "MessageBoxScript.h"

#include "documents/AddRecordDlg.h"
#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsImport.h"
#include "liveviews/DiagnosticsInfoPage.h"
#include "liveviews/RecordItemThread.h"
#include "resource.h"
#include "shell/ShellStrings.h"

#include "ContractSim.h"
#include "KvImageViewer.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvtest::PumpUntil;
using kvtest::Text;

// Binary mode keeps the bytes as the export wrote them, with no line-end translation. A file that
// cannot be opened gives an empty string, so the comparison in the test fails and shows it.
std::string ReadFile(const CString& path) {
    std::ifstream file(path.GetString(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the clipboard holds, read through the system's clipboard.
struct ClipboardContent {
    // Holds the formats the system derives as well, such as CF_UNICODETEXT beside CF_TEXT, so the
    // tests ask for members and do not compare whole sets.
    std::set<UINT> formats;
    std::string text, csv, tsv;
};

// Needs the clipboard open, since GetClipboardData works only then. The handle stays the
// clipboard's, so the text is copied out and the block unlocked but not freed. The copy ends at
// the first null byte; a missing handle or a failed lock gives an empty string.
std::string GlobalText(UINT format) {
    HANDLE data = ::GetClipboardData(format);
    const char* text = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
    std::string copy = text ? text : "";
    if (text)
        ::GlobalUnlock(data);
    return copy;
}

// Lists the formats first and then fetches just those texts that are listed. The clipboard is
// closed again before the return, so that the page can open it for the next copy. If it cannot be
// opened, the content comes back empty.
ClipboardContent ReadClipboard() {
    ClipboardContent content;
    if (!kvtest::OpenClipboardWithin(nullptr))
        return content;
    const UINT csv = ::RegisterClipboardFormatA("Csv");
    const UINT tsv = ::RegisterClipboardFormatA("Tsv");
    // Asking with 0 gives the first format and asking with a format gives the one after it; a
    // result of 0 ends the list.
    for (UINT f = ::EnumClipboardFormats(0); f; f = ::EnumClipboardFormats(f))
        content.formats.insert(f);
    if (content.formats.count(CF_TEXT))
        content.text = GlobalText(CF_TEXT);
    if (content.formats.count(csv))
        content.csv = GlobalText(csv);
    if (content.formats.count(tsv))
        content.tsv = GlobalText(tsv);
    ::CloseClipboard();
    return content;
}

// Gives the clipboard a known text before an action, so that a test can tell replaced, emptied and
// untouched apart: "stale" is still there only in the last case. A failing ASSERT_TRUE leaves this
// helper alone, and the calling test goes on.
void PutStaleText() {
    ASSERT_TRUE(kvtest::OpenClipboardWithin(nullptr));
    ::EmptyClipboard();
    // Six bytes are the five letters and the closing null. SetClipboardData wants a movable block
    // and takes it over, so it is not freed here.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, 6);
    memcpy(::GlobalLock(memory), "stale", 6);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_TEXT, memory);
    ::CloseClipboard();
}

// What one record's control offers: export texts by format, a bitmap, and
// codes the host does not know.
struct Offer {
    // Format code and text. As the cases below use them, 2 is plain text, 3 tab-separated and 5
    // comma-separated text, while 4 and 6 are the tables of all frames in those two forms.
    std::vector<std::pair<long, std::wstring>> texts;
    // Second in the braces, so a case that gives unknown codes has to state it too, as in {{...},
    // false, {7}}.
    bool bitmap = false;
    std::vector<long> unknown;
};

// A test adds its records first, then makes the page, opens a record by a click in the grid and
// calls the page's transfer object directly.
class RecordTransferTest : public kvtest::DiagnosticsPageFixture {
protected:
    // Returns the record's id, which WaitReady looks for. The stamp counts days with the time as
    // the fraction, so 45000.25 is six in the morning, and it decides the record's place in the
    // grid.
    int AddRecord(const Offer& offer, double stamp, const char* type = "Live Data",
                  const char* note = "note") {
        CRecordItemInfo header;
        header.RecordType = type;
        header.EquipmentID = "Bench";
        header.Description = note;
        header.Timestamp = COleDateTime(stamp);
        // Captures by reference, so it has to run before AddRecord returns.
        return AddContractRecord(header, [&](IContractScript* control) {
            for (const auto& [format, text] : offer.texts)
                EXPECT_EQ(S_OK, control->SetExportText(format, kvcom::Bstr(text).get()));
            if (offer.bitmap)
                EXPECT_EQ(S_OK, control->SetExportBitmap(8, 6, RGB(200, 10, 10)));
            for (long code : offer.unknown)
                EXPECT_EQ(S_OK, control->OfferUnknownFormat(code));
            // An empty m_hangCall leaves the control free. A test sets it just before the one
            // record that is to hold and clears it straight after.
            if (!m_hangCall.empty())
                EXPECT_EQ(S_OK,
                          control->HangCall(kvcom::Bstr(std::wstring_view(m_hangCall)).get(),
                                            kvcom::Bstr(std::wstring_view(m_hangRelease)).get()));
        });
    }

    // Selects grid row 1 (the newest record) and waits for its control.
    void OpenNewest(int recordId) {
        Click(1, 3);
        WaitReady(recordId);
        // The focus stays out of the notes.
        ::SetFocus(GridWindow());
    }
    // Pumps messages until the list is idle, the record's thread is ready and thread group 1
    // contains the record. Row, thread and group are checked for null each time, because they may
    // not exist in the first rounds. On a time-out the ASSERT ends just this helper.
    void WaitReady(int recordId) {
        ASSERT_TRUE(PumpUntil([&] {
            CDiagnosticsRecordRow* row = List().GetRecordThreads()->FindRow(recordId);
            CRecordThreadGroup* group = List().GetRecordThreads()->GetThreadGroup(1);
            return !List().IsBusy() && row && row->GetThread() &&
                   row->GetThread()->GetState() == kRecordThreadReady && group &&
                   group->Contains(recordId);
        }));
    }
    // The boxes add up until ScriptedMessageBoxes is reset, so a test that expects one particular
    // box has to reset after an earlier one.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& shown : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(shown.text);
        return texts;
    }

    // A call the next records' controls hold until the named event is set.
    std::wstring m_hangCall, m_hangRelease;
};

// A name registers to the same id throughout a session, so these two equal the ids ReadClipboard
// asks for. They are set at program start, before a test body runs.
const UINT kCsv = ::RegisterClipboardFormatA("Csv");
const UINT kTsv = ::RegisterClipboardFormatA("Tsv");

struct CopyCase {
    const char* name;
    Offer offer;
    // False means that the clipboard ends up empty, with the earlier text gone too, and not that
    // it is left as it was.
    bool copied;
    bool enabled;           // the copy command (any file type the list gives)
    std::set<UINT> formats; // beside those the system derives
    std::string text, csv, tsv;
};

// The comma form goes out as Csv and the tab form as CF_TEXT. Tsv is set only when there is no
// comma form, and plain text is used only when there is no tab form: the first case offers "plain"
// but expects "a\tb" as its text.
TEST_F(RecordTransferTest, CopyPutsTheFormatsTheRecordOffersOrEmptiesTheClipboard) {
    // One unknown or zero code spoils the whole copy, though good texts stand beside it: 2 and 5
    // together with 7 leave nothing. "frames only" differs, because the command is enabled and yet
    // Copy finds no table of a single frame to take.
    const std::vector<CopyCase> cases = {
        {"csv, tsv and text",
         {{{2, L"plain"}, {3, L"a\tb"}, {5, L"a,b"}}},
         true,
         true,
         {kCsv, CF_TEXT},
         "a\tb",
         "a,b",
         ""},
        {"tsv alone", {{{3, L"x\ty"}}}, true, true, {kTsv, CF_TEXT}, "x\ty", "", "x\ty"},
        {"text alone", {{{2, L"just text"}}}, true, true, {CF_TEXT}, "just text", "", ""},
        {"text and picture",
         {{{2, L"pic text"}}, true},
         true,
         true,
         {CF_TEXT, CF_ENHMETAFILE, CF_BITMAP},
         "pic text",
         "",
         ""},
        {"an unknown code", {{{2, L"t"}, {5, L"c"}}, false, {7}}, false, false, {}, "", "", ""},
        {"a zero code", {{{3, L"t"}}, false, {0}}, false, false, {}, "", "", ""},
        {"frames only", {{{4, L"f\tg"}, {6, L"f,g"}}}, false, true, {}, "", "", ""},
    };
    // Grows by a day with each case, which makes the case's own record the newest and puts it in
    // row 1, where OpenNewest clicks.
    double stamp = 45000.0;
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddRecord(c.offer, stamp += 1);
        MakePage();
        OpenNewest(id);
        // Without a text lying there first, an empty clipboard would not prove that the copy had
        // emptied it.
        PutStaleText();
        EXPECT_EQ(m_page->CanPaste(), c.enabled); // the copy command's enabling
        m_page->GetTransfer().Copy();
        const ClipboardContent content = ReadClipboard();
        if (!c.copied) {
            EXPECT_TRUE(content.formats.empty());
        } else {
            // Checked in one direction, since the system adds derived formats that the case does
            // not name.
            for (UINT f : c.formats)
                EXPECT_TRUE(content.formats.count(f)) << "format " << f;
            // The system derives no registered formats, so for Tsv and Csv absence can be checked
            // as well as presence.
            EXPECT_EQ(content.formats.count(kTsv) != 0, c.formats.count(kTsv) != 0);
            EXPECT_EQ(content.formats.count(kCsv) != 0, c.formats.count(kCsv) != 0);
            EXPECT_EQ(content.text, c.text);
            EXPECT_EQ(content.csv, c.csv);
            EXPECT_EQ(content.tsv, c.tsv);
        }
        m_page.reset();
    }
    // The refused copies are silent too: no case brings up a message box.
    EXPECT_TRUE(Messages().empty());
}

// Takes codes 4 and 6 and ignores the rest. The first case also offers 5, and its "one,frame" must
// not turn up in the Csv. Unlike Copy, it leaves the clipboard alone when there is nothing to
// take.
TEST_F(RecordTransferTest, CopyAllFramesTakesTheFramesTablesOnly) {
    struct FramesCase {
        const char* name;
        Offer offer;
        bool copied;
        std::string text, csv, tsv;
    };
    const std::vector<FramesCase> cases = {
        {"csv and tsv frames",
         {{{4, L"f\tg"}, {6, L"f,g"}, {5, L"one,frame"}}},
         true,
         "f\tg",
         "f,g",
         ""},
        {"tsv frames", {{{4, L"f\tg"}}}, true, "f\tg", "", "f\tg"},
        {"no frames", {{{2, L"t"}, {5, L"c"}}}, false, "", "", ""},
    };
    double stamp = 45000.0;
    for (const FramesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddRecord(c.offer, stamp += 1);
        MakePage();
        OpenNewest(id);
        PutStaleText();
        // Here enabled and copied go together, whereas the copy command can be enabled and still
        // find nothing.
        EXPECT_EQ(m_page->CanExportSelection(), c.copied);
        m_page->GetTransfer().CopyAllFrames();
        const ClipboardContent content = ReadClipboard();
        if (c.copied) {
            EXPECT_EQ(content.text, c.text);
            EXPECT_EQ(content.csv, c.csv);
            EXPECT_EQ(content.tsv, c.tsv);
        } else {
            EXPECT_EQ(content.text, "stale"); // nothing copied, nothing lost
        }
        m_page.reset();
    }
}

// The record offers both tables of all frames, so what stops Copy All Frames here is the focus and
// not a lack of data.
TEST_F(RecordTransferTest, WithTheFocusInTheNotesCopyTakesTheNotesAndCopyAllFramesNothing) {
    const int id = AddRecord({{{4, L"f\tg"}, {6, L"f,g"}, {5, L"c"}}}, 45000.5);
    MakePage();
    OpenNewest(id);
    CWnd* notes = m_page->GetDlgItem(IDC_DIAGNOSTICS_NOTES);
    ASSERT_NE(notes, nullptr);
    auto note = kvcom::com_ptr<IUnknown>(m_page->GetNoteControl()).query<INotepaneCtrl>();
    ASSERT_TRUE(note);
    ASSERT_EQ(S_OK, note->put_Notes(kvcom::Bstr(L"the page's notes").get()));
    // The note control may have an inner window that takes the typing. The focus goes there if it
    // exists, so IsNoteFocused has to recognise a child of the dialog item as well as the item
    // itself.
    HWND inner = ::GetWindow(notes->m_hWnd, GW_CHILD);
    ::SetFocus(inner ? inner : notes->m_hWnd);
    ASSERT_TRUE(m_page->GetTransfer().IsNoteFocused());
    EXPECT_FALSE(m_page->CanExportSelection());
    PutStaleText();
    m_page->GetTransfer().CopyAllFrames();
    EXPECT_EQ(ReadClipboard().text, "stale");
    EXPECT_TRUE(m_page->CanPaste());
    m_page->GetTransfer().Copy();
    const ClipboardContent content = ReadClipboard();
    EXPECT_EQ(content.text, "the page's notes");
    // The record's own comma text must not slip in beside the notes.
    EXPECT_EQ(content.formats.count(kCsv), 0u);
}

// The second argument picks the file type: 3 writes the comma form and 1 the plain text, and 2
// goes with the .tsv name. The last argument asks for all frames. Each failure returns false and
// shows one box.
TEST_F(RecordTransferTest, ExportWritesTheFileOrSaysWhyNot) {
    const int id = AddRecord({{{2, L"text"}, {3, L"t\tsv"}, {5, L"c,sv"}}}, 45000.5);
    MakePage();
    OpenNewest(id);
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    // The process id keeps two runs at the same time from writing each other's files. GetTempPath
    // ends its result with a backslash, so the name can follow directly.
    const CString path =
        CString(folder) + "kvtransfer_" + CString(std::to_string(::GetCurrentProcessId()).c_str());
    CRecordTransfer& transfer = m_page->GetTransfer();

    EXPECT_TRUE(transfer.ExportRecordToFile(path + ".csv", 3, FALSE));
    EXPECT_EQ(ReadFile(path + ".csv"), "c,sv");
    EXPECT_TRUE(transfer.ExportRecordToFile(path + ".txt", 1, FALSE));
    EXPECT_EQ(ReadFile(path + ".txt"), "text");
    EXPECT_TRUE(Messages().empty());

    // A file another program holds open.
    HANDLE held = ::CreateFileA(path + ".tsv", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // Share mode 0 refuses other openings for as long as this handle lives, which is what makes
    // the export fail.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(transfer.ExportRecordToFile(path + ".tsv", 2, FALSE));
    ::CloseHandle(held);
    ASSERT_EQ(Messages().size(), 1u);
    // rfind from position 0 is a test for the beginning: the resource text and two blanks must
    // come first, and what follows them is left open.
    EXPECT_EQ(Messages()[0].rfind(Text(IDS_EXPORT_CREATE_FAILED) + "  ", 0), 0u);

    // A format the control does not give (all frames of a csv).
    kvtest::ScriptedMessageBoxes::Get().Reset();
    // The record offers 5 but not 6, so type 3 with all frames has no source. The reset before it
    // lets the whole list of boxes be compared.
    EXPECT_FALSE(transfer.ExportRecordToFile(path + "_frames.csv", 3, TRUE));
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(IDS_EXPORT_CONTROL_ERROR)});

    // The temporary export: "Result.csv" in a folder of its own, so that a
    // file of that name in the temporary folder stays as it is.
    const CString otherResult = CString(folder) + "Result.csv";
    // Notes whether such a file exists, as one may be there from elsewhere; the answer has to be
    // the same after the export.
    const bool hadOther = ::GetFileAttributesA(otherResult) != INVALID_FILE_ATTRIBUTES;
    CExportFolder temp;
    CString result;
    // No type is named here. Of the plain, tab and comma texts the record offers, the comma text
    // is taken.
    EXPECT_TRUE(transfer.ExportRecordToTempFile(temp, result));
    EXPECT_EQ(result, temp.GetPath() + "Result.csv");
    EXPECT_EQ(ReadFile(result), "c,sv");
    EXPECT_NE(temp.GetPath().CompareNoCase(folder), 0);
    EXPECT_EQ(::GetFileAttributesA(otherResult) != INVALID_FILE_ATTRIBUTES, hadOther);
    temp.Remove();
    EXPECT_EQ(::GetFileAttributesA(result), INVALID_FILE_ATTRIBUTES);
    // Some of these may not exist; DeleteFile simply fails for them.
    for (const char* ext : {".csv", ".txt", ".tsv", "_frames.csv"})
        ::DeleteFileA(path + ext);
}

// Carries the wanted text into the enumeration and the window found out of it, through the one
// LPARAM that the callback gets.
struct WaitSearch {
    std::string text;
    HWND found = nullptr;
};

// Called for one top-level window after another. FALSE ends the enumeration at the first match and
// TRUE goes on to the next window.
BOOL CALLBACK IsWaitDialog(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<WaitSearch*>(lp);
    char line[256] = {};
    // The item is looked up first, since other windows of the thread lack it. Reading its text
    // sends a message to the window's thread, so a caller on another thread waits until that
    // thread serves it.
    if (::GetDlgItem(wnd, IDC_BATCH_EXPORT_TEXT) &&
        ::GetDlgItemTextA(wnd, IDC_BATCH_EXPORT_TEXT, line, sizeof line) && s->text == line) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The wait dialog of this thread showing text in its line 1174; null when none.
HWND FindWaitDialog(DWORD thread, const std::string& text) {
    WaitSearch search{text};
    ::EnumThreadWindows(thread, IsWaitDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Four records are added and three get checked. The grid shows the newest first, so the rows are
// .75, .50, .25 and .10, and clicks on rows 1 to 3 leave out the .10 record although it was added
// last.
TEST_F(RecordTransferTest, TheCheckedRecordsBecomeAttachmentsInAFolderOfTheirOwn) {
    // The odd-typed record's control holds its export until released, so
    // that the wait dialog can be seen.
    const std::wstring releaseName =
        L"KvRecordTransferTest.Release." + std::to_wstring(::GetCurrentProcessId());
    // Manual reset: once set, the event stays set, so the held export gets through even if it
    // begins to wait after the watcher has given up.
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_NE(release, nullptr);
    const int first = AddRecord({{{5, L"first,snap"}}}, 45000.25, "Live Snapshot", "n1");
    m_hangCall = L"IDiagnosticExport::BeginExport";
    m_hangRelease = releaseName;
    AddRecord({{{5, L"odd,type"}}}, 45000.50, "A/B: C?", "n2");
    m_hangCall.clear();
    AddRecord({{{5, L"second,snap"}}}, 45000.75, "Live Snapshot", "n3");
    AddRecord({{{5, L"unchecked"}}}, 45000.10, "Live Snapshot", "n4");
    MakePage();
    EXPECT_FALSE(m_page->HasRecords());
    EXPECT_TRUE(m_page->GetSelectedRecordNames().empty()); // nothing checked, no wait
    for (long r = 1; r <= 3; ++r) {
        // A click opens the row's record; the list takes the next once that is done.
        ASSERT_TRUE(PumpUntil([&] { return !List().IsBusy(); }));
        Click(r, 2);
    }
    WaitReady(first); // the last click opened it
    EXPECT_TRUE(m_page->HasRecords());
    EXPECT_EQ(List().GetCheckedCount(), 3);
    // Another thread sees the wait dialog with its text, then lets the held
    // export go on; the page's thread serves what it is sent while it waits.
    const DWORD pageThread = ::GetCurrentThreadId();
    // Written by the watcher and read here after the join, so it needs no lock.
    HWND seen = nullptr;
    // Has to run before GetSelectedRecordNames is called, because that call keeps this thread
    // until the batch is done.
    std::thread watcher([&] {
        const std::string text = Text(IDS_MAIL_CREATING_ATTACHMENTS);
        // Looks every 20 ms for at most four seconds and then sets the event in either case, so a
        // missing dialog fails the test and does not hang it. The difference of the tick counts
        // stays right when the counter wraps.
        for (DWORD start = ::GetTickCount(); !seen && ::GetTickCount() - start < 4000; ::Sleep(20))
            seen = FindWaitDialog(pageThread, text);
        ::SetEvent(release);
    });
    const std::vector<CString> files = m_page->GetSelectedRecordNames();
    watcher.join();
    ::CloseHandle(release);
    EXPECT_NE(seen, nullptr) << "no wait dialog";
    EXPECT_FALSE(::IsWindow(seen)); // ended by the finished batch
    ASSERT_EQ(files.size(), 3u);
    const CString folder = m_page->GetAttachmentFolder().GetPath();
    ASSERT_FALSE(folder.IsEmpty());
    // Names come from the record type plus a number counted per type: the two "Live Snapshot"
    // records get 1 and 2. Characters a file name cannot hold become underscores, so "A/B: C?"
    // turns into "A_B_ C_".
    std::vector<std::string> names, texts;
    for (const CString& file : files) {
        EXPECT_EQ(file.Left(folder.GetLength()), folder);
        names.push_back(file.Mid(folder.GetLength()).GetString());
        texts.push_back(ReadFile(file));
    }
    // Newest first, as listed.
    EXPECT_EQ(names, (std::vector<std::string>{"Live Snapshot1.csv", "A_B_ C_1.csv",
                                               "Live Snapshot2.csv"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"second,snap", "odd,type", "first,snap"}));
    EXPECT_TRUE(Messages().empty());
    m_page->ReleaseAttachments();
    // The folder itself has to be gone, not just its files.
    EXPECT_EQ(::GetFileAttributesA(folder), INVALID_FILE_ATTRIBUTES);
}

// Add Record seen and cancelled: what the paste asked it.
class CancelledAddRecord : public CDiagnosticsImport {
public:
    using CDiagnosticsImport::CDiagnosticsImport;
    CString caption;
    int runs = 0;

protected:
    // Takes the place of the modal run: it notes the caption, counts the call and answers as if
    // Cancel had been pressed, so the test needs nobody at the dialog.
    INT_PTR RunAddRecord(CAddRecordDlg& dlg) override {
        caption = dlg.GetCaption();
        ++runs;
        return IDCANCEL;
    }
};

class PasteProbe : public CRecordTransfer {
public:
    PasteProbe(CWnd* page, CDiagnosticsInfo& list)
        : CRecordTransfer(page, list, nullptr), m_page(page) {}
    // Null until a paste gets as far as filing, which also tells a test whether Add Record was
    // reached. m_import owns the object.
    CancelledAddRecord* import = nullptr;
    bool viewer = false, hidden = false;

protected:
    // Records the viewer's state at the moment of filing, then hands the control on to an import
    // that cancels.
    BOOL FilePastedControl(IUnknown* control) override {
        kvcom::com_ptr<IImageViewerCtrl2> picture;
        viewer = SUCCEEDED(control->QueryInterface(IID_IImageViewerCtrl2, picture.put_void()));
        CWnd* host = m_page->GetDlgItem(1);
        // Has to be looked at here, since dialog item 1 exists during the paste and is gone once
        // Paste has returned.
        hidden = host && !::IsWindowVisible(host->m_hWnd);
        import = new CancelledAddRecord(m_page);
        // Owned by the probe and not by this call, so that the test can still read caption and
        // runs after Paste.
        m_import.reset(import);
        return import->FileControl(control, IDS_ADDREC_PASTE_CAPTION);
    }

private:
    CWnd* m_page;
    std::unique_ptr<CancelledAddRecord> m_import;
};

TEST_F(RecordTransferTest, PasteOfAClipboardPictureGoesThroughAddRecordWithAHiddenViewer) {
    MakePage();
    PasteProbe paste(m_page.get(), List());
    PutStaleText();
    EXPECT_FALSE(paste.CanPaste()); // text is no picture
    EXPECT_FALSE(paste.Paste());
    EXPECT_EQ(paste.import, nullptr);

    ASSERT_TRUE(kvtest::OpenClipboardWithin(nullptr));
    ::EmptyClipboard();
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 8);
    ::ReleaseDC(nullptr, screen);
    // On success the clipboard owns the bitmap, so it is not deleted here.
    ASSERT_NE(::SetClipboardData(CF_BITMAP, bitmap), nullptr);
    ::CloseClipboard();
    EXPECT_TRUE(paste.CanPaste());
    EXPECT_FALSE(paste.Paste()); // cancelled: nothing filed
    ASSERT_NE(paste.import, nullptr);
    EXPECT_EQ(paste.import->runs, 1);
    EXPECT_EQ(std::string(paste.import->caption.GetString()), Text(IDS_ADDREC_PASTE_CAPTION));
    EXPECT_TRUE(paste.viewer);
    EXPECT_TRUE(paste.hidden);
    EXPECT_EQ(m_page->GetDlgItem(1), nullptr); // the hidden viewer is gone again
    EXPECT_EQ(m_document.GetRecords().GetCount(), 0);
}

} // namespace
