/*
 * Moves XML documents between storage streams and the DOM parser and converts the texts found in
 * them. Loading copies the stream into memory, checks those bytes and parses the same copy; saving
 * goes through a memory stream so that the declaration can be cut off before the target is
 * touched. The small helpers read names, texts and attributes from nodes and turn stored text into
 * numbers, flags and time stamps, and time stamps back into text.
 */
#include "EvnXmlDom.h"

#include "EvnFileBytes.h"

#include "kvcom/Bstr.h"
#include "kvcom/Variant.h"
#include "kvcom/XmlDom.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace evnxml {
namespace {

// Conversions use this fixed locale and not the user's, so a stored text reads the same on each
// machine.
constexpr LCID kEnglish = 0x0409;

const wchar_t* const kMonths[] = {L"January",   L"February", L"March",    L"April",
                                  L"May",       L"June",     L"July",     L"August",
                                  L"September", L"October",  L"November", L"December"};

// Reads from the start wherever the stream stands. The size is checked before memory is reserved,
// and a short read is an error, so on success bytes holds the complete stream; an empty stream
// succeeds with no bytes.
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
    // TRUE makes the stream free its memory on its last release.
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
    // Writing leaves the position at the end; without the rewind the parser would find nothing to
    // read.
    return out->Seek(zero, STREAM_SEEK_SET, nullptr);
}

} // namespace

HRESULT CreateDocument(kvcom::com_ptr<IXMLDOMDocument>& doc) {
    // Stored files come from other shops: the shared loader's document
    // neither reaches out nor validates against a DTD.
    return kvcom::CreateXmlDocument(doc);
}

HRESULT SaveDocument(IXMLDOMDocument* doc, IStream* stream) {
    kvcom::com_ptr<IStream> buffer;
    HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, buffer.put());
    if (FAILED(hr))
        return hr;
    VARIANT target;
    ::VariantInit(&target);
    target.vt = VT_UNKNOWN;
    // A borrowed pointer: buffer keeps the reference, so this VARIANT must not be cleared, which
    // would release it a second time.
    target.punkVal = buffer.get();
    hr = doc->save(target);
    if (FAILED(hr))
        return hr;
    std::vector<char> bytes;
    // The size limit of reading applies here as well, so a document too large to be loaded again
    // fails before a byte is written.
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

// An empty stream returns S_FALSE and leaves doc as it was. That passes SUCCEEDED, so a caller
// must tell it from S_OK before using doc.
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
    // The parser gets the checked copy and not the original stream, so what was checked is what is
    // parsed.
    hr = StreamOnBytes(bytes.data(), bytes.size(), source);
    if (FAILED(hr))
        return hr;
    VARIANT from;
    ::VariantInit(&from);
    from.vt = VT_UNKNOWN;
    from.punkVal = source.get();
    VARIANT_BOOL ok = VARIANT_FALSE;
    hr = doc->load(from, &ok);
    // Malformed XML can show up in ok alone while the call itself does not fail, hence both tests.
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

// A false return has two meanings: no text to read, with hr untouched, or text over the limit,
// with hr set to kBadXml. Callers need hr initialised beforehand to tell them apart.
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

// value is overwritten without being cleared, so it must hold nothing on entry; after success the
// caller has to clear it. A missing attribute gives false.
bool Attribute(IXMLDOMNode* node, const wchar_t* name, VARIANT& value) {
    kvcom::com_ptr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(__uuidof(IXMLDOMElement), element.put_void())))
        return false;
    kvcom::unique_bstr attr(name);
    ::VariantInit(&value);
    return element->getAttribute(attr.get(), &value) == S_OK && value.vt != VT_NULL;
}

// The whole text must convert: "12abc" fails here, while LeadingDecimal gives 12. On failure value
// keeps its old content.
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
    // Guards the index into kMonths, which counts from 0: March is month 3 and entry 2.
    if (month < 1 || month > 12)
        return L"Invalid DateTime";
    text.Format(L"%ls %02d, %04d %02d:%02d:%02d", kMonths[month - 1], time.GetDay(), time.GetYear(),
                time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

// Does not fail outwardly: text that neither way can read gives a zero date marked invalid, so
// callers must look at GetStatus. The "Invalid DateTime" that FormatTimestamp writes ends up there
// too.
COleDateTime ParseTimestamp(const CStringW& text) {
    COleDateTime result;
    // The stored form first: it does not depend on the parser's locale data.
    evnbytes::StoredTime t;
    // SetDateTime returns 0 for a date it accepts; otherwise the system's parser gets its turn.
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
