// The RO cross-reference store on real files: what a save writes (read back
// raw, and by an independent reader from the files left in the check
// folder), hand-made files read as a table, damaged and hostile files
// refused with the map unchanged, the merge with what the file holds, a
// second process or saver holding the file, and the times of the entries.
#include "MessageBoxScript.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"
#include "shopmgmt/AGCrossReference.h"
#include "shopmgmt/CrossRefCleanupDlg.h"
#include "shopmgmt/ROCrossReferenceStore.h"
#include "shopmgmt/ShopMgtHost.h"
#include "documents/EvnXmlDom.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"
#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns the path with a closing backslash, so callers append a file name directly. The process
// id in the name keeps test runs that overlap apart. CreateDirectoryA fails harmlessly when the
// folder is already there, which is the normal case after the first test of a run.
std::string Folder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder =
        std::string(temp) + "kv_crossref_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

// Binary mode keeps the bytes exact, with no change to line ends. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream closes when the function returns, so the store can open
// the file right after the call.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

const std::string kTrailer = kCrossRefTrailer;

// The "ROBrowser" stream's bytes of a file, read with the raw storage calls.
std::string StreamText(const std::string& path) {
    kvcom::com_ptr<IStorage> storage;
    // Opening fails while another process has the file open for writing. The marker texts returned
    // on failure are no XML, so a comparison fails with a readable reason.
    if (FAILED(::StgOpenStorage(KvWideFromText(path.c_str()), nullptr,
                                STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.put())))
        return "<no storage>";
    kvcom::com_ptr<IStream> stream;
    // A stream inside a compound file has to be opened with exclusive sharing, even when the
    // storage around it is open for reading only.
    if (FAILED(storage->OpenStream(L"ROBrowser", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return "<no stream>";
    std::string text;
    char buffer[4096];
    ULONG read = 0;
    // At the end of the stream Read may still report success, so it is the count of zero that ends
    // the loop.
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0)
        text.append(buffer, read);
    return text;
}

// A compound file whose "ROBrowser" stream holds the bytes, with the trailer.
void WriteCrossRefFile(const std::string& path, const std::string& xml) {
    {
        // The inner block releases the stream and then the storage before the trailer is appended.
        // The storage is opened exclusively, so the append below could not open the file while it
        // lives. The ASSERT macros return from this helper only, which is why it has to be void.
        kvcom::com_ptr<IStorage> storage;
        ASSERT_HRESULT_SUCCEEDED(::StgCreateDocfile(
            KvWideFromText(path.c_str()), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
            storage.put()));
        kvcom::com_ptr<IStream> stream;
        ASSERT_HRESULT_SUCCEEDED(storage->CreateStream(
            L"ROBrowser", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, stream.put()));
        ULONG written = 0;
        ASSERT_HRESULT_SUCCEEDED(
            stream->Write(xml.data(), static_cast<ULONG>(xml.size()), &written));
    }
    // Append mode puts the trailer behind the last byte of the finished compound file, outside the
    // storage's own structure.
    std::ofstream(path, std::ios::binary | std::ios::app) << kTrailer;
}

// Topics stay empty unless the test sets them. The default time is an empty text, which
// ParseCrossRefTime refuses, so such an entry has no usable age.
std::unique_ptr<CROCrossReferenceEntry> Entry(long number, const char* path,
                                              const char* time = "") {
    auto entry = std::make_unique<CROCrossReferenceEntry>();
    entry->RONumber = number;
    entry->FilePath = path;
    entry->LastUpdateTime = time;
    return entry;
}

// Counts the busy notices and still runs the base method, so the message also reaches the scripted
// message boxes, where a test can check its text and icon.
class QuietStore : public CROCrossReferenceStore {
public:
    int busyShown = 0;

protected:
    void ShowBusy() override {
        ++busyShown;
        CROCrossReferenceStore::ShowBusy();
    }
};

// Each test starts with no cross-reference file and no recorded message boxes. The file has the
// name that the browser's cross-reference and the cleanup dialog look for, so when a FolderOwner
// gives them this folder they work on the same file the test reads and writes through path.
class CrossRefStore : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ScriptedMessageBoxes::Get().Reset();
        folder = Folder();
        path = folder + kAGCrossRefFileName;
        ::DeleteFileA(path.c_str());
    }
    std::string folder, path;
};

