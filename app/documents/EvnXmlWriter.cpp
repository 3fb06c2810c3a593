/*
 * Writes the event file's XML streams by building a DOM document in memory and saving it in one
 * go. The Save methods pass a build step to WriteStream, which creates the document, runs the step
 * and stores the result. The steps begin with StartDocument and then hang elements below the root
 * through AppendChildElement and the small helpers around it. Element and attribute names, and the
 * place of the version, are what CEvnXmlReader looks for, so the two must change together.
 */
#include "EvnXmlWriter.h"

#include "EvnXmlDom.h"

#include "kvcom/Bstr.h"
#include "kvcom/Variant.h"

using kvcom::com_ptr;
using kvcom::unique_bstr;
using kvcom::unique_variant;

namespace {

// Values become text under this fixed locale, the same one the reader converts with, so a file
// does not depend on the user's regional settings.
constexpr LCID kEnglish = 0x0409;

// Returns from the enclosing function or lambda on failure only. The smart pointers in scope
// release their interfaces, strings and variants on that early way out.
#define RETURN_IF_FAILED(expr)                                                                     \
    do {                                                                                           \
        const HRESULT hr_ = (expr);                                                                \
        if (FAILED(hr_))                                                                           \
            return hr_;                                                                            \
    } while (0)

// The mark for "element without text": AppendChildElement adds no text node for VT_EMPTY. It owns
// nothing, so it needs no VariantClear and can be passed as a temporary.
VARIANT Empty() {
    VARIANT v;
    ::VariantInit(&v);
    return v;
}

// The result owns its string. Callers keep it in a named variable, so that the VARIANT they pass
// on stays valid for the whole call.
unique_variant Text(const CString& text) {
    return unique_variant::from_text(KvWideFromText(text));
}

unique_variant Number(int value) {
    return unique_variant::from_i4(value);
}

// setAttribute expects a BSTR, so the literal is copied into one that lives until the call is
// over. Setting a name that is already there replaces its value.
HRESULT SetAttribute(IXMLDOMElement* element, const wchar_t* name, const VARIANT& value) {
    unique_bstr attr(name);
    return element->setAttribute(attr.get(), value);
}

// The document element "Kelvarin" with its "Type", then "Version".
HRESULT StartDocument(IXMLDOMDocument* doc, const wchar_t* type, const wchar_t* version,
                      com_ptr<IXMLDOMElement>& root) {
    // On success root holds a reference of its own, so the caller can add attributes and children
    // after this returns.
    unique_bstr name(L"Kelvarin");
    RETURN_IF_FAILED(doc->createElement(name.get(), root.put()));
    unique_variant typeValue = unique_variant::from_text(type);
    RETURN_IF_FAILED(SetAttribute(root.get(), L"Type", *typeValue.get()));
    // appendChild hands back a second reference to the appended node. It is held only so that it
    // gets released.
    com_ptr<IXMLDOMNode> added;
    RETURN_IF_FAILED(doc->appendChild(root.get(), added.put()));
    unique_variant versionValue = unique_variant::from_text(version);
    // Version has to be the first element below the root: the reader's IsNewerVersion looks at the
    // first element, not at its name. Callers therefore add their own content after this call.
    return CEvnXmlWriter::AppendChildElement(doc, L"Version", root.get(), *versionValue.get());
}

// An empty text still gives an element, but one without a child. When such an element is read
// back, ValueOf finds no text and the field keeps its previous value.
HRESULT AppendText(IXMLDOMDocument* doc, const wchar_t* name, IXMLDOMNode* parent,
                   const CString& text) {
    if (text.IsEmpty())
        return CEvnXmlWriter::AppendChildElement(doc, name, parent, Empty());
    unique_variant value = Text(text);
    return CEvnXmlWriter::AppendChildElement(doc, name, parent, *value.get());
}

// Zero is written like other numbers, as the text "0"; the element is not left out.
HRESULT AppendNumber(IXMLDOMDocument* doc, const wchar_t* name, IXMLDOMNode* parent, int number) {
    unique_variant value = Number(number);
    return CEvnXmlWriter::AppendChildElement(doc, name, parent, *value.get());
}

// Only when the text is not empty.
HRESULT AppendOptionalText(IXMLDOMDocument* doc, const wchar_t* name, IXMLDOMNode* parent,
                           const CString& text) {
    return text.IsEmpty() ? S_OK : AppendText(doc, name, parent, text);
}

// The stream is first touched by SaveDocument, so if the document cannot be created or built,
// nothing has been written to it. The build step runs before this returns, which is why the
// callers' lambdas may capture by reference.
template <class Build> HRESULT WriteStream(IStream* stream, Build build) {
    com_ptr<IXMLDOMDocument> doc;
    RETURN_IF_FAILED(evnxml::CreateDocument(doc));
    RETURN_IF_FAILED(build(doc.get()));
    return evnxml::SaveDocument(doc.get(), stream);
}

} // namespace

