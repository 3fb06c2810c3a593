/*
 * Reads and writes a cross-reference file shared by several workstations: an OLE compound file
 * whose stream holds one XML element per repair order, with a fixed trailer appended after the
 * compound data. ReadFile checks the raw file, opens the storage and turns the stream into entries
 * keyed by RO number. Save takes a lock file, merges the entries now on disk into the caller's map
 * by their update times, and has WriteFile build a temporary file that replaces the old one in a
 * single move. Public operations leave their outcome in m_status, and the time helpers decide
 * which of two entries is newer.
 */
#include "ROCrossReferenceStore.h"

#include "documents/CompoundFileOnDisk.h"
#include "documents/EvnXmlDom.h"
#include "documents/TemporaryFile.h"
#include "kvcom/Bstr.h"
#include "kvcom/UniqueHandle.h"
#include "kvcom/Variant.h"
#include "areas/kelvarin_ids.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kvcom::com_ptr;
using kvcom::unique_bstr;

namespace {

constexpr wchar_t kStreamName[] = L"ROBrowser";
// Used for storages and streams alike: anything of that name is replaced, and nobody else can open
// it meanwhile.
constexpr DWORD kNewFile = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// The storage functions report a locked file either with their own codes or with a wrapped Win32
// error, so both forms are tested.
bool IsLocked(HRESULT hr) {
    return hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION ||
           hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) ||
           hr == HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION);
}

// Access denied counts as locked because MoveFileEx reports it when the file to be replaced is
// held open.
bool IsLockedError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

