// The record stream through IPersistStreamInit, and loading an image file.
// A load reads the whole record through the shared codec first, every count
// bounded by what the stream holds, and changes the control only once the
// picture and its marks are in the kits; a save builds the whole record
// before the first byte goes out, frees the kit's buffer and deletes its
// temporary file on every path.
#include "ImageViewerCtrl.h"

#include "TempFile.h"
#include "ViewerClassResources.h"
#include "WaitCursor.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/StreamIo.h"
#include "kvcom/UniqueHandle.h"

#include <cstring>

namespace kvviewer {

namespace {

// No record may make the control hold more than this much.
constexpr std::uint64_t kMaxRecordBytes = 256u << 20;

// Lets the kit free the buffer of its last save to memory, on every path.
class SaveBufferGuard {
public:
    explicit SaveBufferGuard(kvkits::IImagingKit* kit) : m_kit(kit) {}
    ~SaveBufferGuard() {
        m_kit->FreeSaveBuffer();
        m_kit->put_SaveToBuffer(0);
    }
    SaveBufferGuard(const SaveBufferGuard&) = delete;
    SaveBufferGuard& operator=(const SaveBufferGuard&) = delete;

private:
    kvkits::IImagingKit* m_kit;
};

kvcom::unique_hglobal GlobalCopy(const std::vector<std::uint8_t>& bytes) {
    kvcom::unique_hglobal block(
        ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size()));
    if (!block)
        return block;
    void* at = ::GlobalLock(block.get());
    if (!at)
        return kvcom::unique_hglobal();
    if (!bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
    ::GlobalUnlock(block.get());
    return block;
}

bool EndsInJpg(const wchar_t* name) {
    const wchar_t* dot = std::wcsrchr(name, L'.');
    return dot && std::wcslen(dot + 1) == 3 && _wcsicmp(dot + 1, L"JPG") == 0;
}

DATE FileTimeOrNow(const wchar_t* name) {
    SYSTEMTIME when{};
    bool have = false;
    kvcom::unique_handle file(::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr));
    FILETIME written{}, local{};
    if (file && ::GetFileTime(file.get(), nullptr, nullptr, &written) &&
        ::FileTimeToLocalFileTime(&written, &local) && ::FileTimeToSystemTime(&local, &when))
        have = true;
    if (!have)
        ::GetLocalTime(&when);
    DATE date = 0;
    ::SystemTimeToVariantTime(&when, &date);
    return date;
}

} // namespace

// ---- Load ----------------------------------------------------------------------------

