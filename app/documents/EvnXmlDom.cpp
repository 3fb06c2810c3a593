#include "EvnXmlDom.h"

#include "EvnFileBytes.h"

#include "kvcom/Bstr.h"
#include "kvcom/Variant.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace evnxml {
namespace {

// mingw's uuid library lacks these.
const IID kIID_IXMLDOMDocument = {
    0x2933bf81, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
const IID kIID_IXMLDOMElement = {
    0x2933bf86, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
const IID kIID_IXMLDOMDocument2 = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

constexpr LCID kEnglish = 0x0409;

const wchar_t* const kMonths[] = {L"January",   L"February", L"March",    L"April",
                                  L"May",       L"June",     L"July",     L"August",
                                  L"September", L"October",  L"November", L"December"};

HRESULT ReadAll(IStream* stream, std::vector<char>& bytes) {
    STATSTG stat{};
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    if (stat.cbSize.QuadPart > kMaxStreamBytes)
        return kBadXml;
    LARGE_INTEGER zero{};
    hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        return hr;
    bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    if (!bytes.empty()) {
        hr = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
        if (FAILED(hr))
            return hr;
        if (got != bytes.size())
            return STG_E_READFAULT;
    }
    return S_OK;
}

HRESULT StreamOnBytes(const char* data, size_t size, kvcom::com_ptr<IStream>& out) {
    HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, out.put());
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    if (size) {
        hr = out->Write(data, static_cast<ULONG>(size), &written);
        if (FAILED(hr))
            return hr;
        if (written != size)
            return STG_E_WRITEFAULT;
    }
    LARGE_INTEGER zero{};
    return out->Seek(zero, STREAM_SEEK_SET, nullptr);
}

} // namespace

HRESULT CreateDocument(kvcom::com_ptr<IXMLDOMDocument>& doc) {
    CLSID clsid{};
    HRESULT hr = ::CLSIDFromProgID(L"Microsoft.XMLDOM", &clsid);
    if (FAILED(hr))
        return hr;
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIID_IXMLDOMDocument,
                            doc.put_void());
    if (FAILED(hr))
        return hr;
    // Stored files come from other shops: nothing in them may make the
    // parser reach out or validate against a DTD.
    if (FAILED(hr = doc->put_async(VARIANT_FALSE)) ||
        FAILED(hr = doc->put_validateOnParse(VARIANT_FALSE)) ||
        FAILED(hr = doc->put_resolveExternals(VARIANT_FALSE)))
        return hr;
    kvcom::com_ptr<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(doc->QueryInterface(kIID_IXMLDOMDocument2, doc2.put_void()))) {
        kvcom::unique_bstr name(L"ProhibitDTD");
        kvcom::unique_variant on = kvcom::unique_variant::from_bool(VARIANT_TRUE);
        doc2->setProperty(name.get(), *on.get()); // older parsers lack it; we check anyway
    }
    return S_OK;
}

HRESULT SaveDocument(IXMLDOMDocument* doc, IStream* stream) {
    kvcom::com_ptr<IStream> buffer;
    HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, buffer.put());
    if (FAILED(hr))
        return hr;
    VARIANT target;
    ::VariantInit(&target);
    target.vt = VT_UNKNOWN;
    target.punkVal = buffer.get();
    hr = doc->save(target);
    if (FAILED(hr))
        return hr;
    std::vector<char> bytes;
    hr = ReadAll(buffer.get(), bytes);
    if (FAILED(hr))
        return hr;
    const size_t start = evnbytes::XmlBodyStart(bytes.data(), bytes.size());
    ULONG written = 0;
    const ULONG size = static_cast<ULONG>(bytes.size() - start);
    if (!size)
        return S_OK;
    hr = stream->Write(bytes.data() + start, size, &written);
    if (FAILED(hr))
        return hr;
    return written == size ? S_OK : STG_E_WRITEFAULT;
}