bool IsFile(LPCSTR path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Ties an XML element name to the entry member it fills. Reading compares the wide name, writing
// uses the narrow tag, so the two must stay equal.
struct FieldName {
    const wchar_t* name;
    const char* tag; // the same, as written
    CString CROCrossReferenceEntry::*field;
};
// The order here is the order in which the elements are written; reading accepts them in any
// order.
const FieldName kFields[] = {
    {L"FilePath", "FilePath", &CROCrossReferenceEntry::FilePath},
    {L"RepairTopic", "RepairTopic", &CROCrossReferenceEntry::RepairTopic},
    {L"TSBTopic", "TSBTopic", &CROCrossReferenceEntry::TSBTopic},
    {L"MaintenanceTopic", "MaintenanceTopic", &CROCrossReferenceEntry::MaintenanceTopic},
    {L"LastUpdateTime", "LastUpdateTime", &CROCrossReferenceEntry::LastUpdateTime},
};

// One RepairOrder element; false (and nothing) when its number is not a
// whole number, kBadXml in hr for a text past the limit.
bool ReadRepairOrder(IXMLDOMNode* element, CROCrossReferenceEntry& entry, HRESULT& hr) {
    // An element without a text RONumber, or with one TextToInt refuses, is skipped and hr stays
    // untouched, so the other orders are still read.
    kvcom::unique_variant number;
    if (!evnxml::Attribute(element, L"RONumber", *number.put()) || number->vt != VT_BSTR)
        return false;
    int value = 0;
    if (!evnxml::TextToInt(CStringW(number->bstrVal), value))
        return false;
    entry.RONumber = value;
    com_ptr<IXMLDOMNode> child;
    element->get_firstChild(child.put());
    while (child) {
        if (evnxml::IsElement(child.get())) {
            const CStringW name = evnxml::NodeName(child.get());
            // Element names not in the table are ignored.
            for (const FieldName& f : kFields) {
                if (name != f.name)
                    continue;
                CStringW text;
                if (evnxml::FirstChildText(child.get(), text, hr))
                    entry.*f.field = KvTextFromWide(text);
                // The caller's hr carries this failure up through CollectEntries, so one overlong
                // text refuses the whole stream.
                if (FAILED(hr))
                    return false;
                // A known field element, even an empty one, marks the entry as kept; an element
                // with none leaves the flag as a new entry has it.
                entry.dropped = false;
            }
        }
        com_ptr<IXMLDOMNode> next;
        child->get_nextSibling(next.put());
        child = std::move(next);
    }
    return true;
}

// Depth first from the node; text nodes are skipped.
HRESULT CollectEntries(IXMLDOMNode* node, std::vector<std::unique_ptr<CROCrossReferenceEntry>>& out,
                       int depth) {
    // Bounds the recursion, so a deeply nested file cannot exhaust the stack.
    if (depth > evnxml::kMaxDepth)
        return evnxml::kBadXml;
    if (!evnxml::IsElement(node))
        return S_OK;
    // A RepairOrder is not searched for further ones inside it.
    if (evnxml::NodeName(node) == L"RepairOrder") {
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        HRESULT hr = S_OK;
        // False with hr still S_OK means a skipped element and not an error.
        if (ReadRepairOrder(node, *entry, hr))
            out.push_back(std::move(entry));
        return hr;
    }
    com_ptr<IXMLDOMNode> child;
    node->get_firstChild(child.put());
    while (child) {
        HRESULT hr = CollectEntries(child.get(), out, depth + 1);
        if (FAILED(hr))
            return hr;
        com_ptr<IXMLDOMNode> next;
        child->get_nextSibling(next.put());
        child = std::move(next);
    }
    return S_OK;
}

// The stream's entries in document order; kBadXml when the stream is
// refused. Only the document's first node is read.
HRESULT ReadStream(IStream* stream, std::vector<std::unique_ptr<CROCrossReferenceEntry>>& out) {
    com_ptr<IXMLDOMDocument> doc;
    HRESULT hr = evnxml::LoadDocument(stream, doc);
    // S_FALSE counts as a stream without entries; any other result but S_OK refuses it.
    if (hr != S_OK)
        return hr == S_FALSE ? S_OK : hr;
    // With an XML declaration in front, the first node would be that declaration and no entry
    // would be found, which is why EntriesXml writes none.
    com_ptr<IXMLDOMNode> first;
    if (FAILED(doc->get_firstChild(first.put())) || !first)
        return S_OK;
    return CollectEntries(first.get(), out, 0);
}

// The field's text as the DOM's save writes it: UTF-8, line ends as LF and
// &, < and > as entities; other controls as blanks.
void AppendText(std::string& out, const CString& text) {
    const char* bytes = text;
    int length = text.GetLength();
    // Declared outside the loop because bytes may point into it until the end of the function.
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        // Plain ASCII text is used as it stands. The first byte of 0x80 or above has the whole
        // text converted once, and the loop ends.
        if (static_cast<unsigned char>(bytes[i]) < 0x80)
            continue;
        const CStringW wide = KvWideFromText(text);
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, wide, wide.GetLength(), nullptr, 0, nullptr, nullptr);
        // A conversion that fails leaves the field empty.
        utf8.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (size > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, wide, wide.GetLength(), utf8.data(), size, nullptr,
                                  nullptr);
        bytes = utf8.data();
        length = static_cast<int>(utf8.size());
        break;
    }
    for (int i = 0; i < length; ++i) {
        switch (bytes[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // The CR of a CR LF pair is dropped and the LF follows on the next turn, so "a\r\nb"
            // keeps one line end; a lone CR becomes an LF.
            if (i + 1 < length && bytes[i + 1] == '\n')
                break;
            out += '\n';
            break;
        case '\t':
        case '\n':
            out += bytes[i];
            break;
        // The comparison is made unsigned: UTF-8 bytes from 0x80 up are negative as signed char
        // and would otherwise all turn into blanks.
        default:
            // A control XML cannot hold would make the file unreadable to
            // every workstation: it becomes a blank.
            out += static_cast<unsigned char>(bytes[i]) < 0x20 ? ' ' : bytes[i];
        }
    }
}

// The document of the entries not marked dropped, in ascending RO number,
// as the DOM would save it without its declaration. Written
// directly: a DOM of a large file's tens of thousands of nodes cost most of
// a save.
std::string EntriesXml(const CROCrossRefMap& map) {
    // The start tag is left open here, because it ends in "/>" when no entry is written and in ">"
    // at the first one.
    std::string xml = "<Kelvarin Type=\"ROBrowser\"";
    bool any = false;
    for (const auto& [number, entry] : map) {
        if (entry->dropped)
            continue;
        // The container element is opened by the first entry that is kept, so a map of nothing but
        // dropped entries writes the same text as an empty map.
        if (!any) {
            // A rough estimate that saves repeated regrowth; a longer text still fits, since the
            // string grows as needed.
            xml.reserve(map.size() * 256 + 128);
            xml += "><CrossRefRepairOrders>";
            any = true;
        }
        xml += "<RepairOrder RONumber=\"";
        xml += std::to_string(number);
        xml += "\">";
        for (const FieldName& f : kFields) {
            xml += '<';
            xml += f.tag;
            xml += '>';
            AppendText(xml, (*entry).*f.field);
            xml += "</";
            xml += f.tag;
            xml += '>';
        }
        xml += "</RepairOrder>";
    }
    xml += any ? "</CrossRefRepairOrders></Kelvarin>\n" : "/>\n";
    return xml;
}

