#include "obdsnaplists/SnaplistXml.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ddptable/DdpTable.h"
#include "kvcom/XmlDom.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Result.h"
#include "kvcom/Variant.h"
#include "obdcore/ReadinessTables.h"

namespace obdcontrol {

using kvcom::com_ptr;
using kvcom::unique_bstr;
using kvcom::unique_variant;

namespace {

const wchar_t* Flag(bool on) {
    return on ? L"TRUE" : L"FALSE";
}

bool Listed(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

HRESULT AppendElement(IXMLDOMDocument* document, IXMLDOMNode* parent, const wchar_t* tag,
                      com_ptr<IXMLDOMElement>& element) {
    unique_bstr name(tag);
    RETURN_IF_FAILED(document->createElement(name.get(), element.put()));
    com_ptr<IXMLDOMNode> added;
    RETURN_IF_FAILED(parent->appendChild(element.get(), added.put()));
    return S_OK;
}

HRESULT SetAttribute(IXMLDOMElement* element, const wchar_t* name, const wchar_t* value) {
    unique_bstr attribute(name);
    unique_variant text = unique_variant::from_text(value);
    RETURN_HR_IF(E_OUTOFMEMORY, text.vt() != VT_BSTR);
    RETURN_IF_FAILED(element->setAttribute(attribute.get(), *text.get()));
    return S_OK;
}

void AppendEscaped(std::wstring& out, const wchar_t* text, UINT length, bool attribute) {
    for (UINT i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += attribute ? L"&quot;" : L"\"";
            break;
        // Kept as they are, not folded to blanks when read back.
        case L'\t':
        case L'\n':
        case L'\r':
            if (attribute) {
                out += L"&#" + std::to_wstring(static_cast<int>(c)) + L";";
                break;
            }
            [[fallthrough]];
        default:
            out += c;
        }
    }
}

// Elements with their attributes in the order set, and text: no white space
// of its own, no declaration (the DOM's own xml and save add both).
HRESULT AppendNodeText(IXMLDOMNode* node, std::wstring& out) {
    DOMNodeType type = NODE_INVALID;
    RETURN_IF_FAILED(node->get_nodeType(&type));
    if (type == NODE_TEXT) {
        unique_variant value;
        RETURN_IF_FAILED(node->get_nodeValue(value.put()));
        RETURN_HR_IF(E_UNEXPECTED, value.vt() != VT_BSTR);
        AppendEscaped(out, value->bstrVal, SysStringLen(value->bstrVal), false);
        return S_OK;
    }
    RETURN_HR_IF(E_UNEXPECTED, type != NODE_ELEMENT);
    unique_bstr name;
    RETURN_IF_FAILED(node->get_nodeName(name.put()));
    out += L'<';
    out += name.str();
    com_ptr<IXMLDOMNamedNodeMap> attributes;
    RETURN_IF_FAILED(node->get_attributes(attributes.put()));
    LONG count = 0;
    RETURN_IF_FAILED(attributes->get_length(&count));
    for (LONG i = 0; i < count; ++i) {
        com_ptr<IXMLDOMNode> attribute;
        RETURN_IF_FAILED(attributes->get_item(i, attribute.put()));
        unique_bstr attributeName;
        RETURN_IF_FAILED(attribute->get_nodeName(attributeName.put()));
        unique_variant value;
        RETURN_IF_FAILED(attribute->get_nodeValue(value.put()));
        RETURN_HR_IF(E_UNEXPECTED, value.vt() != VT_BSTR);
        out += L' ';
        out += attributeName.str();
        out += L"=\"";
        AppendEscaped(out, value->bstrVal, SysStringLen(value->bstrVal), true);
        out += L'"';
    }
    com_ptr<IXMLDOMNode> child;
    RETURN_IF_FAILED(node->get_firstChild(child.put()));
    if (!child) {
        out += L"/>";
        return S_OK;
    }
    out += L'>';
    while (child) {
        RETURN_IF_FAILED(AppendNodeText(child.get(), out));
        com_ptr<IXMLDOMNode> next;
        RETURN_IF_FAILED(child->get_nextSibling(next.put()));
        child = std::move(next);
    }
    out += L"</";
    out += name.str();
    out += L'>';
    return S_OK;
}

struct HandleCloser {
    void operator()(HANDLE h) const noexcept { ::CloseHandle(h); }
};
using unique_file = std::unique_ptr<void, HandleCloser>;

// The text is written beside the target and moved over it only once it is
// complete, so a failed save leaves an existing file as it was.
HRESULT WriteTextFile(const CWString& path, const std::wstring& text) {
    std::string bytes;
    if (!text.empty()) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, nullptr);
        RETURN_HR_IF(kvcom::detail::last_error(), n <= 0);
        bytes.resize(static_cast<std::size_t>(n));
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                              n, nullptr, nullptr);
    }
    const std::wstring temp = path + L".saving";
    {
        unique_file file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            file.release();
            RETURN_HR(kvcom::detail::last_error());
        }
        DWORD written = 0;
        const BOOL ok = ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                    &written, nullptr) &&
                        written == bytes.size() && ::FlushFileBuffers(file.get());
        if (!ok) {
            const HRESULT hr = kvcom::detail::last_error();
            file.reset();
            ::DeleteFileW(temp.c_str());
            RETURN_HR(hr);
        }
    }
    if (!::MoveFileExW(temp.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const HRESULT hr = kvcom::detail::last_error();
        ::DeleteFileW(temp.c_str());
        RETURN_HR(hr);
    }
    return S_OK;
}

} // namespace

