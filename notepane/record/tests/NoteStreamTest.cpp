// The note record stream against records built byte by byte here, and the
// reader against the ways a stream can be cut or corrupted.
#include "kvnoterecord/NoteStream.h"

#include "NoteBytes.h"

#include <gtest/gtest.h>

using namespace kvnoterecord;

namespace {

using notebytes::Bytes;
using notebytes::kDate;

Bytes HeadThroughDate() {
    Bytes b;
    b.u32(1).u16(1033).text("Darnovel.NotepaneCtrl").text("rec notes").raw(kDate);
    return b;
}

Bytes FullNote() {
    Bytes b = HeadThroughDate();
    b.text("Memo").text("Maker").text("Note Pane").u32(2).u16(0).text("oil change\r\ndone");
    return b;
}

TEST(NoteStream, WritesEveryFieldInOrderAsCountedUtf16) {
    NoteRecord r;
    r.progId = u"Darnovel.NotepaneCtrl";
    r.notes = u"rec notes";
    r.timeStamp = 46000.5;
    r.recordType = u"Memo";
    r.maker = u"Maker";
    r.equipment = u"Note Pane";
    r.auxiliary = u"";
    r.note = u"oil change\r\ndone";
    EXPECT_EQ(writeNote(r), FullNote().b);
}

TEST(NoteStream, AMissingTextIsCountZeroAndAnEmptyOneCountTwo) {
    NoteRecord r;
    r.notes = u"";
    const auto bytes = writeNote(r);
    Bytes expected;
    expected.u32(1).u16(1033).u32(0).u32(2).u16(0).raw({0, 0, 0, 0, 0, 0, 0, 0});
    expected.u32(0).u32(0).u32(0).u32(0).u32(0);
    EXPECT_EQ(bytes, expected.b);
}

TEST(NoteStream, ReadsBackWhatItWroteAndReportsTheLengthUsed) {
    Bytes b = FullNote();
    const std::size_t length = b.b.size();
    b.raw({0xAA, 0xBB}); // whatever follows is not the record's
    NoteRecord r;
    std::size_t used = 0;
    ASSERT_EQ(readNote(b.b, r, &used), NoteReadResult::Ok);
    EXPECT_EQ(used, length);
    EXPECT_EQ(r.notes, u"rec notes");
    EXPECT_EQ(r.timeStamp, 46000.5);
    EXPECT_EQ(r.equipment, u"Note Pane");
    EXPECT_EQ(r.auxiliary, u"");
    EXPECT_EQ(r.note, u"oil change\r\ndone");
    EXPECT_EQ(writeNote(r), FullNote().b);
}

TEST(NoteStream, AStreamEndingAfterTheDateLeavesTheLaterFieldsMissing) {
    NoteRecord r;
    r.note = u"old";
    ASSERT_EQ(readNote(HeadThroughDate().b, r), NoteReadResult::Ok);
    EXPECT_EQ(r.timeStamp, 46000.5);
    EXPECT_FALSE(r.recordType);
    EXPECT_FALSE(r.equipment);
    EXPECT_FALSE(r.auxiliary);
    EXPECT_FALSE(r.note);
}

struct BadCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    NoteReadResult result;
};

std::vector<BadCase> BadCases() {
    std::vector<BadCase> cases;
    cases.push_back({"empty stream", {}, NoteReadResult::BadVersion});
    cases.push_back({"version 0", Bytes().u32(0).u16(1033).b, NoteReadResult::BadVersion});
    cases.push_back({"version 2", Bytes().u32(2).u16(1033).b, NoteReadResult::BadVersion});
    cases.push_back(
        {"cut inside the language", Bytes().u32(1).raw({9}).b, NoteReadResult::Truncated});
    {
        Bytes b = HeadThroughDate();
        b.u32(40).u16('M');
        cases.push_back({"cut inside a text", b.b, NoteReadResult::Truncated});
    }
    {
        Bytes b = HeadThroughDate();
        b.raw({4, 0});
        cases.push_back({"cut inside a count", b.b, NoteReadResult::Truncated});
    }
    {
        Bytes b;
        b.u32(1).u16(1033).text("P").raw({1, 2, 3});
        cases.push_back({"cut inside the date", b.b, NoteReadResult::Truncated});
    }
    cases.push_back(
        {"count 1", Bytes().u32(1).u16(1033).u32(1).raw({0}).b, NoteReadResult::BadText});
    cases.push_back({"odd count", Bytes().u32(1).u16(1033).u32(5).raw({'a', 0, 'b', 0, 0}).b,
                     NoteReadResult::BadText});
    cases.push_back({"huge count", Bytes().u32(1).u16(1033).u32(0x7FFFFFFE).u16(0).b,
                     NoteReadResult::Truncated});
    cases.push_back({"no closing zero", Bytes().u32(1).u16(1033).u32(4).u16('a').u16('b').b,
                     NoteReadResult::BadText});
    return cases;
}

TEST(NoteStream, ABadStreamIsRefusedAndChangesNothing) {
    for (const BadCase& c : BadCases()) {
        NoteRecord r;
        r.note = u"kept";
        r.timeStamp = 7;
        EXPECT_EQ(readNote(c.bytes, r), c.result) << c.what;
        EXPECT_EQ(r.note, u"kept") << c.what;
        EXPECT_EQ(r.timeStamp, 7) << c.what;
    }
}

} // namespace
