/*
 * Runs a search for event files on a worker thread and hands the hits to a dialog. Start splits
 * the Look In text into folder and pattern and launches the worker, which walks the tree, puts
 * each file through MatchFile and appends hits to the shared result list. Messages to the dialog
 * carry at most an index; the owner then fetches the data through GetResult. One critical section
 * guards the window handle, the current folder and the results, while an atomic flag carries
 * cancellation. The criteria and the folder settings need no lock because they are complete before
 * the worker runs.
 */
#include "EvnFileSearch.h"

#include "EventStorage.h"
#include "EvnXmlReader.h"
#include "SharedReadStorage.h"

#include "areas/kelvarin_ids.h"
#include "kvcom/UniqueHandle.h"
#include "documents/ViewerControls.h"
#include "shell/PathFunctions.h"

#include <process.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// Held through shared_ptr by the owner and by the worker, so the critical section is deleted only
// when the last of them lets go.
struct EvnFileSearchState {
    EvnFileSearchState() { ::InitializeCriticalSection(&lock); }
    ~EvnFileSearchState() { ::DeleteCriticalSection(&lock); }
    EvnFileSearchState(const EvnFileSearchState&) = delete;
    EvnFileSearchState& operator=(const EvnFileSearchState&) = delete;

    // Set before the worker starts, read-only afterwards.
    CSearchCriteria criteria;
    int mode = kMatchAll;
    bool subFolders = true;
    bool fieldCriteria = false;
    bool allTextCriterion = false;
    CString lookIn, folder, pattern;

    // True until Start clears it, and true again if the thread cannot be created. The worker polls
    // it between steps and never waits on it.
    std::atomic<bool> cancel{true};

    // The worker's alone: the note control that reads note records, made on
    // first need in the worker's apartment and released before it ends.
    kvcom::com_ptr<IUnknown> noteControl;
    // Separates "not tried yet" from "tried and failed", so a missing control costs one creation
    // attempt per search and not one per note record.
    bool noteControlTried = false;

    // Under the lock: what the owner reads and where the worker posts.
    mutable CRITICAL_SECTION lock;
    HWND dialog = nullptr; // cleared when the owner lets go
    CString currentFolder;
    // Only ever appended to, so an index that has been posted keeps naming the same result.
    std::vector<CEvnSearchResult> results;

    // The check and the post happen under one lock. Once the destructor has cleared dialog under
    // that lock, no later message can reach the window. PostMessage does not wait for the
    // receiver, so holding the lock here cannot deadlock with a dialog that is calling GetResult.
    void Post(UINT message, WPARAM wParam) {
        ::EnterCriticalSection(&lock);
        if (dialog)
            ::PostMessage(dialog, message, wParam, 0);
        ::LeaveCriticalSection(&lock);
    }
};

namespace {

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~Lock() { ::LeaveCriticalSection(&m_cs); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

constexpr char kNoteProgID[] = "Darnovel.NotepaneCtrl";

// Punctuation separates words, the underscore and the hyphen included, as do white space and
// control characters.
bool IsWordChar(const char* p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80)
        return true; // national and multi-byte characters are letters here
    return !::isspace(c) && !::ispunct(c) && c >= 0x20;
}

// Words are the unbroken runs of word characters: "Ford F-150" gives "Ford", "F" and "150". Text
// without any word character gives an empty list, which MatchText treats as a case of its own.
std::vector<CString> SplitWords(const CString& text) {
    std::vector<CString> words;
    const char* p = text;
    CString word;
    while (*p) {
        // The second byte of a double-byte character can have the value of an ASCII punctuation
        // mark, so the pair is taken as one unit. The test of p[1] keeps a lone lead byte at the
        // end from carrying p past the terminator.
        const int length = (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1;
        if (length == 2 || IsWordChar(p)) {
            word += CString(p, length);
        } else if (!word.IsEmpty()) {
            words.push_back(word);
            word.Empty();
        }
        p += length;
    }
    if (!word.IsEmpty())
        words.push_back(word);
    return words;
}

// Compares whole texts by the user's locale without regard to case. A failing comparison returns
// 0, which is not CSTR_EQUAL, and so counts as different.
bool SameText(const CString& a, const CString& b) {
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

// Applied to files and to subfolders alike, but not to the folder the search starts in. One of
// these attributes is enough to skip the entry, and a skipped folder takes its whole subtree with
// it.
bool Skipped(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE |
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_COMPRESSED)) != 0;
}

CString ModifiedText(const FILETIME& written) {
    FILETIME local{};
    SYSTEMTIME time{};
    if (!::FileTimeToLocalFileTime(&written, &local) || !::FileTimeToSystemTime(&local, &time))
        return CString();
    char date[80] = {}, clock[80] = {};
    if (!::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date,
                          sizeof(date)) ||
        !::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, sizeof(clock)))
        return CString();
    return CString(date) + " " + clock;
}

