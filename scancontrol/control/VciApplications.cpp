#include "VciApplications.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"
#include "kvcom/XmlDom.h"

#include <climits>
#include <optional>
#include <string_view>

namespace scan::subapp {
namespace {

using kvcom::com_ptr;

std::wstring NodeName(IXMLDOMNode* node) {
    kvcom::unique_bstr name;
    if (FAILED(node->get_nodeName(name.put())) || !name.get())
        return {};
    return name.c_str();
}

// The file's texts pass through the system's ANSI code page, as the pane
// shows them.
std::wstring ThroughAnsi(const std::wstring& text) {
    if (text.empty())
        return text;
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string narrow(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), n,
                          nullptr, nullptr);
    const int w = ::MultiByteToWideChar(CP_ACP, 0, narrow.data(), n, nullptr, 0);
    if (w <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(w), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, narrow.data(), n, wide.data(), w);
    return wide;
}

// A value the parser gives as another type is converted to a string.
std::optional<std::wstring> AsText(const VARIANT& value) {
    if (value.vt == VT_BSTR)
        return std::wstring(value.bstrVal ? value.bstrVal : L"");
    kvcom::unique_variant text;
    if (FAILED(::VariantChangeType(text.put(), const_cast<VARIANT*>(&value), 0, VT_BSTR)))
        return std::nullopt;
    return std::wstring(text->bstrVal ? text->bstrVal : L"");
}

std::optional<std::wstring> Attribute(IXMLDOMNode* node, const wchar_t* name) {
    com_ptr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(__uuidof(IXMLDOMElement), element.put_void())) || !element)
        return std::nullopt;
    kvcom::unique_bstr attr(name);
    kvcom::unique_variant value;
    if (element->getAttribute(attr.get(), value.put()) != S_OK || value.vt() == VT_NULL)
        return std::nullopt;
    return AsText(*value.get());
}

int DigitValue(wchar_t c, int base) {
    int v = -1;
    if (c >= L'0' && c <= L'9')
        v = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f')
        v = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F')
        v = c - L'A' + 10;
    return v < base ? v : -1;
}

// Decimal digits only, or hexadecimal after "$", "x", "X", "0x" or "0X";
// never negative.
std::optional<long> ParseId(std::wstring_view text) {
    int base = 10;
    for (std::wstring_view prefix : {L"0x", L"0X", L"$", L"x", L"X"}) {
        if (text.substr(0, prefix.size()) == prefix) {
            text.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (wchar_t c : text) {
        const int d = DigitValue(c, base);
        if (d < 0)
            return std::nullopt;
        value = value * base + d;
        if (value > LONG_MAX)
            return std::nullopt;
    }
    return static_cast<long>(value);
}

std::optional<KarstS2RS232Option> ParseRs232(const std::wstring& text) {
    if (text == L"none")
        return KarstS2_RS232_OPTION_NONE;
    if (text == L"MSC")
        return KarstS2_RS232_OPTION_MSC;
    if (text == L"MFT")
        return KarstS2_RS232_OPTION_MFT;
    return std::nullopt;
}

// Calls each(child) for the node's children in order until it returns false;
// false when a call did or the children could not be walked.
template <class F> bool EachChild(IXMLDOMNode* node, F&& each) {
    com_ptr<IXMLDOMNode> child;
    if (FAILED(node->get_firstChild(child.put())))
        return false;
    while (child) {
        if (!each(child.get()))
            return false;
        com_ptr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.put())))
            return false;
        child = std::move(next);
    }
    return true;
}

// The first child's text: it must be a non-empty text node.
std::optional<std::wstring> ElementText(IXMLDOMNode* node) {
    com_ptr<IXMLDOMNode> first;
    if (node->get_firstChild(first.put()) != S_OK || !first || NodeName(first.get()) != L"#text")
        return std::nullopt;
    kvcom::unique_variant value;
    if (FAILED(first->get_nodeValue(value.put())))
        return std::nullopt;
    std::optional<std::wstring> text = AsText(*value.get());
    if (!text || text->empty())
        return std::nullopt;
    return ThroughAnsi(*text);
}