// Creates an element, appends it to parent and gives it value as text. A failure after the append
// leaves the element in the tree, so the document should be dropped then, as WriteStream does by
// returning before the save. Pass out only when children or attributes are to follow.
HRESULT CEvnXmlWriter::AppendChildElement(IXMLDOMDocument* doc, const wchar_t* name,
                                          IXMLDOMNode* parent, const VARIANT& value,
                                          IXMLDOMElement** out) {
    // Cleared first, so the caller does not see a stale pointer after a failure.
    if (out)
        *out = nullptr;
    unique_bstr tag(name);
    com_ptr<IXMLDOMElement> element;
    RETURN_IF_FAILED(doc->createElement(tag.get(), element.put()));
    com_ptr<IXMLDOMNode> added;
    RETURN_IF_FAILED(parent->appendChild(element.get(), added.put()));
    if (value.vt != VT_EMPTY) {
        unique_variant text;
        // Numbers and booleans become strings here, for example 12 becomes "12". The result goes
        // into a separate variant, so the caller's value is left as it was passed.
        RETURN_IF_FAILED(
            ::VariantChangeTypeEx(text.put(), const_cast<VARIANT*>(&value), kEnglish, 0, VT_BSTR));
        com_ptr<IXMLDOMText> node;
        // Going through a text node leaves the escaping to the parser: a text such as "A & B" is
        // saved as valid XML and read back unchanged.
        RETURN_IF_FAILED(doc->createTextNode(text->bstrVal, node.put()));
        com_ptr<IXMLDOMNode> addedText;
        RETURN_IF_FAILED(element->appendChild(node.get(), addedText.put()));
    }
    // The reference passes to the caller, who must release it; the callers here do so by passing a
    // com_ptr's put(). Without out, the tree alone keeps the element.
    if (out)
        *out = element.release();
    return S_OK;
}

// Layout: Kelvarin, then Version and RecordItemInfos, with one RecordItemInfo for each entry in
// Items. The reader returns records in document order, so the order of Items is the order they
// come back in.
HRESULT CEvnXmlWriter::BuildRecordItemInfosXml(IXMLDOMDocument* doc, CRecordItemList& records,
                                               int docType) {
    com_ptr<IXMLDOMElement> root;
    RETURN_IF_FAILED(StartDocument(doc, L"Header", L"2", root));
    // The type goes after "Type"; attributes keep the order they were set in.
    unique_variant type = Number(docType);
    RETURN_IF_FAILED(SetAttribute(root.get(), L"DocType", *type.get()));
    // Without records the list element is left out altogether; the reader still gets the type from
    // DocType.
    if (records.GetCount() == 0)
        return S_OK;
    com_ptr<IXMLDOMElement> list;
    RETURN_IF_FAILED(AppendChildElement(doc, L"RecordItemInfos", root.get(), Empty(), list.put()));
    for (const auto& [id, item] : records.Items) {
        com_ptr<IXMLDOMElement> info;
        RETURN_IF_FAILED(
            AppendChildElement(doc, L"RecordItemInfo", list.get(), Empty(), info.put()));
        unique_variant idValue = Number(id);
        // The key from Items is stored as an attribute. ParseRecordItemInfo does not read it back.
        RETURN_IF_FAILED(SetAttribute(info.get(), L"ID", *idValue.get()));
        // A borrowed pointer, valid only as long as info lives, that is, for this turn of the
        // loop.
        IXMLDOMNode* at = info.get();
        // Empty texts are left out here, unlike in the service data, so the reader leaves those
        // fields as a new CRecordItemInfo has them.
        RETURN_IF_FAILED(AppendOptionalText(doc, L"Description", at, item->Description));
        RETURN_IF_FAILED(AppendOptionalText(doc, L"ProgID", at, item->ProgID));
        RETURN_IF_FAILED(AppendOptionalText(doc, L"EquipmentID", at, item->EquipmentID));
        RETURN_IF_FAILED(AppendOptionalText(doc, L"EquipmentMfg", at, item->EquipmentMfg));
        RETURN_IF_FAILED(AppendOptionalText(doc, L"RecordType", at, item->RecordType));
        RETURN_IF_FAILED(AppendOptionalText(doc, L"StreamName", at, item->StreamName));
        RETURN_IF_FAILED(AppendOptionalText(doc, L"TechnicianName", at, item->TechnicianName));
        CStringW dataType;
        dataType.Format(L"%d", item->RecordDataType);
        unique_variant dataTypeValue = unique_variant::from_text(dataType);
        RETURN_IF_FAILED(AppendChildElement(doc, L"RecordDataType", at, *dataTypeValue.get()));
        // Only a null time is left out. An invalid one is still written, as the text
        // FormatTimestamp gives for it.
        if (item->Timestamp.GetStatus() != COleDateTime::null) {
            unique_variant stamp =
                unique_variant::from_text(evnxml::FormatTimestamp(item->Timestamp));
            RETURN_IF_FAILED(AppendChildElement(doc, L"Timestamp", at, *stamp.get()));
        }
        // Only exactly 1 counts as checked; a 2 would be written as "0".
        unique_variant checked = unique_variant::from_text(item->RecordChecked == 1 ? L"1" : L"0");
        RETURN_IF_FAILED(AppendChildElement(doc, L"RecordChecked", at, *checked.get()));
    }
    return S_OK;
}

