// Record threads over the real contract test control, created by ProgID on
// threads of their own: opening, saving, groups with eviction, closing,
// deleting, export, printing, start failures, and controls that hang, fail
// or end their thread while the main thread keeps going.
#include "EmfReader.h"
#include "RecordThreadsFixture.h"

#include "liveviews/RecordThreadMessages.h"
#include "resource.h"

#include "KvLinkController.h"
#include "kvcom/Bstr.h"
#include "kvcom/Variant.h"
#include "shell/KelvarinSettings.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>

namespace rectest {
namespace {

// The returned object owns the string. In calls such as B(text).get() it lives until the end of
// the full statement, long enough for the call it is passed to.
kvcom::Bstr B(const std::wstring& text) {
    return kvcom::Bstr(std::wstring_view(text));
}

// The script blocks the named call until the event called release is set. The release name is
// copied into the lambda, but call is kept as a pointer and so should be a literal.
Script Hang(const wchar_t* call, const std::wstring& release) {
    return [call, release](IContractScript& c) {
        EXPECT_EQ(S_OK, c.HangCall(B(call).get(), B(release).get()));
    };
}

// Takes the first matching line only. A result of 0 means the call was not logged, since no
// Windows thread has the id 0.
DWORD LoggedThread(const std::vector<std::string>& lines, const std::string& call) {
    for (const std::string& line : lines)
        if (line.compare(0, call.size() + 1, call + "\t") == 0)
            return static_cast<DWORD>(std::stoul(line.substr(call.size() + 1)));
    return 0;
}

// Carries the wanted text or id into the enumeration callback and the found window out of it; text
// takes precedence when it is set.
struct Search {
    const char* text;
    int id;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. Reading the caption sends a message to
// the window, so for a window of a record thread that thread has to be handling messages.
BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    char caption[64] = {};
    ::GetWindowTextA(window, caption, sizeof caption);
    if ((s->text && strcmp(caption, s->text) == 0) ||
        (!s->text && ::GetDlgCtrlID(window) == s->id)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// A window below parent (at any depth) with this text, or this child id.
HWND Descendant(HWND parent, const char* text, int id = 0) {
    Search search{text, id, nullptr};
    ::EnumChildWindows(parent, &Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ChildWithText(HWND parent, const char* text) {
    return Descendant(parent, text);
}

TEST_F(RecordThreadsTest, ARecordOpensOnAThreadOfItsOwnUnderTheRecordFrame) {
    CDiagnosticsRecordRow& row = AddRecord(1, L"stored");
    ASSERT_TRUE(OpenAndWait(row));
    ASSERT_NE(row.GetThread(), nullptr);
    EXPECT_EQ(row.GetThread()->GetState(), kRecordThreadReady);
    // Created and loaded on the record's thread, not the main one.
    const DWORD loadThread = LoggedThread(LogLines(), "IPersistStreamInit::Load");
    EXPECT_NE(loadThread, 0u);
    EXPECT_NE(loadThread, ::GetCurrentThreadId());
    EXPECT_EQ(LoggedThread(LogLines(), "IVerticalToolbar::SetState"), loadThread);
    // The hidden message window and the control window (id = record id).
    HWND msgWnd = ChildWithText(m_parent.m_hWnd, "MsgWnd");
    ASSERT_NE(msgWnd, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(msgWnd, nullptr), loadThread);
    EXPECT_FALSE(::IsWindowVisible(msgWnd));
    HWND control = Descendant(m_parent.m_hWnd, nullptr, row.GetRecordId());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(control, nullptr), loadThread);
    // Being shown is waited for, not checked at once, because the ready report does not promise
    // that the control is already visible.
    EXPECT_TRUE(PumpUntil([&] { return row.GetThread()->IsControlVisible(); }));
    EXPECT_STREQ(row.GetThread()->GetNote(), "note");
    // Opening it again shows the same thread.
    CRecordItemThread* thread = row.GetThread();
    // OpenRecord is called alone here: OpenAndWait would look for a new ready report, which a
    // thread that is already running need not send.
    ASSERT_TRUE(m_threads->OpenRecord(row));
    EXPECT_EQ(row.GetThread(), thread);
}

TEST_F(RecordThreadsTest, SavingStoresWhatChangedAndOnlyTheMainThreadMarksTheDocument) {
    CDiagnosticsRecordRow& row = AddRecord(1, L"stored");
    ASSERT_TRUE(OpenAndWait(row));
    // SedAdaze returns whether the text differs from the one the thread holds, and only a
    // difference leads to a change report.
    EXPECT_FALSE(row.GetThread()->SedAdaze("note")); // the same text changes nothing
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_TRUE(row.GetThread()->SedAdaze("changed\r\nnote"));
    // The change reaches the document through the owner window's message.
    ASSERT_TRUE(PumpUntil([&] { return !m_listener.changed.empty(); }));
    EXPECT_TRUE(m_document.IsModified());
    // Cleared so that the check after the save proves that the save marks the document by itself,
    // apart from the earlier change message.
    m_document.SetModifiedFlag(FALSE);
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndKeep));
    EXPECT_EQ(StoredNote(row.GetRecordId()), L"changed\r\nnote");
    EXPECT_EQ(StoredData(row.GetRecordId()), L"stored");
    EXPECT_TRUE(m_document.IsModified());
    // Saving a record that is still new leaves it new; only its stream content has changed.
    EXPECT_EQ(m_document.GetRecords().Find(row.GetRecordId())->State, kRecordNew);
    // Mode 2 keeps the thread.
    ASSERT_NE(row.GetThread(), nullptr);
    EXPECT_EQ(row.GetThread()->GetState(), kRecordThreadReady);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(RecordThreadsTest, AFailedSaveKeepsTheRecordDirtyAsLastSavedAndTellsTheUser) {
    // The script makes Save fail with an error and a text of its own. The user must see exactly
    // that text and no other message box.
    CDiagnosticsRecordRow& row = AddRecord(1, L"stored", [](IContractScript& c) {
        EXPECT_EQ(S_OK, c.FailSavedCall(B(L"IPersistStreamInit::Save").get(), E_ACCESSDENIED,
                                        B(L"The record store is full.").get()));
    });
    // Set to stored by hand, since AddRecord makes new records. A state change by the failed save
    // would then show.
    m_document.GetRecords().Find(row.GetRecordId())->State = kRecordStored;
    const std::string before = StoredBytes(row.GetRecordId());
    ASSERT_TRUE(OpenAndWait(row));
    ASSERT_TRUE(row.GetThread()->SedAdaze("lost?"));
    EXPECT_FALSE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndKeep));
    EXPECT_EQ(Shown(), std::vector<std::string>{"The record store is full."});
    EXPECT_EQ(StoredBytes(row.GetRecordId()), before);
    EXPECT_EQ(m_document.GetRecords().Find(row.GetRecordId())->State, kRecordStored);
    ASSERT_NE(row.GetThread(), nullptr);
    // A save that fails is not a hang: the thread stays, the row is not dead, and the note remains
    // dirty so that it can be saved again.
    EXPECT_TRUE(row.GetThread()->IsDirty());
    EXPECT_FALSE(row.IsDead());
}

TEST_F(RecordThreadsTest, TheSixthRecordOfAKindSavesAndClosesTheLeastRecentlyOpened) {
    std::vector<CDiagnosticsRecordRow*> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back(&AddRecord(1, L"data " + std::to_wstring(i)));
    // Opening 0 to 4 fills the group. Opening 1 again gives the order 0, 2, 3, 4, 1, so record 5
    // pushes out 0 and leaves 2, 3, 4, 1, 5.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(OpenAndWait(*rows[i])) << i;
    ASSERT_TRUE(rows[0]->GetThread()->SedAdaze("edited before eviction"));
    // Opening the second one again moves it to the recent end.
    ASSERT_TRUE(m_threads->OpenRecord(*rows[1]));
    CRecordThreadGroup* group = m_threads->GetThreadGroup(1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetRecords().back(), rows[1]->GetRecordId());
    ASSERT_TRUE(OpenAndWait(*rows[5]));
    EXPECT_EQ(rows[0]->GetThread(), nullptr);
    EXPECT_FALSE(group->Contains(rows[0]->GetRecordId()));
    // Read back from the document after the thread is gone, so the eviction must have saved the
    // edited note before it closed the thread.
    EXPECT_EQ(StoredNote(rows[0]->GetRecordId()), L"edited before eviction");
    std::vector<int> order(group->GetRecords().begin(), group->GetRecords().end());
    EXPECT_EQ(order, (std::vector<int>{rows[2]->GetRecordId(), rows[3]->GetRecordId(),
                                       rows[4]->GetRecordId(), rows[1]->GetRecordId(),
                                       rows[5]->GetRecordId()}));
    // Nothing was given up: the evicted thread ended in the regular way.
    EXPECT_EQ(m_threads->GetAbandonedCount(), 0u);
}

TEST_F(RecordThreadsTest, WithTheLimitOfOneASecondRecordClosesTheFirstAfterSavingIt) {
    m_threads->SetGroupLimit(1);
    // Data types 0 and 2 share one group, so the limit of one applies to both records together.
    // Type 8 belongs to another group and evicts neither.
    CDiagnosticsRecordRow& first = AddRecord(0, L"first");
    CDiagnosticsRecordRow& second = AddRecord(2, L"second");
    ASSERT_TRUE(OpenAndWait(first));
    ASSERT_TRUE(first.GetThread()->SedAdaze("kept"));
    ASSERT_TRUE(OpenAndWait(second));
    EXPECT_EQ(first.GetThread(), nullptr);
    EXPECT_NE(second.GetThread(), nullptr);
    EXPECT_EQ(StoredNote(first.GetRecordId()), L"kept");
    // Another kind has a group of its own.
    CDiagnosticsRecordRow& image = AddRecord(8, L"image");
    ASSERT_TRUE(OpenAndWait(image));
    EXPECT_NE(second.GetThread(), nullptr);
}

TEST_F(RecordThreadsTest, CloseAllModesKeepSaveAndCloseOrCloseWithoutSaving) {
    // Types 1 and 3 lie in different groups, so both records stay open whatever the limit of a
    // group is.
    CDiagnosticsRecordRow& a = AddRecord(1, L"a");
    CDiagnosticsRecordRow& b = AddRecord(3, L"b");
    ASSERT_TRUE(OpenAndWait(a));
    ASSERT_TRUE(OpenAndWait(b));
    ASSERT_TRUE(a.GetThread()->SedAdaze("a2"));
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndKeep));
    EXPECT_NE(a.GetThread(), nullptr);
    EXPECT_NE(b.GetThread(), nullptr);
    EXPECT_EQ(StoredNote(a.GetRecordId()), L"a2");