bool ParseHotKey(IXMLDOMNode* node, VciHotKey& key) {
    bool seen[3] = {};
    std::wstring* texts[3] = {&key.keys, &key.function, &key.description};
    const wchar_t* names[3] = {L"Keys", L"Function", L"Description"};
    const bool read = EachChild(node, [&](IXMLDOMNode* child) {
        const std::wstring name = NodeName(child);
        for (int i = 0; i < 3; ++i) {
            if (name != names[i])
                continue;
            if (seen[i])
                return false;
            seen[i] = true;
            std::optional<std::wstring> text = ElementText(child);
            if (!text)
                return false;
            *texts[i] = std::move(*text);
        }
        return true;
    });
    return read && seen[0] && seen[1] && seen[2];
}

bool ParseHotKeys(IXMLDOMNode* node, VciApplication& application) {
    return EachChild(node, [&](IXMLDOMNode* child) {
        if (NodeName(child) != L"HotKey")
            return true;
        VciHotKey key;
        if (!ParseHotKey(child, key))
            return false;
        application.hotKeys.push_back(std::move(key));
        return true;
    });
}

bool ParseApplication(IXMLDOMNode* node, VciApplication& application) {
    const std::optional<std::wstring> idText = Attribute(node, L"ID");
    const std::optional<long> id = idText ? ParseId(*idText) : std::nullopt;
    if (!id)
        return false;
    const std::optional<std::wstring> rs232Text = Attribute(node, L"RS232");
    const std::optional<KarstS2RS232Option> rs232 =
        rs232Text ? ParseRs232(*rs232Text) : std::nullopt;
    if (!rs232)
        return false;
    application.id = *id;
    application.rs232 = *rs232;
    // The first "HotKeys" only; a later one is skipped.
    com_ptr<IXMLDOMNode> hotKeys;
    EachChild(node, [&](IXMLDOMNode* child) {
        if (NodeName(child) != L"HotKeys")
            return true;
        child->AddRef();
        hotKeys.attach(child);
        return false;
    });
    return hotKeys && ParseHotKeys(hotKeys.get(), application);
}

bool ParseApplications(IXMLDOMDocument* document, VciApplicationList& list) {
    com_ptr<IXMLDOMNode> root;
    if (document->get_firstChild(root.put()) != S_OK || !root ||
        NodeName(root.get()) != L"Applications")
        return false;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(root->get_nodeType(&type)) || type != NODE_ELEMENT)
        return false;
    return EachChild(root.get(), [&](IXMLDOMNode* child) {
        if (NodeName(child) != L"Application")
            return true;
        VciApplication application;
        if (!ParseApplication(child, application))
            return false;
        list.push_back(std::move(application));
        return true;
    });
}

} // namespace

VciApplicationList& Applications() {
    static VciApplicationList list;
    return list;
}

bool LoadApplicationsXml(const wchar_t* path, VciApplicationList& list) {
    com_ptr<IXMLDOMDocument> document;
    if (FAILED(kvcom::LoadXmlFile(path, kMaxApplicationsFileBytes, document)))
        return false;
    VciApplicationList read;
    if (!ParseApplications(document.get(), read))
        return false;
    list = std::move(read);
    return true;
}

void ClearApplications(VciApplicationList& list) {
    list.clear();
}

const VciApplication* FindApplication(long id, const VciApplicationList& list, long& matched) {
    for (const VciApplication& application : list) {
        if (application.id & 0xFF00) {
            if (application.id == id) {
                matched = id;
                return &application;
            }
        } else if (application.id == (id & 0xFF)) {
            matched = id & 0xFF;
            return &application;
        }
    }
    matched = id;
    return nullptr;
}

} // namespace scan::subapp
