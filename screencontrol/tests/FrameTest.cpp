// The run-length code, the DIB rows and the frame hunt, as tables of bytes.
#include "frame/WBitsFrameReceiver.h"
#include "frame/WBitsRunDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dnvwbits::DecodeRuns;
using dnvwbits::ToDibRows;
using dnvwbits::WBitsFrameReceiver;
using Bytes = std::vector<std::uint8_t>;

// One call of DecodeRuns from position 0: the bytes given, the bytes expected and how far it may
// advance.
struct RunCase {
    const char* name;
    Bytes input;
    Bytes output;
    // Counts complete runs only. It stays at 0 when the first run is cut, so the same bytes are
    // offered again later.
    std::size_t position; // where the next call starts
};

// A header byte with the top bit set announces that many literal bytes in its low seven bits: 0x83
// is followed by three. Without the top bit it repeats the next byte: 0x05 0x00 gives five zeros.
// A count of zero is legal and yields nothing, yet an empty repeat still takes its value byte, so
// it advances by 2 where an empty literal advances by 1.
TEST(WBitsRunDecoder, DecodesCompleteRunsAndLeavesACutRunForLater) {
    const RunCase cases[] = {
        {"literal", {0x83, 0xAA, 0xBB, 0xCC}, {0xAA, 0xBB, 0xCC}, 4},
        {"repeat", {0x05, 0x00}, Bytes(5, 0x00), 2},
        {"empty literal", {0x80}, {}, 1},
        {"empty repeat", {0x00, 0xFF}, {}, 2},
        {"repeat without its value", {0x05}, {}, 0},
        {"literal cut after its first byte", {0x83, 0xAA}, {}, 0},
        {"runs in a row", {0x82, 0x01, 0x02, 0x03, 0x7F}, {0x01, 0x02, 0x7F, 0x7F, 0x7F}, 5},
        {"longest literal cut", {0xFF, 0x01}, {}, 0},
    };
    for (const RunCase& c : cases) {
        Bytes out;
        const auto p = DecodeRuns(c.input, 0, out);
        EXPECT_EQ(out, c.output) << c.name;
        EXPECT_EQ(p.position, c.position) << c.name;
        // No keep limit is passed here, so the count of produced bytes equals what was stored.
        EXPECT_EQ(p.produced, c.output.size()) << c.name;
    }
}

