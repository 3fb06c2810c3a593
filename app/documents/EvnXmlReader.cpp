/*
 * Turns the event file's four XML streams into record headers, browser sections, window layout and
 * service data. Each Load method has LoadRoot parse the stream and fetch the document element,
 * then hands that element to a Parse or Collect method, which walks the tree through WalkElement
 * and WalkChildren with a lambda that picks elements by name. Names that a lambda does not know
 * are passed through to their children, so wrapper elements need no code of their own. Results are
 * built in a local object and handed to the caller after the whole walk has succeeded. The element
 * names must match those CEvnXmlWriter writes.
 */
#include "EvnXmlReader.h"

#include "EvnXmlDom.h"

#include "kvcom/Variant.h"

#include <functional>

using kvcom::com_ptr;
using kvcom::unique_variant;

namespace {

// Only failures return early; S_FALSE passes as success. Inside a visitor lambda this returns from
// the lambda, and WalkElement then carries the failure on up. The do/while makes it a single
// statement, so it can follow an if without braces.
#define RETURN_IF_FAILED(expr)                                                                     \
    do {                                                                                           \
        const HRESULT hr_ = (expr);                                                                \
        if (FAILED(hr_))                                                                           \
            return hr_;                                                                            \
    } while (0)

// What a walker does with one element: kHandled walks its children with the
// same walker, kSkip leaves them (a value element without a child).
enum class Visit { kWalkOn, kSkip };
using Visitor = std::function<HRESULT(IXMLDOMNode*, const CStringW&, Visit&, int)>;

// Walks the children of node in document order; text nodes are ignored.
HRESULT WalkChildren(IXMLDOMNode* node, int depth, const Visitor& visit);

// Handles one node before its children: bounds its depth and its text, calls the visitor, then
// descends unless the visitor asked for kSkip. Together with WalkChildren it recurses once per
// level, so the depth limit also bounds the stack used by a deeply nested stream.
HRESULT WalkElement(IXMLDOMNode* node, int depth, const Visitor& visit) {
    // The Load methods start the root at depth 0, so a node at depth 64 is still accepted and one
    // at 65 fails the whole read.
    if (depth > evnxml::kMaxDepth)
        return evnxml::kBadXml;
    if (!evnxml::IsElement(node))
        return S_OK;
    // Every text is bounded, read or not.
    CStringW text;
    HRESULT textHr = S_OK;
    evnxml::FirstChildText(node, text, textHr);
    RETURN_IF_FAILED(textHr);
    Visit next = Visit::kWalkOn;
    // The visitor gets the current depth so that a nested walk it starts goes on counting from
    // here instead of from 0. Otherwise the limit could be passed by nesting inside a handled
    // element.
    RETURN_IF_FAILED(visit(node, evnxml::NodeName(node), next, depth));
    if (next == Visit::kSkip)
        return S_OK;
    return WalkChildren(node, depth, visit);
}

// The node itself is not visited, and its children count as one level deeper. Parse methods for an
// element that has already been matched start here, so that the element is not matched a second
// time.
HRESULT WalkChildren(IXMLDOMNode* node, int depth, const Visitor& visit) {
    com_ptr<IXMLDOMNode> child;
    HRESULT hr = node->get_firstChild(child.put());
    // The DOM answers S_FALSE with a null node when there is no child or no further sibling, which
    // ends the loop. A node without children is therefore a success.
    while (hr == S_OK && child) {
        RETURN_IF_FAILED(WalkElement(child.get(), depth + 1, visit));
        com_ptr<IXMLDOMNode> next;
        // The sibling is fetched while child still holds its reference; only then is child
        // replaced.
        hr = child->get_nextSibling(next.put());
        child = std::move(next);
    }
    return S_OK;
}

// A value element: its text, or kSkip when it has no child.
bool ValueOf(IXMLDOMNode* node, CStringW& text, Visit& next, HRESULT& hr) {
    // The return value only says whether there is text to use; a failure travels in hr. Callers
    // therefore start hr at S_OK and return it even after false.
    if (!evnxml::FirstChildText(node, text, hr)) {
        next = Visit::kSkip;
        return false;
    }
    return true;
}

CString ToText(const CStringW& text) {
    return KvTextFromWide(text);
}

// Text that is not a number leaves the field alone, so the value it had before the read survives a
// damaged element.
void IntFromText(const CStringW& text, int& field) {
    int value = 0;
    if (evnxml::TextToInt(text, value))
        field = value;
}

// As with IntFromText, text that is not recognised keeps the field's earlier value instead of
// turning it into false.
void BoolFromText(const CStringW& text, bool& field) {
    bool value = false;
    if (evnxml::TextToBool(text, value))
        field = value;
}

// The loaded document's element, or null when there is none.
HRESULT LoadRoot(IStream* stream, com_ptr<IXMLDOMDocument>& doc, com_ptr<IXMLDOMElement>& root) {
    HRESULT hr = evnxml::LoadDocument(stream, doc);
    // S_FALSE, the empty stream, is returned as it is with root still null. Callers must compare
    // with S_OK before using root, as SUCCEEDED would let the empty stream through.
    if (hr != S_OK)
        return hr;
    // The element rather than the first child: an older writer's
    // declaration or a comment may come first.
    if (doc->get_documentElement(root.put()) != S_OK)
        root.reset();
    // A document without a document element is also S_OK, which is why callers test root as well
    // as the result.
    return S_OK;
}

// A version newer than ours: the stream is left alone.
bool IsNewerVersion(IXMLDOMElement* root) {
    // Only a root named Kelvarin carries a version; any other root counts as not newer and is read
    // as usual.
    if (evnxml::NodeName(root) != L"Kelvarin")
        return false;
    com_ptr<IXMLDOMNode> child;
    HRESULT hr = root->get_firstChild(child.put());
    // Comments and other nodes ahead of the first element are passed over. The version is taken
    // from that first element whatever its name, which is why StartDocument in the writer appends
    // Version before anything else.
    while (hr == S_OK && child && !evnxml::IsElement(child.get())) {
        com_ptr<IXMLDOMNode> next;
        hr = child->get_nextSibling(next.put());
        child = std::move(next);
    }
    if (!child)
        return false;
    CStringW text;
    HRESULT textHr = S_OK;
    // A text of "1" gives 1 > 1, so the stream is read; "2" gives 2 > 1, so it is newer. A first
    // element without text counts as not newer.
    return evnxml::FirstChildText(child.get(), text, textHr) && evnxml::LeadingDecimal(text) > 1;
}

} // namespace