    ASSERT_TRUE(b.GetThread()->SedAdaze("b2"));
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndClose));
    EXPECT_EQ(a.GetThread(), nullptr);
    EXPECT_EQ(b.GetThread(), nullptr);
    EXPECT_EQ(StoredNote(b.GetRecordId()), L"b2");
    // No message window is left below the parent, so the threads took their windows with them.
    EXPECT_EQ(ChildWithText(m_parent.m_hWnd, "MsgWnd"), nullptr);

    // Mode 4 never saves.
    ASSERT_TRUE(OpenAndWait(a));
    // The log is emptied after this edit, so a Save line found later can only come from the
    // closing that follows.
    ASSERT_TRUE(a.GetThread()->SedAdaze("never stored"));
    ::DeleteFileW(m_logPath.c_str());
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kCloseWithoutSaving));
    EXPECT_EQ(a.GetThread(), nullptr);
    EXPECT_FALSE(Logged("IPersistStreamInit::Save"));
    // Still the note from the first save: "never stored" was dropped together with the thread.
    EXPECT_EQ(StoredNote(a.GetRecordId()), L"a2");
    EXPECT_EQ(m_threads->GetAbandonedCount(), 0u);
}

TEST_F(RecordThreadsTest, SaveAllOverMoreThanSixtyFourThreadsSavesEveryRecord) {
    // Two more than the 64 handles that one WaitForMultipleObjects call accepts, so waiting for
    // all the threads has to work beyond a single wait.
    constexpr int kRecords = 66;
    // All the records have type 9 and thus one group. Without a limit of 66 the later ones would
    // evict the earlier ones before the common save.
    m_threads->SetGroupLimit(kRecords);
    std::vector<CDiagnosticsRecordRow*> rows;
    for (int i = 0; i < kRecords; ++i)
        rows.push_back(&AddRecord(9, L"r" + std::to_wstring(i)));
    // The records are opened without waiting in between, so many threads start side by side; a
    // single pump then waits until all have reported ready.
    for (CDiagnosticsRecordRow* row : rows)
        ASSERT_TRUE(m_threads->OpenRecord(*row));
    ASSERT_TRUE(PumpUntil([&] { return m_listener.ready.size() >= kRecords; }));
    for (int i = 0; i < kRecords; ++i)
        ASSERT_TRUE(rows[i]->GetThread()->SedAdaze(("saved " + std::to_string(i)).c_str()));
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndClose));
    EXPECT_EQ(m_threads->GetAbandonedCount(), 0u);
    for (int i = 0; i < kRecords; ++i) {
        EXPECT_EQ(rows[i]->GetThread(), nullptr) << i;
        EXPECT_EQ(StoredNote(rows[i]->GetRecordId()), L"saved " + std::to_wstring(i)) << i;
    }
}