TEST(WBitsRunDecoder, ACutRunDecodesAtOnceWhenTheRestArrives) {
    Bytes received{0x83, 0xAA};
    Bytes out;
    auto p = DecodeRuns(received, 0, out);
    // A cut literal is not decoded in part: neither the position nor the output moves, although
    // one of its three bytes is already there.
    EXPECT_EQ(p.position, 0u);
    EXPECT_TRUE(out.empty());
    received.insert(received.end(), {0xBB, 0xCC});
    // The caller keeps the undecoded bytes, appends the new ones and goes on from the returned
    // position. Nothing is decoded twice, since the first call stored nothing.
    p = DecodeRuns(received, p.position, out);
    EXPECT_EQ(out, (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(p.position, 4u);
}

TEST(WBitsRunDecoder, OutputPastTheKeepLimitIsCountedNotStored) {
    Bytes out;
    // Two runs of 127 produce 254 bytes, of which the first 200 are kept. The full count still
    // matters, as it tells that a frame has run past its size.
    const auto p = DecodeRuns(Bytes{0x7F, 0x11, 0x7F, 0x22}, 0, out, 200);
    EXPECT_EQ(p.produced, 254u);
    EXPECT_EQ(out.size(), 200u);
}

TEST(WBitsDibRows, TheTopLeftDarkPixelIsTheLastRowsFirstBitBlack) {
    // 160 rows of 20 bytes. In the device's image a set bit is a dark pixel and the top row comes
    // first.
    Bytes image(3200, 0x00);
    image[0] = 0x80;
    const Bytes dib = ToDibRows(image, 20);
    ASSERT_EQ(dib.size(), 3200u);
    // Rows are stored bottom up and the bits inverted: 0x80 from offset 0 becomes 0x7F at 3200 -
    // 20 = 3180, and light bytes become 0xFF.
    EXPECT_EQ(dib[3200 - 20], 0x7F) << "last DIB row is the device's top row";
    EXPECT_EQ(dib[0], 0xFF);
    // Each row keeps its byte order.
    Bytes rowOrder(40, 0x00);
    // Of the two rows, device row 0 ends up second, at offset 20. Its bytes 0x01 and 0x02 become
    // 0xFE and 0xFD, still in this order.
    rowOrder[0] = 0x01; // device row 0, left byte
    rowOrder[1] = 0x02;
    const Bytes turned = ToDibRows(rowOrder, 20);
    EXPECT_EQ(turned[20], 0xFE);
    EXPECT_EQ(turned[21], 0xFD);
    EXPECT_TRUE(ToDibRows(Bytes(30), 20).empty()) << "a size that is not whole rows";
}

// One read after another, with what each should say.
struct Read {
    // The signature flag is expected on the read that completes the signature, and noImage on a
    // read that ends without one.
    Bytes bytes;
    bool signature;
    bool noImage;
};

struct HuntCase {
    const char* name;
    long kind;
    std::vector<Read> reads;
    // 1 once the signature has been found, 0 while the receiver is still hunting.
    int stateAfter;
};

TEST(WBitsFrameReceiver, FindsTheStartSignatureOfItsKind) {
    // Kind 0 starts with 12 34 56 78, kinds 1 and 2 with 87 65 43 21. The cases cut the signature
    // at different places and put false starts before it, since a serial read can end after any
    // byte.
    const HuntCase cases[] = {
        {"whole signature", 0, {{{0x12, 0x34, 0x56, 0x78}, true, false}}, 1},
        {"split over two reads",
         0,
         {{{0x00, 0x12, 0x34}, false, true}, {{0x56, 0x78, 0x05}, true, false}},
         1},
        {"split after one byte",
         1,
         {{{0x87}, false, true}, {{0x65, 0x43}, false, true}, {{0x21}, true, false}},
         1},
        {"repeated first byte", 0, {{{0x12, 0x12, 0x34, 0x56, 0x78}, true, false}}, 1},
        {"continued with a wrong byte, then found in the same read",
         0,
         {{{0x12, 0x34}, false, true}, {{0x99, 0x12, 0x34, 0x56, 0x78}, true, false}},
         1},
        {"type 1 ignores the type 0 signature", 1, {{{0x12, 0x34, 0x56, 0x78}, false, true}}, 0},
        {"type 2 takes 87 65 43 21", 2, {{{0x01, 0x87, 0x65, 0x43, 0x21}, true, false}}, 1},
        {"garbage", 0, {{{0x11, 0x22, 0x33}, false, true}, {{0x44}, false, true}}, 0},
    };
    for (const HuntCase& c : cases) {
        // One receiver takes all the reads of a case, so that a partly matched signature carries
        // over from one read to the next.
        WBitsFrameReceiver receiver(c.kind);
        int index = 0;
        for (const Read& r : c.reads) {
            const auto out = receiver.OnRead(r.bytes);
            EXPECT_EQ(out.signatureFound, r.signature) << c.name << " read " << index;
            EXPECT_EQ(out.noImage, r.noImage) << c.name << " read " << index;
            ++index;
        }
        EXPECT_EQ(receiver.State(), c.stateAfter) << c.name;
    }
}

// Run-length data that decodes to size bytes of value.
Bytes RepeatData(std::size_t size, std::uint8_t value) {
    Bytes data;
    while (size > 0) {
        // A repeat header has seven bits for its count, so longer stretches are split: 300 bytes
        // become runs of 127, 127 and 46. The result is always whole runs of two bytes each.
        const std::size_t n = size > 127 ? 127 : size;
        data.push_back(static_cast<std::uint8_t>(n));
        data.push_back(value);
        size -= n;
    }
    return data;
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(WBitsFrameReceiver, ABareSignatureQueuesNothingToDecode) {
    WBitsFrameReceiver receiver(0);
    const auto out = receiver.OnRead(Bytes{0x12, 0x34, 0x56, 0x78});
    EXPECT_TRUE(out.signatureFound);
    EXPECT_TRUE(out.queued);
    // The two marks count the frame's image bytes before and after the read. They are equal here
    // because the signature itself is not image data, yet the read still counts as queued.
    EXPECT_EQ(out.before, out.after);
    EXPECT_EQ(receiver.DecodeUpTo(out.after), WBitsFrameReceiver::Step::Waiting);
    EXPECT_EQ(receiver.Decoded(), 0u);
}

TEST(WBitsFrameReceiver, CompletesExactlyAtTheImageSizeOfItsKind) {
    for (long kind : {0L, 1L, 2L}) {
        const std::size_t size = WBitsFrameReceiver::ExpectedSize(kind);
        const auto sig = WBitsFrameReceiver::Signature(kind);
        // Encoded, the image is much shorter than its size: 9600 equal bytes make 75 runs of 127
        // and one of 75, which is 152 bytes.
        const Bytes data = RepeatData(size, 0x5A);
        // Image bytes in the signature's read are taken at once; the rest
        // comes in reads of 100 bytes.
        WBitsFrameReceiver receiver(kind);
        Bytes first(sig.begin(), sig.end());
        first.insert(first.end(), data.begin(), data.begin() + 10);
        auto out = receiver.OnRead(first);
        ASSERT_TRUE(out.signatureFound);
        // Ten bytes after the signature, which are five complete runs.
        EXPECT_EQ(out.after - out.before, 10u);
        WBitsFrameReceiver::Step step = receiver.DecodeUpTo(out.after);
        for (std::size_t at = 10; at < data.size(); at += 100) {
            // Checked before each further read, so completing early fails just as never completing
            // does.
            EXPECT_EQ(step, WBitsFrameReceiver::Step::Waiting) << kind;
            const std::size_t end = std::min(data.size(), at + 100);
            out = receiver.OnRead(Bytes(data.begin() + at, data.begin() + end));
            step = receiver.DecodeUpTo(out.after);
        }
        ASSERT_EQ(step, WBitsFrameReceiver::Step::Complete) << kind;
        EXPECT_EQ(receiver.TakeImage(), Bytes(size, 0x5A)) << kind;
        EXPECT_EQ(receiver.State(), WBitsFrameReceiver::kHunting);
    }
}

TEST(WBitsFrameReceiver, AnOvershootNeverCompletesButACutHeaderAfterTheEndDoes) {
    const Bytes sig{0x12, 0x34, 0x56, 0x78};
    {
        WBitsFrameReceiver receiver(0);
        const auto out = receiver.OnRead(Join(Join(sig, RepeatData(3200, 0)), {0x01, 0x00}));
        // The extra run is decoded in the same step, so the count goes from 3200 to 3201 without
        // stopping at the size. Completion needs the exact size at the end of a step.
        EXPECT_EQ(receiver.DecodeUpTo(out.after), WBitsFrameReceiver::Step::Waiting);
        EXPECT_EQ(receiver.Decoded(), 3201u);
        EXPECT_TRUE(receiver.OnTimeout()) << "the time-out ends it";
        EXPECT_EQ(receiver.State(), WBitsFrameReceiver::kHunting);
        // OnTimeout reports whether it ended a frame; the first call has already returned the
        // receiver to hunting.
        EXPECT_FALSE(receiver.OnTimeout()) << "nothing under way any more";
    }
    {
        WBitsFrameReceiver receiver(0);
        const auto out = receiver.OnRead(Join(Join(sig, RepeatData(3200, 0)), {0x01}));
        // The lone 0x01 is a repeat without its value. It cannot be decoded, so the count stays at
        // exactly 3200 and the image completes.
        EXPECT_EQ(receiver.DecodeUpTo(out.after), WBitsFrameReceiver::Step::Complete);
    }
}

TEST(WBitsFrameReceiver, FramesBackToBackInOneReadAllComplete) {
    const Bytes sig{0x87, 0x65, 0x43, 0x21};
    const Bytes frame = Join(sig, RepeatData(9600, 0x0F));
    // Two whole frames and the first two bytes of a third signature, all in one read.
    Bytes line = Join(Join(frame, frame), Bytes(frame.begin(), frame.begin() + 2));
    WBitsFrameReceiver receiver(1);
    int images = 0;
    Bytes next = line;
    // What was left over after one frame is fed back as the next read. The first two rounds give
    // an image each and the third sees just the two signature bytes.
    for (int round = 0; round < 3 && !next.empty(); ++round) {
        const auto out = receiver.OnRead(next);
        if (receiver.DecodeUpTo(out.after) == WBitsFrameReceiver::Step::Complete) {
            EXPECT_EQ(receiver.TakeImage().size(), 9600u);
            ++images;
        }
        next = receiver.TakeLeftover();
    }
    EXPECT_EQ(images, 2);
    EXPECT_EQ(receiver.MatchCount(), 2) << "the third signature's head waits for its rest";
}

TEST(WBitsFrameReceiver, TenSecondsOfGarbageAfterASignatureKeepLittle) {
    WBitsFrameReceiver receiver(1);
    auto out = receiver.OnRead(Bytes{0x87, 0x65, 0x43, 0x21});
    receiver.DecodeUpTo(out.after);
    // About 10 s of a 115200 baud line: 115 kB of literal runs.
    Bytes garbage(2048);
    // The product wraps at 256, which gives a mix of literal and repeat headers.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37 + 0x81);
    std::size_t most = 0;
    for (int read = 0; read < 60; ++read) {
        out = receiver.OnRead(garbage);
        receiver.DecodeUpTo(out.after);
        // The peak is tracked after every read, as the amount held at the end could hide a larger
        // one on the way.
        most = std::max(most, receiver.KeptBytes());
    }
    // 60 reads of 2048 bytes are 122880, well over what may be kept.
    EXPECT_GT(receiver.Received(), 100000u) << "every byte was counted";
    // The bound is one image and two reads, however long the line goes on sending.
    EXPECT_LE(most, 9600u + 2 * WBitsFrameReceiver::kMaxRead);
    EXPECT_TRUE(receiver.OnTimeout());
}

TEST(WBitsFrameReceiver, AStepQueuedForAnEarlierFrameReadsNoFurtherThanTheFrameHolds) {
    WBitsFrameReceiver receiver(0);
    const Bytes sig{0x12, 0x34, 0x56, 0x78};
    // Forty bytes follow the signature, so this step's end mark is 40.
    auto stale = receiver.OnRead(Join(sig, Bytes(40, 0x81)));
    receiver.Hunt();
    // Hunt has dropped the earlier frame and the marks start again from zero; the new frame holds
    // a single byte.
    const auto fresh = receiver.OnRead(Join(sig, {0x02}));
    // The old mark of 40 lies beyond that one byte, so decoding has to stop at what is there. The
    // byte is a repeat without its value and produces nothing.
    EXPECT_EQ(receiver.DecodeUpTo(stale.after), WBitsFrameReceiver::Step::Waiting);
    EXPECT_EQ(receiver.Decoded(), 0u) << "the cut run waits";
    EXPECT_EQ(fresh.after, 1u);
}

} // namespace
