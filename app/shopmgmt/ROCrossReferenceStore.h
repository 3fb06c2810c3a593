// A partner's RO cross-reference file ("AG_Crossref.bin",
// "Corvel_Crossref.bin" in the shop-management directory): a compound file
// whose "ROBrowser" stream ties RO numbers to the saved event files and
// service topics, followed by a trailer. Several workstations share it.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

#include <map>
#include <memory>
#include <objbase.h>

inline constexpr char kAGCrossRefFileName[] = "AG_Crossref.bin";
inline constexpr char kCorvelCrossRefFileName[] = "Corvel_Crossref.bin";
inline constexpr char kCrossRefTrailer[] = "Kelvarin RO Cross Reference Header";
inline constexpr size_t kCrossRefTrailerLength = sizeof(kCrossRefTrailer) - 1;

struct CROCrossReferenceEntry {
    long RONumber = 0;
    CString FilePath;
    CString RepairTopic;
    CString TSBTopic;
    CString MaintenanceTopic;
    CString LastUpdateTime;
    // Left out of the next save; never stored.
    bool dropped = false;
};

// RO number to entry, ascending; the map owns its entries.
using CROCrossRefMap = std::map<long, std::unique_ptr<CROCrossReferenceEntry>>;

// Why the last operation ended as it did: callers tell a file another
// workstation holds from one that is not there or cannot be read.
enum class CrossRefStatus { Ok, Missing, Busy, Corrupt, Failed };

class CROCrossReferenceStore {
public:
    CROCrossReferenceStore() = default;
    virtual ~CROCrossReferenceStore() = default;
    CROCrossReferenceStore(const CROCrossReferenceStore&) = delete;
    CROCrossReferenceStore& operator=(const CROCrossReferenceStore&) = delete;

    BOOL CreateTemporary();
    // Reads the file's entries into the map (those already there stay);
    // FALSE with the map unchanged when the file is missing, held, not a
    // sound compound file or its XML is refused.
    BOOL Open(LPCSTR path, BOOL readEntries, CROCrossRefMap* map);
    // Merges the map with the file's entries under a lock and replaces the
    // file, trailer included; the old file stays on any failure.
    BOOL Save(LPCSTR path, CROCrossRefMap& map);
    // An empty file with its trailer in place of whatever was there.
    BOOL Create(LPCSTR path);
    // Appends the trailer unless the file already ends with it.
    static BOOL WriteTrailer(LPCSTR path);
    static BOOL HasTrailer(LPCSTR path);

    CrossRefStatus GetLastStatus() const { return m_status; }
    const CString& GetPath() const { return m_path; }

protected:
    // The busy message; a test replaces it.
    virtual void ShowBusy();

private:
    BOOL Fail(CrossRefStatus status);
    // The file's entries into a list of their own.
    CrossRefStatus ReadFile(LPCSTR path, CROCrossRefMap& entries);
    // A new compound file with the entries and the trailer, swapped in.
    CrossRefStatus WriteFile(LPCSTR path, const CROCrossRefMap& map);

    kvcom::com_ptr<IStorage> m_scratch;
    CString m_path;
    CrossRefStatus m_status = CrossRefStatus::Ok;
};

// "%02d/%02d/%d  %02d:%02d" with day, month, year, hour and minute.
CString FormatCrossRefTime(const COleDateTime& time);
// That form (day first, whatever the locale), else the user's locale form
// of older texts; false when neither parses.
bool ParseCrossRefTime(const CString& text, COleDateTime& time);