TEST_F(RecordThreadsTest, DeleteAsksThenRemovesTheRecordAndRefusesWithoutALiveThread) {
    CDiagnosticsRecordRow& row = AddRecord(1, L"doomed");
    // The row has no thread yet, so the deletion is refused before any question is asked, as the
    // empty message list shows.
    EXPECT_FALSE(m_threads->CanDeleteRecord(row));
    EXPECT_FALSE(m_threads->DeleteRecord(row));
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(OpenAndWait(row));
    ASSERT_TRUE(m_threads->CanDeleteRecord(row));
    // Reset sets the next answer and clears the list of shown boxes, which is why only one box is
    // counted after the second Reset.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDNO});
    EXPECT_FALSE(m_threads->DeleteRecord(row));
    EXPECT_NE(m_document.GetRecords().Find(row.GetRecordId()), nullptr);
    kvtest::ScriptedMessageBoxes::Get().Reset({IDYES});
    EXPECT_TRUE(m_threads->DeleteRecord(row));
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Text(IDS_DELETE_RECORD_PROMPT));
    // The mask leaves only the button set, so the icon and the default button may change without
    // breaking the test.
    EXPECT_EQ(shown[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(m_document.GetRecords().Find(row.GetRecordId()), nullptr);
    EXPECT_EQ(row.GetThread(), nullptr);
    EXPECT_TRUE(m_document.IsModified());
}

// The expected messages come from a function, so the resource strings are loaded when the test
// runs and not when the parameter list is built. A lambda without captures converts to this
// pointer type.
struct StartFailureCase {
    const char* name;
    const char* progId; // the header's
    bool withStream;
    HRESULT loadFailure; // 0: none
    const wchar_t* loadText;
    std::vector<std::string> (*expected)();
    bool uninstalled = false; // the ProgID's key is taken out of the slot's prefix
};

// One of our own record controls whose installation lost its ProgID: the
// key is kept aside while the case runs and put back after it (the slot's
// prefix is this test's alone).
class UninstalledProgId {
public:
    // The name is widened character by character, which holds for plain ASCII ProgIDs.
    explicit UninstalledProgId(const char* progId) : m_name(progId, progId + strlen(progId)) {
        HKEY classes = nullptr, backup = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_ALL_ACCESS,
                            &classes) != ERROR_SUCCESS)
            return;
        // The steps are chained: the key is deleted only after it was copied completely, and
        // m_hidden becomes true only if the deletion worked too. The test asserts Hidden() before
        // it goes on.
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kBackup, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &backup, nullptr) == ERROR_SUCCESS &&
            ::RegCopyTreeW(classes, m_name.c_str(), backup) == ERROR_SUCCESS)
            m_hidden = ::RegDeleteTreeW(classes, m_name.c_str()) == ERROR_SUCCESS;
        if (backup)
            ::RegCloseKey(backup);
        ::RegCloseKey(classes);
    }
    ~UninstalledProgId() {
        // Puts the key back only if it was really taken out. The copy under the current user goes
        // in either case.
        if (m_hidden) {
            HKEY key = nullptr, backup = nullptr;
            const std::wstring path = L"Software\\Classes\\" + m_name;
            if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr) == ERROR_SUCCESS &&
                ::RegOpenKeyExW(HKEY_CURRENT_USER, kBackup, 0, KEY_ALL_ACCESS, &backup) ==
                    ERROR_SUCCESS)
                ::RegCopyTreeW(backup, nullptr, key);
            if (backup)
                ::RegCloseKey(backup);
            if (key)
                ::RegCloseKey(key);
        }
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackup);
    }
    // A copy would restore the key and delete the backup a second time, so there must be just one
    // owner.
    UninstalledProgId(const UninstalledProgId&) = delete;
    UninstalledProgId& operator=(const UninstalledProgId&) = delete;
    bool Hidden() const { return m_hidden; }