TEST_F(CrossRefStore, AnEmptyMapSavedIsOnlyTheRootWithItsTypeAndTheTrailer) {
    QuietStore store;
    ASSERT_TRUE(store.CreateTemporary());
    CROCrossRefMap map;
    ASSERT_TRUE(store.Save(path.c_str(), map));
    // A save already leaves the trailer, as the merge test checks. Writing it once more must not
    // double it, so the bytes one trailer length before the last trailer are compared as well.
    ASSERT_TRUE(CROCrossReferenceStore::WriteTrailer(path.c_str()));
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), kTrailer.size());
    EXPECT_EQ(bytes.substr(bytes.size() - kTrailer.size()), kTrailer);
    EXPECT_NE(bytes.substr(bytes.size() - 2 * kTrailer.size(), kTrailer.size()), kTrailer);
    EXPECT_TRUE(CROCrossReferenceStore::HasTrailer(path.c_str()));
    const std::string xml = StreamText(path);
    // rfind with position 0 can match only at the very start, so this is a prefix check: the root
    // element has to be the first thing in the stream.
    EXPECT_EQ(xml.rfind("<Kelvarin", 0), 0u) << xml;
    EXPECT_NE(xml.find("Type=\"ROBrowser\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("CrossRefRepairOrders"), std::string::npos) << xml;
    // No XML declaration may be written: the reading table's declaration_first case shows that a
    // file with one opens but yields no entries.
    EXPECT_EQ(xml.find("<?"), std::string::npos) << xml;
    ::CopyFileA(path.c_str(), (std::string(CROSSREF_CHECK_DIR) + "\\empty.bin").c_str(), FALSE);

    // Exactly the trailer is no cross-reference file.
    WriteBytes(path, kTrailer);
    EXPECT_FALSE(CROCrossReferenceStore::HasTrailer(path.c_str()));
}

TEST_F(CrossRefStore, EntriesAreWrittenAscendingEachWithItsFiveFieldsEmptyOnesIncluded) {
    QuietStore store;
    CROCrossRefMap map;
    // The numbers go in as 30, 10, 20, so ascending output cannot be mere insertion order.
    for (long n : {30L, 10L, 20L})
        map.emplace(
            n, Entry(n, ("C:\\shop\\" + std::to_string(n) + ".evn").c_str(), "05/03/2024  10:15"));
    map[20]->FilePath.Empty();
    map[10]->RepairTopic = "Brakes";
    ASSERT_TRUE(store.Save(path.c_str(), map));
    const std::string xml = StreamText(path);
    const size_t p10 = xml.find("RONumber=\"10\""), p20 = xml.find("RONumber=\"20\""),
                 p30 = xml.find("RONumber=\"30\"");
    // Asserting p30 alone is enough. npos is the largest size_t, so a missing 10 or 20 breaks one
    // of the two comparisons that follow.
    ASSERT_NE(p30, std::string::npos) << xml;
    EXPECT_LT(p10, p20);
    EXPECT_LT(p20, p30);
    // The search starts at order 20, whose FilePath was emptied, and goes on from each hit. A
    // field left out there would be found only in order 30 or not at all, so its position would
    // not lie before p30. The same walk proves the order of the five fields.
    size_t at = p20;
    for (const char* field :
         {"FilePath", "RepairTopic", "TSBTopic", "MaintenanceTopic", "LastUpdateTime"}) {
        const size_t next = xml.find(field, at);
        EXPECT_LT(next, p30) << field;
        at = next;
    }
    ::CopyFileA(path.c_str(), (std::string(CROSSREF_CHECK_DIR) + "\\entries.bin").c_str(), FALSE);

    CROCrossRefMap back;
    ASSERT_TRUE(store.Open(path.c_str(), TRUE, &back));
    // The size is asserted before the map is indexed, because operator[] would add a null entry
    // for a number that is not there and the arrow would then dereference it.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_STREQ(back[10]->RepairTopic, "Brakes");
    EXPECT_STREQ(back[20]->FilePath, "");
    EXPECT_STREQ(back[30]->LastUpdateTime, "05/03/2024  10:15");
}

// The texts a shop's entries may hold: markup characters, line ends of
// every kind, blanks, characters of the ANSI code page beyond ASCII.
struct TextCase {
    const char* text;     // as the entry holds it (code page 1252)
    const char* readBack; // as a reader gets it again
};
// Only the line-end row reads back differently, since an XML parser turns both CR LF and a lone CR
// into LF. In its last part, CR CR LF is one lone CR and one pair, so two LFs come back. The other
// rows need markup escaped, the "]]>" sequence handled, and leading, trailing and code page
// characters kept.
const TextCase kTexts[] = {
    {"C:\\shop\\RO 1.evn", "C:\\shop\\RO 1.evn"},
    {"Fuel & Emission > O2 <Bank 1>", "Fuel & Emission > O2 <Bank 1>"},
    {"\"quoted\" 'single' ]]> end", "\"quoted\" 'single' ]]> end"},
    {"a\r\nb\rc\nd\r\r\ne", "a\nb\nc\nd\n\ne"},
    {"  blanks\tand tab  ", "  blanks\tand tab  "},
    {"Caf\xe9 \x80 \xfc", "Caf\xe9 \x80 \xfc"},
    {"", ""},
};

// The stream as the system's DOM saves the same entries (built node by
// node), the way the store wrote it before it wrote the text itself.
std::string DomBytes(const CROCrossRefMap& map) {
    kvcom::com_ptr<IXMLDOMDocument> doc;
    // The checks here are EXPECT macros because ASSERT macros do not compile in a function that
    // returns a value.
    EXPECT_HRESULT_SUCCEEDED(evnxml::CreateDocument(doc));
    // createElement gives a node that is not yet part of the tree; appendChild puts it there. The
    // element is returned so the caller can add attributes and children to it.
    auto append = [&](IXMLDOMNode* parent, const wchar_t* name) {
        kvcom::com_ptr<IXMLDOMElement> element;
        kvcom::unique_bstr tag(name);
        EXPECT_HRESULT_SUCCEEDED(doc->createElement(tag.get(), element.put()));
        kvcom::com_ptr<IXMLDOMNode> added;
        EXPECT_HRESULT_SUCCEEDED(parent->appendChild(element.get(), added.put()));
        return element;
    };
    auto setAttribute = [](IXMLDOMElement* element, const wchar_t* name, const wchar_t* value) {
        kvcom::unique_bstr attr(name);
        kvcom::unique_variant text = kvcom::unique_variant::from_text(value);
        EXPECT_HRESULT_SUCCEEDED(element->setAttribute(attr.get(), *text.get()));
    };
    kvcom::com_ptr<IXMLDOMElement> root = append(doc.get(), L"Kelvarin");
    setAttribute(root.get(), L"Type", L"ROBrowser");
    kvcom::com_ptr<IXMLDOMElement> list;
    for (const auto& [number, entry] : map) {
        // The list element is made with the first entry, so an empty map leaves the bare root, the
        // same as the store writes for it.
        if (!list)
            list = append(root.get(), L"CrossRefRepairOrders");
        kvcom::com_ptr<IXMLDOMElement> order = append(list.get(), L"RepairOrder");
        setAttribute(order.get(), L"RONumber", std::to_wstring(number).c_str());
        // The order of this array is the order of the child elements, so it has to match the
        // store's order for the bytes to be equal.
        const std::pair<const wchar_t*, const CString*> fields[] = {
            {L"FilePath", &entry->FilePath},
            {L"RepairTopic", &entry->RepairTopic},
            {L"TSBTopic", &entry->TSBTopic},
            {L"MaintenanceTopic", &entry->MaintenanceTopic},
            {L"LastUpdateTime", &entry->LastUpdateTime}};
        for (const auto& [name, text] : fields) {
            kvcom::com_ptr<IXMLDOMElement> field = append(order.get(), name);
            kvcom::unique_bstr value(KvWideFromText(*text));
            kvcom::com_ptr<IXMLDOMText> node;
            // An empty field gets a text node too, so the comparison covers the form the DOM gives
            // to an element with an empty text child.
            EXPECT_HRESULT_SUCCEEDED(doc->createTextNode(value.get(), node.put()));
            kvcom::com_ptr<IXMLDOMNode> added;
            EXPECT_HRESULT_SUCCEEDED(field->appendChild(node.get(), added.put()));
        }
    }
    kvcom::com_ptr<IStream> stream;
    // TRUE makes the stream own its memory, which is freed with the last reference.
    EXPECT_HRESULT_SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    EXPECT_HRESULT_SUCCEEDED(evnxml::SaveDocument(doc.get(), stream.get()));
    STATSTG stat{};
    // STATFLAG_NONAME leaves out the stream's name, which the caller would otherwise have to free;
    // only the size is needed.
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER zero{};
    // Saving leaves the position behind the last byte written, so without going back to the start
    // the read would return nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

TEST_F(CrossRefStore, TheStreamIsByteForByteWhatTheDomSavesAndReadsBackTheSameTexts) {
    QuietStore store;
    CROCrossRefMap none;
    ASSERT_TRUE(store.Save(path.c_str(), none));
    EXPECT_EQ(StreamText(path), DomBytes(none));

    // Every text in every field, and a negative RO number.
    CROCrossRefMap map;
    const int count = static_cast<int>(std::size(kTexts));
    // Each entry takes five consecutive texts, wrapping at the end, so across the seven entries
    // every text stands once in every field. For i = 6, FilePath gets text 6, LastUpdateTime text
    // 0, RepairTopic text 1, TSBTopic text 2 and MaintenanceTopic text 3.
    for (int i = 0; i < count; ++i) {
        // The first entry is numbered -7 and the others 1 to 6, so ascending order is still the
        // order of i. The check loop below has to use the same mapping.
        const long number = i == 0 ? -7 : i;
        auto entry = Entry(number, kTexts[i].text, kTexts[(i + 1) % count].text);
        entry->RepairTopic = kTexts[(i + 2) % count].text;
        entry->TSBTopic = kTexts[(i + 3) % count].text;
        entry->MaintenanceTopic = kTexts[(i + 4) % count].text;
        map.emplace(number, std::move(entry));
    }
    ASSERT_TRUE(store.Save(path.c_str(), map));
    EXPECT_EQ(StreamText(path), DomBytes(map));
    ::CopyFileA(path.c_str(), (std::string(CROSSREF_CHECK_DIR) + "\\texts.bin").c_str(), FALSE);

    CROCrossRefMap back;
    ASSERT_TRUE(store.Open(path.c_str(), TRUE, &back));
    ASSERT_EQ(back.size(), map.size());
    for (int i = 0; i < count; ++i) {
        // The comparison is with readBack and not with the text put in, since line ends change on
        // the way through the parser.
        const CROCrossReferenceEntry& e = *back[i == 0 ? -7 : i];
        EXPECT_STREQ(e.FilePath, kTexts[i].readBack) << i;
        EXPECT_STREQ(e.LastUpdateTime, kTexts[(i + 1) % count].readBack) << i;
        EXPECT_STREQ(e.RepairTopic, kTexts[(i + 2) % count].readBack) << i;
        EXPECT_STREQ(e.TSBTopic, kTexts[(i + 3) % count].readBack) << i;
        EXPECT_STREQ(e.MaintenanceTopic, kTexts[(i + 4) % count].readBack) << i;
    }
}

// Characters XML cannot hold (controls other than tab and line ends) come
// from outside texts; written as they are they would make the shared file
// unreadable for every workstation, and the next save would lose its entries.
TEST_F(CrossRefStore, AControlCharacterInATextLeavesTheFileReadable) {
    QuietStore store;
    CROCrossRefMap map;
    // The literal is split after each escape because a hex escape takes in all hex digits that
    // follow: "\x01b" would be one character, not a control character and a "b".
    map.emplace(1, Entry(1, "a\x01"
                            "b\x1f"
                            "c\x7f"
                            "d"));
    map.emplace(2, Entry(2, "two"));
    ASSERT_TRUE(store.Save(path.c_str(), map));
    CROCrossRefMap back;
    ASSERT_TRUE(store.Open(path.c_str(), TRUE, &back)) << StreamText(path);
    ASSERT_EQ(back.size(), 2u);
    // The two controls XML 1.0 forbids, 0x01 and 0x1F, come back as blanks. 0x7F is allowed in XML
    // 1.0 and stays as it is.
    EXPECT_STREQ(back[1]->FilePath, "a b c\x7f"
                                    "d");
    EXPECT_STREQ(back[2]->FilePath, "two");
}

// One row of the reading table. A row may open and still list no numbers: the file was accepted
// but nothing in it was taken as an entry. The numbers have to be listed ascending, since they are
// compared with the map's own order.
struct ReadCase {
    const char* name;
    std::string xml;
    BOOL opens;
    std::vector<long> numbers; // besides 999, which the map held before
    const char* firstPath;     // FilePath of the lowest number read, when any
};

// Joins the fixture, for its clean folder and path, with the parameter interface that hands each
// test one row.
class CrossRefReading : public CrossRefStore, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CrossRefReading, HandMadeFiles) {
    const ReadCase& c = GetParam();
    WriteCrossRefFile(path, c.xml);
    QuietStore store;
    CROCrossRefMap map;
    // Entry 999 stands for what the map held before. Open adds to a map rather than replacing it,
    // so 999 has to survive both an accepted and a refused file.
    map.emplace(999, Entry(999, "kept"));
    EXPECT_EQ(store.Open(path.c_str(), TRUE, &map), c.opens);
    std::vector<long> numbers;
    for (const auto& [n, e] : map)
        if (n != 999)
            numbers.push_back(n);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_STREQ(map[999]->FilePath, "kept");
    if (!numbers.empty() && c.firstPath) {
        EXPECT_STREQ(map[numbers.front()]->FilePath, c.firstPath);
    }
    // A refused row has to be one that ends as Corrupt. Missing files have another status and are
    // covered by the damaged-files test.
    if (!c.opens) {
        EXPECT_EQ(store.GetLastStatus(), CrossRefStatus::Corrupt);
    }
}

// Number and path are put in without escaping. That lets a row pass a number such as "12a" or an
// entity reference such as "&x;" straight into the markup.
std::string Order(const char* number, const char* path) {
    return std::string("<RepairOrder RONumber=\"") + number + "\"><FilePath>" + path +
           "</FilePath><RepairTopic/><TSBTopic/><MaintenanceTopic/>"
           "<LastUpdateTime>01/02/2024  08:00</LastUpdateTime></RepairOrder>";
}

std::string Wrapped(const std::string& orders) {
    return "<Kelvarin Type=\"ROBrowser\"><CrossRefRepairOrders>" + orders +
           "</CrossRefRepairOrders></Kelvarin>";
}

// Orders are found at any depth, but a declaration or comment before the root gives no entries.
// "12a" is skipped, not read as 12, and of two orders numbered 5 the first stays. A wrongly cased
// RepairOrder is ignored, while a wrongly cased FilePath only leaves that field empty. The
// 70000-character text and the 9 MiB padding are both refused as a whole file, although the order
// beside the padding is well formed. The row names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CrossRefReading,
    ::testing::Values(
        ReadCase{"plain", Wrapped(Order("5", "a") + Order("7", "b")), TRUE, {5, 7}, "a"},
        ReadCase{"declaration_first",
                 "<?xml version=\"1.0\"?>" + Wrapped(Order("5", "a")),
                 TRUE,
                 {},
                 nullptr},
        ReadCase{"comment_first", "<!-- old -->" + Wrapped(Order("5", "a")), TRUE, {}, nullptr},
        ReadCase{"any_wrapper",
                 "<Root><A><B>" + Order("5", "deep") + "</B></A><C>" + Order("6", "x") +
                     "</C></Root>",
                 TRUE,
                 {5, 6},
                 "deep"},
        ReadCase{"duplicate_keeps_first",
                 Wrapped(Order("5", "first") + Order("5", "second")),
                 TRUE,
                 {5},
                 "first"},
        ReadCase{"names_case_sensitive",
                 Wrapped("<repairorder RONumber=\"4\"><FilePath>x</FilePath></repairorder>"
                         "<RepairOrder RONumber=\"5\"><filepath>lower</filepath></RepairOrder>"),
                 TRUE,
                 {5},
                 ""},
        ReadCase{"number_missing_or_not_whole",
                 Wrapped("<RepairOrder><FilePath>none</FilePath></RepairOrder>" +
                         Order("12a", "bad") + Order("8", "good")),
                 TRUE,
                 {8},
                 "good"},
        ReadCase{"no_text_is_empty",
                 Wrapped("<RepairOrder RONumber=\"3\"><FilePath/><Other>x</Other></RepairOrder>"),
                 TRUE,
                 {3},
                 ""},
        ReadCase{"external_entity",
                 "<!DOCTYPE Kelvarin [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]>" +
                     Wrapped(Order("5", "&x;")),
                 FALSE,
                 {},
                 nullptr},
        ReadCase{"oversized_text",
                 Wrapped(Order("5", std::string(70000, 'p').c_str())),
                 FALSE,
                 {},
                 nullptr},
        ReadCase{"past_the_size_limit",
                 Wrapped(Order("5", "a") + "<Pad>" + std::string(9u * 1024 * 1024, 'x') + "</Pad>"),
                 FALSE,
                 {},
                 nullptr},
        ReadCase{"not_xml", "<Kelvarin><RepairOrder", FALSE, {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossRefStore, MissingDirectoriesAndDamagedFilesGiveFalseWithTheMapUnchanged) {
    // A sound file to cut.
    CROCrossRefMap some;
    some.emplace(1, Entry(1, "one"));
    QuietStore writer;
    ASSERT_TRUE(writer.Save(path.c_str(), some));
    // Taken before the loop, since the later rows overwrite the same path with their own bytes.
    const std::string sound = ReadBytes(path);
    std::string random(3000, '\0');
    // A fixed formula rather than a random generator, so a failure can be repeated. The bytes
    // start 7, 138, 18 (269 modulo 251) and cover values beyond ASCII.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 131 + 7) % 251);
    struct Case {
        const char* name;
        std::string target;
        std::string bytes; // written unless the target is a folder or missing
        CrossRefStatus status;
    };
    const std::string dir = folder + "a_folder.bin";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    // A folder under the asked name counts as Missing, the same as no file. The cut file loses its
    // trailer along with its second half, whereas the random bytes carry a valid trailer and must
    // be refused for their content.
    const Case cases[] = {
        {"missing", folder + "none.bin", "", CrossRefStatus::Missing},
        {"directory", dir, "", CrossRefStatus::Missing},
        {"text", path, "just some text" + kTrailer, CrossRefStatus::Corrupt},
        {"truncated", path, sound.substr(0, sound.size() / 2), CrossRefStatus::Corrupt},
        {"random_with_trailer", path, random + kTrailer, CrossRefStatus::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without bytes leave their target alone, so the missing file stays missing and the
        // folder stays a folder.
        if (!c.bytes.empty())
            WriteBytes(c.target, c.bytes);
        QuietStore store;
        CROCrossRefMap map;
        map.emplace(999, Entry(999, "kept"));
        EXPECT_FALSE(store.Open(c.target.c_str(), TRUE, &map));
        EXPECT_EQ(store.GetLastStatus(), c.status);
        ASSERT_EQ(map.size(), 1u);
        EXPECT_STREQ(map[999]->FilePath, "kept");
    }
    ::RemoveDirectoryA(dir.c_str());
}

TEST_F(CrossRefStore, SaveKeepsTheFilesOtherEntriesDropsMarkedOnesAndTheNewerTimeWins) {
    // Times are day first. Entry 2 is newer in the file (20 against 10 February), entry 4 is newer
    // in the map (10 February against 1 January), entry 1 is only in the file, and entry 3 is in
    // both but marked in the map.
    CROCrossRefMap file;
    file.emplace(1, Entry(1, "file one", "01/02/2024  08:00"));
    file.emplace(2, Entry(2, "file two newer", "20/02/2024  09:00"));
    file.emplace(3, Entry(3, "file three", "01/02/2024  08:00"));
    file.emplace(4, Entry(4, "file four older", "01/01/2024  08:00"));
    QuietStore other;
    ASSERT_TRUE(other.Save(path.c_str(), file));

    QuietStore store;
    CROCrossRefMap map;
    map.emplace(2, Entry(2, "stale two", "10/02/2024  09:00"));
    map.emplace(3, Entry(3, "dropped three", "10/02/2024  09:00"));
    // The mark is what carries a removal through the merge. Erasing 3 from the map would not do,
    // because the save would bring it back from the file just as it does with entry 1.
    map[3]->dropped = true;
    map.emplace(4, Entry(4, "mine four newer", "10/02/2024  09:00"));
    ASSERT_TRUE(store.Save(path.c_str(), map));

    // The file's entry 1 came into the map; 3 stays there, marked.
    ASSERT_EQ(map.size(), 4u);
    EXPECT_STREQ(map[1]->FilePath, "file one");
    EXPECT_STREQ(map[2]->FilePath, "file two newer");
    EXPECT_TRUE(map[3]->dropped);
    EXPECT_STREQ(map[4]->FilePath, "mine four newer");

    CROCrossRefMap back;
    ASSERT_TRUE(store.Open(path.c_str(), TRUE, &back));
    std::vector<long> numbers;
    for (const auto& [n, e] : back)
        numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<long>{1, 2, 4}));
    EXPECT_STREQ(back[2]->FilePath, "file two newer");
    EXPECT_STREQ(back[4]->FilePath, "mine four newer");
    EXPECT_TRUE(CROCrossReferenceStore::HasTrailer(path.c_str()));
}

TEST_F(CrossRefStore, AFileAnotherProcessHoldsIsBusyAndKeepsItsBytes) {
    CROCrossRefMap map;
    map.emplace(1, Entry(1, "one"));
    QuietStore store;
    ASSERT_TRUE(store.Save(path.c_str(), map));
    const std::string before = ReadBytes(path);

    // The process id keeps runs that overlap from signalling each other's events.
    const std::string ready = "kv_crossref_ready_" + std::to_string(::GetCurrentProcessId());
    const std::string release = "kv_crossref_release_" + std::to_string(::GetCurrentProcessId());
    // Both events have to exist before the holder starts, because it opens them by name and quits
    // when either is absent. They are manual-reset and start unsignalled, so a signal stays set
    // until someone waits for it.
    kvcom::unique_handle readyEvent(::CreateEventA(nullptr, TRUE, FALSE, ready.c_str()));
    kvcom::unique_handle releaseEvent(::CreateEventA(nullptr, TRUE, FALSE, release.c_str()));
    std::string holder = CROSSREF_HOLDER_PATH;
    // A path that starts with a slash gets the drive Z:, where Wine maps the host's root by
    // default. With the loop below, "/build/holder.exe" becomes "Z:\build\holder.exe".
    if (!holder.empty() && holder[0] == '/')
        holder = "Z:" + holder;
    for (char& ch : holder)
        if (ch == '/')
            ch = '\\';
    // The program and the file path are quoted because they may hold blanks; the event names hold
    // none.
    std::string command = "\"" + holder + "\" \"" + path + "\" " + ready + " " + release;
    STARTUPINFOA si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a pointer to a non-const command line, hence data() on a string that is
    // not const.
    ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &si, &pi));
    kvcom::unique_handle process(pi.hProcess), thread(pi.hThread);
    // Waiting for the process as well ends the wait at once when the holder quits early, for
    // instance because it could not open the file. Only index 0, the ready event, passes the
    // check; the process ending first gives WAIT_OBJECT_0 + 1.
    HANDLE waits[] = {readyEvent.get(), process.get()};
    ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0);

    // A second entry makes sure that a save which did get through would change the bytes. The
    // holder lets go by itself after 60 seconds, so the busy checks have to be done within that
    // time.
    map.emplace(2, Entry(2, "two"));
    kvtest::ScriptedMessageBoxes::Get().Reset();
    EXPECT_FALSE(store.Save(path.c_str(), map));
    EXPECT_EQ(store.GetLastStatus(), CrossRefStatus::Busy);
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The Plenmoor Pro 'Shop Management document database' is busy. "
                             "Please wait a minute and try again");
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(ReadBytes(path), before);

    ::SetEvent(releaseEvent.get());
    // Waiting for the holder's exit guarantees its file handle is closed. Saving right after the
    // signal could still find the file held.
    EXPECT_EQ(::WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    EXPECT_TRUE(store.Save(path.c_str(), map));
}