// Another holder denies even a share-everything read.
bool HeldExclusively(LPCSTR path) {
    HANDLE h =
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return false;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

enum class FileVerdict { NoMatch, Match, InUse };

// One candidate file, read through its in-memory copy.
class CandidateFile {
public:
    CandidateFile(EvnFileSearchState& state, IStorage* storage) : s(state), m_storage(storage) {}

    // Counts criteria groups and compares the count with the sections that satisfied them. Year,
    // Make, Model and Other form one vehicle group, so Make plus Customer gives groups = 2, and
    // outside match-any mode both must be met. MatchFile calls this only with at least one
    // criterion filled, so groups is never 0 here.
    bool MatchROBrowser() {
        kvcom::com_ptr<IStream> stream;
        if (FAILED(m_storage->OpenStream(evnfile::kROBrowser, nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())))
            return false;
        CROWInfoArray sections;
        CEvnXmlReader reader;
        if (FAILED(reader.LoadROBrowserXml(stream.get(), sections)) || s.cancel)
            return false;
        const CSearchCriteria& c = s.criteria;
        const bool vehicle =
            !c.Year.IsEmpty() || !c.Make.IsEmpty() || !c.Model.IsEmpty() || !c.Other.IsEmpty();
        const int groups = vehicle + !c.ROInfo.IsEmpty() + !c.Customer.IsEmpty() +
                           !c.Symptoms.IsEmpty() + !c.Technician.IsEmpty() + !c.AllText.IsEmpty();
        int matched = 0;
        // Starts true without an AllText criterion, which switches off both the test per section
        // and the record search at the end.
        bool allTextFound = c.AllText.IsEmpty();
        // Exact-string mode takes the second branch: it changes how texts are compared, but all
        // groups are still required.
        auto decided = [&] { return s.mode == kMatchAny ? matched > 0 : matched >= groups; };
        for (const auto& section : sections) {
            if (s.cancel)
                return false;
            if (!section)
                continue;
            CString text;
            // The space keeps the last word of one item from joining the first word of the next.
            for (const auto& item : section->Items)
                if (item && !item->Description.IsEmpty())
                    text += item->Description + " ";
            switch (section->Type) {
            case kROWVehicle:
                if (vehicle) {
                    const CString* const criteria[] = {&c.Year, &c.Make, &c.Model};
                    // present counts the filled vehicle fields and holding those that agree. With
                    // Year and Make filled, present ends at 2 and both must hold; in match-any
                    // mode one is enough and ends the file's test at once.
                    int present = !c.Other.IsEmpty(), holding = 0;
                    int index = 0;
                    for (const CString* criterion : criteria) {
                        const CROWItem* item = nullptr;
                        int at = 0;
                        // Fields are paired with items by position: item 0 with Year, 1 with Make,
                        // 2 with Model. A section with fewer items leaves item null, and a filled
                        // criterion then fails.
                        for (const auto& candidate : section->Items)
                            if (at++ == index) {
                                item = candidate.get();
                                break;
                            }
                        // Advanced before the test for an empty criterion; otherwise a blank Year
                        // would shift Make onto item 0.
                        ++index;
                        if (criterion->IsEmpty())
                            continue;
                        ++present;
                        // The item must equal the criterion as a whole, whereas Other below is
                        // searched for in the joined text of the section.
                        if (item && SameText(item->Description, *criterion))
                            ++holding;
                    }
                    if (!c.Other.IsEmpty() && CEvnFileSearch::MatchText(s.mode, text, c.Other))
                        ++holding;
                    if (s.mode == kMatchAny) {
                        if (holding > 0)
                            return true;
                    } else if (holding >= present) {
                        ++matched;
                    }
                }
                break;
            case kROWCustomer:
            case kROWRepairOrder:
            case kROWSymptoms: {
                const CString& criterion = section->Type == kROWCustomer      ? c.Customer
                                           : section->Type == kROWRepairOrder ? c.ROInfo
                                                                              : c.Symptoms;
                if (!criterion.IsEmpty() && CEvnFileSearch::MatchText(s.mode, text, criterion))
                    ++matched;
                break;
            }
            case kROWTechnician:
                // The technician names in the record headers are consulted only when the section's
                // own text does not satisfy the criterion, which can save reading the header
                // stream.
                if (!c.Technician.IsEmpty() &&
                    (CEvnFileSearch::MatchText(s.mode, text, c.Technician) ||
                     MatchTechnicianNames(c.Technician)))
                    ++matched;
                break;
            default:
                break;
            }
            // Each section is tested by itself. In match-all mode the words must therefore all
            // occur in one section or in one technician name; words spread over a customer and a
            // vehicle section do not add up. The flag makes this criterion count once.
            if (!allTextFound && (CEvnFileSearch::MatchText(s.mode, text, c.AllText) ||
                                  MatchTechnicianNames(c.AllText))) {
                allTextFound = true;
                ++matched;
            }
            if (decided())
                return true;
        }
        // Left until last because it may create the note control and open a stream for each note
        // record.
        if (!allTextFound && MatchRecordTexts())
            ++matched;
        return decided();
    }

private:
    // The record headers, read from "StorageHeader" on first need.
    const CRecordItemInfoArray& Headers() {
        if (!m_headers) {
            m_headers.emplace();
            kvcom::com_ptr<IStream> stream;
            int docType = 0;
            CEvnXmlReader reader;
            if (FAILED(m_storage->OpenStream(evnfile::kStorageHeader, nullptr,
                                             STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())) ||
                FAILED(reader.LoadStorageHeaderXml(stream.get(), &*m_headers, docType)))
                m_headers->clear();
        }
        return *m_headers;
    }

    bool MatchTechnicianNames(const CString& criterion) {
        for (const auto& header : Headers())
            if (header && CEvnFileSearch::MatchText(s.mode, header->TechnicianName, criterion))
                return true;
        return false;
    }

    // Descriptions of the records, and the text of each note record as its
    // note control reads it from the record's stream.
    bool MatchRecordTexts() {
        for (const auto& header : Headers()) {
            if (s.cancel)
                return false;
            if (!header)
                continue;
            // For a note record the text of the note is searched and its description is not; other
            // records are searched by description alone.
            if (!SameText(header->ProgID, kNoteProgID)) {
                if (CEvnFileSearch::MatchText(s.mode, header->Description, s.criteria.AllText))
                    return true;
                continue;
            }
            CString notes;
            if (ReadNotes(*header, notes) &&
                CEvnFileSearch::MatchText(s.mode, notes, s.criteria.AllText))
                return true;
        }
        return false;
    }

    // A record that cannot be read is skipped.
    bool ReadNotes(const CRecordItemInfo& header, CString& notes) {
        if (!s.noteControlTried) {
            s.noteControlTried = true;
            ::CoCreateInstance(kNotepaneClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               s.noteControl.put_void());
        }
        if (!s.noteControl)
            return false;
        kvcom::com_ptr<IStream> stream;
        kvcom::com_ptr<IPersistStreamInit> persist;
        const CStringW name = KvWideFromAnsi(header.StreamName);
        if (header.StreamName.IsEmpty() ||
            FAILED(m_storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                         stream.put())) ||
            FAILED(s.noteControl->QueryInterface(IID_IPersistStreamInit, persist.put_void())) ||
            FAILED(persist->Load(stream.get())))
            return false;
        kvcom::com_ptr<INotepaneCtrl> note;
        BSTR text = nullptr;
        if (FAILED(s.noteControl->QueryInterface(IID_INotepaneCtrl, note.put_void())) ||
            FAILED(note->get_Notes(&text)))
            return false;
        // A null BSTR stands for an empty string. The length comes from the BSTR itself, and the
        // string belongs to this method after the call, so it is freed below.
        notes = text ? KvAnsiFromWide(text, static_cast<int>(::SysStringLen(text))) : CString();
        ::SysFreeString(text);
        return true;
    }

    EvnFileSearchState& s;
    // Not reference-counted: MatchFile declares its com_ptr before this object, so the storage is
    // released after it.
    IStorage* m_storage;
    std::optional<CRecordItemInfoArray> m_headers;
};

