#include "obdsnaplists/SnaplistXml.h"

#include <optional>
#include <string>

#include "ddptable/DdpTable.h"
#include "IdLists.h"
#include "kvcom/XmlDom.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"
#include "obdcore/ReadinessTables.h"

namespace obdcontrol {

using kvcom::com_ptr;
using kvcom::unique_bstr;
using kvcom::unique_variant;

namespace {

// Walks a node's children in document order.
class ChildWalk {
public:
    explicit ChildWalk(IXMLDOMNode* parent) {
        m_failed = FAILED(parent->get_firstChild(m_next.put()));
    }
    // False at the end or when the parser failed (see Failed).
    bool Next(com_ptr<IXMLDOMNode>& node) {
        if (m_failed || !m_next)
            return false;
        node = std::move(m_next);
        m_failed = FAILED(node->get_nextSibling(m_next.put()));
        return true;
    }
    bool Failed() const { return m_failed; }

private:
    com_ptr<IXMLDOMNode> m_next;
    bool m_failed = false;
};

bool NameIs(IXMLDOMNode* node, const wchar_t* name) {
    unique_bstr text;
    return SUCCEEDED(node->get_nodeName(text.put())) && EqualNoCase(text.str(), name);
}

// The value of the attribute of exactly that name; none when absent. A
// failing parser call sets `failed`.
std::optional<std::wstring> Attribute(IXMLDOMNode* node, const wchar_t* name, bool& failed) {
    com_ptr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(node->get_attributes(attributes.put())) || !attributes) {
        failed = true;
        return std::nullopt;
    }
    unique_bstr key(name);
    com_ptr<IXMLDOMNode> item;
    if (FAILED(attributes->getNamedItem(key.get(), item.put()))) {
        failed = true;
        return std::nullopt;
    }
    if (!item)
        return std::nullopt;
    unique_variant value;
    if (FAILED(item->get_nodeValue(value.put()))) {
        failed = true;
        return std::nullopt;
    }
    if (value.vt() != VT_BSTR && FAILED(VariantChangeType(value.get(), value.get(), 0, VT_BSTR))) {
        failed = true;
        return std::nullopt;
    }
    const BSTR text = value->bstrVal;
    return std::wstring(text ? text : L"", text ? SysStringLen(text) : 0);
}

// "TRUE" 1, "FALSE" 0, any other value none.
std::optional<std::int32_t> FlagValue(const std::wstring& text) {
    if (EqualNoCase(text, L"TRUE"))
        return 1;
    if (EqualNoCase(text, L"FALSE"))
        return 0;
    return std::nullopt;
}

// A folder flag: absent 0.
bool ReadFolderFlag(IXMLDOMNode* node, const wchar_t* name, std::int32_t& flag) {
    bool failed = false;
    const auto text = Attribute(node, name, failed);
    if (failed)
        return false;
    if (!text) {
        flag = 0;
        return true;
    }
    const auto value = FlagValue(*text);
    if (!value)
        return false;
    flag = *value;
    return true;
}

// An item's "checked" and "acronym", both required.
bool ReadItem(IXMLDOMNode* node, std::int32_t& checked, std::wstring& acronym) {
    bool failed = false;
    const auto check = Attribute(node, L"checked", failed);
    if (failed || !check)
        return false;
    const auto value = FlagValue(*check);
    if (!value)
        return false;
    const auto text = Attribute(node, L"acronym", failed);
    if (failed || !text)
        return false;
    checked = *value;
    acronym = *text;
    return true;
}

// The last path component without its extension.
std::wstring FileTitle(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

template <class Lookup>
BOOL LoadItems(IXMLDOMNode* element, const wchar_t* tag, Lookup lookup,
               std::vector<std::int32_t>& listed, std::vector<std::int32_t>& checkedList) {
    ChildWalk walk(element);
    com_ptr<IXMLDOMNode> child;
    while (walk.Next(child)) {
        if (!NameIs(child.get(), tag))
            continue;
        std::int32_t checked = 0;
        std::wstring acronym;
        if (!ReadItem(child.get(), checked, acronym))
            return FALSE;
        std::int32_t id = 0;
        if (!lookup(acronym, id))
            return FALSE;
        AppendOnce(listed, id);
        if (checked)
            AppendOnce(checkedList, id);
    }
    return walk.Failed() ? FALSE : TRUE;
}

} // namespace

BOOL CSnaplistXmlReader::LoadSnaplistXml(const CWString& path, CSnaplistItemTree& tree) {
    tree.Clear();
    com_ptr<IXMLDOMDocument> document;
    if (FAILED(kvcom::CreateXmlDocument(document)))
        return FALSE;
    unique_variant source = unique_variant::from_text(path.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (source.vt() != VT_BSTR || FAILED(document->load(*source.get(), &loaded)))
        return FALSE;
    // A declaration, comment or processing instruction first is refused.
    com_ptr<IXMLDOMNode> first;
    if (FAILED(document->get_firstChild(first.put())) || !first)
        return FALSE;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(first->get_nodeType(&type)) || type != NODE_ELEMENT ||
        !NameIs(first.get(), L"folders"))
        return FALSE;
    m_itemsLoaded = false;
    m_dtcFolderSeen = false;
    const std::wstring title = FileTitle(path);
    return LoadSnaplistXmlFolder(first.get(), tree, title.c_str()) && m_itemsLoaded ? TRUE : FALSE;
}

BOOL CSnaplistXmlReader::LoadSnaplistXmlFolder(IXMLDOMNode* element, CSnaplistItemTree& node,
                                               const wchar_t* title) {
    return LoadFolder(element, node, title, 0);
}

BOOL CSnaplistXmlReader::LoadFolder(IXMLDOMNode* element, CSnaplistItemTree& node,
                                    const wchar_t* title, int depth) {
    if (depth > kMaxDepth)
        return FALSE;
    bool found = false;
    ChildWalk walk(element);
    com_ptr<IXMLDOMNode> child;
    while (walk.Next(child)) {
        if (!NameIs(child.get(), L"folder"))
            continue;
        found = true;
        bool failed = false;
        const auto name = Attribute(child.get(), L"name", failed);
        if (failed || !name || name->empty())
            return FALSE;
        CSnaplistItemTree& target = title ? node : node.AddChild();
        target.SetName(CWString(title ? std::wstring(title) : *name));
        if (!ReadFolderFlag(child.get(), L"expanded", target.expanded))
            return FALSE;
        if (title) {
            target.checked = 1;
            target.folderType = kFolderRoot;
        } else {
            if (!ReadFolderFlag(child.get(), L"checked", target.checked))
                return FALSE;
            const auto type = Attribute(child.get(), L"type", failed);
            if (failed)
                return FALSE;
            if (!type)
                target.folderType = kFolderGroup;
            else if (EqualNoCase(*type, L"DTCs"))
                target.folderType = kFolderDtcs;
            else if (EqualNoCase(*type, L"DDPs"))
                target.folderType = kFolderDdps;
            else if (EqualNoCase(*type, L"monitors"))
                target.folderType = kFolderMonitors;
            else
                return FALSE;
        }
        BOOL ok = FALSE;
        switch (target.folderType) {
        case kFolderGroup:
        case kFolderRoot:
            ok = LoadFolder(child.get(), target, nullptr, depth + 1);
            break;
        case kFolderDdps:
            ok = LoadSnaplistXmlDdp(child.get(), target);
            break;
        case kFolderDtcs:
            if (m_dtcFolderSeen)
                return FALSE;
            m_dtcFolderSeen = true;
            ok = LoadSnaplistXmlDtc(child.get(), target);
            break;
        case kFolderMonitors:
            ok = LoadSnaplistXmlMonitor(child.get(), target);
            break;
        default:
            break;
        }
        if (!ok)
            return FALSE;
    }
    return !walk.Failed() && found ? TRUE : FALSE;
}

BOOL CSnaplistXmlReader::LoadSnaplistXmlDdp(IXMLDOMNode* element, CSnaplistItemTree& node) {
    auto lookup = [](const std::wstring& acronym, std::int32_t& id) {
        return vehilink::FindDdpByAcronym(acronym.c_str(), id);
    };
    if (!LoadItems(element, L"DDP", lookup, node.ddps, node.checkedDdps))
        return FALSE;
    m_itemsLoaded = true;
    return TRUE;
}

BOOL CSnaplistXmlReader::LoadSnaplistXmlMonitor(IXMLDOMNode* element, CSnaplistItemTree& node) {
    auto lookup = [](const std::wstring& key, std::int32_t& id) {
        int monitor = 0;
        if (!FindReadinessMonitorByKey(CWString(key), monitor))
            return false;
        id = monitor;
        return true;
    };
    if (!LoadItems(element, L"monitor", lookup, node.monitors, node.checkedMonitors))
        return FALSE;
    m_itemsLoaded = true;
    return TRUE;
}

BOOL CSnaplistXmlReader::LoadSnaplistXmlDtc(IXMLDOMNode* element, CSnaplistItemTree& node) {
    bool confirmedSeen = false;
    bool pendingSeen = false;
    ChildWalk walk(element);
    com_ptr<IXMLDOMNode> child;
    while (walk.Next(child)) {
        if (NameIs(child.get(), L"DTC")) {
            std::int32_t checked = 0;
            std::wstring acronym;
            if (!ReadItem(child.get(), checked, acronym))
                return FALSE;
            if (EqualNoCase(acronym, L"Confirmed")) {
                node.confirmedChecked = checked;
                confirmedSeen = true;
            } else if (EqualNoCase(acronym, L"Pending")) {
                node.pendingChecked = checked;
                pendingSeen = true;
            } else {
                return FALSE;
            }
        }
        if (confirmedSeen && pendingSeen) {
            m_itemsLoaded = true;
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace obdcontrol