TEST_F(CrossRefStore, ASaverHoldingTheLockMakesAnotherSaveBusy) {
    CROCrossRefMap map;
    map.emplace(1, Entry(1, "one"));
    QuietStore store;
    ASSERT_TRUE(store.Save(path.c_str(), map));
    const std::string before = ReadBytes(path);
    // Share mode 0 keeps every other open of the lock file out while this handle lives, and it
    // lies beside the data file as path plus ".lock". The flag deletes it on close, so the reset
    // further down both frees the lock and removes the file. The data file itself is not held
    // here.
    kvcom::unique_handle lock(::CreateFileA((path + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                            0, nullptr, OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr));
    ASSERT_TRUE(lock);
    EXPECT_FALSE(store.Save(path.c_str(), map));
    EXPECT_EQ(store.GetLastStatus(), CrossRefStatus::Busy);
    EXPECT_EQ(store.busyShown, 1);
    EXPECT_EQ(ReadBytes(path), before);
    lock.reset();
    EXPECT_TRUE(store.Save(path.c_str(), map));
}

TEST_F(CrossRefStore, CreateMakesAnEmptyFileWithTheTrailerThatOpensWithoutEntries) {
    // Create has to replace whatever stands under the name, here bytes that are no compound file.
    WriteBytes(path, "something else");
    QuietStore store;
    ASSERT_TRUE(store.Create(path.c_str()));
    EXPECT_TRUE(CROCrossReferenceStore::HasTrailer(path.c_str()));
    CROCrossRefMap map;
    EXPECT_TRUE(store.Open(path.c_str(), TRUE, &map));
    EXPECT_TRUE(map.empty());
}

TEST(CrossRefTime, TheStoredFormIsReadDayFirstWhateverTheThreadsLocale) {
    // The thread's locale outlives the test, so it is kept here and set back after the loop.
    const LCID original = ::GetThreadLocale();
    // The two locales read "05/03/2024" differently: 3 May month first, 5 March day first. Getting
    // day 5 and month 3 under both shows that the parser does not follow the locale.
    for (LCID locale : {MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT),
                        MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), SORT_DEFAULT)}) {
        SCOPED_TRACE(locale);
        ::SetThreadLocale(locale);
        COleDateTime time;
        ASSERT_TRUE(ParseCrossRefTime("05/03/2024  10:15", time));
        EXPECT_EQ(time.GetDay(), 5);
        EXPECT_EQ(time.GetMonth(), 3);
        EXPECT_EQ(time.GetYear(), 2024);
        EXPECT_EQ(time.GetHour(), 10);
        EXPECT_EQ(time.GetMinute(), 15);
        ASSERT_TRUE(ParseCrossRefTime("25/12/2023  23:59", time));
        EXPECT_EQ(time.GetMonth(), 12);
        // Formatting gives back the text that was parsed, including the two blanks between date
        // and time.
        EXPECT_STREQ(FormatCrossRefTime(time), "25/12/2023  23:59");
        EXPECT_FALSE(ParseCrossRefTime("", time));
        EXPECT_FALSE(ParseCrossRefTime("not a time", time));
        EXPECT_FALSE(ParseCrossRefTime("31/02/2024  10:00x", time));
    }
    ::SetThreadLocale(original);
}

} // namespace

