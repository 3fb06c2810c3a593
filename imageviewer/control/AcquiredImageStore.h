// The images of camera mode, each a whole record of the control in a stream
// of a nameless compound file that the system deletes when it is released.
// Streams are named by a counter that never goes back ("1", "2", ...).
#pragma once

#include "kvcom/ComPtr.h"

#include <objidl.h>

#include <functional>
#include <string>
#include <vector>

namespace kvviewer {

class AcquiredImageStore {
public:
    // Writes a record into a stream positioned at its start.
    using RecordWriter = std::function<HRESULT(IStream*)>;

    // The flags the store's compound file is created with.
    static constexpr DWORD kStoreMode =
        STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE;

    // A new stream under the next number, filled by the writer; only a
    // complete record joins the list (at its end).
    HRESULT Add(const RecordWriter& write);
    // Rewrites an entry: the record goes into a new stream first and takes
    // the entry's place only once it is complete.
    HRESULT Replace(std::size_t index, const RecordWriter& write);
    // The entry's stream, positioned at its start.
    HRESULT Open(std::size_t index, kvcom::com_ptr<IStream>& stream);
    void Remove(std::size_t index);
    void RemoveAll();

    std::size_t Count() const { return m_entries.size(); }
    const std::wstring& NameAt(std::size_t index) const { return m_entries[index].name; }
    IStorage* Storage() const { return m_storage.get(); }

private:
    struct Entry {
        std::wstring name;
        kvcom::com_ptr<IStream> stream;
    };
    HRESULT EnsureStorage();
    HRESULT CreateStream(const std::wstring& name, kvcom::com_ptr<IStream>& stream);

    kvcom::com_ptr<IStorage> m_storage;
    long m_counter = 0;
    std::vector<Entry> m_entries;
};

} // namespace kvviewer
