#include "FrameDecoder.h"

#include "PortErrors.h"
#include "StringIds.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <new>

namespace pax1 {
namespace {

// The tester's files are small texts; anything larger is not one.
constexpr DWORD kMaxFile = 4u * 1024u * 1024u;

FileBytes readFile(const std::string& path) {
    FileBytes file;
    kvcom::unique_handle h(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) {
        const DWORD error = ::GetLastError();
        file.status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                          ? FileBytes::Missing
                          : FileBytes::Unreadable;
        return file;
    }
    DWORD high = 0;
    const DWORD size = ::GetFileSize(h.get(), &high);
    file.status = FileBytes::Unreadable;
    if (size == INVALID_FILE_SIZE || high || size > kMaxFile)
        return file;
    try {
        file.bytes.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        return file;
    }
    DWORD read = 0;
    if (size && (!::ReadFile(h.get(), file.bytes.data(), size, &read, nullptr) || read != size))
        return file;
    file.status = FileBytes::Found;
    return file;
}

void oemToAnsi(std::string& text) {
    if (!text.empty())
        ::OemToCharBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
}

kvcom::unique_bstr bstrOf(const std::string& text) {
    const int n =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    BSTR b = ::SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n : 0));
    if (b && n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), b, n);
    return kvcom::unique_bstr::adopt(b);
}

std::string loadText(UINT id, const char* fallback) {
    std::wstring text;
    if (!kvcom::loadString(id, text))
        return fallback;
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                              nullptr, nullptr);
    return out;
}

constexpr const wchar_t* kSource = L"DnvPax1Comm.DnvPax1";

} // namespace

HRESULT fileError(LoadError error) {
    struct Entry {
        LoadError error;
        long code;
        UINT text;
    };
    static const Entry kEntries[] = {
        {LoadError::NoParFile, DNVERR_NOPARFILE, IDS_NOPARFILE},
        {LoadError::ParFile, DNVERR_PARFILE, IDS_PARFILE},
        {LoadError::NoEnumFile, DNVERR_NOENUMFILE, IDS_NOENUMFILE},
        {LoadError::EnumFile, DNVERR_ENUMFILE, IDS_ENUMFILE},
        {LoadError::NoTypeFile, DNVERR_NOTYPEFILE, IDS_NOTYPEFILE},
        {LoadError::TypeFile, DNVERR_TYPEFILE, IDS_TYPEFILE},
        {LoadError::NoSymptomFile, DNVERR_NOSYMPTOMFILE, IDS_NOSYMPTOMFILE},
        {LoadError::SymptomFile, DNVERR_SYMPTOMFILE, IDS_SYMPTOMFILE},
    };
    for (const Entry& e : kEntries)
        if (e.error == error)
            return kvcom::setClassError(hrOf(e.code), e.text, IID_IDnvPax13, kSource);
    return S_OK;
}

CFrameDecoder::CFrameDecoder() : m_table(readFile, oemToAnsi) {
    m_texts.yes = loadText(IDS_YES, "YES");
    m_texts.no = loadText(IDS_NO, "NO");
}

HRESULT CFrameDecoder::LoadDefinitions(const std::string& location, unsigned fileId) {
    try {
        return fileError(m_table.loadDefinitions(location, fileId));
    } catch (const std::bad_alloc&) {
        m_table.drop();
        return kvcom::setClassError(hrOf(DNVERR_OUTOFMEMORY), IDS_OUTOFMEMORY, IID_IDnvPax13,
                                    kSource);
    }
}

HRESULT CFrameDecoder::LoadKeyedTable(const std::string& location, unsigned key) {
    try {
        return fileError(m_table.loadKeyedTable(location, key));
    } catch (const std::bad_alloc&) {
        return kvcom::setClassError(hrOf(DNVERR_OUTOFMEMORY), IDS_OUTOFMEMORY, IID_IDnvPax13,
                                    kSource);
    }
}

void CFrameDecoder::DropCollection() {
    if (m_collection)
        m_collection->RemoveAll();
    m_collection.reset();
    m_hasPrevious = false;
}

HRESULT CFrameDecoder::Build(const FrameBytes& first) {
    kvcom::com_ptr<IDnvPax1ParameterCollection> collection;
    HRESULT hr = ::CoCreateInstance(CLSID_DnvPax1ParameterCollection, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IDnvPax1ParameterCollection, collection.put_void());
    if (SUCCEEDED(hr)) {
        for (std::size_t index : m_table.markPresent(first)) {
            const ParRecord& r = m_table.definitions()[index].record;
            kvcom::com_ptr<IDnvPax1Parameter> p;
            hr = ::CoCreateInstance(CLSID_DnvPax1Parameter, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IDnvPax1Parameter, p.put_void());
            if (FAILED(hr))
                break;
            const short type = propertyType(r);
            p->put_Type(type);
            p->put_Name(bstrOf(r.name).get());
            p->put_BOOLTrueString(bstrOf(r.trueText).get());
            p->put_BOOLFalseString(bstrOf(r.falseText).get());
            p->put_Units(bstrOf(r.units).get());
            p->put_ScaleMinimum(r.scaleMinimum);
            p->put_ScaleRange(r.scaleRange);
            p->put_DecimalDigits(static_cast<short>(formatDecimalDigit(r.format)));
            p->put_HasUnits(type == TypeNumber ? 1 : 0);
            hr = collection->Add(p.get());
            if (FAILED(hr))
                break;
        }
    }
    if (FAILED(hr)) {
        if (collection)
            collection->RemoveAll();
        return kvcom::setClassError(hrOf(DNVERR_TESTERRESPONSEERROR), IDS_TESTERRESPONSEERROR,
                                    IID_IDnvPax13, kSource);
    }
    m_collection = std::move(collection);
    return S_OK;
}

HRESULT CFrameDecoder::Decode(const FrameBytes& frame) {
    try {
        if (!m_collection) {
            const HRESULT hr = Build(frame);
            if (FAILED(hr))
                return hr;
        }
        const std::vector<DecodedValue> values =
            m_table.decode(frame, m_hasPrevious ? &m_previous : nullptr, m_texts);
        for (std::size_t i = 0; i < values.size(); ++i) {
            kvcom::com_ptr<IDnvPax1Parameter> p;
            if (FAILED(m_collection->get_Item(static_cast<long>(i + 1), p.put())) || !p)
                continue;
            short type = 0;
            p->get_Type(&type);
            const DecodedValue& v = values[i];
            if (type == TypeNumber)
                p->put_NUMERICValue(v.has ? v.number : 0.0f);
            else if (type == TypeText)
                p->put_BSTRValue(bstrOf(v.has ? v.text : std::string()).get());
            else if (type == TypeBoolean)
                p->put_BOOLValue(v.has && v.boolean ? 1 : 0);
        }
        m_previous = frame;
        m_hasPrevious = true;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return kvcom::setClassError(hrOf(DNVERR_OUTOFMEMORY), IDS_OUTOFMEMORY, IID_IDnvPax13,
                                    kSource);
    }
}

} // namespace pax1