// Layout: ROWInfos holds a ROWInfo for each section, and that holds a ROWItems with its ROWItem
// elements. A wrapper with nothing to hold is not written, which the reader accepts because it
// does not look for wrappers.
HRESULT CEvnXmlWriter::BuildROBrowserXml(IXMLDOMDocument* doc, const CROWInfoArray& sections) {
    com_ptr<IXMLDOMElement> root;
    RETURN_IF_FAILED(StartDocument(doc, L"ROBrowser", L"1", root));
    if (sections.empty())
        return S_OK;
    com_ptr<IXMLDOMElement> infos;
    RETURN_IF_FAILED(AppendChildElement(doc, L"ROWInfos", root.get(), Empty(), infos.put()));
    for (const auto& section : sections) {
        com_ptr<IXMLDOMElement> info;
        RETURN_IF_FAILED(AppendChildElement(doc, L"ROWInfo", infos.get(), Empty(), info.put()));
        unique_variant type = Number(section->Type);
        // An attribute rather than a child, so that the reader knows the type before it has to
        // choose the section's class.
        RETURN_IF_FAILED(SetAttribute(info.get(), L"ROWType", *type.get()));
        // The caption is written but not taken back: ParseROWInfo reads only the expanded state
        // and the items.
        RETURN_IF_FAILED(
            AppendOptionalText(doc, L"Description", info.get(), section->GetCaption()));
        unique_variant expanded =
            unique_variant::from_bool(section->ExpandedState ? VARIANT_TRUE : VARIANT_FALSE);
        RETURN_IF_FAILED(AppendChildElement(doc, L"ExpandedState", info.get(), *expanded.get()));
        if (section->Items.empty())
            continue;
        com_ptr<IXMLDOMElement> items;
        RETURN_IF_FAILED(AppendChildElement(doc, L"ROWItems", info.get(), Empty(), items.put()));
        // Restarts for each section. Three items get the IDs 0, 1 and 2 from their place in the
        // list; the ID held in the item is not what is written.
        int position = 0;
        for (const auto& item : section->Items) {
            com_ptr<IXMLDOMElement> element;
            RETURN_IF_FAILED(
                AppendChildElement(doc, L"ROWItem", items.get(), Empty(), element.put()));
            unique_variant id = Number(position++);
            RETURN_IF_FAILED(SetAttribute(element.get(), L"ID", *id.get()));
            RETURN_IF_FAILED(
                AppendOptionalText(doc, L"Description", element.get(), item->Description));
            RETURN_IF_FAILED(AppendOptionalText(doc, L"Name", element.get(), item->Name));
        }
    }
    return S_OK;
}