// Writes at the end of the file and flushes, so the trailer has been handed to the disk before the
// caller moves the file into place.
HRESULT AppendTrailer(HANDLE file) {
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(file, zero, nullptr, FILE_END))
        return HRESULT_FROM_WIN32(::GetLastError());
    DWORD written = 0;
    if (!::WriteFile(file, kCrossRefTrailer, static_cast<DWORD>(kCrossRefTrailerLength), &written,
                     nullptr) ||
        written != kCrossRefTrailerLength)
        return HRESULT_FROM_WIN32(::GetLastError());
    return ::FlushFileBuffers(file) ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

// Whether the file's entry is newer than the caller's by their times; an
// entry whose time does not parse is never taken as newer.
bool IsNewer(const CROCrossReferenceEntry& file, const CROCrossReferenceEntry& mine) {
    // Equal times are not newer, so the caller's entry stays. FormatCrossRefTime keeps whole
    // minutes, so changes within one minute compare as equal. If just the caller's time is
    // unreadable, the file's entry wins.
    COleDateTime fileTime, myTime;
    if (!ParseCrossRefTime(file.LastUpdateTime, fileTime))
        return false;
    if (!ParseCrossRefTime(mine.LastUpdateTime, myTime))
        return true;
    return static_cast<DATE>(fileTime) > static_cast<DATE>(myTime);
}

} // namespace

// Day first, with two blanks before the time: 7 March 2024, 9:05 gives "07/03/2024  09:05".
CString FormatCrossRefTime(const COleDateTime& time) {
    CString text;
    text.Format("%02d/%02d/%d  %02d:%02d", time.GetDay(), time.GetMonth(), time.GetYear(),
                time.GetHour(), time.GetMinute());
    return text;
}

bool ParseCrossRefTime(const CString& text, COleDateTime& time) {
    // used receives the number of characters consumed and must equal the text's length, so
    // trailing text is refused. For "07/03/2024  09:05" five values are read and used is 17, the
    // full length; a blank in the format matches any run of blanks.
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, used = 0;
    if (std::sscanf(text, " %2d/%2d/%4d %2d:%2d %n", &day, &month, &year, &hour, &minute, &used) ==
            5 &&
        used == text.GetLength() && year >= 1900) {
        // Catches days that do not exist, such as 31/02, which the pattern alone lets through;
        // such a text goes on to the locale attempt below.
        COleDateTime parsed;
        if (parsed.SetDateTime(year, month, day, hour, minute, 0) == 0 &&
            parsed.GetStatus() == COleDateTime::valid) {
            time = parsed;
            return true;
        }
    }
    // Texts of older versions, in the form of the user's locale.
    if (text.IsEmpty())
        return false;
    unique_bstr wide(KvWideFromText(text));
    DATE value = 0;
    if (FAILED(::VarDateFromStr(wide.get(), LOCALE_USER_DEFAULT, 0, &value)))
        return false;
    time = COleDateTime(value);
    return time.GetStatus() == COleDateTime::valid;
}

// Records the status and gives FALSE, so a caller can fail in a single return.
BOOL CROCrossReferenceStore::Fail(CrossRefStatus status) {
    m_status = status;
    return FALSE;
}

// Shown by Save alone; Open and Create report a busy file through their status without a message
// box.
void CROCrossReferenceStore::ShowBusy() {
    AfxMessageBox(IDS_CROSSREF_BUSY, MB_OK | MB_ICONERROR);
}

// Without a name the system picks a temporary file, and STGM_DELETEONRELEASE removes it when
// m_scratch is released. An earlier scratch storage is released first.
BOOL CROCrossReferenceStore::CreateTemporary() {
    m_scratch.reset();
    HRESULT hr = ::StgCreateDocfile(nullptr, kNewFile | STGM_DELETEONRELEASE, 0, m_scratch.put());
    return SUCCEEDED(hr) ? TRUE : Fail(CrossRefStatus::Failed);
}