// Does not ask IsNewerVersion: the writer gives this stream version 2, which that test would take
// for newer. Records found are added behind those already in headers, not put in their place.
HRESULT CEvnXmlReader::LoadStorageHeaderXml(IStream* stream, CRecordItemInfoArray* headers,
                                            int& docType) {
    // Cleared before anything can fail, so an empty or refused stream gives type 0 and not the
    // caller's old value.
    docType = 0;
    com_ptr<IXMLDOMDocument> doc;
    com_ptr<IXMLDOMElement> root;
    HRESULT hr = LoadRoot(stream, doc, root);
    if (hr != S_OK || !root)
        return FAILED(hr) ? hr : S_OK;
    int type = 0;
    if (evnxml::NodeName(root.get()) == L"Kelvarin") {
        unique_variant value;
        if (evnxml::Attribute(root.get(), L"DocType", *value.put())) {
            unique_variant number;
            // The attribute is converted under US English (0x0409), so the user's locale plays no
            // part. A missing attribute or one that is not a number leaves the type at 0.
            if (SUCCEEDED(::VariantChangeTypeEx(number.put(), value.get(), 0x0409, 0, VT_I4)))
                type = number->lVal;
        }
    }
    if (headers) {
        CRecordItemInfoArray read;
        // Collected into a local array first: if the tenth record fails, the nine before it do not
        // reach the caller's array.
        RETURN_IF_FAILED(CollectRecordItemInfos(root.get(), read, 0));
        for (auto& header : read)
            headers->push_back(std::move(header));
    }
    // Set last, so a failure while collecting records leaves the type at 0 as well.
    docType = type;
    return S_OK;
}