// Writes all twelve fields whatever their value: empty texts as empty elements, unset numbers as
// they stand. All are direct children of the root.
HRESULT CEvnXmlWriter::SaveServiceInfoXml(IStream* stream, const CServiceInfo& info) {
    return WriteStream(stream, [&](IXMLDOMDocument* doc) -> HRESULT {
        com_ptr<IXMLDOMElement> root;
        RETURN_IF_FAILED(StartDocument(doc, L"ServiceInfo", L"1", root));
        IXMLDOMNode* at = root.get();
        RETURN_IF_FAILED(AppendText(doc, L"ServiceHistory", at, info.ServiceHistory));
        RETURN_IF_FAILED(AppendText(doc, L"Year", at, info.Year));
        RETURN_IF_FAILED(AppendText(doc, L"Make", at, info.Make));
        RETURN_IF_FAILED(AppendText(doc, L"Model", at, info.Model));
        RETURN_IF_FAILED(AppendText(doc, L"BodyStyle", at, info.BodyStyle));
        RETURN_IF_FAILED(AppendText(doc, L"Engine", at, info.Engine));
        RETURN_IF_FAILED(AppendNumber(doc, L"YearId", at, info.YearId));
        RETURN_IF_FAILED(AppendNumber(doc, L"MakeId", at, info.MakeId));
        RETURN_IF_FAILED(AppendNumber(doc, L"ModelId", at, info.ModelId));
        RETURN_IF_FAILED(AppendNumber(doc, L"GenericModelId", at, info.GenericModelId));
        RETURN_IF_FAILED(AppendNumber(doc, L"BodyStyleId", at, info.BodyStyleId));
        return AppendNumber(doc, L"EngineId", at, info.EngineId);
    });
}

// The settings go inside FileOnlyViewTab, not directly below the root, and Selection is an
// attribute of that element. The reader matches the names at whatever depth.
HRESULT CEvnXmlWriter::SaveDocumentPersistenceXml(IStream* stream,
                                                  const CDocumentPersistence& layout) {
    return WriteStream(stream, [&](IXMLDOMDocument* doc) -> HRESULT {
        com_ptr<IXMLDOMElement> root;
        RETURN_IF_FAILED(StartDocument(doc, L"DocumentPersistence", L"1", root));
        com_ptr<IXMLDOMElement> tab;
        RETURN_IF_FAILED(
            AppendChildElement(doc, L"FileOnlyViewTab", root.get(), Empty(), tab.put()));
        unique_variant selection = Number(layout.Selection);
        RETURN_IF_FAILED(SetAttribute(tab.get(), L"Selection", *selection.get()));
        IXMLDOMNode* at = tab.get();
        RETURN_IF_FAILED(
            AppendNumber(doc, L"DiagnosticsTabListPaneHeight", at, layout.ListPaneHeight));
        RETURN_IF_FAILED(
            AppendNumber(doc, L"DiagnosticsTabNotesPaneHeight", at, layout.NotesPaneHeight));
        RETURN_IF_FAILED(AppendNumber(doc, L"DiagnosticsTabRecordTypeColumnWidth", at,
                                      layout.RecordTypeColumnWidth));
        RETURN_IF_FAILED(
            AppendNumber(doc, L"DiagnosticsTabOriginColumnWidth", at, layout.OriginColumnWidth));
        RETURN_IF_FAILED(AppendNumber(doc, L"DiagnosticsTabTimestampColumnWidth", at,
                                      layout.TimestampColumnWidth));
        RETURN_IF_FAILED(AppendNumber(doc, L"DiagnosticsTabTechnicianColumnWidth", at,
                                      layout.TechnicianColumnWidth));
        RETURN_IF_FAILED(
            AppendNumber(doc, L"DiagnosticsTabNotesColumnWidth", at, layout.NotesColumnWidth));
        RETURN_IF_FAILED(
            AppendNumber(doc, L"DiagnosticsTabActiveRecordIndex", at, layout.ActiveRecordIndex));
        // The two visibility flags are stored as the numbers 1 and 0. ExpandedState takes another
        // way, through a boolean variant, but the reader passes both kinds to BoolFromText.
        RETURN_IF_FAILED(AppendNumber(doc, L"DiagnosticsTabResultsListPaneVisible", at,
                                      layout.ResultsListPaneVisible ? 1 : 0));
        return AppendNumber(doc, L"DiagnosticsTabRecordNotesPaneVisible", at,
                            layout.RecordNotesPaneVisible ? 1 : 0);
    });
}

HRESULT CEvnXmlWriter::SaveROBrowserXml(IStream* stream, const CROWInfoArray& sections) {
    return WriteStream(stream,
                       [&](IXMLDOMDocument* doc) { return BuildROBrowserXml(doc, sections); });
}

// docType is stored as given, even when records is empty.
HRESULT CEvnXmlWriter::SaveStorageHeaderXml(IStream* stream, CRecordItemList& records,
                                            int docType) {
    return WriteStream(stream, [&](IXMLDOMDocument* doc) {
        return BuildRecordItemInfosXml(doc, records, docType);
    });
}