HRESULT CImageViewerCtrl::LoadState(IStream* stream) {
    try {
        if (m_recordPresent)
            return Refuse(kLoadFailed, IDS_ERR_UNABLE_TO_LOAD);
        STATSTG status{};
        HRESULT hr = stream->Stat(&status, STATFLAG_NONAME);
        if (FAILED(hr))
            return hr;
        LARGE_INTEGER zero{};
        ULARGE_INTEGER start{};
        hr = stream->Seek(zero, STREAM_SEEK_CUR, &start);
        if (FAILED(hr))
            return hr;
        if (status.cbSize.QuadPart < start.QuadPart ||
            status.cbSize.QuadPart - start.QuadPart > kMaxRecordBytes)
            return Refuse(kLoadFailed, IDS_ERR_UNABLE_TO_LOAD);
        WaitCursor wait;
        std::vector<std::uint8_t> bytes(
            static_cast<size_t>(status.cbSize.QuadPart - start.QuadPart));
        if (!bytes.empty() &&
            FAILED(kvcom::readExact(stream, bytes.data(), static_cast<ULONG>(bytes.size()))))
            return Refuse(kLoadFailed, IDS_ERR_UNABLE_TO_LOAD);
        kvimagerecord::ImageRecord record;
        size_t used = 0;
        const kvimagerecord::ReadResult read = kvimagerecord::readRecord(bytes, record, &used);
        // What follows the record in the stream is not ours to have read.
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(start.QuadPart + used);
        stream->Seek(end, STREAM_SEEK_SET, nullptr);
        if (read == kvimagerecord::ReadResult::BadVersion)
            return Refuse(kInvalidVersion, IDS_ERR_INVALID_VERSION);
        if (read != kvimagerecord::ReadResult::Ok)
            return Refuse(kLoadFailed, IDS_ERR_UNABLE_TO_LOAD);

        if (m_viewer) {
            if (FAILED(ShowRecordImage(record.image, record.annotations)))
                return Refuse(kLoadFailed, IDS_ERR_UNABLE_TO_LOAD);
        } else {
            // The kits come with the window; the picture waits for them.
            m_pendingRecord = kvimagerecord::ImageRecord{
                {}, std::move(record.image), std::move(record.annotations)};
        }
        m_header = std::move(record.header);
        m_annotate = m_header.annotate;
        m_zoom = m_header.zoom;
        // A factor outside the range stays the control's, but not the view's.
        double shown = 0;
        if (m_viewer && m_zoom >= 0.25f && m_zoom <= 8.0f &&
            (FAILED((*m_viewer)->get_ZoomFactor(&shown)) || shown != m_zoom)) {
            (*m_viewer)->put_ZoomFactor(m_zoom);
            PassImageSize();
        }
        UpdateZoomText();
        if (m_annotation)
            (*m_annotation)->SetCurrentTool(kvkits::kToolNone);
        UpdateAnnotationTools();
        EndAnnotationEdit();
        m_recordPresent = true;
        kvcom::clearErrorInfo();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return Refuse(kLoadFailed, IDS_ERR_UNABLE_TO_LOAD);
    }
}

// Puts the record's picture and marks into the kits; on failure the kits
// show what they showed before.
HRESULT CImageViewerCtrl::ShowRecordImage(const std::vector<std::uint8_t>& image,
                                          const std::vector<std::uint8_t>& annotations) {
    kvkits::IImagingKit* kit = m_viewer->get();
    long width = 0;
    kit->GetImageWidth(&width);
    kvcom::unique_hglobal before;
    if (width > 0 && !annotations.empty())
        kit->CopyDIB(before.put());
    kvcom::unique_hglobal block = GlobalCopy(image);
    if (!block)
        return E_OUTOFMEMORY;
    HRESULT hr = kit->LoadFromBuffer(block.get());
    long error = 0;
    if (SUCCEEDED(hr))
        hr = kit->get_ImagError(&error);
    if (FAILED(hr) || error != 0)
        return FAILED(hr) ? hr : E_FAIL;
    PassImageSize();
    if (annotations.empty() || !m_annotation)
        return S_OK;
    TempFile file;
    hr = file.Create() && file.WriteAll(annotations) ? S_OK : E_FAIL;
    if (SUCCEEDED(hr)) {
        kvcom::unique_bstr path(file.Path().c_str());
        hr = (*m_annotation)->LoadLayerFile(m_layer, path.get());
    }
    if (FAILED(hr)) {
        // The marks did not read: the earlier picture comes back.
        if (before) {
            kit->SetDIB(before.get());
        } else {
            kvcom::unique_bstr empty(L"");
            kit->put_FileName(empty.get());
        }
        PassImageSize();
    }
    return hr;
}

// ---- Save ----------------------------------------------------------------------------