// Finds RecordItemInfo elements at whatever depth, in document order. The RecordItemInfos wrapper
// matches nothing here and is simply walked through.
HRESULT CEvnXmlReader::CollectRecordItemInfos(IXMLDOMNode* node, CRecordItemInfoArray& headers,
                                              int depth) {
    return WalkElement(node, depth,
                       [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int at) {
                           if (name != L"RecordItemInfo")
                               return S_OK;
                           auto info = std::make_unique<CRecordItemInfo>();
                           RETURN_IF_FAILED(ParseRecordItemInfo(element, *info, at));
                           headers.push_back(std::move(info));
                           // ParseRecordItemInfo has already walked the children, so this walk
                           // must not enter them again.
                           next = Visit::kSkip;
                           return S_OK;
                       });
}

// Fields whose element is absent or has no child keep the values the new CRecordItemInfo started
// with. If an element occurs twice, the later one wins.
HRESULT CEvnXmlReader::ParseRecordItemInfo(IXMLDOMNode* node, CRecordItemInfo& info, int depth) {
    return WalkChildren(node, depth,
                        [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int) {
                            // The text fields share one path: the name selects the target string,
                            // and null means that it is either one of the three converted fields
                            // below or unknown.
                            CString* text = name == L"Description"      ? &info.Description
                                            : name == L"ProgID"         ? &info.ProgID
                                            : name == L"EquipmentID"    ? &info.EquipmentID
                                            : name == L"EquipmentMfg"   ? &info.EquipmentMfg
                                            : name == L"RecordType"     ? &info.RecordType
                                            : name == L"StreamName"     ? &info.StreamName
                                            : name == L"TechnicianName" ? &info.TechnicianName
                                                                        : nullptr;
                            const bool value = text || name == L"RecordDataType" ||
                                               name == L"Timestamp" || name == L"RecordChecked";
                            if (!value)
                                return S_OK;
                            CStringW content;
                            HRESULT hr = S_OK;
                            if (!ValueOf(element, content, next, hr))
                                return hr;
                            // From here on the element has text. The last branch can only be
                            // RecordChecked, because the test on value has let no other name
                            // through; a new converted field needs its name there and a branch
                            // here. RecordChecked is reduced to 0 or 1, so a stored "2" reads as
                            // 1.
                            if (text)
                                *text = ToText(content);
                            else if (name == L"RecordDataType")
                                info.RecordDataType = evnxml::LeadingDecimal(content);
                            else if (name == L"Timestamp")
                                info.Timestamp = evnxml::ParseTimestamp(content);
                            else
                                info.RecordChecked = evnxml::LeadingDecimal(content) != 0 ? 1 : 0;
                            return S_OK;
                        });
}

// Replaces the caller's sections on success, unlike LoadStorageHeaderXml, which adds to its array.
HRESULT CEvnXmlReader::LoadROBrowserXml(IStream* stream, CROWInfoArray& sections) {
    com_ptr<IXMLDOMDocument> doc;
    com_ptr<IXMLDOMElement> root;
    HRESULT hr = LoadRoot(stream, doc, root);
    if (FAILED(hr))
        return hr;
    CROWInfoArray read;
    // An empty stream, a missing document element and a newer version skip the parse, so the
    // caller ends up with an empty list and S_OK.
    if (hr == S_OK && root && !IsNewerVersion(root.get()))
        RETURN_IF_FAILED(ParseROWInfos(root.get(), read, 0));
    sections = std::move(read);
    return S_OK;
}