private:
    static constexpr const wchar_t* kBackup = L"Software\\KelvarinTest\\HiddenProgId";
    std::wstring m_name;
    bool m_hidden = false;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RecordStartFailure : public RecordThreadsTest,
                           public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(RecordStartFailure, ShowsItsMessagesAndTheListGoesOn) {
    const StartFailureCase& c = GetParam();
    // Lives until the end of the test body, so the good record at the end opens while the key is
    // still hidden.
    std::optional<UninstalledProgId> uninstalled;
    if (c.uninstalled) {
        uninstalled.emplace(c.progId);
        ASSERT_TRUE(uninstalled->Hidden()) << c.progId;
    }
    CDiagnosticsRecordRow* row = nullptr;
    if (c.withStream) {
        row = &AddRecord(
            1, L"x",
            [&](IContractScript& s) {
                // Only Load is scripted to fail, so the control can still save the record here;
                // the failure shows up when the record thread loads it.
                if (c.loadFailure)
                    EXPECT_EQ(S_OK, s.FailSavedCall(B(L"IPersistStreamInit::Load").get(),
                                                    c.loadFailure, B(c.loadText).get()));
            },
            kScriptedRecordProgId, c.progId);
    } else {
        // A row whose record has no stream in the document.
        CRecordItemInfo header;
        header.ProgID = c.progId;
        header.RecordDataType = 1;
        m_rows.push_back(std::make_unique<CDiagnosticsRecordRow>());
        m_rows.back()->SetFromInfo(77, &header);
        row = m_rows.back().get();
        m_threads->AddRow(row);
    }
    // The opening itself succeeds even in these cases, because the start fails later on the
    // record's thread and is reported through the listener.
    ASSERT_TRUE(m_threads->OpenRecord(*row));
    ASSERT_TRUE(PumpUntil([&] { return !m_listener.failed.empty(); }));
    // Exactly one report for this row, and its thread is already gone from the row by the time the
    // checks run.
    EXPECT_EQ(m_listener.failed, std::vector<int>{row->GetRecordId()});
    EXPECT_EQ(Shown(), c.expected());
    EXPECT_EQ(row->GetThread(), nullptr);
    // The list goes on: another record opens.
    CDiagnosticsRecordRow& good = AddRecord(1, L"good");
    EXPECT_TRUE(OpenAndWait(good));
}

// The last argument names each case after its name member. GoogleTest allows only letters, digits
// and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Starts, RecordStartFailure,
    ::testing::Values(
        StartFailureCase{"UnknownProgId", "No.Such.Viewer", true, 0, L"",
                         [] {
                             // An unknown ProgID gives two messages in this order: first that the
                             // viewer is missing, then the one about the imaging kit.
                             return std::vector<std::string>{Text(IDS_RECORD_VIEWER_MISSING),
                                                             Text(IDS_IMAGING_KIT_UNAVAILABLE)};
                         }},
        StartFailureCase{"OwnControlNotInstalled", "DnvWBits.DnvWBitsCtrl", true, 0, L"",
                         [] {
                             // The ProgID is one of the program's own, so the first message speaks
                             // of an incomplete installation instead of a missing viewer.
                             return std::vector<std::string>{Text(IDS_RECORD_INSTALL_INCOMPLETE),
                                                             Text(IDS_IMAGING_KIT_UNAVAILABLE)};
                         },
                         true},
        StartFailureCase{"ForeignControlRefused", "KelvarinTest.ContractControl", true, 0, L"",
                         [] {
                             // This control can be created, as StoredData does with the same
                             // ProgID, but a record that names it is refused with the messages of
                             // an unknown one.
                             return std::vector<std::string>{Text(IDS_RECORD_VIEWER_MISSING),
                                                             Text(IDS_IMAGING_KIT_UNAVAILABLE)};
                         }},
        StartFailureCase{
            "MissingStream", "KvLinkController.KelvarinLinkController", false, 0, L"",
            [] { return std::vector<std::string>{Text(IDS_RECORD_STREAM_UNREADABLE)}; }},
        StartFailureCase{"LoadFailsWithItsText", kScriptedRecordProgIdA, true, E_ACCESSDENIED,
                         L"The record is damaged.",
                         [] {
                             // The control's own text comes first and the general message after
                             // it, so the user sees the cause before the consequence.
                             return std::vector<std::string>{"The record is damaged.",
                                                             Text(IDS_RECORD_CONTROL_INIT_FAILED)};
                         }},
        StartFailureCase{"LoadFailsWithoutText", kScriptedRecordProgIdA, true,
                         static_cast<HRESULT>(0x80040205), L"",
                         [] {
                             // Without a text the message shows a code instead. It is 80004005,
                             // the general E_FAIL, and not the 80040205 that the script made Load
                             // return.
                             return std::vector<std::string>{
                                 "Application error code: 80004005 (hex)",
                                 Text(IDS_RECORD_CONTROL_INIT_FAILED)};
                         }}),
    [](const ::testing::TestParamInfo<StartFailureCase>& info) { return info.param.name; });

