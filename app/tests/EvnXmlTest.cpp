// The four XML streams: what the writer produces, checked by walking a DOM
// loaded from the written bytes, and what the reader makes of stored forms.
#include "EventFileTestSupport.h"

#include "documents/EvnXmlReader.h"
#include "documents/EvnXmlWriter.h"

#include "kvcom/Bstr.h"
#include "kvcom/Variant.h"

#include <gtest/gtest.h>

#include <msxml2.h>

#include <functional>

using namespace evntest;
using kvcom::com_ptr;

namespace {

const IID kIID_IXMLDOMDocument = {
    0x2933bf81, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
const IID kIID_IXMLDOMElement = {
    0x2933bf86, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// A plain element tree of what a stream holds: name, attributes, text.
struct Node {
    std::wstring name;
    // Kept as a list and not a map, so that comparing it also checks the order of the attributes.
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring text; // of a value element
    std::vector<Node> children;
    // Looks at direct children only and returns the first with that name, or null. The pointer
    // leads into this node's own list and is valid as long as the node is.
    const Node* Child(const wchar_t* n) const {
        for (const Node& c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
    std::vector<std::wstring> ChildNames() const {
        std::vector<std::wstring> names;
        for (const Node& c : children)
            names.push_back(c.name);
        return names;
    }
};

// Copies an element and everything below it into a Node, calling itself for child elements. Text
// directly inside an element is joined together; comments and other kinds of node are left out.
Node Walk(IXMLDOMNode* node) {
    Node out;
    kvcom::unique_bstr name;
    node->get_nodeName(name.put());
    out.name = name.c_str();
    com_ptr<IXMLDOMNamedNodeMap> attrs;
    if (node->get_attributes(attrs.put()) == S_OK && attrs) {
        long count = 0;
        attrs->get_length(&count);
        for (long i = 0; i < count; ++i) {
            com_ptr<IXMLDOMNode> a;
            attrs->get_item(i, a.put());
            kvcom::unique_bstr an;
            a->get_nodeName(an.put());
            kvcom::unique_variant av;
            a->get_nodeValue(av.put());
            // A null BSTR stands for an empty string, but a wstring must not be built from a null
            // pointer.
            out.attributes.emplace_back(an.c_str(), av->bstrVal ? av->bstrVal : L"");
        }
    }
    com_ptr<IXMLDOMNode> child;
    node->get_firstChild(child.put());
    while (child) {
        DOMNodeType type{};
        child->get_nodeType(&type);
        if (type == NODE_TEXT) {
            kvcom::unique_variant v;
            child->get_nodeValue(v.put());
            out.text += v->bstrVal ? v->bstrVal : L"";
        } else if (type == NODE_ELEMENT) {
            out.children.push_back(Walk(child.get()));
        }
        com_ptr<IXMLDOMNode> next;
        child->get_nextSibling(next.put());
        // Moving releases the old node and takes over the next one. After the last sibling next is
        // null, which ends the loop.
        child = std::move(next);
    }
    return out;
}

// The stream's bytes loaded into a fresh parser and walked from the
// document element; the raw bytes come back too.
Node Parse(const std::string& bytes, std::string* raw = nullptr) {
    if (raw)
        *raw = bytes;
    CLSID clsid{};
    ::CLSIDFromProgID(L"Microsoft.XMLDOM", &clsid);
    com_ptr<IXMLDOMDocument> doc;
    EXPECT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIID_IXMLDOMDocument,
                                 doc.put_void()),
              S_OK);
    // Makes load return only when the whole document is parsed. Otherwise the result and the root
    // below could be read too early.
    doc->put_async(VARIANT_FALSE);
    com_ptr<IStream> stream = MemoryStream(bytes);
    VARIANT from;
    ::VariantInit(&from);
    from.vt = VT_UNKNOWN;
    // The variant only borrows the stream: no reference is added and the variant is never cleared,
    // so the com_ptr remains the one owner.
    from.punkVal = stream.get();
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(doc->load(from, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE) << bytes;
    com_ptr<IXMLDOMElement> root;
    // Without a document element an empty node is returned, so the caller's checks fail on the
    // name instead of on a null pointer.
    if (doc->get_documentElement(root.put()) != S_OK)
        return Node{};
    return Walk(root.get());
}

// Hands a new empty stream to the given writer call and returns the bytes it left there. A test
// can wrap any of the Save methods in a lambda that takes the stream.
template <class Write> std::string Written(Write write) {
    com_ptr<IStream> stream = MemoryStream("");
    EXPECT_EQ(write(stream.get()), S_OK);
    return StreamBytes(stream.get());
}

class EvnXmlTest : public ::testing::Test {
protected:
    // Each test gets a writer and a reader of its own, since the fixture object is made anew for
    // each test.
    CEvnXmlWriter writer;
    CEvnXmlReader reader;
};

// Three records show which elements are optional: one filled in, one with empty texts and one
// whose time stamp is null.
TEST_F(EvnXmlTest, StorageHeaderHasTheFormOfTheFormat) {
    CRecordItemList records;
    records.Add(std::make_unique<CRecordItem>(Header("Idle test", 9)));
    CRecordItemInfo empty; // every text empty, data type -1, zero date
    records.Add(std::make_unique<CRecordItem>(empty));
    CRecordItemInfo never;
    // A null date is different from the zero date of the record before: the zero date is written,
    // a null one is not.
    never.Timestamp.SetStatus(COleDateTime::null);
    records.Add(std::make_unique<CRecordItem>(never));
    std::string raw;
    Node root = Parse(
        Written([&](IStream* s) { return writer.SaveStorageHeaderXml(s, records, 2); }), &raw);

    // The root element has to be the very first thing in the stream, so this looks at the raw
    // bytes. The parsed tree would not show a declaration in front.
    EXPECT_EQ(raw.rfind("<Kelvarin", 0), 0u) << "no declaration in front: " << raw.substr(0, 40);
    EXPECT_EQ(root.name, L"Kelvarin");
    using Attrs = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(root.attributes, (Attrs{{L"Type", L"Header"}, {L"DocType", L"2"}}));
    ASSERT_EQ(root.ChildNames(), (std::vector<std::wstring>{L"Version", L"RecordItemInfos"}));
    EXPECT_EQ(root.children[0].text, L"2");
    const Node& list = root.children[1];
    ASSERT_EQ(list.children.size(), 3u);
    const Node& full = list.children[0];
    // The ID is the record's position in the list, counted from 0, as the next record's ID of 1
    // confirms.
    EXPECT_EQ(full.attributes, (Attrs{{L"ID", L"0"}}));
    EXPECT_EQ(full.ChildNames(),
              (std::vector<std::wstring>{L"Description", L"ProgID", L"EquipmentID", L"EquipmentMfg",
                                         L"RecordType", L"TechnicianName", L"RecordDataType",
                                         L"Timestamp", L"RecordChecked"}));
    EXPECT_EQ(full.Child(L"Timestamp")->text, L"March 05, 2012 14:07:09");
    EXPECT_EQ(full.Child(L"RecordDataType")->text, L"9");
    EXPECT_EQ(full.Child(L"RecordChecked")->text, L"1");
    const Node& bare = list.children[1];
    EXPECT_EQ(bare.attributes, (Attrs{{L"ID", L"1"}}));
    // Empty texts leave no element behind, while the data type, the time stamp and the check mark
    // are written even with their default values.
    EXPECT_EQ(bare.ChildNames(),
              (std::vector<std::wstring>{L"RecordDataType", L"Timestamp", L"RecordChecked"}));
    EXPECT_EQ(bare.Child(L"RecordDataType")->text, L"-1");
    // A COleDateTime of zero is midnight on December 30, 1899, so an unset time stamp comes out as
    // this date.
    EXPECT_EQ(bare.Child(L"Timestamp")->text, L"December 30, 1899 00:00:00");
    EXPECT_EQ(bare.Child(L"RecordChecked")->text, L"0");
    // The null date drops the Timestamp element and nothing else.
    EXPECT_EQ(list.children[2].ChildNames(),
              (std::vector<std::wstring>{L"RecordDataType", L"RecordChecked"}));

    CRecordItemList none;
    Node emptyRoot =
        Parse(Written([&](IStream* s) { return writer.SaveStorageHeaderXml(s, none, 1); }));
    // With no records the list element itself is missing, so a reader cannot count on finding it.
    EXPECT_EQ(emptyRoot.ChildNames(), std::vector<std::wstring>{L"Version"});
}

TEST_F(EvnXmlTest, ROBrowserAndLayoutAndServiceInfoHaveTheFormOfTheFormat) {
    CROWInfoArray sections = NineSections();
    // Empties the second item of the vehicle section, which is checked further down for having no
    // Description element.
    sections[1]->GetItemAt(1)->Description.Empty();
    Node ro = Parse(Written([&](IStream* s) { return writer.SaveROBrowserXml(s, sections); }));
    EXPECT_EQ(ro.attributes[0].second, L"ROBrowser");
    ASSERT_EQ(ro.ChildNames(), (std::vector<std::wstring>{L"Version", L"ROWInfos"}));
    EXPECT_EQ(ro.children[0].text, L"1");
    // The first index picks ROWInfos, which follows Version; the second picks the second section,
    // the one changed above.
    const Node& vehicle = ro.children[1].children[1];
    EXPECT_EQ(vehicle.attributes[0], (std::pair<std::wstring, std::wstring>{L"ROWType", L"0"}));
    EXPECT_EQ(vehicle.ChildNames(),
              (std::vector<std::wstring>{L"Description", L"ExpandedState", L"ROWItems"}));
    EXPECT_EQ(vehicle.Child(L"Description")->text, L"Vehicle");
    const Node& second = vehicle.Child(L"ROWItems")->children[1];
    EXPECT_EQ(second.attributes[0].second, L"1");
    // The emptied description is left out altogether, not written as an empty element.
    EXPECT_EQ(second.ChildNames(), std::vector<std::wstring>{L"Name"});

    // Saved as constructed, so the values below are the defaults of the layout.
    CDocumentPersistence layout;
    Node lay =
        Parse(Written([&](IStream* s) { return writer.SaveDocumentPersistenceXml(s, layout); }));
    ASSERT_EQ(lay.ChildNames(), (std::vector<std::wstring>{L"Version", L"FileOnlyViewTab"}));
    const Node& tab = lay.children[1];
    EXPECT_EQ(tab.attributes[0], (std::pair<std::wstring, std::wstring>{L"Selection", L"0"}));
    EXPECT_EQ(
        tab.ChildNames(),
        (std::vector<std::wstring>{
            L"DiagnosticsTabListPaneHeight", L"DiagnosticsTabNotesPaneHeight",
            L"DiagnosticsTabRecordTypeColumnWidth", L"DiagnosticsTabOriginColumnWidth",
            L"DiagnosticsTabTimestampColumnWidth", L"DiagnosticsTabTechnicianColumnWidth",
            L"DiagnosticsTabNotesColumnWidth", L"DiagnosticsTabActiveRecordIndex",
            L"DiagnosticsTabResultsListPaneVisible", L"DiagnosticsTabRecordNotesPaneVisible"}));
    // The first child is the height of the list pane, and -1 is its default. The ninth, at index
    // 8, is the visibility of the results list, where true is written as 1.
    EXPECT_EQ(tab.children[0].text, L"-1");
    EXPECT_EQ(tab.children[8].text, L"1");

    CServiceInfo service;
    service.Make = "Ford";
    service.MakeId = 7;
    Node svc = Parse(Written([&](IStream* s) { return writer.SaveServiceInfoXml(s, service); }));
    EXPECT_EQ(svc.attributes[0].second, L"ServiceInfo");
    // Here the elements are written whether or not they have a value, unlike in the record header:
    // Year is empty and still has its element.
    EXPECT_EQ(svc.ChildNames(),
              (std::vector<std::wstring>{L"Version", L"ServiceHistory", L"Year", L"Make", L"Model",
                                         L"BodyStyle", L"Engine", L"YearId", L"MakeId", L"ModelId",
                                         L"GenericModelId", L"BodyStyleId", L"EngineId"}));
    EXPECT_EQ(svc.Child(L"Make")->text, L"Ford");
    EXPECT_EQ(svc.Child(L"Year")->text, L"");
    EXPECT_EQ(svc.Child(L"MakeId")->text, L"7");
}

// The reader accepts forms that the writer does not produce, such as a record outside its list or
// a value that is not a number. A bad value spoils its own field, and the load still succeeds.
TEST_F(EvnXmlTest, HeadersReadFromStoredForms) {
    struct Case {
        const char* name;
        const char* xml;
        int docType;
        int records;
        // Empty for the row without records, where there is nothing to look at.
        std::function<void(const CRecordItemInfoArray&)> check;
    };
    const Case cases[] = {
        {"record directly under the root",
         "<Kelvarin Type=\"Header\" DocType=\"3\"><Version>2</Version>"
         "<RecordItemInfo ID=\"9\"><Description>d</Description></RecordItemInfo></Kelvarin>",
         3, 1, [](const auto& h) { EXPECT_EQ(h[0]->Description, "d"); }},
        {"signed data type, English time stamp, checks",
         "<Kelvarin DocType=\"1\"><RecordItemInfos>"
         "<RecordItemInfo><RecordDataType>-1</RecordDataType>"
         "<Timestamp>March 05, 2012 14:07:09</Timestamp><RecordChecked>7</RecordChecked>"
         "</RecordItemInfo>"
         "<RecordItemInfo><RecordDataType>x</RecordDataType><RecordChecked>yes</RecordChecked>"
         "<Timestamp>not a date</Timestamp></RecordItemInfo>"
         "</RecordItemInfos></Kelvarin>",
         1, 2,
         [](const auto& h) {
             EXPECT_EQ(h[0]->RecordDataType, -1);
             EXPECT_TRUE(h[0]->Timestamp == COleDateTime(2012, 3, 5, 14, 7, 9));
             // Any number other than zero counts as checked, so 7 becomes 1, whereas the word
             // "yes" in the second record is no number and gives 0.
             EXPECT_EQ(h[0]->RecordChecked, 1);
             EXPECT_EQ(h[1]->RecordDataType, 0);
             EXPECT_EQ(h[1]->RecordChecked, 0);
             // A time stamp that cannot be read is marked invalid and does not make the load fail.
             EXPECT_EQ(h[1]->Timestamp.GetStatus(), COleDateTime::invalid);
         }},
        {"value element without text is skipped",
         "<Kelvarin><RecordItemInfo><Description/><RecordType>Memo</RecordType>"
         "</RecordItemInfo></Kelvarin>",
         0, 1,
         [](const auto& h) {
             EXPECT_EQ(h[0]->Description, "");
             EXPECT_EQ(h[0]->RecordType, "Memo");
             // The field keeps its default of -1 because its element is missing. That differs from
             // the unreadable "x" above, which gives 0.
             EXPECT_EQ(h[0]->RecordDataType, -1);
         }},
        {"no records", "<Kelvarin Type=\"Header\" DocType=\"4\"><Version>2</Version></Kelvarin>", 4,
         0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordItemInfoArray headers;
        // A value that no row expects, so the row without a DocType proves that the reader itself
        // sets the type to 0.
        int type = -5;
        com_ptr<IStream> s = MemoryStream(c.xml);
        EXPECT_EQ(reader.LoadStorageHeaderXml(s.get(), &headers, type), S_OK);
        EXPECT_EQ(type, c.docType);
        // An ASSERT, because the row's check indexes into the headers.
        ASSERT_EQ(static_cast<int>(headers.size()), c.records);
        if (c.check)
            c.check(headers);
    }
}

TEST_F(EvnXmlTest, SectionsReadFromStoredForms) {
    struct Case {
        const char* name;
        const char* xml;
        int sections;
    };
    const Case cases[] = {
        {"version 2 is left alone",
         "<Kelvarin Type=\"ROBrowser\"><Version>2</Version><ROWInfos><ROWInfo ROWType=\"1\"/>"
         "</ROWInfos></Kelvarin>",
         0},
        {"version 1.0 is read",
         "<Kelvarin Type=\"ROBrowser\"><Version>1.0</Version><ROWInfos><ROWInfo ROWType=\"1\"/>"
         "</ROWInfos></Kelvarin>",
         1},
        {"item with ID 5 and only a name",
         "<Kelvarin Type=\"ROBrowser\"><Version>1</Version><ROWInfos><ROWInfo>"
         "<ExpandedState>False</ExpandedState><ROWItems><ROWItem ID=\"5\"><Name>Year</Name>"
         "</ROWItem></ROWItems></ROWInfo></ROWInfos></Kelvarin>",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with nine sections, so a count of 0 or 1 afterwards shows that the old ones were
        // removed. With version 2 the load reports success and leaves the list empty.
        CROWInfoArray sections = NineSections();
        com_ptr<IStream> s = MemoryStream(c.xml);
        EXPECT_EQ(reader.LoadROBrowserXml(s.get(), sections), S_OK);
        ASSERT_EQ(static_cast<int>(sections.size()), c.sections);
    }
    // Reads the third row again to look at its details, this time into an empty list.
    CROWInfoArray sections;
    com_ptr<IStream> s = MemoryStream(cases[2].xml);
    ASSERT_EQ(reader.LoadROBrowserXml(s.get(), sections), S_OK);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_NE(dynamic_cast<CROWInfoEx*>(sections[0].get()), nullptr) << "no ROWType is Vehicle";
    EXPECT_FALSE(sections[0]->ExpandedState);
    ASSERT_EQ(sections[0]->GetItemCount(), 1);
    // The ID comes from the attribute, not from the position, which would be 0.
    EXPECT_EQ(sections[0]->GetItemAt(0)->ID, 5);
    EXPECT_EQ(sections[0]->GetItemAt(0)->Name, "Year");
    EXPECT_EQ(sections[0]->GetItemAt(0)->Description, "");

    // Written and read again, item IDs become positions.
    std::string bytes =
        Written([&](IStream* out) { return writer.SaveROBrowserXml(out, sections); });
    CROWInfoArray again;
    s = MemoryStream(bytes);
    ASSERT_EQ(reader.LoadROBrowserXml(s.get(), again), S_OK);
    EXPECT_EQ(again[0]->GetItemAt(0)->ID, 0);

    // A newer layout leaves the layout unchanged; booleans in every form.
    CDocumentPersistence layout;
    // A marker value: if the reader changed or reset the layout, 44 would be gone.
    layout.ListPaneHeight = 44;
    s = MemoryStream("<Kelvarin><Version>2</Version><FileOnlyViewTab Selection=\"3\"/></Kelvarin>");
    ASSERT_EQ(reader.LoadDocumentPersistenceXml(s.get(), layout), S_OK);
    // The newer file says Selection 3, and the 0 shows that it was not taken over although the
    // load returned S_OK.
    EXPECT_EQ(layout.Selection, 0);
    EXPECT_EQ(layout.ListPaneHeight, 44);
    for (const char* value : {"-1", "1", "True"}) {
        // Set to false before each form, so a true afterwards can only come from the text just
        // read.
        layout.ResultsListPaneVisible = false;
        std::string xml = std::string("<Kelvarin><Version>1</Version><FileOnlyViewTab>"
                                      "<DiagnosticsTabResultsListPaneVisible>") +
                          value +
                          "</DiagnosticsTabResultsListPaneVisible></FileOnlyViewTab></Kelvarin>";
        s = MemoryStream(xml);
        ASSERT_EQ(reader.LoadDocumentPersistenceXml(s.get(), layout), S_OK);
        EXPECT_TRUE(layout.ResultsListPaneVisible) << value;
    }
}

// Each text must make both loads fail, and neither may leave anything behind. This goes further
// than a newer version, which counts as success and empties the section list.
TEST_F(EvnXmlTest, UntrustedXmlIsRefusedWithoutTouchingTheTarget) {
    const std::string big(70000, 'a');
    struct Case {
        const char* name;
        std::string xml;
    };
    // The internal entities come to just 40 characters, four times the ten of "a", so that row
    // does not depend on the size that the oversized row tests. The last row gives its length of 6
    // explicitly, because a string built from the literal alone would end at the first zero byte.
    const Case cases[] = {
        {"broken", "<Kelvarin><RecordItemInfo><Description>x</Kelvarin>"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE Kelvarin [<!ENTITY e SYSTEM "
         "\"http://127.0.0.1:9/e\">]><Kelvarin><RecordItemInfo><Description>&e;</Description>"
         "</RecordItemInfo></Kelvarin>"},
        {"internal entities",
         "<!DOCTYPE Kelvarin [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
         "<Kelvarin><RecordItemInfo><Description>&b;</Description></RecordItemInfo></Kelvarin>"},
        {"oversized text", "<Kelvarin><RecordItemInfo><Description>" + big +
                               "</Description></RecordItemInfo></Kelvarin>"},
        {"UTF-16 text", std::string("<\0K\0>\0", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordItemInfoArray headers;
        int type = -5;
        com_ptr<IStream> s = MemoryStream(c.xml);
        EXPECT_TRUE(FAILED(reader.LoadStorageHeaderXml(s.get(), &headers, type)));
        // A record that was begun before the error must not be left in the list.
        EXPECT_TRUE(headers.empty());
        CROWInfoArray sections = NineSections();
        // The first load has already read from its stream, so the second one gets a new stream
        // with the same bytes.
        s = MemoryStream(c.xml);
        EXPECT_TRUE(FAILED(reader.LoadROBrowserXml(s.get(), sections)));
        // All nine sections are still there, so the reader must not clear the list before it knows
        // that the text is acceptable.
        EXPECT_EQ(sections.size(), 9u);
    }
}

} // namespace
