/*
 * Keeps each record in its own stream of one compound file, next to a list that fixes the order of
 * the images. Adding and replacing both finish a stream under a name of its own before they touch
 * the list, so a failing writer leaves the earlier entries as they were. The compound file is
 * created at the first add. Each entry holds its stream open, and every open rewinds that stream
 * first.
 */
#include "AcquiredImageStore.h"

namespace kvviewer {

namespace {

// Compound files open their streams only with exclusive sharing.
constexpr DWORD kStreamMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

HRESULT Rewind(IStream* stream) {
    LARGE_INTEGER zero{};
    return stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// The stream's size is what the writer left: nothing stale behind a record.
HRESULT WriteWhole(IStream* stream, const AcquiredImageStore::RecordWriter& write) {
    HRESULT hr = write(stream);
    if (FAILED(hr))
        return hr;
    ULARGE_INTEGER end{};
    LARGE_INTEGER zero{};
    // A seek by zero from the current position just reports where the writer stopped, and the
    // stream is cut there. A writer must therefore leave the position at the end of its record.
    hr = stream->Seek(zero, STREAM_SEEK_CUR, &end);
    if (SUCCEEDED(hr))
        hr = stream->SetSize(end);
    return hr;
}

} // namespace

HRESULT AcquiredImageStore::EnsureStorage() {
    if (m_storage)
        return S_OK;
    return ::StgCreateDocfile(nullptr, kStoreMode, 0, m_storage.put());
}

HRESULT AcquiredImageStore::CreateStream(const std::wstring& name,
                                         kvcom::com_ptr<IStream>& stream) {
    stream.reset();
    return m_storage->CreateStream(name.c_str(), kStreamMode, 0, 0, stream.put());
}

HRESULT AcquiredImageStore::Add(const RecordWriter& write) {
    HRESULT hr = EnsureStorage();
    if (FAILED(hr))
        return hr;
    // The number is used up even when the add fails: if "3" fails, the next image is "4".
    const std::wstring name = std::to_wstring(++m_counter);
    kvcom::com_ptr<IStream> stream;
    hr = CreateStream(name, stream);
    if (FAILED(hr))
        return hr;
    hr = WriteWhole(stream.get(), write);
    if (FAILED(hr)) {
        stream.reset();
        m_storage->DestroyElement(name.c_str());
        return hr;
    }
    m_entries.push_back(Entry{name, std::move(stream)});
    return S_OK;
}

HRESULT AcquiredImageStore::Replace(std::size_t index, const RecordWriter& write) {
    if (index >= m_entries.size() || !m_storage)
        return E_INVALIDARG;
    Entry& entry = m_entries[index];
    // Entry "2" is rewritten as "2~", which no counter name can equal. Should the rename below
    // fail, the entry lives on as "2~".
    const std::wstring fresh = entry.name + L"~";
    kvcom::com_ptr<IStream> stream;
    HRESULT hr = CreateStream(fresh, stream);
    if (FAILED(hr))
        return hr;
    hr = WriteWhole(stream.get(), write);
    if (FAILED(hr)) {
        stream.reset();
        m_storage->DestroyElement(fresh.c_str());
        return hr; // the entry keeps its earlier record
    }
    // The complete record takes the old one's place and name.
    stream.reset();
    entry.stream.reset();
    m_storage->DestroyElement(entry.name.c_str());
    if (SUCCEEDED(m_storage->RenameElement(fresh.c_str(), entry.name.c_str())))
        return m_storage->OpenStream(entry.name.c_str(), nullptr,
                                     STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, entry.stream.put());
    entry.name = fresh;
    return m_storage->OpenStream(fresh.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 entry.stream.put());
}

HRESULT AcquiredImageStore::Open(std::size_t index, kvcom::com_ptr<IStream>& stream) {
    stream.reset();
    // An entry whose stream could not be reopened is refused like a bad index.
    if (index >= m_entries.size() || !m_entries[index].stream)
        return E_INVALIDARG;
    HRESULT hr = Rewind(m_entries[index].stream.get());
    if (FAILED(hr))
        return hr;
    stream = m_entries[index].stream.copy();
    return S_OK;
}

void AcquiredImageStore::Remove(std::size_t index) {
    if (index >= m_entries.size())
        return;
    // Copied, because erasing the entry destroys its name; erasing first also lets go of the
    // stream before its element is destroyed.
    const std::wstring name = m_entries[index].name;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_storage)
        m_storage->DestroyElement(name.c_str());
}

void AcquiredImageStore::RemoveAll() {
    // Storage and counter stay, so numbering continues after the last image.
    while (!m_entries.empty())
        Remove(0);
}

} // namespace kvviewer