HRESULT LoadDocument(IStream* stream, kvcom::com_ptr<IXMLDOMDocument>& doc) {
    std::vector<char> bytes;
    HRESULT hr = ReadAll(stream, bytes);
    if (FAILED(hr))
        return hr;
    switch (evnbytes::CheckXmlStream(bytes.data(), bytes.size())) {
    case evnbytes::StreamCheck::kEmpty:
        return S_FALSE;
    case evnbytes::StreamCheck::kRefused:
        return kBadXml;
    case evnbytes::StreamCheck::kUsable:
        break;
    }
    hr = CreateDocument(doc);
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IStream> source;
    hr = StreamOnBytes(bytes.data(), bytes.size(), source);
    if (FAILED(hr))
        return hr;
    VARIANT from;
    ::VariantInit(&from);
    from.vt = VT_UNKNOWN;
    from.punkVal = source.get();
    VARIANT_BOOL ok = VARIANT_FALSE;
    hr = doc->load(from, &ok);
    if (FAILED(hr) || ok != VARIANT_TRUE)
        return kBadXml;
    return S_OK;
}

CStringW NodeName(IXMLDOMNode* node) {
    kvcom::unique_bstr name;
    if (FAILED(node->get_nodeName(name.put())))
        return CStringW();
    return CStringW(name.c_str());
}

bool IsElement(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    return SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT;
}

bool FirstChildText(IXMLDOMNode* node, CStringW& text, HRESULT& hr) {
    kvcom::com_ptr<IXMLDOMNode> child;
    if (node->get_firstChild(child.put()) != S_OK || !child)
        return false;
    kvcom::unique_variant value;
    if (FAILED(child->get_nodeValue(value.put())))
        return false;
    if (value.vt() == VT_BSTR) {
        if (::SysStringLen(value->bstrVal) > kMaxTextChars) {
            hr = kBadXml;
            return false;
        }
        text = value->bstrVal ? value->bstrVal : L"";
    } else {
        // An element as first child has no value of its own.
        text.Empty();
    }
    return true;
}

bool Attribute(IXMLDOMNode* node, const wchar_t* name, VARIANT& value) {
    kvcom::com_ptr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(kIID_IXMLDOMElement, element.put_void())))
        return false;
    kvcom::unique_bstr attr(name);
    ::VariantInit(&value);
    return element->getAttribute(attr.get(), &value) == S_OK && value.vt != VT_NULL;
}

bool TextToInt(const CStringW& text, int& value) {
    kvcom::unique_variant from = kvcom::unique_variant::from_text(text);
    kvcom::unique_variant to;
    if (FAILED(::VariantChangeTypeEx(to.put(), from.get(), kEnglish, 0, VT_I4)))
        return false;
    value = to->lVal;
    return true;
}

bool TextToBool(const CStringW& text, bool& value) {
    kvcom::unique_variant from = kvcom::unique_variant::from_text(text);
    kvcom::unique_variant to;
    if (FAILED(::VariantChangeTypeEx(to.put(), from.get(), kEnglish, 0, VT_BOOL)))
        return false;
    value = to->boolVal != VARIANT_FALSE;
    return true;
}

int LeadingDecimal(const CStringW& text) {
    return evnbytes::LeadingDecimal(text);
}

CStringW FormatTimestamp(const COleDateTime& time) {
    if (time.GetStatus() != COleDateTime::valid)
        return L"Invalid DateTime";
    CStringW text;
    const int month = time.GetMonth();
    if (month < 1 || month > 12)
        return L"Invalid DateTime";
    text.Format(L"%ls %02d, %04d %02d:%02d:%02d", kMonths[month - 1], time.GetDay(), time.GetYear(),
                time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

COleDateTime ParseTimestamp(const CStringW& text) {
    COleDateTime result;
    // The stored form first: it does not depend on the parser's locale data.
    evnbytes::StoredTime t;
    if (evnbytes::ParseStoredTimestamp(text, static_cast<size_t>(text.GetLength()), t) &&
        result.SetDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second) == 0)
        return result;
    DATE parsed = 0;
    kvcom::unique_bstr bstr(static_cast<const wchar_t*>(text));
    if (SUCCEEDED(::VarDateFromStr(bstr.get(), kEnglish, 0, &parsed))) {
        result = parsed;
        return result;
    }
    result = COleDateTime(0.0);
    result.SetStatus(COleDateTime::invalid);
    return result;
}

} // namespace evnxml