HRESULT CImageViewerCtrl::SaveState(IStream* stream) {
    try {
        STATSTG status{};
        HRESULT hr = stream->Stat(&status, STATFLAG_NONAME);
        if (FAILED(hr))
            return hr;
        WaitCursor wait;
        kvimagerecord::ImageRecord record;
        record.header = m_header;
        record.header.version = kvimagerecord::kRecordVersion;
        record.header.zoom = m_zoom;
        record.header.annotate = m_annotate;
        if (m_viewer) {
            EndAnnotationEdit();
            hr = SaveImageBytes(record.image);
            if (FAILED(hr))
                return hr;
            hr = SaveAnnotationBytes(record.annotations);
            if (FAILED(hr))
                return hr;
        } else if (m_pendingRecord) {
            record.image = m_pendingRecord->image;
            record.annotations = m_pendingRecord->annotations;
        } else {
            return E_FAIL; // no picture to save without the imaging kit
        }
        const std::vector<std::uint8_t> bytes = kvimagerecord::writeRecord(record);
        if (FAILED(kvcom::writeExact(stream, bytes.data(), static_cast<ULONG>(bytes.size()))))
            return E_FAIL;
        SetDirty(false);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CImageViewerCtrl::SaveImageBytes(std::vector<std::uint8_t>& image) {
    kvkits::IImagingKit* kit = m_viewer->get();
    HRESULT hr = kit->put_SaveToBuffer(1);
    if (FAILED(hr))
        return hr;
    SaveBufferGuard guard(kit);
    long type = 0;
    kit->get_SaveFileType(&type);
    // A type a load chose (4, or 8 after a JPEG) is kept; else the lossless
    // record type. The kits name no bit depth, so a 1-bit picture cannot be
    // told apart and is kept losslessly too.
    if (type == 4 || type == kvkits::kSaveJpeg)
        kit->put_SaveSetting(kvkits::kSaveSettingKeepFormat);
    else
        kit->put_SaveFileType(kvkits::kSaveRecord);
    hr = kit->SaveImage();
    if (FAILED(hr))
        return hr;
    long error = 0;
    hr = kit->get_ImagError(&error);
    if (FAILED(hr))
        return hr;
    if (error != 0)
        return E_FAIL;
    HGLOBAL buffer = nullptr;
    hr = kit->GetSaveBuffer(&buffer);
    if (FAILED(hr))
        return hr;
    if (!buffer)
        return E_FAIL;
    const SIZE_T size = ::GlobalSize(buffer);
    const void* at = ::GlobalLock(buffer);
    if (!at)
        return E_FAIL;
    image.assign(static_cast<const std::uint8_t*>(at), static_cast<const std::uint8_t*>(at) + size);
    ::GlobalUnlock(buffer);
    return S_OK;
}

HRESULT CImageViewerCtrl::SaveAnnotationBytes(std::vector<std::uint8_t>& annotations) {
    annotations.clear();
    if (!m_annotation || m_layer <= 0)
        return S_OK;
    TempFile file;
    if (!file.Create())
        return E_FAIL;
    kvcom::unique_bstr path(file.Path().c_str());
    HRESULT hr = (*m_annotation)->SaveLayerFile(m_layer, path.get());
    if (FAILED(hr))
        return hr;
    return file.ReadAll(annotations, kMaxRecordBytes) ? S_OK : E_FAIL;
}

// ---- Image files ---------------------------------------------------------------------

// A file the kit cannot read fails with E_FAIL and leaves picture and header.
STDMETHODIMP CImageViewerCtrl::LoadImageFile(BSTR fileName) {
    try {
        if (!m_viewer)
            return S_OK;
        const wchar_t* name = fileName ? fileName : L"";
        kvkits::IImagingKit* kit = m_viewer->get();
        kvcom::unique_bstr path(name);
        HRESULT hr = kit->put_FileName(path.get());
        long error = 0;
        if (SUCCEEDED(hr))
            hr = kit->get_ImagError(&error);
        if (FAILED(hr) || error != 0 || !*name)
            return FAILED(hr) ? hr : E_FAIL;
        if (EndsInJpg(name))
            kit->put_SaveFileType(kvkits::kSaveJpeg);
        TakeLoadedImage(IDS_FILE_IMPORT, FileTimeOrNow(name));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// A picture that came in from a file or the clipboard starts at 100 % with a
// line width for its size, unchanged, its header naming where it came from.
void CImageViewerCtrl::TakeLoadedImage(UINT equipmentId, DATE when) {
    put_ZoomFactor(1.0f);
    PassImageSize();
    SetLineWidthForImage();
    SetDirty(false);
    std::wstring equipment;
    kvcom::loadString(equipmentId, equipment);
    m_header.equipment = std::u16string(equipment.begin(), equipment.end());
    m_header.maker = std::u16string();
    m_header.timeStamp = when;
}

} // namespace kvviewer