TEST_F(RecordThreadsTest, ExportAndPrintGoThroughTheRecordThread) {
    CDiagnosticsRecordRow& row = AddRecord(1, L"data", [](IContractScript& c) {
        // The script sets a text for export format 2 and two pages for printing; the export and
        // the two PrintPage calls below rely on these values.
        EXPECT_EQ(S_OK, c.SetExportText(2, B(L"exported text").get()));
        EXPECT_EQ(S_OK, c.put_PageCount(2));
    });
    ASSERT_TRUE(OpenAndWait(row));
    kvcom::unique_variant formats;
    ASSERT_TRUE(m_threads->GetExportFormats(row, formats.put()));
    // The formats arrive as a variant holding an array of 32-bit integers.
    ASSERT_EQ(formats.get()->vt, VT_ARRAY | VT_I4);
    kvcom::unique_variant text;
    // BeginExport and EndExport enclose the Export call, just as BeginPrint and EndPrint enclose
    // the pages further down.
    ASSERT_TRUE(m_threads->BeginExport(row));
    ASSERT_TRUE(m_threads->Export(row, 2, text.put()));
    ASSERT_EQ(text.get()->vt, VT_BSTR);
    EXPECT_STREQ(text.get()->bstrVal, L"exported text");
    EXPECT_TRUE(m_threads->EndExport(row));

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 400, 400);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ASSERT_TRUE(m_threads->BeginPrint(row));
    RECT area{10, 10, 390, 390};
    bool more = false;
    int bottom = 0;
    // Of the two pages, the first reports that more follow and the second that none do. The bottom
    // must lie below the area's top at 10, as y grows downward here.
    EXPECT_TRUE(m_threads->PrintPage(row, dc, 1, 1, area, more, bottom))
        << (Shown().empty() ? std::string() : Shown().back());
    EXPECT_TRUE(more);
    EXPECT_GT(bottom, 10);
    EXPECT_TRUE(m_threads->PrintPage(row, dc, 2, 0, area, more, bottom));
    EXPECT_FALSE(more);
    m_threads->EndPrint(row);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // The device context was made on the main thread, yet the page is drawn by the thread that
    // loaded the control.
    const DWORD printThread = LoggedThread(LogLines(), "IDiagnosticPrint::PrintPage");
    EXPECT_NE(printThread, ::GetCurrentThreadId());
    EXPECT_EQ(printThread, LoggedThread(LogLines(), "IPersistStreamInit::Load"));
}

// The calls a main-thread control was asked, by name.
std::vector<std::wstring> CallsOf(IContractScript& control) {
    LONG count = 0;
    control.get_LogCount(&count);
    std::vector<std::wstring> names;
    for (LONG i = 0; i < count; ++i) {
        kvcom::unique_bstr name;
        if (SUCCEEDED(control.get_LogName(i, name.put())))
            names.push_back(name.get() ? name.get() : L"");
    }
    return names;
}

class RecordPrintOut : public RecordThreadsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RecordThreadsTest::SetUp();
        // The setting belongs to the whole program, so its value is kept here and put back in
        // TearDown, or it would carry over into later tests.
        m_printNotesBefore = GetAppSettings()->IsSettingEnabled("Print Diagnostic Notes");
    }
    void TearDown() override {
        GetAppSettings()->SetSettingEnabled("Print Diagnostic Notes", m_printNotesBefore);
        RecordThreadsTest::TearDown();
    }
    BOOL m_printNotesBefore = TRUE;
};

TEST_P(RecordPrintOut, NotesThenTheResultOrOnlyTheResultWithTheSettingOff) {
    const bool printNotes = GetParam();
    // Set before BeginPrintSections, so that the whole print run sees the same value.
    GetAppSettings()->SetSettingEnabled("Print Diagnostic Notes", printNotes);
    CDiagnosticsRecordRow& row = AddRecord(1, L"printed");
    ASSERT_TRUE(OpenAndWait(row));
    // The page's note control, on the main thread.
    // The contract double stands in for it, so that its calls are seen.
    kvcom::com_ptr<IContractScript> note;
    ASSERT_EQ(S_OK, note.create_instance(L"KelvarinTest.ContractControl"));
    auto notePrint = note.query<IDiagnosticPrint>();
    ASSERT_TRUE(notePrint);

    // Without a file name the metafile is kept in memory. It records the drawing calls, so the
    // test can read texts and fonts back instead of comparing pixels.
    HDC metafile = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(metafile, nullptr);
    CDC dc;
    dc.Attach(metafile);
    ::SetMapMode(metafile, MM_TWIPS);
    ASSERT_TRUE(m_threads->BeginPrintSections(&row, notePrint.get(), true));
    // In twips, 1440 to the inch, with y growing upward: the area runs from half an inch to 8
    // inches across and from half an inch to 10.5 inches down. Further down the page therefore
    // means a smaller value of bottom.
    RECT area{720, -720, 11520, -15120};
    bool more = true;
    int bottom = 0;
    ASSERT_TRUE(m_threads->PrintPageSections(&dc, &row, 1, 1, area, more, bottom));
    EXPECT_FALSE(more);
    EXPECT_LT(bottom, -720); // something was printed below the top
    m_threads->EndPrintSections(&row);
    // Detach takes the handle away from the CDC object, which would otherwise delete the context
    // in its destructor; CloseEnhMetaFile then ends the context and returns the finished metafile.
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc.Detach());
    const kvtest::EmfRecords records = kvtest::ReadEmf(emf);
    ::DeleteEnhMetaFile(emf);
    // The note control and the record write with the page's font: readable
    // body text (12 points), not the stock font of a few twips whose glyphs
    // overlap.
    size_t controlLines = 0;
    // Each test control that prints writes a line beginning with "Page 1 of", so the number of
    // such lines tells how many controls have printed.
    for (const kvtest::EmfText& text : records.texts)
        if (text.text.rfind("Page 1 of", 0) == 0) {
            ++controlLines;
            // Font heights can be negative in GDI, hence the absolute value. 12 points are 240
            // twips, and 200 twips, or 10 points, leave room for rounding.
            EXPECT_GE(std::abs(text.font.height), 200) << text.text;
        }
    // With the notes on, both the note control and the record print a line; with them off, only
    // the record does.
    EXPECT_EQ(controlLines, printNotes ? 2u : 1u);

    const std::vector<std::wstring> noteCalls = CallsOf(*note.get());
    // With the setting off the note control must not even be asked to begin printing, so both
    // calls are looked up.
    const bool notesPrinted = std::find(noteCalls.begin(), noteCalls.end(),
                                        L"IDiagnosticPrint::PrintPage") != noteCalls.end();
    EXPECT_EQ(notesPrinted, printNotes);
    EXPECT_EQ(std::find(noteCalls.begin(), noteCalls.end(), L"IDiagnosticPrint::BeginPrint") !=
                  noteCalls.end(),
              printNotes);
    // The record's pages, on its own thread.
    EXPECT_NE(LoggedThread(LogLines(), "IDiagnosticPrint::PrintPage"), 0u);
    EXPECT_NE(LoggedThread(LogLines(), "IDiagnosticPrint::PrintPage"), ::GetCurrentThreadId());
}

