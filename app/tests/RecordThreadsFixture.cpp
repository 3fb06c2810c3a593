/*
 * Builds the bench for the record thread tests and reads back what the threads did. A record is
 * made by a control on the main thread, saved to a memory stream, added to the document and given
 * a row, so that opening it later loads the same stream into another control. Results come back on
 * three ways: the listener's lists, filled while PumpUntil dispatches messages; the document's
 * streams, read by a fresh control; and the log file that the controls write. SetUp must create
 * the windows before the thread manager, and TearDown closes the manager before the windows.
 */
#include "RecordThreadsFixture.h"

#include "kvcom/Bstr.h"

#include <fstream>
#include <sstream>

namespace rectest {
namespace {

// Milliseconds, so a condition that never comes true fails its test after a minute instead of
// blocking the run.
constexpr DWORD kPatience = 60000;

// A failed creation is a non-fatal test failure and gives an empty pointer, so callers check the
// pointer before they use it.
kvcom::com_ptr<IContractScript> MakeControl(const wchar_t* progId) {
    kvcom::com_ptr<IContractScript> control;
    const HRESULT hr = control.create_instance(progId);
    EXPECT_EQ(S_OK, hr) << std::hex << hr << " " << KvAnsiFromWide(progId).GetString();
    return control;
}

// The stream is rewound before the load, because its position is wherever the last user left it,
// and again afterwards for the next reader. A failure is reported here and gives an empty pointer.
kvcom::com_ptr<IContractScript> LoadedControl(IStream* stream) {
    kvcom::com_ptr<IContractScript> control = MakeControl(L"KelvarinTest.ContractControl");
    auto persist =
        control ? control.query<IPersistStreamInit>() : kvcom::com_ptr<IPersistStreamInit>();
    LARGE_INTEGER zero{};
    if (!persist || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)) ||
        FAILED(persist->Load(stream))) {
        ADD_FAILURE() << "the stored record does not load";
        return {};
    }
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return control;
}

} // namespace

std::string Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

// A failed ASSERT leaves SetUp early with the later members still null or empty, so TearDown
// checks each handle and pointer before using it.
void RecordThreadsTest::SetUp() {
    m_scripted.emplace();
    ASSERT_TRUE(m_scripted->active()) << "the double under the viewer's class id";
    // Together with the process id this keeps the event and log names apart between the tests of
    // one run and between test processes running side by side.
    static int serial = 0;
    ++serial;
    m_releaseName = L"KvRecordThreadsTest.Release." + std::to_wstring(GetCurrentProcessId()) +
                    L"." + std::to_wstring(serial);
    // Manual reset and not signalled at first: once set it stays set, so it frees every waiting
    // call and also those that come to wait later.
    m_release = ::CreateEventW(nullptr, TRUE, FALSE, m_releaseName.c_str());
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    m_logPath = std::wstring(folder) + L"kvrecordthreads_" +
                std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(serial) + L".log";
    ::DeleteFileW(m_logPath.c_str());
    kvtest::ScriptedMessageBoxes::Get().Reset();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Record frame",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 400,
                                  300, nullptr, nullptr));
    ASSERT_TRUE(
        m_hidden.CreateEx(0, nullptr, "Hidden", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr));
    m_threads = std::make_unique<CRecordThreads>(&m_document, m_parent.m_hWnd, m_hidden.m_hWnd,
                                                 &m_listener);
    ASSERT_NE(m_threads->GetOwnerWindow(), nullptr);
}

void RecordThreadsTest::TearDown() {
    // The document closes whatever its controls do.
    if (m_threads)
        m_threads->CloseAllRecordThreads(CRecordThreads::kCloseWithoutSaving);
    // The manager goes while the rows, the document and both windows it was given still exist.
    // Hung calls are let go only after that, so closing is tried with them still blocked.
    m_threads.reset();
    ReleaseHangs();
    if (m_parent.m_hWnd)
        m_parent.DestroyWindow();
    if (m_hidden.m_hWnd)
        m_hidden.DestroyWindow();
    if (m_release)
        ::CloseHandle(m_release);
    ::DeleteFileW(m_logPath.c_str());
}

void RecordThreadsTest::ReleaseHangs() {
    if (m_release)
        ::SetEvent(m_release);
}

// The control of progId makes and saves the stream, while the header can name another one through
// headerProgId. That gives a record with good data whose opening asks for a different control.
CDiagnosticsRecordRow& RecordThreadsTest::AddRecord(int dataType, const std::wstring& data,
                                                    const Script& script, const wchar_t* progId,
                                                    const char* headerProgId) {
    kvcom::com_ptr<IContractScript> control = MakeControl(progId);
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    CRecordItemInfo header;
    header.ProgID = headerProgId ? CString(headerProgId) : KvAnsiFromWide(progId);
    header.RecordType = "Live Data";
    header.EquipmentID = "Bench";
    header.EquipmentMfg = "Test";
    header.Description = "note";
    header.RecordDataType = dataType;
    header.State = kRecordNew; // as a capture adds it
    // Noon of day 45000 plus one day for each row already there: the third record gets 45002.5, so
    // the records have distinct, rising times.
    header.Timestamp = COleDateTime(45000.5 + static_cast<double>(m_rows.size()));
    if (control) {
        auto persist = control.query<IPersistStreamInit>();
        auto info = control.query<IDiagnosticInfo>();
        EXPECT_EQ(S_OK, persist->InitNew());
        EXPECT_EQ(S_OK, control->put_Data(kvcom::Bstr(std::wstring_view(data)).get()));
        EXPECT_EQ(S_OK, info->SedAdaze(kvcom::Bstr(L"note").get()));
        EXPECT_EQ(S_OK, info->SetRecordDataType(dataType));
        // The control that opens the record later is another object, so the log path and the
        // script must be set before Save writes the stream.
        EXPECT_EQ(S_OK, control->put_LogFile(kvcom::Bstr(std::wstring_view(m_logPath)).get()));
        if (script)
            script(*control.get());
        EXPECT_EQ(S_OK, persist->Save(stream.get(), TRUE));
    }
    return AddRow(header, stream);
}