// Collects ROWInfo elements at whatever depth. With the writer's layout the root is at 0, ROWInfos
// at 1 and ROWInfo at 2, so ParseROWInfo receives 2 and its ROWItem elements, inside ROWItems, are
// at 4.
HRESULT CEvnXmlReader::ParseROWInfos(IXMLDOMNode* node, CROWInfoArray& sections, int depth) {
    return WalkElement(
        node, depth, [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int at) {
            if (name != L"ROWInfo")
                return S_OK;
            // The type must be known before the object is created, because it decides the class.
            // Without a usable ROWType it stays 0.
            int type = 0;
            unique_variant value;
            if (evnxml::Attribute(element, L"ROWType", *value.put())) {
                unique_variant number;
                if (SUCCEEDED(::VariantChangeTypeEx(number.put(), value.get(), 0x0409, 0, VT_I4)))
                    type = number->lVal;
            }
            std::unique_ptr<CROWInfo> section;
            // Only kROWVehicle gets the extended class. Other numbers, known or not, give a plain
            // CROWInfo.
            if (type == kROWVehicle)
                section = std::make_unique<CROWInfoEx>();
            else
                section = std::make_unique<CROWInfo>();
            // Stored for both classes, so a number with no class of its own is kept in the
            // section.
            section->Type = type;
            // The section is added only once it is complete; if this fails, the unique_ptr frees
            // it.
            RETURN_IF_FAILED(ParseROWInfo(element, *section, at));
            sections.push_back(std::move(section));
            next = Visit::kSkip;
            return S_OK;
        });
}

// Takes the expanded state and the items from below a section. ROWItems and the section's own
// Description match neither name, so they set nothing and are only walked through.
HRESULT CEvnXmlReader::ParseROWInfo(IXMLDOMNode* node, CROWInfo& section, int depth) {
    return WalkChildren(node, depth,
                        [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int at) {
                            if (name == L"ExpandedState") {
                                CStringW content;
                                HRESULT hr = S_OK;
                                if (ValueOf(element, content, next, hr))
                                    BoolFromText(content, section.ExpandedState);
                                return hr;
                            }
                            if (name != L"ROWItem")
                                return S_OK;
                            auto item = std::make_unique<CROWItem>();
                            RETURN_IF_FAILED(ParseROWItem(element, *item, at));
                            // The item goes in with its ID and texts already read, and the section
                            // takes ownership of it.
                            section.AppendItem(std::move(item));
                            next = Visit::kSkip;
                            return S_OK;
                        });
}

// A missing or non-numeric ID leaves item.ID as the new item had it; the item is still kept.
HRESULT CEvnXmlReader::ParseROWItem(IXMLDOMNode* node, CROWItem& item, int depth) {
    unique_variant id;
    if (evnxml::Attribute(node, L"ID", *id.put())) {
        unique_variant number;
        if (SUCCEEDED(::VariantChangeTypeEx(number.put(), id.get(), 0x0409, 0, VT_I4)))
            item.ID = number->lVal;
    }
    return WalkChildren(node, depth,
                        [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int) {
                            CString* field = name == L"Description" ? &item.Description
                                             : name == L"Name"      ? &item.Name
                                                                    : nullptr;
                            if (!field)
                                return S_OK;
                            CStringW content;
                            HRESULT hr = S_OK;
                            if (ValueOf(element, content, next, hr))
                                *field = ToText(content);
                            return hr;
                        });
}

HRESULT CEvnXmlReader::LoadDocumentPersistenceXml(IStream* stream, CDocumentPersistence& layout) {
    com_ptr<IXMLDOMDocument> doc;
    com_ptr<IXMLDOMElement> root;
    HRESULT hr = LoadRoot(stream, doc, root);
    // Nothing to read is not an error: for an empty stream, a missing root or a newer version, the
    // caller's layout stays as it is and the result is S_OK.
    if (hr != S_OK || !root || IsNewerVersion(root.get()))
        return FAILED(hr) ? hr : S_OK;
    // Starts from the caller's values, so a setting the stream lacks keeps its current value.
    // Working on a copy means a failure halfway changes nothing.
    CDocumentPersistence read = layout;
    RETURN_IF_FAILED(ParseDocumentPersistence(root.get(), read, 0));
    layout = read;
    return S_OK;
}