INSTANTIATE_TEST_SUITE_P(Setting, RecordPrintOut, ::testing::Bool());

// Takes the place of the waiting dialog: it counts the message that ends a batch, so the test can
// check that it came exactly once.
class BatchDialog : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_RECORD_BATCH_DONE) {
            ++done;
            return 0;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    int done = 0;
};

TEST_F(RecordThreadsTest, ABatchOverThreeRecordsWithOneFailingEndsWithTwoItems) {
    CDiagnosticsRecordRow& a = AddRecord(
        1, L"a", [](IContractScript& c) { EXPECT_EQ(S_OK, c.SetExportText(5, B(L"x,y").get())); });
    // The stream is good, but the header names a viewer that does not exist, so this record fails
    // when the batch tries to start it.
    CDiagnosticsRecordRow& broken = AddRecord(1, L"b", {}, kScriptedRecordProgId, "No.Such.Viewer");
    CDiagnosticsRecordRow& c = AddRecord(
        8, L"c",
        [](IContractScript& s) { EXPECT_EQ(S_OK, s.SetExportBitmap(4, 3, RGB(10, 20, 30))); },
        L"KvImageViewer.ImageViewerCtrl");
    ASSERT_TRUE(OpenAndWait(a)); // one the user opened stays open
    BatchDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "Wait", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr));
    // The batch goes on after this call returns and needs the main thread's messages, so the test
    // pumps until the dialog is told.
    m_threads->StartBatchExport({&a, &broken, &c}, dialog.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return dialog.done == 1; }));
    const auto& items = m_threads->GetExportItems();
    // The record that cannot start is left out without ending the batch, so the first item comes
    // from a and the second from c.
    ASSERT_EQ(items.size(), 2u) << m_listener.failed.size() << " failed, "
                                << m_listener.ready.size() << " ready, "
                                << m_threads->GetAbandonedCount() << " given up";
    EXPECT_EQ(items[0].kind, 3);
    EXPECT_EQ(items[0].text, "x,y");
    EXPECT_STREQ(items[0].description, "note");
    EXPECT_EQ(items[1].kind, 6);
    EXPECT_FALSE(items[1].bitmap.empty());
    // A thread that was open before the batch is used and left open; the one the batch started for
    // c is closed again.
    EXPECT_NE(a.GetThread(), nullptr);
    EXPECT_EQ(c.GetThread(), nullptr); // the batch's own thread is closed
    EXPECT_FALSE(m_threads->IsBatchRunning());
    dialog.DestroyWindow();
}

// A control that blocks in one call: the caller's wait is bounded, the row
// is given up with its record as last saved, the other records go on, and
// the document still closes.
struct HangCase {
    const char* name;
    const wchar_t* call;
    // Makes the call that blocks and returns what the manager answered, which has to be false once
    // the record is given up.
    bool (*drive)(CRecordThreads&, CDiagnosticsRecordRow&);
};