// Tests run from cheap to costly: the validity check first, then, only if there are criteria,
// opening the storage and parsing its streams. A file that another holder locks is reported as
// InUse without its contents having been compared with the criteria.
FileVerdict MatchFile(EvnFileSearchState& s, const CString& path) {
    if (s.cancel)
        return FileVerdict::NoMatch;
    CString ignored;
    if (!CEventStorage::IsValidEvnFile(path, ignored))
        return HeldExclusively(path) ? FileVerdict::InUse : FileVerdict::NoMatch;
    // Without criteria, a valid event file whose name fits the pattern is already a hit.
    if (!s.fieldCriteria && !s.allTextCriterion)
        return FileVerdict::Match;
    if (s.cancel)
        return FileVerdict::NoMatch;
    kvcom::com_ptr<IStorage> storage;
    switch (OpenSharedReadStorage(path, storage)) {
    case SharedReadResult::InUse:
        return FileVerdict::InUse;
    case SharedReadResult::Unreadable:
        return FileVerdict::NoMatch;
    case SharedReadResult::Opened:
        break;
    }
    if (s.cancel)
        return FileVerdict::NoMatch;
    CandidateFile file(s, storage.get());
    return file.MatchROBrowser() ? FileVerdict::Match : FileVerdict::NoMatch;
}