CDiagnosticsRecordRow& RecordThreadsTest::AddRow(CRecordItemInfo& header,
                                                 kvcom::com_ptr<IStream>& stream) {
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    const int id = m_document.AddRecordItem(header, stream);
    // Adding the record must not count as a change, or a later IsModified check could not tell
    // what the test itself caused.
    m_document.SetModifiedFlag(FALSE);
    auto row = std::make_unique<CDiagnosticsRecordRow>();
    row->SetFromInfo(id, m_document.GetRecords().Find(id));
    m_threads->AddRow(row.get());
    // The manager already holds the plain pointer. It stays good because the vector moves the
    // owning pointers when it grows, not the rows.
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

// The text goes into the control's Notes and the header's Description, but the record note is set
// to "note", so a test can tell the two apart.
CDiagnosticsRecordRow& RecordThreadsTest::AddNoteRecord(const std::wstring& text) {
    kvcom::com_ptr<INotepaneCtrl> note;
    EXPECT_EQ(S_OK, note.create_instance(L"Darnovel.NotepaneCtrl"));
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    CRecordItemInfo header;
    header.ProgID = "Darnovel.NotepaneCtrl";
    header.RecordType = "Memo";
    header.Description = KvAnsiFromWide(text.c_str());
    header.RecordDataType = 3;
    header.State = kRecordNew;
    header.Timestamp = COleDateTime(45000.5 + static_cast<double>(m_rows.size()));
    if (note) {
        auto persist = note.query<IPersistStreamInit>();
        EXPECT_EQ(S_OK, persist->InitNew());
        EXPECT_EQ(S_OK, note->put_Notes(kvcom::Bstr(std::wstring_view(text)).get()));
        EXPECT_EQ(S_OK, note.query<IDiagnosticInfo>()->SedAdaze(kvcom::Bstr(L"note").get()));
        EXPECT_EQ(S_OK, persist->Save(stream.get(), TRUE));
    }
    return AddRow(header, stream);
}

bool RecordThreadsTest::PumpUntil(const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps around to zero.
        if (::GetTickCount() - start > kPatience)
            return false;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // The wait ends on new input or after 50 ms, so conditions that no message announces, such
        // as a new line in the log file, are checked again too.
        if (!done())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}

bool RecordThreadsTest::OpenAndWait(CDiagnosticsRecordRow& row) {
    // The ready list only grows, so just the entries added after this call count. Otherwise an
    // earlier opening of the same record would end the wait at once.
    const size_t before = m_listener.ready.size();
    if (!m_threads->OpenRecord(row))
        return false;
    return PumpUntil([&] {
        return m_listener.ready.size() > before &&
               std::find(m_listener.ready.begin() + static_cast<std::ptrdiff_t>(before),
                         m_listener.ready.end(), row.GetRecordId()) != m_listener.ready.end();
    });
}

// The raw content, for comparing a record before and after a save that must not touch it. An empty
// result means an empty stream or none at all.
std::string RecordThreadsTest::StoredBytes(int recordId) {
    kvcom::com_ptr<IStream> stream;
    if (!m_document.GetRecordItemStream(recordId, stream.put()) || !stream)
        return {};
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(stat.cbSize.LowPart, '\0');
    ULONG read = 0;
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (!bytes.empty())
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return bytes;
}

// The failure cases return marked texts, so a failed comparison shows what went wrong. A null
// string from the control counts as empty.
std::wstring RecordThreadsTest::StoredData(int recordId) {
    kvcom::com_ptr<IStream> stream;
    if (!m_document.GetRecordItemStream(recordId, stream.put()) || !stream)
        return L"<no stream>";
    kvcom::com_ptr<IContractScript> control = LoadedControl(stream.get());
    kvcom::unique_bstr data;
    if (!control || FAILED(control->get_Data(data.put())))
        return L"<unreadable>";
    return data.get() ? data.get() : L"";
}

std::wstring RecordThreadsTest::StoredNote(int recordId) {
    kvcom::com_ptr<IStream> stream;
    if (!m_document.GetRecordItemStream(recordId, stream.put()) || !stream)
        return L"<no stream>";
    kvcom::com_ptr<IContractScript> control = LoadedControl(stream.get());
    auto info = control ? control.query<IDiagnosticInfo>() : kvcom::com_ptr<IDiagnosticInfo>();
    kvcom::unique_bstr note;
    if (!info || FAILED(info->GedAdaze(note.put())))
        return L"<unreadable>";
    return note.get() ? note.get() : L"";
}

// The file is read anew on each call, so polling sees lines added meanwhile. A file that does not
// exist gives an empty list.
std::vector<std::string> RecordThreadsTest::LogLines() const {
    std::ifstream file(KvAnsiFromWide(m_logPath.c_str()).GetString());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool RecordThreadsTest::Logged(const std::string& call) const {
    // The tab belongs to the match, so a call whose name merely begins with the wanted one is not
    // taken for it.
    for (const std::string& line : LogLines())
        if (line.compare(0, call.size() + 1, call + "\t") == 0)
            return true;
    return false;
}

std::vector<std::string> RecordThreadsTest::Shown() const {
    std::vector<std::string> texts;
    for (const auto& m : kvtest::ScriptedMessageBoxes::Get().Shown())
        texts.push_back(m.text);
    return texts;
}

} // namespace rectest