class RecordHang : public RecordThreadsTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(RecordHang, NeverHangsTheMainThread) {
    const HangCase& c = GetParam();
    // Data type 3 puts this record in another group than the hung one of type 1, so neither
    // opening can evict the other.
    CDiagnosticsRecordRow& other = AddRecord(3, L"other");
    CDiagnosticsRecordRow& hung = AddRecord(1, L"hung", Hang(c.call, ReleaseName()));
    ASSERT_TRUE(OpenAndWait(other));
    ASSERT_TRUE(OpenAndWait(hung));
    // An unsaved change gives the Save case something to write and lets all the cases prove that
    // the stored bytes stay as they were.
    ASSERT_TRUE(hung.GetThread()->SedAdaze("not yet saved"));
    const std::string before = StoredBytes(hung.GetRecordId());
    EXPECT_FALSE(c.drive(*m_threads, hung));
    EXPECT_TRUE(hung.IsDead());
    EXPECT_EQ(hung.GetThread(), nullptr);
    // The row is reported dead exactly once, and it has already let go of its thread.
    EXPECT_EQ(m_listener.dead, std::vector<int>{hung.GetRecordId()});
    EXPECT_EQ(StoredBytes(hung.GetRecordId()), before);
    // The others go on.
    ASSERT_NE(other.GetThread(), nullptr);
    ASSERT_TRUE(other.GetThread()->SedAdaze("other saved"));
    // With the hung row given up, saving and closing the rest succeeds again; one failed record
    // does not spoil later calls.
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndClose));
    EXPECT_EQ(StoredNote(other.GetRecordId()), L"other saved");
    EXPECT_EQ(m_threads->GetAbandonedCount(), 1u);
    // The document and its page close while the control still hangs; the
    // hung thread ends by itself once let go.
    m_threads.reset();
    EXPECT_TRUE(m_parent.DestroyWindow());
    ReleaseHangs();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RecordHang,
    ::testing::Values(HangCase{"Save", L"IPersistStreamInit::Save",
                               [](CRecordThreads& t, CDiagnosticsRecordRow&) {
                                   // This is the only case where the save is driven by the
                                   // manager's own loop over the open records, so its result
                                   // covers the hung record too.
                                   return t.CloseAllRecordThreads(CRecordThreads::kSaveAndKeep);
                               }},
                      HangCase{"Export", L"IDiagnosticExport::Export",
                               [](CRecordThreads& t, CDiagnosticsRecordRow& row) {
                                   kvcom::unique_variant data;
                                   return t.Export(row, 2, data.put());
                               }},
                      HangCase{"Print", L"IDiagnosticPrint::PrintPage",
                               [](CRecordThreads& t, CDiagnosticsRecordRow& row) {
                                   HDC dc = ::CreateCompatibleDC(nullptr);
                                   RECT area{0, 0, 100, 100};
                                   bool more = true;
                                   int bottom = 0;
                                   const bool printed =
                                       t.PrintPage(row, dc, 1, 1, area, more, bottom);
                                   ::DeleteDC(dc);
                                   // False only if the page failed and more was cleared as well.
                                   // It starts as true, so PrintPage itself has to reset it, or a
                                   // caller's page loop would go on.
                                   return printed || more;
                               }},
                      HangCase{"Close", L"IDataObject::DUnadvise",
                               [](CRecordThreads& t, CDiagnosticsRecordRow& row) {
                                   // The result of RemoveRow is not used, so false is returned to
                                   // fit the common check; the dead row and the listener's report
                                   // prove the outcome.
                                   t.RemoveRow(row.GetRecordId()); // closes the record's thread
                                   return false;
                               }}),
    [](const ::testing::TestParamInfo<HangCase>& info) { return info.param.name; });

TEST_F(RecordThreadsTest, AThreadThatDiesInItsSaveIsGivenUpWithoutWaitingForTheDeadline) {
    // The script ends the record's thread inside Save, so no answer to the save can ever come from
    // it.
    CDiagnosticsRecordRow& row = AddRecord(1, L"dies", [](IContractScript& c) {
        EXPECT_EQ(S_OK, c.EndThreadIn(B(L"IPersistStreamInit::Save").get()));
    });
    ASSERT_TRUE(OpenAndWait(row));
    ASSERT_TRUE(row.GetThread()->SedAdaze("lost with the thread"));
    const std::string before = StoredBytes(row.GetRecordId());
    EXPECT_FALSE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndClose));
    EXPECT_TRUE(row.IsDead());
    EXPECT_EQ(StoredBytes(row.GetRecordId()), before);
    // The dead row opens again on a new thread.
    ::DeleteFileW(m_logPath.c_str());
    // Loading works because the failed save left the stored bytes alone. The script is still in
    // the record, but TearDown closes without saving, so it does not strike again.
    EXPECT_TRUE(OpenAndWait(row));
    EXPECT_FALSE(row.IsDead());
}

TEST_F(RecordThreadsTest, ANoteRecordIsSavedWithoutItsNotesSetAndOthersGetTheCachedNote) {
    CDiagnosticsRecordRow& memo = AddNoteRecord(L"memo text");
    CDiagnosticsRecordRow& data = AddRecord(1, L"data");
    ASSERT_TRUE(OpenAndWait(memo));
    ASSERT_TRUE(OpenAndWait(data));
    CString note;
    ASSERT_TRUE(m_threads->ReadNote(memo, note));
    EXPECT_STREQ(note, "memo text");
    // Both records now hold a changed note, but only the data record may pass it on to its control
    // when it is saved.
    ASSERT_TRUE(memo.GetThread()->SedAdaze("memo changed"));
    ASSERT_TRUE(data.GetThread()->SedAdaze("data changed"));
    ::DeleteFileW(m_logPath.c_str());
    // The log was emptied just before, so the lines counted below come from this save alone and
    // not from making the records.
    EXPECT_TRUE(m_threads->CloseAllRecordThreads(CRecordThreads::kSaveAndKeep));
    // One SedAdaze on a record thread: the data record's, before its save.
    int notesSet = 0;
    for (const std::string& line : LogLines())
        notesSet += line.rfind("IDiagnosticInfo::SedAdaze\t", 0) == 0;
    EXPECT_EQ(notesSet, 1);
    EXPECT_EQ(StoredNote(data.GetRecordId()), L"data changed");
    // The memo record's stream never got the changed note as its record notes.
    const std::string memoBytes = StoredBytes(memo.GetRecordId());
    // The stream holds wide characters, so the text is searched for as raw bytes, two for each
    // character on Windows.
    const std::wstring changed = L"memo changed";
    EXPECT_EQ(memoBytes.find(std::string(reinterpret_cast<const char*>(changed.data()),
                                         changed.size() * sizeof(wchar_t))),
              std::string::npos);
    // "memo text" has 9 characters, hence 18 bytes. Finding it shows that the control's own text
    // is still stored and that the search above looks for the right encoding.
    EXPECT_NE(memoBytes.find(std::string(reinterpret_cast<const char*>(L"memo text"), 18)),
              std::string::npos);
}

