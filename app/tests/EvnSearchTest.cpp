// The event-file search on real files: criteria in the three modes, the Look
// In text, what is skipped, sizes, files others hold open, Stop, and letting
// the search go while its worker runs.
#include "EvnSearchTestSupport.h"
#include "MessageBoxScript.h"

#include "documents/EventStorage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace searchtest;

namespace {

// The section values are bare pointers, so they must outlive the file list; the fixture uses
// string literals, which last for the whole run.
struct NamedFile {
    const char* name;
    std::vector<Section> sections;
};

// Six files that the criteria tell apart.
const std::vector<NamedFile>& Fixture() {
    // Built once, on the first call. The odd files are there on purpose: e.evn has "Ford" in the
    // customer's name and no vehicle section, so a make criterion must not pick it up, and f.evn
    // has no sections at all, so it turns up when nothing is asked and in no case that has a
    // criterion.
    static const std::vector<NamedFile> files = {
        {"a.evn",
         {{kROWVehicle, {"2004", "Ford", "F150", "4x4"}},
          {kROWCustomer, {"John Smith", "555-1234"}},
          {kROWSymptoms, {"Customer says NO START when cold"}}}},
        {"b.evn",
         {{kROWVehicle, {"2001", "FORD", "Ranger"}},
          {kROWCustomer, {"Mary Jones"}},
          {kROWSymptoms, {"no-start after rain"}}}},
        {"c.evn",
         {{kROWVehicle, {"2001", "Chevy", "Tahoe"}},
          {kROWCustomer, {"SMITH, Peter"}},
          {kROWRepairOrder, {"RO 4711 brakes"}}}},
        {"d.evn",
         {{kROWVehicle, {"2004", "Dodge", "Ram"}},
          {kROWCustomer, {"Ann Lee"}},
          {kROWTechnician, {"Bob Wrench"}},
          {kROWRONotes, {"Intermittent misfire on cylinder 3"}}}},
        {"e.evn", {{kROWCustomer, {"Ford Smith"}}}},
        {"f.evn", {}},
    };
    return files;
}

class EvnSearchTest : public ::testing::Test {
protected:
    // The message box script is one object shared by the tests, so it is reset before each one.
    // The checks that Shown() is empty depend on this.
    void SetUp() override { kvtest::ScriptedMessageBoxes::Get().Reset(); }