namespace {

// Stands in for the browser's owner. What matters is EnsureSaveDirectory, which hands out the test
// folder with its closing backslash and reports success; the window callbacks do nothing, and no
// closing is ever under way.
class FolderOwner : public IROBrowserOwner {
public:
    explicit FolderOwner(std::string folder) : m_folder(std::move(folder)) {}
    BOOL IsClosingAll() const override { return FALSE; }
    void SetROBrowserActive(CFrameWnd*) override {}
    void OnROBrowserClosed(CFrameWnd*) override {}
    BOOL EnsureSaveDirectory(CString& directory) override {
        directory = m_folder.c_str();
        return TRUE;
    }

private:
    std::string m_folder;
};

// Removes the three stored cleanup values before each test, so the settings behave as on a first
// start. That is what makes the expected defaults of 7 and 40 hold whatever an earlier test or run
// left behind.
class CrossRefCleanup : public CrossRefStore {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so the base has to be called for the folder, the
        // path and the message box reset.
        CrossRefStore::SetUp();
        const CString key = GetAppSettings()->GetCrossRefFileKey();
        for (const char* name : {kvreg::kCrossRefLastCleanUpTime, kvreg::kCrossRefCleanupFrequency,
                                 kvreg::kCrossRefCleanupPeriod})
            DeleteMachineValue(key, name);
    }
    // A key or value that is not there is no error, since absence is the aim. The values lie under
    // HKEY_LOCAL_MACHINE, so the process needs the right to set values there; without it the old
    // values stay and the first-start checks fail.
    static void DeleteMachineValue(const CString& subKey, const char* name) {
        HKEY key = nullptr;
        const std::string path =
            std::string("Software\\Darnovel\\Kelvarin\\") + static_cast<LPCSTR>(subKey);
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            ::RegDeleteValueA(key, name);
            ::RegCloseKey(key);
        }
    }
};