HRESULT CSnaplistXmlWriter::SaveSnaplistXml(const CWString& path, const CSnaplistItemTree& root) {
    RETURN_HR_IF(E_FAIL, root.folderType != kFolderRoot);
    com_ptr<IXMLDOMDocument> document;
    RETURN_IF_FAILED(kvcom::CreateXmlDocument(document));

    com_ptr<IXMLDOMElement> folders;
    RETURN_IF_FAILED(AppendElement(document.get(), document.get(), L"folders", folders));
    com_ptr<IXMLDOMElement> version;
    RETURN_IF_FAILED(AppendElement(document.get(), folders.get(), L"version", version));
    com_ptr<IXMLDOMText> text;
    unique_bstr one(L"1");
    RETURN_IF_FAILED(document->createTextNode(one.get(), text.put()));
    com_ptr<IXMLDOMNode> added;
    RETURN_IF_FAILED(version->appendChild(text.get(), added.put()));
    RETURN_IF_FAILED(SaveSnaplistXmlFolder(document.get(), folders.get(), root));

    // The DOM's own save puts a declaration first, which no reader of these
    // files accepts: the file is the root element's text alone.
    std::wstring xml;
    RETURN_IF_FAILED(AppendNodeText(folders.get(), xml));
    return WriteTextFile(path, xml);
}

HRESULT CSnaplistXmlWriter::SaveSnaplistXmlFolder(IXMLDOMDocument* document, IXMLDOMElement* parent,
                                                  const CSnaplistItemTree& node) {
    com_ptr<IXMLDOMElement> folder;
    RETURN_IF_FAILED(AppendElement(document, parent, L"folder", folder));
    const wchar_t* type = node.folderType == kFolderDdps       ? L"DDPs"
                          : node.folderType == kFolderDtcs     ? L"DTCs"
                          : node.folderType == kFolderMonitors ? L"monitors"
                                                               : nullptr;
    if (type)
        RETURN_IF_FAILED(SetAttribute(folder.get(), L"type", type));
    RETURN_IF_FAILED(SetAttribute(folder.get(), L"name", node.name.c_str()));
    RETURN_IF_FAILED(SetAttribute(folder.get(), L"expanded", Flag(node.expanded != 0)));
    RETURN_IF_FAILED(SetAttribute(folder.get(), L"checked", Flag(node.checked != 0)));
    for (const auto& child : node.children)
        RETURN_IF_FAILED(SaveSnaplistXmlFolder(document, folder.get(), *child));
    switch (node.folderType) {
    case kFolderDdps:
        for (std::int32_t ddp : node.ddps) {
            if (!vehilink::IsValidDdp(ddp))
                RETURN_HR(E_INVALIDARG);
            RETURN_IF_FAILED(SaveSnaplistXmlItem(document, L"DDP", folder.get(),
                                                 vehilink::DdpRecord(ddp).keyAcronym,
                                                 Listed(node.checkedDdps, ddp)));
        }
        break;
    case kFolderDtcs:
        RETURN_IF_FAILED(SaveSnaplistXmlItem(document, L"DTC", folder.get(), L"Confirmed",
                                             node.confirmedChecked != 0));
        RETURN_IF_FAILED(SaveSnaplistXmlItem(document, L"DTC", folder.get(), L"Pending",
                                             node.pendingChecked != 0));
        break;
    case kFolderMonitors:
        for (std::int32_t monitor : node.monitors) {
            if (monitor < 0 || monitor >= kReadinessMonitorCount)
                RETURN_HR(E_INVALIDARG);
            CWString name, longName, key, acronyms, services;
            GetReadinessMonitorStrings(monitor, name, longName, key, acronyms, services);
            RETURN_IF_FAILED(SaveSnaplistXmlItem(document, L"monitor", folder.get(), key.c_str(),
                                                 Listed(node.checkedMonitors, monitor)));
        }
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CSnaplistXmlWriter::SaveSnaplistXmlItem(IXMLDOMDocument* document, const wchar_t* tag,
                                                IXMLDOMElement* parent, const wchar_t* acronym,
                                                bool checked) {
    com_ptr<IXMLDOMElement> item;
    RETURN_IF_FAILED(AppendElement(document, parent, tag, item));
    RETURN_IF_FAILED(SetAttribute(item.get(), L"acronym", acronym));
    RETURN_IF_FAILED(SetAttribute(item.get(), L"checked", Flag(checked)));
    return S_OK;
}

} // namespace obdcontrol
