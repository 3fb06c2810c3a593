/*
 * Builds event files through CEventStorage and counts the messages that a search posts to a
 * window. Sections turns plain lists into section objects; the record writer fills one stream per
 * note in a scratch storage, then saves records and sections together. Notes are made with a COM
 * control, so COM must be initialised on the calling thread. A SearchListener counts messages only
 * while it is pumped, and this must happen on the thread that created it, because the queue
 * belongs to that thread.
 */
#include "EvnSearchTestSupport.h"

#include "documents/EventStorage.h"
#include "documents/ViewerControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace searchtest {

namespace {

CROWInfoArray Sections(const std::vector<Section>& sections) {
    CROWInfoArray stored;
    for (const Section& spec : sections) {
        std::unique_ptr<CROWInfo> section;
        // A vehicle section needs the derived class; the other types use the base class.
        if (spec.first == kROWVehicle)
            section = std::make_unique<CROWInfoEx>();
        else
            section = std::make_unique<CROWInfo>();
        section->Type = spec.first;
        int n = 0;
        for (const char* value : spec.second) {
            auto item = std::make_unique<CROWItem>();
            // The names just number the items from 0, so the values "2004", "Ford" become "Field
            // 0" and "Field 1".
            item->Name.Format("Field %d", n++);
            item->Description = value;
            section->AppendItem(std::move(item));
        }
        stored.push_back(std::move(section));
    }
    return stored;
}

} // namespace

void WriteEventFile(const std::string& path, const std::vector<Section>& sections) {
    WriteEventFileWithRecords(path, sections, {});
}

void WriteEventFileWithRecords(const std::string& path, const std::vector<Section>& sections,
                               const std::vector<std::pair<const char*, const char*>>& notes) {
    CROWInfoArray stored = Sections(sections);
    CEventStorage storage;
    CRecordItemList records;
    // The record streams below are created in this scratch storage, so it has to exist first.
    // Without notes it is not needed.
    if (!notes.empty())
        ASSERT_TRUE(storage.CreateScratchStorage());
    for (const auto& [description, text] : notes) {
        const std::string live = description;
        // With position 0, rfind tests the start of the text only, so "live:" further on does not
        // count.
        const bool isLive = live.rfind("live:", 0) == 0;
        CRecordItemInfo header;
        // Cuts off the five characters of "live:". The temporary string lives until the assignment
        // is done, so its pointer is still valid there.
        header.Description = isLive ? live.substr(5).c_str() : description;
        header.RecordType = isLive ? "Live Data" : "Note";
        // The streams of both kinds are written by the note control below. A live record differs
        // in its type and ProgID, not in how its text is stored.
        header.ProgID = isLive ? "KvLinkController.KelvarinLinkController" : kNotepaneProgId;
        header.TechnicianName = "Bob Wrench";
        header.State = kRecordNew;
        kvcom::com_ptr<IStream> stream;
        ASSERT_TRUE(storage.CreateRecordStream(header, stream.put()));
        kvcom::com_ptr<IUnknown> control;
        ASSERT_EQ(S_OK, ::CoCreateInstance(kNotepaneClsid, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IUnknown, control.put_void()));
        kvcom::com_ptr<INotepaneCtrl> note;
        ASSERT_EQ(S_OK, control->QueryInterface(IID_INotepaneCtrl, note.put_void()));
        BSTR value = ::SysAllocString(KvWideFromAnsi(text));
        // The result is kept and checked after the string is freed, because a failing ASSERT
        // returns at once and would leak it.
        const HRESULT put = note->put_Notes(value);
        ::SysFreeString(value);
        ASSERT_EQ(S_OK, put);
        kvcom::com_ptr<IPersistStreamInit> persist;
        ASSERT_EQ(S_OK, control->QueryInterface(IID_IPersistStreamInit, persist.put_void()));
        ASSERT_EQ(S_OK, persist->Save(stream.get(), TRUE));
        auto item = std::make_unique<CRecordItem>(header);
        item->SetData(stream.get());
        records.Add(std::move(item));
    }
    CDocumentPersistence layout;
    ASSERT_TRUE(storage.Save(path.c_str(), records, stored, layout, kEvnEventFile, nullptr))
        << path << " " << std::hex << storage.GetLastError();
}

std::string NewFolder(const char* tag) {
    // The counter separates the calls within a process and the process id separates test runs
    // going on together. The first call with "crit" in process 1234 gives kvsearch1234_crit1 in
    // the temp folder.
    static int counter = 0;
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kvsearch" + std::to_string(::GetCurrentProcessId()) +
                         "_" + tag + std::to_string(++counter);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

SearchListener::SearchListener() {
    m_hwnd =
        ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

SearchListener::~SearchListener() {
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
}

void SearchListener::Take(const MSG& msg) {
    if (msg.message == WM_EVNSEARCH_DONE)
        ++done;
    else if (msg.message == WM_EVNSEARCH_FOUND)
        ++found;
    else if (msg.message == WM_EVNSEARCH_SEARCHING)
        ++searching;
}

int SearchListener::Drain() {
    int taken = 0;
    MSG msg;
    // The filter leaves other messages in the queue. It works as a range, so the found message's
    // number has to lie between the other two.
    while (::PeekMessageA(&msg, m_hwnd, WM_EVNSEARCH_SEARCHING, WM_EVNSEARCH_DONE, PM_REMOVE)) {
        Take(msg);
        ++taken;
    }
    return taken;
}

bool SearchListener::WaitForDone() {
    const DWORD start = ::GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps around to zero.
    while (done == 0 && ::GetTickCount() - start < 20000) {
        // Waits only when the queue held nothing, and for 50 ms at most, so done and the time
        // limit are looked at regularly.
        if (Drain() == 0)
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    return done > 0;
}

std::vector<std::string> ResultNames(const CEvnFileSearch& search) {
    std::vector<std::string> names;
    for (int i = 0; i < search.GetResultCount(); ++i) {
        CEvnSearchResult result;
        if (search.GetResult(i, result))
            names.emplace_back(static_cast<LPCSTR>(result.Name));
    }
    // The worker's order of finding is not part of what the tests check, so it is removed here.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace searchtest