TEST_F(CrossRefCleanup, AFirstStartRecordsTheTimeAndFrequencyAndIsNotDue) {
    CKelvarinSettings* settings = GetAppSettings();
    FolderOwner owner(folder);
    CCrossRefCleanupDlg dialog(nullptr, kAGCrossRefFileName, &owner);
    const COleDateTime now(2024, 3, 5, 10, 0, 0);
    // Asking is not a pure query: with no time stored, the call records the given one and the
    // default frequency, and answers no.
    EXPECT_FALSE(dialog.IsCrossRefCleanupDue(now));
    CString stored;
    settings->GetCrossRefLastCleanUpTime(stored);
    COleDateTime read;
    ASSERT_TRUE(ParseCleanUpTime(stored, read)) << static_cast<LPCSTR>(stored);
    EXPECT_EQ(static_cast<DATE>(read), static_cast<DATE>(now));
    // The frequency is in days, so with 5 March 10:00 recorded the boundary is 12 March 10:00.
    EXPECT_EQ(settings->GetCrossRefCleanupFrequency(), 7);

    // Exactly the frequency later is not due; a minute past it is.
    EXPECT_FALSE(dialog.IsCrossRefCleanupDue(COleDateTime(2024, 3, 12, 10, 0, 0)));
    EXPECT_TRUE(dialog.IsCrossRefCleanupDue(COleDateTime(2024, 3, 12, 10, 1, 0)));
    // Zero is taken as it stands and not replaced by the default: one minute after the recorded
    // time the cleanup is already due.
    settings->SetCrossRefCleanupFrequency(0);
    EXPECT_TRUE(dialog.IsCrossRefCleanupDue(COleDateTime(2024, 3, 5, 10, 1, 0)));
    settings->SetCrossRefLastCleanUpTime("not a time");
    EXPECT_FALSE(dialog.IsCrossRefCleanupDue(now));
}