HRESULT CEvnXmlReader::ParseDocumentPersistence(IXMLDOMNode* node, CDocumentPersistence& layout,
                                                int depth) {
    return WalkElement(
        node, depth, [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int) {
            if (name == L"FileOnlyViewTab") {
                unique_variant value;
                if (evnxml::Attribute(element, L"Selection", *value.put())) {
                    unique_variant number;
                    if (SUCCEEDED(
                            ::VariantChangeTypeEx(number.put(), value.get(), 0x0409, 0, VT_I4)))
                        layout.Selection = number->lVal;
                }
                // The walk goes on into the children, since the writer puts the pane and column
                // settings inside FileOnlyViewTab.
                return S_OK;
            }
            struct IntField {
                const wchar_t* name;
                int* field;
            };
            // Built anew for each element because it holds pointers into this layout. A new
            // whole-number setting needs one row here and a matching AppendNumber in the writer.
            const IntField ints[] = {
                {L"DiagnosticsTabListPaneHeight", &layout.ListPaneHeight},
                {L"DiagnosticsTabNotesPaneHeight", &layout.NotesPaneHeight},
                {L"DiagnosticsTabRecordTypeColumnWidth", &layout.RecordTypeColumnWidth},
                {L"DiagnosticsTabOriginColumnWidth", &layout.OriginColumnWidth},
                {L"DiagnosticsTabTimestampColumnWidth", &layout.TimestampColumnWidth},
                {L"DiagnosticsTabTechnicianColumnWidth", &layout.TechnicianColumnWidth},
                {L"DiagnosticsTabNotesColumnWidth", &layout.NotesColumnWidth},
                {L"DiagnosticsTabActiveRecordIndex", &layout.ActiveRecordIndex},
            };
            for (const IntField& f : ints)
                if (name == f.name) {
                    CStringW content;
                    HRESULT hr = S_OK;
                    if (ValueOf(element, content, next, hr))
                        IntFromText(content, *f.field);
                    return hr;
                }
            bool* flag =
                name == L"DiagnosticsTabResultsListPaneVisible"   ? &layout.ResultsListPaneVisible
                : name == L"DiagnosticsTabRecordNotesPaneVisible" ? &layout.RecordNotesPaneVisible
                                                                  : nullptr;
            if (!flag)
                return S_OK;
            CStringW content;
            HRESULT hr = S_OK;
            if (ValueOf(element, content, next, hr))
                BoolFromText(content, *flag);
            return hr;
        });
}

// There is no version test here, so a stream marked newer is still read for the elements known
// below.
HRESULT CEvnXmlReader::LoadServiceInfoXml(IStream* stream, CServiceInfo& info) {
    com_ptr<IXMLDOMDocument> doc;
    com_ptr<IXMLDOMElement> root;
    HRESULT hr = LoadRoot(stream, doc, root);
    if (hr != S_OK || !root)
        return FAILED(hr) ? hr : S_OK;
    // As the copy starts from info, an element that is missing or empty leaves the caller's value
    // in place. The writer stores an empty text as an empty element, so pass a fresh object if old
    // values must not show through.
    CServiceInfo read = info;
    RETURN_IF_FAILED(ParseServiceInfo(root.get(), read, 0));
    info = read;
    return S_OK;
}

// A name selects a text target, a number target or neither, but not both, since the two lists
// share no name. Year is therefore kept as text while YearId is converted.
HRESULT CEvnXmlReader::ParseServiceInfo(IXMLDOMNode* node, CServiceInfo& info, int depth) {
    return WalkElement(node, depth,
                       [&](IXMLDOMNode* element, const CStringW& name, Visit& next, int) {
                           CString* text = name == L"ServiceHistory" ? &info.ServiceHistory
                                           : name == L"Year"         ? &info.Year
                                           : name == L"Make"         ? &info.Make
                                           : name == L"Model"        ? &info.Model
                                           : name == L"BodyStyle"    ? &info.BodyStyle
                                           : name == L"Engine"       ? &info.Engine
                                                                     : nullptr;
                           int* number = name == L"YearId"           ? &info.YearId
                                         : name == L"MakeId"         ? &info.MakeId
                                         : name == L"ModelId"        ? &info.ModelId
                                         : name == L"GenericModelId" ? &info.GenericModelId
                                         : name == L"BodyStyleId"    ? &info.BodyStyleId
                                         : name == L"EngineId"       ? &info.EngineId
                                                                     : nullptr;
                           if (!text && !number)
                               return S_OK;
                           CStringW content;
                           HRESULT hr = S_OK;
                           if (!ValueOf(element, content, next, hr))
                               return hr;
                           if (text)
                               *text = ToText(content);
                           else
                               IntFromText(content, *number);
                           return S_OK;
                       });
}