CrossRefStatus CROCrossReferenceStore::ReadFile(LPCSTR path, CROCrossRefMap& entries) {
    if (!IsFile(path))
        return CrossRefStatus::Missing;
    const CStringW wide = KvWideFromText(path);
    // Held from the check to the read, so the bytes checked are the ones read.
    kvcom::unique_handle file(::CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return IsLockedError(::GetLastError()) ? CrossRefStatus::Busy : CrossRefStatus::Failed;
    // The system's storage may loop for ever on a damaged file from another
    // workstation: it is checked first.
    if (CheckCompoundFileOnDisk(file.get()) != S_OK)
        return CrossRefStatus::Corrupt;
    com_ptr<IStorage> storage;
    // The share mode has to agree with the handle still held above, which lets others read but not
    // write.
    HRESULT hr = ::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                  storage.put());
    if (FAILED(hr))
        return IsLocked(hr) ? CrossRefStatus::Busy : CrossRefStatus::Corrupt;
    com_ptr<IStream> stream;
    // A file without the stream is valid and has no entries; Create makes just such a file.
    if (FAILED(storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return CrossRefStatus::Ok;
    // Entries are gathered here first, so a stream refused halfway adds nothing to the caller's
    // map.
    std::vector<std::unique_ptr<CROCrossReferenceEntry>> read;
    if (FAILED(ReadStream(stream.get(), read)))
        return CrossRefStatus::Corrupt;
    for (auto& entry : read) {
        // The number is copied out before the entry's pointer is moved into the map.
        const long number = entry->RONumber;
        entries.emplace(number, std::move(entry)); // the first of a number stays
    }
    return CrossRefStatus::Ok;
}

// The file is read and checked in full even when the caller wants no entries, so TRUE means it was
// readable. The path is remembered as soon as the file exists, even if reading it then fails.
BOOL CROCrossReferenceStore::Open(LPCSTR path, BOOL readEntries, CROCrossRefMap* map) {
    if (!IsFile(path))
        return Fail(CrossRefStatus::Missing);
    m_path = path;
    CROCrossRefMap read;
    const CrossRefStatus status = ReadFile(path, read);
    if (status != CrossRefStatus::Ok)
        return Fail(status);
    // Numbers already in the caller's map keep the caller's entry, as emplace does not replace.
    if (readEntries && map)
        for (auto& [number, entry] : read)
            map->emplace(number, std::move(entry));
    m_status = CrossRefStatus::Ok;
    return TRUE;
}

CrossRefStatus CROCrossReferenceStore::WriteFile(LPCSTR path, const CROCrossRefMap& map) {
    // Made beside the target so that the final move stays on the same volume and is a rename.
    // Until that move the existing file is untouched, so a failure before it leaves the old
    // contents.
    CTemporaryFile temp;
    if (FAILED(temp.CreateBeside(path)))
        return CrossRefStatus::Failed;
    {
        // The inner block releases stream and storage, which were opened exclusively; the file
        // could not be opened again below while they were held.
        com_ptr<IStorage> storage;
        if (FAILED(::StgCreateDocfile(KvWideFromText(temp.Path()), kNewFile, 0, storage.put())))
            return CrossRefStatus::Failed;
        com_ptr<IStream> stream;
        if (FAILED(storage->CreateStream(kStreamName, kNewFile, 0, 0, stream.put())))
            return CrossRefStatus::Failed;
        const std::string xml = EntriesXml(map);
        ULONG written = 0;
        // A short write counts as a failure too, since a cut-off XML text could not be read back.
        if (FAILED(stream->Write(xml.data(), static_cast<ULONG>(xml.size()), &written)) ||
            written != xml.size() || FAILED(stream->Commit(STGC_DEFAULT)) ||
            FAILED(storage->Commit(STGC_DEFAULT)))
            return CrossRefStatus::Failed;
    }
    {
        // The trailer lies behind the compound file's own data, so it is added through a plain
        // file handle after the storage is closed.
        kvcom::unique_handle file(::CreateFileA(temp.Path(), GENERIC_READ | GENERIC_WRITE, 0,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                nullptr));
        if (!file || FAILED(AppendTrailer(file.get())))
            return CrossRefStatus::Failed;
    }
    if (!::MoveFileExA(temp.Path(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return IsLockedError(::GetLastError()) ? CrossRefStatus::Busy : CrossRefStatus::Failed;
    // Called after the move succeeded; the earlier returns leave the temporary file to its own
    // cleanup.
    temp.Keep();
    return CrossRefStatus::Ok;
}

// Works on the caller's map in place: afterwards it also holds the entries other workstations
// added or changed. The order is lock, probe, read, merge, write.
BOOL CROCrossReferenceStore::Save(LPCSTR path, CROCrossRefMap& map) {
    // One saver at a time across the workstations, from the read of the
    // file's entries to the swap: another saver waits for "busy" to end.
    const CString lockPath = CString(path) + ".lock";
    // Share mode 0 makes the open fail for a second saver while this handle lives. The file is
    // deleted when the handle closes, which also happens if the process ends early, so no stale
    // lock stays behind.
    kvcom::unique_handle lock(
        ::CreateFileA(lockPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!lock) {
        if (!IsLockedError(::GetLastError()))
            return Fail(CrossRefStatus::Failed);
        ShowBusy();
        return Fail(CrossRefStatus::Busy);
    }
    CROCrossRefMap old;
    if (IsFile(path)) {
        // A reader or writer elsewhere that keeps others from writing makes
        // the file busy; it is never replaced under it.
        kvcom::unique_handle probe(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        // ReadFile's handle shares reading only, so a workstation reading at this moment makes the
        // probe for write access fail. Errors other than a lock are passed over here.
        if (!probe && IsLockedError(::GetLastError())) {
            ShowBusy();
            return Fail(CrossRefStatus::Busy);
        }
        // Must be closed before ReadFile, whose open tolerates no other handle with write access,
        // not even this one.
        probe.reset();
        // Any result but Busy goes on: a file that could not be read leaves old empty, and the
        // save then writes the caller's entries alone.
        if (ReadFile(path, old) == CrossRefStatus::Busy) {
            ShowBusy();
            return Fail(CrossRefStatus::Busy);
        }
    }
    m_path = path;
    // Suppose the caller has order 12 from 10:00 and the file has 12 from 10:05 and also 15: the
    // file's 12 replaces the caller's and 15 is added. An order the caller marked dropped stays
    // dropped unless the file's entry is newer.
    for (auto& [number, entry] : old) {
        auto mine = map.find(number);
        if (mine == map.end()) {
            entry->dropped = false;
            map.emplace(number, std::move(entry));
        } else if (IsNewer(*entry, *mine->second)) {
            // Another workstation changed it after this one read it.
            entry->dropped = false;
            mine->second = std::move(entry);
        }
    }
    // The lock is still held here, so no other saver can get between the merge and the swap.
    const CrossRefStatus status = WriteFile(path, map);
    if (status == CrossRefStatus::Busy)
        ShowBusy();
    if (status != CrossRefStatus::Ok)
        return Fail(status);
    m_status = CrossRefStatus::Ok;
    return TRUE;
}

// Makes a compound file without a stream, plus the trailer, and replaces any file already at path.
// It is built under a temporary name as in WriteFile.
BOOL CROCrossReferenceStore::Create(LPCSTR path) {
    CTemporaryFile temp;
    if (FAILED(temp.CreateBeside(path)))
        return Fail(CrossRefStatus::Failed);
    {
        // The storage is released at the end of this block, because WriteTrailer opens the same
        // file exclusively.
        com_ptr<IStorage> storage;
        if (FAILED(::StgCreateDocfile(KvWideFromText(temp.Path()), kNewFile, 0, storage.put())))
            return Fail(CrossRefStatus::Failed);
    }
    if (!WriteTrailer(temp.Path()))
        return Fail(CrossRefStatus::Failed);
    if (!::MoveFileExA(temp.Path(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(IsLockedError(::GetLastError()) ? CrossRefStatus::Busy
                                                    : CrossRefStatus::Failed);
    temp.Keep();
    m_path = path;
    m_status = CrossRefStatus::Ok;
    return TRUE;
}

BOOL CROCrossReferenceStore::WriteTrailer(LPCSTR path) {
    // A save writes its trailer itself: a second one is not added.
    if (HasTrailer(path))
        return TRUE;
    kvcom::unique_handle file(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && SUCCEEDED(AppendTrailer(file.get()));
}

BOOL CROCrossReferenceStore::HasTrailer(LPCSTR path) {
    // Sharing everything lets the test run beside readers and writers that share the file
    // themselves.
    kvcom::unique_handle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return FALSE;
    LARGE_INTEGER size{};
    // A file has to be longer than the trailer, so one that holds nothing else does not count.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= kCrossRefTrailerLength)
        return FALSE;
    LARGE_INTEGER from{};
    // Negative, as the offset is counted back from the end of the file.
    from.QuadPart = -static_cast<LONGLONG>(kCrossRefTrailerLength);
    if (!::SetFilePointerEx(file.get(), from, nullptr, FILE_END))
        return FALSE;
    char tail[kCrossRefTrailerLength] = {};
    DWORD read = 0;
    if (!::ReadFile(file.get(), tail, sizeof(tail), &read, nullptr) || read != sizeof(tail))
        return FALSE;
    return std::memcmp(tail, kCrossRefTrailer, sizeof(tail)) == 0;
}