TEST_F(CrossRefCleanup, ExpiredEntriesAreMarkedAndOnesWhoseTimeDoesNotParseAreKept) {
    CROCrossRefMap map;
    map.emplace(1, Entry(1, "old", "01/01/2024  08:00"));
    map.emplace(2, Entry(2, "new", "20/02/2024  08:00"));
    map.emplace(3, Entry(3, "empty", ""));
    map.emplace(4, Entry(4, "garbage", "sometime"));
    // The limit is 1 February: entry 1 of 1 January lies before it and entry 2 of 20 February
    // after it. Marking leaves the entries in the map, because a save needs the mark to leave them
    // out of the file.
    MarkExpiredCrossRefEntries(map, COleDateTime(2024, 2, 1, 0, 0, 0));
    EXPECT_TRUE(map[1]->dropped);
    EXPECT_FALSE(map[2]->dropped);
    EXPECT_FALSE(map[3]->dropped);
    EXPECT_FALSE(map[4]->dropped);
}

TEST_F(CrossRefCleanup, TheDialogDropsOldEntriesOnItsWorkerAndLeavesTheOtherPartnersFile) {
    // The dialog is given no time, so the entries are dated from the real clock. A DATE counts
    // days, so subtracting 41 puts the first entry one day past the default period of 40, and
    // subtracting 2 keeps the second well inside it.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CROCrossRefMap map;
    map.emplace(1, Entry(1, "old", FormatCrossRefTime(COleDateTime(static_cast<DATE>(now) - 41))));
    map.emplace(2,
                Entry(2, "recent", FormatCrossRefTime(COleDateTime(static_cast<DATE>(now) - 2))));
    QuietStore writer;
    ASSERT_TRUE(writer.Save(path.c_str(), map));
    const std::string corvel = folder + kCorvelCrossRefFileName;
    // The text is no valid cross-reference file, so repairing, emptying or rewriting it would show
    // in the comparison at the end.
    WriteBytes(corvel, "the other partner's file");

    FolderOwner owner(folder);
    CCrossRefCleanupDlg dialog(nullptr, kAGCrossRefFileName, &owner);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetResult(), CrossRefStatus::Ok);
    EXPECT_EQ(GetAppSettings()->GetCrossRefCleanupPeriod(), 40);
    CROCrossRefMap back;
    ASSERT_TRUE(writer.Open(path.c_str(), TRUE, &back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_STREQ(back[2]->FilePath, "recent");
    EXPECT_EQ(ReadBytes(corvel), "the other partner's file");

    // Without a file the run leaves an empty one with its trailer.
    ::DeleteFileA(path.c_str());
    CCrossRefCleanupDlg again(nullptr, kAGCrossRefFileName, &owner);
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_TRUE(CROCrossReferenceStore::HasTrailer(path.c_str()));
    CROCrossRefMap none;
    EXPECT_TRUE(writer.Open(path.c_str(), TRUE, &none));
    EXPECT_TRUE(none.empty());
}

// --- the Ashgrove browser's cross-reference

class BrowserCrossReference : public CrossRefStore {
protected:
    // Another workstation's reader, which keeps others from writing, until
    // the returned handle's release.
    struct Holder {
        // Owns the handles of the running holder process and the event that ends it. The ready
        // event is not kept, as it has done its work once Hold returns.
        kvcom::unique_handle process, thread, release;
    };
    // Starts the holder program on the test's file and waits until it reports the file held. It
    // returns a value, so it cannot use ASSERT; when the process cannot be started, process stays
    // empty, and the caller has to check that.
    Holder Hold() {
        const std::string id = std::to_string(::GetCurrentProcessId());
        // The names differ from those of the store's own busy test, so the two cannot pick up each
        // other's events.
        const std::string ready = "kv_agxref_ready_" + id, release = "kv_agxref_release_" + id;
        kvcom::unique_handle readyEvent(::CreateEventA(nullptr, TRUE, FALSE, ready.c_str()));
        Holder holder;
        holder.release.reset(::CreateEventA(nullptr, TRUE, FALSE, release.c_str()));
        std::string program = CROSSREF_HOLDER_PATH;
        if (!program.empty() && program[0] == '/')
            program = "Z:" + program;
        for (char& ch : program)
            if (ch == '/')
                ch = '\\';
        std::string command = "\"" + program + "\" \"" + path + "\" " + ready + " " + release;
        STARTUPINFOA si{sizeof(si)};
        PROCESS_INFORMATION pi{};
        if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi)) {
            holder.process.reset(pi.hProcess);
            holder.thread.reset(pi.hThread);
            HANDLE waits[] = {readyEvent.get(), pi.hProcess};
            ::WaitForMultipleObjects(2, waits, FALSE, 30000);
        }
        return holder;
    }
    // Returns once the process has ended or 30 seconds have passed. Its exit is what closes the
    // file, so a save that must succeed has to come after this call.
    static void Release(Holder& holder) {
        ::SetEvent(holder.release.get());
        ::WaitForSingleObject(holder.process.get(), 30000);
    }
    // A failed open is not reported; it shows as an empty map. The result is a fresh map each
    // time, so an entry reached through Read()[n] lives only to the end of that expression, and a
    // test that looks more than once keeps the map in a variable.
    CROCrossRefMap Read() {
        CROCrossRefMap back;
        QuietStore reader;
        reader.Open(path.c_str(), TRUE, &back);
        return back;
    }
};