    // Writes the six fixture files and two decoys into a new folder and returns its path. Callers
    // may add more files afterwards and then have to count them in.
    std::string MakeFixture() {
        std::string folder = NewFolder("crit");
        for (const NamedFile& file : Fixture())
            WriteEventFile(folder + "\\" + file.name, file.sections);
        // Not event files: never listed.
        std::string junk(2000, 'x');
        // This name fits *.evn, so only the content can keep the file out of the results.
        HANDLE h = ::CreateFileA((folder + "\\junk.evn").c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(h, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
        ::CloseHandle(h);
        // The reverse decoy: the content is that of a.evn, and only the extension keeps it out.
        WriteEventFile(folder + "\\a.txt", Fixture()[0].sections);
        return folder;
    }

    // Runs one search to its end; the sorted result names.
    std::vector<std::string> Run(const std::string& lookIn, const CSearchCriteria& criteria,
                                 int mode, bool subFolders = true) {
        // Declared before the search, so the search is destroyed first and its window still exists
        // while that happens.
        SearchListener listener;
        CEvnFileSearch search(listener.hwnd(), lookIn.c_str(), criteria, nullptr, mode, subFolders);
        EXPECT_TRUE(search.Start());
        // The order matters. WaitForDone pumps messages while the worker runs, WaitForWorker then
        // makes sure that nothing more can be posted, and the last Drain counts what is still
        // queued. Comparing the counts before that Drain could miss a message.
        EXPECT_TRUE(listener.WaitForDone());
        EXPECT_TRUE(search.WaitForWorker(20000));
        listener.Drain();
        // One found message is expected for each result, so a result that was not announced, or
        // was announced twice, shows up here.
        EXPECT_EQ(listener.found, search.GetResultCount());
        EXPECT_EQ(listener.done, 1);
        return ResultNames(search);
    }
};

// One row of a search table. Run returns sorted names, so expected has to be in sorted order too,
// or a correct search would fail the comparison.
struct CriteriaCase {
    const char* what;
    int mode;
    CSearchCriteria criteria;
    std::vector<std::string> expected;
};

// Sets fields through pointers to members, so a table row names just the fields it needs. For
// example, {{&C::Make, "ford"}} gives criteria in which Make is "ford" and the other fields are as
// constructed.
CSearchCriteria
Criteria(std::initializer_list<std::pair<CString CSearchCriteria::*, const char*>> values) {
    CSearchCriteria c;
    for (const auto& [member, value] : values)
        c.*member = value;
    return c;
}

// Runs each row against the same folder. The rows differ in mode and criteria, so a wrong list
// points to the matching and not to the files.
TEST_F(EvnSearchTest, CriteriaSelectTheFilesTheirModeAsks) {
    using C = CSearchCriteria;
    // Worked example for Match All with make Ford and customer Smith: a.evn has both, b.evn is a
    // Ford of Mary Jones, c.evn is a Chevy of a Smith, and e.evn has no vehicle section, which
    // leaves a.evn. Match Any with year 2004 or customer Smith takes d.evn for its year, c.evn and
    // e.evn for the name and a.evn for both. "start no" finds b.evn as well, because the hyphen in
    // "no-start" separates two words.
    const std::vector<CriteriaCase> cases = {
        {"no criteria lists every valid file",
         kMatchAll,
         C{},
         {"a.evn", "b.evn", "c.evn", "d.evn", "e.evn", "f.evn"}},
        {"Match All make Ford and customer Smith needs both",
         kMatchAll,
         Criteria({{&C::Make, "ford"}, {&C::Customer, "Smith"}}),
         {"a.evn"}},
        {"Match Any year 2004 or customer Smith needs one",
         kMatchAny,
         Criteria({{&C::Year, "2004"}, {&C::Customer, "smith"}}),
         {"a.evn", "c.evn", "d.evn", "e.evn"}},
        {"Exact String finds the phrase in any case, not no-start",
         kExactString,
         Criteria({{&C::Symptoms, "no start"}}),
         {"a.evn"}},
        {"Match All words in any order",
         kMatchAll,
         Criteria({{&C::Symptoms, "start no"}}),
         {"a.evn", "b.evn"}},
        {"make is compared whole, not as a word", kMatchAll, Criteria({{&C::Make, "For"}}), {}},
        {"model and year together",
         kMatchAll,
         Criteria({{&C::Year, "2001"}, {&C::Model, "tahoe"}}),
         {"c.evn"}},
        {"other attribute is searched as words of the vehicle",
         kMatchAll,
         Criteria({{&C::Other, "4X4"}}),
         {"a.evn"}},
        {"RO info", kMatchAny, Criteria({{&C::ROInfo, "4711"}}), {"c.evn"}},
        {"technician section", kMatchAll, Criteria({{&C::Technician, "wrench"}}), {"d.evn"}},
        {"all text reaches any section",
         kMatchAll,
         Criteria({{&C::AllText, "misfire"}}),
         {"d.evn"}},
        {"all text and a field criterion",
         kMatchAll,
         Criteria({{&C::AllText, "smith"}, {&C::Make, "Ford"}}),
         {"a.evn"}},
        {"nothing matches", kMatchAny, Criteria({{&C::Customer, "Nobody"}}), {}},
    };
    const std::string folder = MakeFixture();
    for (const CriteriaCase& c : cases)
        EXPECT_EQ(Run(folder, c.criteria, c.mode), c.expected) << c.what;
    // Looked at once after all rows: a search that finds nothing must not show a message either.
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
}

// The All Text criterion has to look beyond the sections, into the text of note records and the
// descriptions of records. Each file holds its search word in one place, so the result tells which
// place was read.
TEST_F(EvnSearchTest, AllTextReadsNoteRecordsAndRecordHeaders) {
    const std::string folder = NewFolder("notes");
    // The technician section says "Bay 3", while the helper gives each record the technician name
    // "Bob Wrench". A search for "wrench" can therefore find this file only through its record.
    WriteEventFileWithRecords(folder + "\\notes.evn",
                              {{kROWCustomer, {"Ann Lee"}}, {kROWTechnician, {"Bay 3"}}},
                              {{"Note", "Check engine light came on at 60 mph"}});
    // The helper drops "live:", so the description is "Misfire capture at idle". The word
    // "unrelated" goes into the record's stream, which must not be searched because the record is
    // not a note.
    WriteEventFileWithRecords(folder + "\\live.evn", {{kROWCustomer, {"Ann Lee"}}},
                              {{"live:Misfire capture at idle", "unrelated"}});
    // Has no records and is expected in none of the rows, so it shows that the other files are
    // found for their records.
    WriteEventFile(folder + "\\plain.evn", {{kROWCustomer, {"Ann Lee"}}});
    // A note far longer than one read of the file.
    const std::string longNote = std::string(300000, 'x') + " sparkplug";
    // The word stands after 300000 filler characters and a space. The space is needed: Match All
    // compares whole words, and the filler would otherwise be part of the word.
    WriteEventFileWithRecords(folder + "\\long.evn", {{kROWCustomer, {"Ann Lee"}}},
                              {{"Note", longNote.c_str()}});
    using C = CSearchCriteria;
    // The technician row lists notes.evn alone although the records of live.evn and long.evn carry
    // the same technician name, since those files have no technician section. In the last row all
    // four files have customer Lee, and "engine" narrows them down to notes.evn.
    const std::vector<CriteriaCase> cases = {
        {"a note's text", kExactString, Criteria({{&C::AllText, "60 MPH"}}), {"notes.evn"}},
        {"the end of a long note", kMatchAll, Criteria({{&C::AllText, "sparkplug"}}), {"long.evn"}},
        {"a record's description", kMatchAll, Criteria({{&C::AllText, "misfire"}}), {"live.evn"}},
        {"a live record's stream is not read as a note",
         kMatchAll,
         Criteria({{&C::AllText, "unrelated"}}),
         {}},
        {"technician names of the records",
         kMatchAll,
         Criteria({{&C::Technician, "wrench"}}),
         {"notes.evn"}}, // only where a technician section is there to match
        {"all text and a field criterion",
         kMatchAll,
         Criteria({{&C::AllText, "engine"}, {&C::Customer, "lee"}}),
         {"notes.evn"}},
    };
    for (const CriteriaCase& c : cases)
        EXPECT_EQ(Run(folder, c.criteria, c.mode), c.expected) << c.what;
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
}

// Calls the matcher directly, without files or a worker, to pin down where words begin and end in
// each mode.
TEST(EvnSearchText, WordsAndPhrases) {
    EXPECT_TRUE(CEvnFileSearch::MatchText(kMatchAll, "Customer says NO START", "start no"));
    // The hyphen splits the text into "no" and "starts", and "start" is not the whole of either
    // word.
    EXPECT_FALSE(CEvnFileSearch::MatchText(kMatchAll, "no-starts", "start"));
    EXPECT_TRUE(CEvnFileSearch::MatchText(kMatchAll, "no-start", "start"));
    // The comma in the criterion separates words as a space does, and in Match Any "rough" alone
    // is enough.
    EXPECT_TRUE(CEvnFileSearch::MatchText(kMatchAny, "idle rough", "stall, rough"));
    // The same text fails in Match All, because "stall" is missing.
    EXPECT_FALSE(CEvnFileSearch::MatchText(kMatchAll, "idle rough", "stall rough"));
    // A criterion made of separators holds no words, so Match All has nothing left to ask for and
    // accepts the text.
    EXPECT_TRUE(CEvnFileSearch::MatchText(kMatchAll, "anything", " ,;"));
    EXPECT_TRUE(CEvnFileSearch::MatchText(kExactString, "Says NO START", "no start"));
    // Exact String compares the characters as they stand apart from case, so a hyphen does not
    // count as a space here, unlike in the word modes.
    EXPECT_FALSE(CEvnFileSearch::MatchText(kExactString, "no-start", "no start"));
}

// Look In may be a folder, a folder with a trailing backslash, or a folder with a file pattern.
// The three forms are tried on the same files.
TEST_F(EvnSearchTest, LookInTakesAFolderOrAFolderAndPattern) {
    const std::string folder = MakeFixture();
    // Files without sections are still valid event files. With these two the folder holds eight
    // valid ones.
    WriteEventFile(folder + "\\job1.evn", {});
    WriteEventFile(folder + "\\job2.evn", {});
    {
        // Built without a window to post to, so WaitForWorker is what tells that the search has
        // ended.
        CEvnFileSearch search(nullptr, folder.c_str(), CSearchCriteria{}, nullptr, kMatchAll,
                              false);
        ASSERT_TRUE(search.Start());
        EXPECT_TRUE(search.WaitForWorker(20000));
        // A Look In text without a pattern gets *.evn, and the folder comes back as it was given.
        EXPECT_EQ(std::string(search.GetPattern()), "*.evn");
        EXPECT_EQ(std::string(search.GetFolder()), folder);
    }
    EXPECT_EQ(Run(folder + "\\job*.evn", CSearchCriteria{}, kMatchAll),
              (std::vector<std::string>{"job1.evn", "job2.evn"}));
    // The six fixture files and the two job files make eight; junk.evn and a.txt are not counted.
    EXPECT_EQ(Run(folder + "\\", CSearchCriteria{}, kMatchAll).size(), 8u);
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
}

TEST_F(EvnSearchTest, AMissingFolderShowsItsMessageAndEnds) {
    // Three ways to name no usable folder: a subfolder that was never created, an empty text, and
    // a pattern with no folder in front.
    for (const std::string lookIn :
         {NewFolder("gone") + "\\nothere\\*.evn", std::string(""), std::string("*.evn")}) {
        // Scripts the answer to the one box expected in this round and drops what the round before
        // has shown.
        kvtest::ScriptedMessageBoxes::Get().Reset({IDOK});
        SearchListener listener;
        CEvnFileSearch search(listener.hwnd(), lookIn.c_str(), CSearchCriteria{}, nullptr,
                              kMatchAll, true);
        EXPECT_FALSE(search.Start()) << lookIn;
        // The done message has to come even though Start returned false, so that a window waiting
        // for it does not wait forever.
        EXPECT_TRUE(listener.WaitForDone()) << lookIn;
        const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
        // An ASSERT, because the next check reads shown[0].
        ASSERT_EQ(shown.size(), 1u) << lookIn;
        EXPECT_EQ(shown[0].text, "The search cannot be performed, because the directory specified "
                                 "in the 'Look In' field does not exist.\n");
        EXPECT_EQ(search.GetResultCount(), 0);
    }
}

// The size shown is the byte count divided by 1024, rounded down, plus one. So 1023 bytes give 0 +
// 1 = 1 KB, 1024 give 1 + 1 = 2 KB and 4096 give 4 + 1 = 5 KB.
TEST_F(EvnSearchTest, SizesAreWholeKilobytesPlusOne) {
    const std::string folder = NewFolder("size");
    for (DWORD size : {1023u, 1024u, 4096u}) {
        // Any bytes that end in the trailer pass the test without criteria.
        std::string bytes(size - evnfile::kTrailerSize, 'z');
        // The filler was cut short by the length of the trailer, so the trailer ends exactly at
        // the size under test.
        bytes += evnfile::kTrailer;
        const std::string path = folder + "\\s" + std::to_string(size) + ".evn";
        HANDLE h =
            ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(h, bytes.data(), size, &written, nullptr);
        ::CloseHandle(h);
    }
    SearchListener listener;
    CEvnFileSearch search(listener.hwnd(), folder.c_str(), CSearchCriteria{}, nullptr, kMatchAll,
                          true);
    ASSERT_TRUE(search.Start());
    ASSERT_TRUE(listener.WaitForDone());
    // Keyed by name, so the check does not depend on the order in which the files were found.
    std::map<std::string, std::string> sizes;
    for (int i = 0; i < search.GetResultCount(); ++i) {
        CEvnSearchResult r;
        ASSERT_TRUE(search.GetResult(i, r));
        sizes[std::string(r.Name)] = std::string(r.Size);
        EXPECT_EQ(std::string(r.Folder), folder);
        // The files are written during the test, so their time is not known beforehand and the
        // text is checked only for being there.
        EXPECT_FALSE(r.Modified.IsEmpty());
    }
    EXPECT_EQ(sizes, (std::map<std::string, std::string>{
                         {"s1023.evn", "1 KB"}, {"s1024.evn", "2 KB"}, {"s4096.evn", "5 KB"}}));
    CEvnSearchResult none;
    // Three results have the indexes 0 to 2, so 3 is the first one past the end. Both bad indexes
    // must return false.
    EXPECT_FALSE(search.GetResult(3, none));
    EXPECT_FALSE(search.GetResult(-1, none));
}

// The attribute counts for the file itself and for the folder it lies in: in_hid.evn and
// in_sys.evn have ordinary attributes but are skipped with their folders.
TEST_F(EvnSearchTest, HiddenAndSystemFilesAndFoldersAreSkipped) {
    const std::string folder = NewFolder("attr");
    // All files get the same content, so just the attributes and the place can make a difference.
    const std::vector<Section> ford = Fixture()[0].sections;
    for (const char* name : {"plain.evn", "hidden.evn", "system.evn"})
        WriteEventFile(folder + "\\" + name, ford);
    ::SetFileAttributesA((folder + "\\hidden.evn").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesA((folder + "\\system.evn").c_str(), FILE_ATTRIBUTE_SYSTEM);
    for (const char* sub : {"sub", "hid", "sys"}) {
        ::CreateDirectoryA((folder + "\\" + sub).c_str(), nullptr);
        // Written before the folder gets its attributes. The file name repeats the folder's name,
        // so a wrong result tells where it came from.
        WriteEventFile(folder + "\\" + sub + "\\in_" + sub + ".evn", ford);
    }
    ::SetFileAttributesA((folder + "\\hid").c_str(),
                         FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesA((folder + "\\sys").c_str(),
                         FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
    const auto criteria = Criteria({{&CSearchCriteria::Make, "Ford"}});
    // Checked without and with a criterion, because the skipping must not depend on whether the
    // content is searched.
    for (const CSearchCriteria& c : {CSearchCriteria{}, criteria}) {
        EXPECT_EQ(Run(folder, c, kMatchAll, true),
                  (std::vector<std::string>{"in_sub.evn", "plain.evn"}));
        EXPECT_EQ(Run(folder, c, kMatchAll, false), (std::vector<std::string>{"plain.evn"}));
    }
}

// A file that others can still read is searched like a free one. A file that cannot be opened is
// not dropped but listed with InUse set, even when a criterion could not be checked on it.
TEST_F(EvnSearchTest, FilesHeldOpenAreSearchedOrListedAsInUse) {
    const std::string folder = NewFolder("held");
    const std::vector<Section> ford = Fixture()[0].sections;
    for (const char* name : {"mine.evn", "writer.evn", "exclusive.evn", "free.evn"})
        WriteEventFile(folder + "\\" + name, ford);
    // The program's own hold on an open document.
    CEventStorage program;
    // The storage stays in scope to the end of the test, so its hold lasts through both searches.
    ASSERT_TRUE(program.Open((folder + "\\mine.evn").c_str(), true));
    // Another program writing it, letting others read.
    HANDLE writer = ::CreateFileA((folder + "\\writer.evn").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Without this handle the file would be free and the test would prove nothing, hence the
    // ASSERT.
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // Another program letting nobody in.
    HANDLE exclusive = ::CreateFileA((folder + "\\exclusive.evn").c_str(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    // Share mode 0 makes other attempts to open the file fail for as long as this handle is open.
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    // All four files have the customer John Smith, so the criterion keeps the three readable ones
    // and both rounds expect the same map.
    for (const CSearchCriteria& c :
         {CSearchCriteria{}, Criteria({{&CSearchCriteria::Customer, "smith"}})}) {
        SearchListener listener;
        CEvnFileSearch search(listener.hwnd(), folder.c_str(), c, nullptr, kMatchAll, true);
        ASSERT_TRUE(search.Start());
        ASSERT_TRUE(listener.WaitForDone());
        std::map<std::string, bool> inUse;
        for (int i = 0; i < search.GetResultCount(); ++i) {
            CEvnSearchResult r;
            ASSERT_TRUE(search.GetResult(i, r));
            inUse[std::string(r.Name)] = r.InUse;
            // For a file in use the Modified column carries this text in place of a time.
            if (r.InUse)
                EXPECT_EQ(std::string(r.Modified), "In use - not searched");
        }
        EXPECT_EQ(inUse, (std::map<std::string, bool>{{"exclusive.evn", true},
                                                      {"free.evn", false},
                                                      {"mine.evn", false},
                                                      {"writer.evn", false}}));
    }
    // The holders keep what they had, and the program can still open a file
    // the search has read.
    EXPECT_NE(program.GetFileStorage(), nullptr);
    CEventStorage other;
    EXPECT_TRUE(other.Open((folder + "\\free.evn").c_str(), true));
    ::CloseHandle(writer);
    ::CloseHandle(exclusive);
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
}

// Many files, so that a search is still running when it is stopped or let go.
std::string ManyFiles(int count) {
    const std::string folder = NewFolder("many");
    const std::vector<Section> ford = Fixture()[0].sections;
    // Just this file goes through the storage; the others are plain copies of it, which is much
    // quicker than saving each one.
    WriteEventFile(folder + "\\f0.evn", ford);
    const std::string first = folder + "\\f0.evn";
    // Starts at 1 because f0.evn is there already, so a count of 300 gives f0.evn to f299.evn.
    for (int i = 1; i < count; ++i)
        ::CopyFileA(first.c_str(), (folder + "\\f" + std::to_string(i) + ".evn").c_str(), FALSE);
    return folder;
}

TEST_F(EvnSearchTest, TheWorkerRunsAtTheLowestPriorityAndStopEndsIt) {
    const std::string folder = ManyFiles(300);
    const auto criteria = Criteria({{&CSearchCriteria::AllText, "cold"}});
    SearchListener listener;
    CEvnFileSearch search(listener.hwnd(), folder.c_str(), criteria, nullptr, kMatchAll, true);
    // Before Start there is no worker thread, which is reported with the error value of
    // GetThreadPriority.
    EXPECT_EQ(search.GetWorkerPriority(), THREAD_PRIORITY_ERROR_RETURN);
    ASSERT_TRUE(search.Start());
    // Asked straight after Start, while the many files are meant to keep the worker busy.
    EXPECT_EQ(search.GetWorkerPriority(), THREAD_PRIORITY_LOWEST);
    search.Stop();
    // A stopped search still posts its done message, and the count below makes sure that it posts
    // just one.
    ASSERT_TRUE(listener.WaitForDone());
    EXPECT_TRUE(search.WaitForWorker(20000));
    listener.Drain();
    EXPECT_EQ(listener.done, 1);
    // Stop can take effect after any number of files, so the result count has only an upper limit.
    // Whatever was found must still agree with the messages.
    EXPECT_LE(search.GetResultCount(), 300);
    EXPECT_EQ(listener.found, search.GetResultCount());
}

TEST_F(EvnSearchTest, TheProgramOpensFilesWhileTheSearchReadsThem) {
    const std::string folder = ManyFiles(300);
    // No file contains this word, so any result at the end would be a file wrongly matched or
    // listed as in use.
    const auto criteria = Criteria({{&CSearchCriteria::AllText, "nowhere"}});
    SearchListener listener;
    CEvnFileSearch search(listener.hwnd(), folder.c_str(), criteria, nullptr, kMatchAll, true);
    ASSERT_TRUE(search.Start());
    int opens = 0, failures = 0;
    // Ends when a drained done message has been counted. The limit on opens keeps a search that
    // never finishes from hanging the test.
    while (listener.done == 0 && opens < 100000) {
        // Constructed anew in each pass, so its destructor lets go of the file before the next one
        // is opened.
        CEventStorage document; // the document's own exclusive hold
        // Goes round the files: opens 0 to 299 take f0.evn to f299.evn, and open 300 takes f0.evn
        // again.
        const std::string path = folder + "\\f" + std::to_string(opens % 300) + ".evn";
        if (!document.Open(path.c_str(), true))
            ++failures;
        ++opens;
        // The done count changes only when messages are drained, so without this call the loop
        // would run up to its limit.
        listener.Drain();
    }
    ASSERT_TRUE(listener.WaitForDone());
    EXPECT_GT(opens, 0);
    EXPECT_EQ(failures, 0) << "of " << opens;
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
    EXPECT_EQ(search.GetResultCount(), 0);
}

TEST_F(EvnSearchTest, ASearchLetGoMidRunPostsNothingMore) {
    const std::string folder = ManyFiles(300);
    const auto criteria = Criteria({{&CSearchCriteria::AllText, "cold"}});
    SearchListener listener;
    for (int round = 0; round < 5; ++round) {
        // Held by pointer so that the test can choose the moment of destruction while the
        // listener's window lives on.
        auto search = std::make_unique<CEvnFileSearch>(listener.hwnd(), folder.c_str(), criteria,
                                                       nullptr, kMatchAll, true);
        ASSERT_TRUE(search->Start());
        // Let it find something first on some rounds.
        const DWORD start = ::GetTickCount();
        while (round % 2 && listener.found == 0 && ::GetTickCount() - start < 20000)
            if (listener.Drain() == 0)
                ::Sleep(10);
        // Destroys the search without calling Stop or waiting for the worker, which may be in the
        // middle of a file.
        search.reset();
        // Messages posted before the destruction may still be queued. They are allowed, so they
        // are taken out before the count is fixed.
        listener.Drain();
        // The sum covers all three kinds of message, so a late one of any kind changes it.
        const int before = listener.found + listener.done + listener.searching;
        ::Sleep(300);
        listener.Drain();
        EXPECT_EQ(listener.found + listener.done + listener.searching, before) << round;
    }
}

} // namespace
