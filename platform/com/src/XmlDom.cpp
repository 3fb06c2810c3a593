#include "kvcom/XmlDom.h"

#include "kvcom/Bstr.h"
#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"
#include "kvcom/Variant.h"

#include <cstring>
#include <vector>

namespace kvcom {
namespace {

// True when the text holds "<!DOCTYPE" or "<!ENTITY" in one-byte or, after
// a byte-order mark, in two-byte characters: such files are never parsed, so
// nothing in them can name an outside resource.
bool DeclaresTypeOrEntity(const std::vector<unsigned char>& bytes) {
    const bool wide = bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                                            (bytes[0] == 0xFE && bytes[1] == 0xFF));
    const bool bigEndian = wide && bytes[0] == 0xFE;
    std::vector<char> narrow;
    if (wide) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned unit =
                bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i] | bytes[i + 1] << 8);
            narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
    } else {
        narrow.assign(bytes.begin(), bytes.end());
    }
    for (const char* mark : {"<!DOCTYPE", "<!ENTITY"}) {
        const size_t n = std::strlen(mark);
        for (size_t i = 0; i + n <= narrow.size(); ++i)
            if (narrow[i] == '<' && _strnicmp(&narrow[i], mark, n) == 0)
                return true;
    }
    return false;
}

} // namespace

HRESULT CreateXmlDocument(com_ptr<IXMLDOMDocument>& document) {
    RETURN_IF_FAILED(document.create_instance(L"Microsoft.XMLDOM"));
    RETURN_IF_FAILED(document->put_async(VARIANT_FALSE));
    RETURN_IF_FAILED(document->put_resolveExternals(VARIANT_FALSE));
    RETURN_IF_FAILED(document->put_validateOnParse(VARIANT_FALSE));
    // Not every parser knows the property; where it does, a document type
    // declaration fails the load.
    com_ptr<IXMLDOMDocument2> document2;
    if (SUCCEEDED(document.query(document2)) && document2) {
        unique_bstr name(L"ProhibitDTD");
        unique_variant on = unique_variant::from_bool(VARIANT_TRUE);
        document2->setProperty(name.get(), *on.get());
    }
    return S_OK;
}

HRESULT LoadXmlFile(const wchar_t* path, ULONGLONG maxBytes, com_ptr<IXMLDOMDocument>& document) {
    document.reset();
    if (!path || !*path)
        return E_INVALIDARG;
    // Read by the file system ourselves: the parser's own load would also
    // fetch URLs.
    HANDLE raw = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(::GetLastError());
    unique_handle file(raw);
    if (::GetFileType(raw) != FILE_TYPE_DISK)
        return kXmlRefused;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(raw, &size))
        return HRESULT_FROM_WIN32(::GetLastError());
    if (static_cast<ULONGLONG>(size.QuadPart) > maxBytes)
        return kXmlRefused;
    std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() &&
        (!::ReadFile(raw, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
         got != bytes.size()))
        return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    if (bytes.empty() || DeclaresTypeOrEntity(bytes))
        return kXmlRefused;

    com_ptr<IStream> stream;
    RETURN_IF_FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    ULONG written = 0;
    RETURN_IF_FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
    if (written != bytes.size())
        return STG_E_WRITEFAULT;
    LARGE_INTEGER zero{};
    RETURN_IF_FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr));

    com_ptr<IXMLDOMDocument> loaded;
    RETURN_IF_FAILED(CreateXmlDocument(loaded));
    VARIANT source;
    ::VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.get();
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (FAILED(loaded->load(source, &ok)) || ok != VARIANT_TRUE)
        return kXmlRefused;
    document = std::move(loaded);
    return S_OK;
}

} // namespace kvcom