// A save the document asks for while another workstation holds the file
// says it is busy, asks nothing, leaves the file alone and keeps the map,
// which the next save writes.
TEST_F(BrowserCrossReference, ASaveWhileTheFileIsHeldKeepsTheMapForTheNextSave) {
    FolderOwner owner(folder);
    CAGCrossReference crossReference;
    crossReference.SetOwner(&owner);
    // With no file in the folder, Prepare creates one, complete with its trailer.
    ASSERT_TRUE(crossReference.Prepare());
    EXPECT_TRUE(CROCrossReferenceStore::HasTrailer(path.c_str()));
    crossReference.Map().emplace(7, Entry(7, "seven"));
    crossReference.Save();
    CROCrossRefMap saved = Read();
    ASSERT_EQ(saved.count(7), 1u);
    EXPECT_STREQ(saved[7]->FilePath, "seven");

    const std::string before = ReadBytes(path);
    Holder holder = Hold();
    ASSERT_TRUE(holder.process);
    // Changes the entry in the live map only; the file still says "seven" until a save succeeds.
    crossReference.Map()[7]->FilePath = "seven again";
    // Clears the record of earlier boxes and lines up answers, so an unexpected question would be
    // answered. The count of one box then proves that the busy notice was the only thing shown.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDYES, IDYES});
    crossReference.Save();
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The Plenmoor Pro 'Shop Management document database' is busy. "
                             "Please wait a minute and try again");
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_STREQ(crossReference.Map()[7]->FilePath, "seven again");

    Release(holder);
    crossReference.Save();
    // Neither the file's entry nor the map's has a time, so neither is newer. The map's text is
    // the one that has to be written in that case.
    EXPECT_STREQ(Read()[7]->FilePath, "seven again");
}