TEST_F(RecordThreadsTest, TheToolbarStateIsMirroredIntoTheControlOnItsThread) {
    CDiagnosticsRecordRow& row = AddRecord(1, L"tb");
    // Set before any record is open, so the control has to be given the state while it starts.
    m_threads->SetToolbarState(1);
    ASSERT_TRUE(OpenAndWait(row));
    // The state was given to the control on its thread.
    EXPECT_TRUE(Logged("IVerticalToolbar::SetState"));
    m_threads->SetVerticalToolbarState(0);
    // The first line comes from the opening and the second from the change just made. The log is
    // polled because no listener call announces that the control took the state.
    EXPECT_TRUE(PumpUntil([&] {
        int count = 0;
        for (const std::string& line : LogLines())
            count += line.rfind("IVerticalToolbar::SetState\t", 0) == 0;
        return count >= 2;
    }));
}

} // namespace
} // namespace rectest

namespace rectest {
namespace {

// A snapshot of three frames of one parameter, filled and saved by the
// live-data control registered in the prefix, as an import fills it.
kvcom::com_ptr<IStream> LiveSnapshotStream(std::wstring& table) {
    kvcom::com_ptr<IDataSet> set;
    EXPECT_EQ(S_OK, ::CoCreateInstance(CLSID_KelvarinLinkController, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDataSet, set.put_void()));
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    if (!set)
        return stream;
    auto persist = set.query<IPersistStreamInit>();
    EXPECT_EQ(S_OK, persist->InitNew());
    EXPECT_EQ(S_OK, set.query<IDiagnosticInfo>()->SetRecordDataType(0));
    EXPECT_EQ(S_OK, set->Initialize());
    EXPECT_EQ(S_OK, set->AddParameterInfo(FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, 0, 0.0f, 100.0f,
                                          B(L"Speed").get(), B(L"").get(), B(L"").get()));
    // Three samples at 0, 200 and 400 with the values 0, 10 and 20. AddSnapshotSample hands back
    // the sample's index, which AddSampleValue needs to put the value in the right frame.
    for (int i = 0; i < 3; ++i) {
        unsigned long sample = 0;
        EXPECT_EQ(S_OK, set->AddSnapshotSample(200 * i, B(L"").get(), VARIANT_FALSE, 0, 0, 0, 0,
                                               &sample));
        EXPECT_EQ(S_OK, set->AddSampleValue(static_cast<unsigned int>(sample), 0,
                                            static_cast<float>(10 * i),
                                            B(std::to_wstring(10 * i)).get()));
    }
    EXPECT_EQ(S_OK, set->SetCurrentView(E_VIEW_TYPE_ALL_PARAMS));
    EXPECT_EQ(S_OK, set->put_TriggerSampleIndex(1));
    EXPECT_EQ(S_OK, set->Complete());
    kvcom::unique_variant text;
    // Exported after Complete and before Save, so the table describes the finished snapshot that
    // goes into the stream.
    EXPECT_EQ(S_OK, set.query<IDiagnosticExport>()->Export(6, text.put()));
    if (text.get()->vt == VT_BSTR)
        table = text.get()->bstrVal;
    EXPECT_EQ(S_OK, persist->Save(stream.get(), TRUE));
    LARGE_INTEGER zero{};
    // Rewound so that whoever takes the stream reads it from the start.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

} // namespace

// A live-data record of the real control opens on its record thread and
// exports there the sample table it was saved with.
TEST_F(RecordThreadsTest, ALiveDataRecordOfTheLiveDataControlOpensAndExportsItsTable) {
    std::wstring table;
    kvcom::com_ptr<IStream> stream = LiveSnapshotStream(table);
    // Checks that the table really holds the last value, so that the comparison at the end cannot
    // pass with two empty texts.
    ASSERT_NE(table.find(L"\"1\",\"20\""), std::wstring::npos) << KvAnsiFromWide(table.c_str());
    CRecordItemInfo header;
    header.ProgID = "KvLinkController.KelvarinLinkController";
    header.RecordType = "Live Snapshot";
    header.RecordDataType = 0;
    header.State = kRecordNew;
    header.Timestamp = COleDateTime(45000.5);
    // The row is built by hand and not through AddRecord, since the stream comes from the
    // live-data control and carries no script or log path.
    const int id = m_document.AddRecordItem(header, stream);
    m_rows.push_back(std::make_unique<CDiagnosticsRecordRow>());
    CDiagnosticsRecordRow& row = *m_rows.back();
    row.SetFromInfo(id, m_document.GetRecords().Find(id));
    m_threads->AddRow(&row);
    // On failure the number of failed starts is shown, which tells a control that could not start
    // from one that never answered.
    ASSERT_TRUE(OpenAndWait(row)) << "failed: " << m_listener.failed.size();
    EXPECT_TRUE(Shown().empty());
    kvcom::unique_variant formats;
    ASSERT_TRUE(m_threads->GetExportFormats(row, formats.put()));
    ASSERT_TRUE(m_threads->BeginExport(row));
    kvcom::unique_variant exported;
    // The same format as in LiveSnapshotStream, so both texts must be equal character for
    // character if saving and loading lose nothing.
    ASSERT_TRUE(m_threads->Export(row, 6, exported.put()));
    EXPECT_TRUE(m_threads->EndExport(row));
    ASSERT_EQ(exported.get()->vt, VT_BSTR);
    EXPECT_EQ(std::wstring(exported.get()->bstrVal), table);
}

} // namespace rectest