void AddResult(EvnFileSearchState& s, const WIN32_FIND_DATAA& found, bool inUse) {
    CEvnSearchResult result;
    result.Name = found.cFileName;
    const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // Whole kilobytes plus one, so the text never shows 0 KB: 0 bytes gives "1 KB", 1500 gives "2
    // KB" and 2048 gives "3 KB".
    result.Size.Format("%I64u KB", size / 1024 + 1);
    if (inUse)
        result.Modified.LoadString(IDS_SEARCH_IN_USE);
    else
        result.Modified = ModifiedText(found.ftLastWriteTime);
    result.InUse = inUse;
    WPARAM index = 0;
    {
        // Index and entry are fixed under one lock, and the message follows only after that, so a
        // receiver that passes the index to GetResult finds the entry in place.
        Lock lock(s.lock);
        result.Folder = s.currentFolder;
        index = s.results.size();
        s.results.push_back(result);
    }
    s.Post(WM_EVNSEARCH_FOUND, index);
}

// Handles the files of one folder and then descends. The start folder has depth 0, so levels 0 to
// 64 are visited; the limit also ends the recursion when a directory link leads back to a parent.
void SearchFolder(EvnFileSearchState& s, const CString& folder, int depth) {
    if (s.cancel || depth > 64)
        return;
    {
        Lock lock(s.lock);
        // Set before the message so that the dialog reads the new name. AddResult takes a result's
        // folder from here too, which is right only because all files of this folder are done
        // before a subfolder changes it.
        s.currentFolder = folder;
    }
    s.Post(WM_EVNSEARCH_SEARCHING, 0);
    WIN32_FIND_DATAA found{};
    {
        // The inner block closes this handle before the recursion, leaving one open search handle
        // per level. Finding no file is not an end: the subfolders are still visited.
        kvcom::unique_hfind find(::FindFirstFileA(folder + "\\" + s.pattern, &found));
        if (find) {
            do {
                if (s.cancel)
                    return;
                if (Skipped(found.dwFileAttributes) ||
                    (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    continue;
                FileVerdict verdict = FileVerdict::NoMatch;
                // Without the catch, an exception from one damaged file would leave the thread
                // procedure and take the process down.
                try {
                    verdict = MatchFile(s, folder + "\\" + found.cFileName);
                } catch (...) {
                    verdict = FileVerdict::NoMatch; // a file that throws is not matched
                }
                // A verdict reached while cancelling is dropped, since a cancelled test returns
                // early without having compared everything.
                if (verdict != FileVerdict::NoMatch && !s.cancel)
                    AddResult(s, found, verdict == FileVerdict::InUse);
            } while (::FindNextFileA(find.get(), &found));
        }
    }
    if (!s.subFolders)
        return;
    // A scan of its own with "*", because the file pattern would also filter the folder names.
    kvcom::unique_hfind find(::FindFirstFileA(folder + "\\*", &found));
    if (!find)
        return;
    do {
        if (s.cancel)
            return;
        const CString name = found.cFileName;
        // "." and ".." would lead back to this folder and its parent.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !Skipped(found.dwFileAttributes) && name != "." && name != "..")
            SearchFolder(s, folder + "\\" + name, depth + 1);
    } while (::FindNextFileA(find.get(), &found));
}

unsigned __stdcall EvnFileSearchThreadProc(void* parameter) {
    // The worker's own reference: the state outlives the owner if need be.
    std::unique_ptr<std::shared_ptr<EvnFileSearchState>> reference(
        static_cast<std::shared_ptr<EvnFileSearchState>*>(parameter));
    EvnFileSearchState& s = **reference;
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A search stopped before the worker got going skips the walk but still posts the done
    // message.
    if (!s.cancel)
        SearchFolder(s, s.folder, 0);
    // The control lives in this thread's apartment, so it must go before CoUninitialize. The state
    // itself may be freed even later, when reference is destroyed on return, and must hold no COM
    // pointer by then.
    s.noteControl.reset();
    s.Post(WM_EVNSEARCH_DONE, 0);
    // Only a successful CoInitializeEx, S_FALSE included, may be balanced by CoUninitialize.
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return 0;
}

} // namespace

CEvnFileSearch::CEvnFileSearch(HWND dialog, const CString& lookIn, const CSearchCriteria& criteria,
                               HWND /*placeholder*/, int mode, bool includeSubFolders)
    : m_state(std::make_shared<EvnFileSearchState>()) {
    m_state->dialog = dialog;
    m_state->lookIn = lookIn;
    m_state->criteria = criteria;
    // An unknown mode value falls back to match-all.
    m_state->mode = (mode == kMatchAny || mode == kExactString) ? mode : kMatchAll;
    m_state->subFolders = includeSubFolders;
}

// The wait can time out, so the window handle is cleared in either case; that, and not the wait,
// is what silences a worker still running.
CEvnFileSearch::~CEvnFileSearch() {
    Stop();
    WaitForWorker();
    {
        Lock lock(m_state->lock);
        m_state->dialog = nullptr;
    }
}

bool CEvnFileSearch::Start() {
    EvnFileSearchState& s = *m_state;
    // The handle stays set after the worker ends, so an object runs one search. After a failed
    // start it is still empty and Start may be called again.
    if (m_thread)
        return false;
    CString lookIn = s.lookIn;
    if (!lookIn.IsEmpty() && IsDirectory(lookIn)) {
        s.folder = lookIn;
        s.pattern.LoadString(IDS_SEARCH_DEFAULT_PATTERN);
    } else {
        // Text that is not a folder is split at the last backslash: "C:\Jobs\A*" gives folder
        // "C:\Jobs" and pattern "A*". Text without a backslash, or with nothing after it, is
        // rejected.
        const int slash = lookIn.ReverseFind('\\');
        const CString before = slash > 0 ? lookIn.Left(slash) : CString();
        if (slash <= 0 || !IsDirectory(before) || slash + 1 >= lookIn.GetLength()) {
            s.Post(WM_EVNSEARCH_DONE, 0);
            AfxMessageBox(IDS_SEARCH_NO_FOLDER, MB_OK);
            return false;
        }
        s.folder = before;
        s.pattern = lookIn.Mid(slash + 1);
    }
    // A trailing backslash would double in the paths.
    while (s.folder.GetLength() > 3 && s.folder.Right(1) == "\\")
        s.folder = s.folder.Left(s.folder.GetLength() - 1);
    // A drive root loses its backslash as well: "C:\" becomes "C:", and SearchFolder adds the
    // backslash again when it appends the pattern.
    if (s.folder.GetLength() == 3 && s.folder.Right(1) == "\\")
        s.folder = s.folder.Left(2);
    const CSearchCriteria& c = s.criteria;
    // With this and allTextCriterion both false, MatchFile accepts files without opening their
    // storage.
    s.fieldCriteria = !(c.Year.IsEmpty() && c.Make.IsEmpty() && c.Model.IsEmpty() &&
                        c.Other.IsEmpty() && c.Customer.IsEmpty() && c.ROInfo.IsEmpty() &&
                        c.Symptoms.IsEmpty() && c.Technician.IsEmpty());
    s.allTextCriterion = !c.AllText.IsEmpty();
    if (s.allTextCriterion)
        s.fieldCriteria = true;
    // Must come before the thread runs, or the worker would see the flag still set and finish at
    // once.
    s.cancel = false;
    // The worker gets a shared_ptr of its own on the heap. Until the thread exists the unique_ptr
    // owns it, so a failed creation frees it.
    auto reference = std::make_unique<std::shared_ptr<EvnFileSearchState>>(m_state);
    unsigned id = 0;
    // Created suspended so that the priority and m_thread are in place before the worker can post
    // its first message.
    HANDLE thread = reinterpret_cast<HANDLE>(::_beginthreadex(
        nullptr, 0, EvnFileSearchThreadProc, reference.get(), CREATE_SUSPENDED, &id));
    if (!thread) {
        s.cancel = true;
        s.Post(WM_EVNSEARCH_DONE, 0);
        return false;
    }
    reference.release(); // the worker owns it now
    ::SetThreadPriority(thread, THREAD_PRIORITY_LOWEST);
    m_thread.reset(thread);
    ::ResumeThread(thread);
    return true;
}

// Only raises the flag and returns. The worker notices it between files, folders, sections and
// records, so a call already in progress finishes first.
void CEvnFileSearch::Stop() {
    m_state->cancel = true;
}

// The handle stays signalled once the thread has ended, so repeated calls return true at once.
bool CEvnFileSearch::WaitForWorker(DWORD milliseconds) {
    return !m_thread || ::WaitForSingleObject(m_thread.get(), milliseconds) == WAIT_OBJECT_0;
}

CString CEvnFileSearch::GetCurrentFolder() const {
    Lock lock(m_state->lock);
    return m_state->currentFolder;
}

// Copies the entry under the lock, because the worker's push_back may move the whole vector at any
// moment.
bool CEvnFileSearch::GetResult(int index, CEvnSearchResult& result) const {
    Lock lock(m_state->lock);
    if (index < 0 || index >= static_cast<int>(m_state->results.size()))
        return false;
    result = m_state->results[static_cast<size_t>(index)];
    return true;
}

int CEvnFileSearch::GetResultCount() const {
    Lock lock(m_state->lock);
    return static_cast<int>(m_state->results.size());
}

int CEvnFileSearch::GetWorkerPriority() const {
    return m_thread ? ::GetThreadPriority(m_thread.get()) : THREAD_PRIORITY_ERROR_RETURN;
}

// Needs no lock: Start writes the folder before the worker exists, and the worker only reads it.
CString CEvnFileSearch::GetFolder() const {
    return m_state->folder;
}

CString CEvnFileSearch::GetPattern() const {
    return m_state->pattern;
}

// Exact mode looks for the criterion as a substring, so "ord" is found in "Ford". The other modes
// compare whole words, where "ord" is not found, and ignore word order.
bool CEvnFileSearch::MatchText(int mode, const CString& text, const CString& criterion) {
    if (mode == kExactString) {
        CString haystack = text, needle = criterion;
        haystack.MakeLower();
        needle.MakeLower();
        return haystack.Find(needle) >= 0;
    }
    const std::vector<CString> wanted = SplitWords(criterion);
    // A criterion of punctuation only, such as "--", holds no word and is satisfied by any text.
    if (wanted.empty())
        return true;
    const std::vector<CString> words = SplitWords(text);
    auto found = [&](const CString& word) {
        for (const CString& candidate : words)
            if (SameText(candidate, word))
                return true;
        return false;
    };
    // For the text "red Ford truck" and the criterion "Ford blue", match-any returns true at
    // "Ford", while match-all passes it and returns false at "blue".
    for (const CString& word : wanted) {
        const bool hit = found(word);
        if (mode == kMatchAny && hit)
            return true;
        if (mode != kMatchAny && !hit)
            return false;
    }
    // The loop ran out undecided: match-any had no hit, so false; match-all had no miss, so true.
    return mode != kMatchAny;
}