// A file that lost its trailer but still reads is written again with its
// entries, without a question, and the old bytes stay beside it.
TEST_F(BrowserCrossReference, AReadableFileWithoutTrailerKeepsItsEntries) {
    CROCrossRefMap map;
    map.emplace(5, Entry(5, "five"));
    QuietStore writer;
    ASSERT_TRUE(writer.Save(path.c_str(), map));
    std::string bytes = ReadBytes(path);
    const size_t trailer = std::string(kCrossRefTrailer).size();
    ASSERT_GT(bytes.size(), trailer);
    // Cuts exactly the trailer, so the compound file in front of it stays whole and readable,
    // unlike the half file of the damaged-files test.
    bytes.resize(bytes.size() - trailer);
    WriteBytes(path, bytes);
    ASSERT_FALSE(CROCrossReferenceStore::HasTrailer(path.c_str()));

    FolderOwner owner(folder);
    CAGCrossReference crossReference;
    crossReference.SetOwner(&owner);
    // The answer is there only so that a question would not go unanswered; the check after Prepare
    // expects no box at all.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDYES});
    ASSERT_TRUE(crossReference.Prepare());
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
    EXPECT_TRUE(CROCrossReferenceStore::HasTrailer(path.c_str()));
    // The entries have to be both in the map and in the rewritten file, so both are looked at.
    ASSERT_EQ(crossReference.Map().count(5), 1u);
    EXPECT_STREQ(crossReference.Map()[5]->FilePath, "five");
    EXPECT_STREQ(Read()[5]->FilePath, "five");
    // The file kept aside is compared with the cut bytes, so it must hold the state before the
    // repair, still without a trailer.
    EXPECT_EQ(ReadBytes(path + ".old"), bytes);
}

} // namespace
