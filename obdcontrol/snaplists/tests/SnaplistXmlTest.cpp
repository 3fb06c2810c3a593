/*
 * Drives the snaplist XML reader and writer through real files in a temporary folder. The fixture
 * starts COM for each test, and its helpers put given bytes on disk or read back what the writer
 * produced. The round-trip test saves a tree, loads it again and compares the two, after adjusting
 * the expected tree for what reading changes. The refusal rules sit in a table of small documents
 * which all take the same path: written to one file, loaded into a fresh tree, and judged only by
 * the returned BOOL.
 */
#include "obdsnaplists/SnaplistXml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace obdcontrol;

namespace {

// GetTempPathW ends its result with a backslash, so the folder name is appended directly. The
// process id keeps parallel runs apart: process 4120 works in kv-snaplist-4120. Later tests of the
// same process find the folder there and reuse it.
std::wstring TempFolder() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    std::wstring folder =
        std::wstring(base) + L"kv-snaplist-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

class SnaplistFile : public ::testing::Test {
protected:
    void SetUp() override {
        // S_FALSE, for COM already started on this thread, passes as well; it too must be matched
        // by the CoUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { ::CoUninitialize(); }

    CWString Path(const wchar_t* name) const { return CWString(m_folder + name); }

    CWString WriteFile(const wchar_t* name, const std::string& text) const {
        const CWString path = Path(name);
        // Each wide character is narrowed to one char, so folder and file names have to be plain
        // ASCII. Binary mode keeps the bytes as given, without turning \n into \r\n.
        std::ofstream out(std::string(path.begin(), path.end()), std::ios::binary);
        out << text;
        // The stream closes as the function returns, so the file is complete before the caller
        // opens it.
        return path;
    }

    std::string ReadFile(const CWString& path) const {
        std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    BOOL Load(const std::string& text, CSnaplistItemTree& tree) {
        CSnaplistXmlReader reader;
        // Each call overwrites the same case.xml, so a test can load several texts in turn, and a
        // loaded root is named "case".
        return reader.LoadSnaplistXml(WriteFile(L"case.xml", text), tree);
    }

    std::wstring m_folder = TempFolder();
};

TEST_F(SnaplistFile, ATreeWrittenAndReadBackIsEqual) {
    CSnaplistItemTree tree;
    tree.Build();
    CSnaplistConfig evap;
    evap.id = 1102;
    ASSERT_TRUE(evap.LoadStandard());
    tree.ApplyConfiguration(evap);
    // One flag is switched off so that the round trip carries a FALSE as well as the TRUE values.
    tree.children[1]->expanded = 0;
    // Markup characters must be escaped inside an attribute. The tab is the harder case: an XML
    // parser turns a raw tab in an attribute into a space, so it survives only as a character
    // reference.
    tree.children[1]->children[0]->name = L"Mine & \"yours\" <here>\tnow";
    const CWString path = Path(L"My Snaplist.xml");
    CSnaplistXmlWriter writer;
    ASSERT_EQ(writer.SaveSnaplistXml(path, tree), S_OK);

    CSnaplistItemTree read;
    CSnaplistXmlReader reader;
    ASSERT_TRUE(reader.LoadSnaplistXml(path, read));
    // The root takes the file title; the repeated 172 is listed once.
    CSnaplistItemTree expected = tree;
    expected.name = L"My Snaplist";
    auto& current = *expected.children[1]->children[0];
    // Searching from one past the first 172 finds the repeat, so the first keeps its place. Both
    // erases rely on a match, because end() is not a valid argument for erase.
    const auto first172 = std::find(current.ddps.begin(), current.ddps.end(), 172);
    current.ddps.erase(std::find(first172 + 1, current.ddps.end(), 172));
    // 338 shares its key with 337 and reads back as that one, listed already.
    current.ddps.erase(std::find(current.ddps.begin(), current.ddps.end(), 338));
    EXPECT_TRUE(read.IsEqual(expected));
    EXPECT_EQ(read.children[1]->children[0]->name, L"Mine & \"yours\" <here>\tnow");

    // The file is the vocabulary alone: no declaration, no white space.
    const std::string text = ReadFile(path);
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not scan the rest of the file.
    EXPECT_EQ(text.rfind("<folders><version>1</version><folder name=\"root\" expanded=\"TRUE\" "
                         "checked=\"TRUE\"><folder type=\"DTCs\" name=\"DTCs\" expanded=\"TRUE\" "
                         "checked=\"TRUE\"><DTC acronym=\"Confirmed\" checked=\"TRUE\"/>",
                         0),
              0u)
        << text.substr(0, 300);
    // Covers the tab in the edited name too: it must not appear raw.
    EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos);
    EXPECT_EQ(text.find("> <"), std::string::npos);
    // An unchecked item is written with FALSE rather than left out, which matters because the
    // reader refuses an item without the checked attribute.
    EXPECT_NE(text.find("<monitor acronym=\"MONITOR_COMPREHENSIVE\" checked=\"FALSE\"/>"),
              std::string::npos);
}

TEST_F(SnaplistFile, SavingReplacesAFileAndRefusesWhatItCannotWrite) {
    CSnaplistItemTree tree;
    tree.Build();
    const CWString path = WriteFile(L"old.xml", "old content");
    CSnaplistXmlWriter writer;
    ASSERT_EQ(writer.SaveSnaplistXml(path, tree), S_OK);
    EXPECT_EQ(ReadFile(path).rfind("<folders>", 0), 0u);

    // Only the folder type differs from a root here. The old content must survive, so the tree has
    // to be checked before the target file is replaced.
    CSnaplistItemTree notRoot;
    notRoot.folderType = kFolderGroup;
    const CWString untouched = WriteFile(L"untouched.xml", "keep");
    EXPECT_EQ(writer.SaveSnaplistXml(untouched, notRoot), E_FAIL);
    EXPECT_EQ(ReadFile(untouched), "keep");
    // Saving does not create missing folders. Any failure code will do, since the test does not
    // fix which one.
    EXPECT_TRUE(FAILED(writer.SaveSnaplistXml(Path(L"no such folder\\x.xml"), tree)));
}

// Leaves out everything optional: version, expanded, checked and items. An absent checked on the
// top-level folder reads as checked, and its name "x" gives way to the file title.
TEST_F(SnaplistFile, TheSmallestAcceptedFile) {
    CSnaplistItemTree tree;
    ASSERT_TRUE(Load(
        "<folders><folder name=\"x\"><folder name=\"y\" type=\"DDPs\"/></folder></folders>", tree));
    EXPECT_EQ(tree.folderType, kFolderRoot);
    EXPECT_EQ(tree.name, L"case");
    EXPECT_TRUE(tree.checked);
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(tree.children[0]->folderType, kFolderDdps);
    EXPECT_EQ(tree.children[0]->name, L"y");
}

// The text in what serves as failure message and, after cleaning, as test name, so it must stay
// unique within the table.
struct ReadCase {
    const char* what;
    std::string xml;
    bool accepted;
};

// Supplies a valid outer frame so that a case differs from a good file only in its inner part.
// Cases about the frame itself spell out the whole document.
std::string Wrap(const std::string& inner) {
    return "<folders><version>1</version><folder name=\"root\">" + inner + "</folder></folders>";
}

const std::string kDdps = "<folder name=\"d\" type=\"DDPs\" checked=\"TRUE\"><DDP acronym=\"RPM\" "
                          "checked=\"TRUE\"/></folder>";
// Both codes are present because a trouble-code folder without Pending is refused.
const std::string kDtcs =
    "<folder name=\"c\" type=\"DTCs\"><DTC acronym=\"Confirmed\" checked=\"TRUE\"/>"
    "<DTC acronym=\"Pending\" checked=\"FALSE\"/></folder>";

class SnaplistFileRules : public SnaplistFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SnaplistFileRules, AcceptOrRefuse) {
    const ReadCase& t = GetParam();
    CSnaplistItemTree tree;
    // Comparing with FALSE first turns any nonzero BOOL into true before it meets the bool.
    EXPECT_EQ(Load(t.xml, tree) != FALSE, t.accepted) << t.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnaplistFileRules,
    ::testing::Values(
        ReadCase{"well formed", Wrap(kDdps + kDtcs), true},
        ReadCase{"element names in capitals",
                 "<FOLDERS><FOLDER name=\"r\"><FOLDER name=\"d\" type=\"ddps\"><ddp "
                 "acronym=\"rpm\" checked=\"true\"/></FOLDER></FOLDER></FOLDERS>",
                 true},
        ReadCase{"an empty monitor folder", Wrap("<folder name=\"m\" type=\"monitors\"/>"), true},
        ReadCase{"expanded true in lower case",
                 Wrap("<folder name=\"d\" type=\"DDPs\" expanded=\"true\"/>"), true},
        ReadCase{"missing name", Wrap("<folder type=\"DDPs\"/>"), false},
        ReadCase{"empty name", Wrap("<folder name=\"\" type=\"DDPs\"/>"), false},
        ReadCase{"empty top-level name",
                 "<folders><folder name=\"\">" + kDdps + "</folder></folders>", false},
        ReadCase{"expanded 1", Wrap("<folder name=\"d\" type=\"DDPs\" expanded=\"1\"/>"), false},
        ReadCase{"expanded empty", Wrap("<folder name=\"d\" type=\"DDPs\" expanded=\"\"/>"), false},
        ReadCase{"an unknown type", Wrap("<folder name=\"d\" type=\"PIDs\"/>"), false},
        ReadCase{"an unknown acronym",
                 Wrap("<folder name=\"d\" type=\"DDPs\"><DDP acronym=\"NOPE\" "
                      "checked=\"TRUE\"/></folder>"),
                 false},
        ReadCase{"an unknown monitor key",
                 Wrap("<folder name=\"m\" type=\"monitors\"><monitor acronym=\"MONITOR_X\" "
                      "checked=\"TRUE\"/></folder>"),
                 false},
        ReadCase{"an item without checked",
                 Wrap("<folder name=\"d\" type=\"DDPs\"><DDP acronym=\"RPM\"/></folder>"), false},
        ReadCase{"an attribute name in capitals",
                 Wrap("<folder name=\"d\" type=\"DDPs\"><DDP ACRONYM=\"RPM\" "
                      "checked=\"TRUE\"/></folder>"),
                 false},
        ReadCase{"a second trouble-code folder",
                 Wrap(kDtcs + "<folder name=\"g\">" + kDtcs + "</folder>"), false},
        ReadCase{"trouble codes without Pending",
                 Wrap("<folder name=\"c\" type=\"DTCs\"><DTC acronym=\"Confirmed\" "
                      "checked=\"TRUE\"/></folder>"),
                 false},
        ReadCase{"an empty trouble-code folder", Wrap("<folder name=\"c\" type=\"DTCs\"/>"), false},
        ReadCase{"an empty group", Wrap(kDdps + "<folder name=\"g\"/>"), false},
        ReadCase{"no typed folder", Wrap("<folder name=\"g\"><folder name=\"h\"/></folder>"),
                 false},
        ReadCase{"only a version", "<folders><version>1</version></folders>", false},
        ReadCase{"a top-level folder holding none", "<folders><folder name=\"r\"/></folders>",
                 false},
        ReadCase{"a leading declaration", "<?xml version=\"1.0\"?>" + Wrap(kDdps), false},
        ReadCase{"a leading comment", "<!-- c -->" + Wrap(kDdps), false},
        ReadCase{"a leading processing instruction", "<?kv x?>" + Wrap(kDdps), false},
        ReadCase{"another root element", "<snaplist>" + kDdps + "</snaplist>", false},
        ReadCase{"not well formed", Wrap(kDdps).substr(0, 40), false},
        ReadCase{"a document type with an external entity",
                 "<!DOCTYPE folders [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Wrap(kDdps),
                 false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "expanded 1" becomes
        // expanded_1. Two texts that differ only in punctuation would collide. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Acronyms match without regard to case, so VSS, RPM, vss gives two entries: VSS stays first but
// takes the TRUE of its repeat. An unknown trouble-code acronym such as Bogus is skipped, whereas
// an unknown DDP refuses the whole file.
TEST_F(SnaplistFile, RepeatsAndOrderOfItems) {
    CSnaplistItemTree tree;
    ASSERT_TRUE(Load(
        Wrap("<folder name=\"d\" type=\"DDPs\"><DDP acronym=\"VSS\" checked=\"FALSE\"/>"
             "<DDP acronym=\"RPM\" checked=\"FALSE\"/><DDP acronym=\"vss\" checked=\"TRUE\"/>"
             "<folder name=\"inner\" type=\"DDPs\"/></folder>" +
             std::string(
                 "<folder name=\"c\" type=\"DTCs\"><DTC acronym=\"Confirmed\" checked=\"TRUE\"/>"
                 "<DTC acronym=\"Confirmed\" checked=\"FALSE\"/><DTC acronym=\"Pending\" "
                 "checked=\"TRUE\"/>"
                 "<DTC acronym=\"Bogus\" checked=\"TRUE\"/></folder>")),
        tree));
    const auto& ddps = *tree.children[0];
    // Fatal on a mismatch, because the next check indexes the first element.
    ASSERT_EQ(ddps.ddps.size(), 2u) << "listed once, at its first place";
    EXPECT_EQ(ddps.checkedDdps, std::vector<std::int32_t>{ddps.ddps[0]});
    EXPECT_TRUE(ddps.children.empty()) << "folders inside a typed folder are dropped";
    const auto& dtcs = *tree.children[1];
    EXPECT_FALSE(dtcs.confirmedChecked) << "the second Confirmed replaces the first";
    EXPECT_TRUE(dtcs.pendingChecked);
}

// The innermost folder is the same in both loads, so depth alone decides. Counting the outer and
// the typed folder, 202 levels are refused and 12 accepted; the exact limit in between is left
// open.
TEST_F(SnaplistFile, DeepNestingIsRefused) {
    std::string open, close;
    for (int i = 0; i < 200; ++i) {
        open += "<folder name=\"g\">";
        close += "</folder>";
    }
    CSnaplistItemTree tree;
    EXPECT_FALSE(Load(Wrap(open + kDdps + close), tree));
    std::string shallowOpen, shallowClose;
    for (int i = 0; i < 10; ++i) {
        shallowOpen += "<folder name=\"g\">";
        shallowClose += "</folder>";
    }
    EXPECT_TRUE(Load(Wrap(shallowOpen + kDdps + shallowClose), tree));
}

TEST_F(SnaplistFile, AMissingFileIsRefused) {
    CSnaplistItemTree tree;
    // Filled beforehand so that the last check proves the failed load emptied the tree; a new tree
    // might be empty anyway.
    tree.Build();
    CSnaplistXmlReader reader;
    EXPECT_FALSE(reader.LoadSnaplistXml(Path(L"missing.xml"), tree));
    EXPECT_TRUE(tree.children.empty()) << "cleared first";
}

} // namespace
