// Snapshot files of the hand-held tester and their definition files, made
// byte by byte by the tests that import them.
#pragma once

#include "liveviews/SnapshotImporter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace snaptest {

// Low byte first, cut to 16 bits: 300 is written as 2C 01 and -1 as FF FF.
inline void Put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// One frame: byte 1 gives the data length, the map the bytes at their offsets.
struct Frame {
    int length = 20;
    // Written last, so an entry at offset 1 replaces the length byte. Offsets must stay below
    // FrameSize(), as nothing checks them.
    std::map<int, int> bytes;
};

// A snapshot file of one of the four layouts.
struct Snapshot {
    uint32_t magic = CSnapshotImporter::MagicLong;
    int first = -1, last = 1;
    int set = 26;
    int total = 0, count = 0; // T and N, written for the long layout only
    std::string lastName = "Smith", firstName = "Ann", make = "Ford", model = "F150", year = "2004",
                descriptorA = "4WD", descriptorB = "V8", notes = "Stalls hot";
    std::vector<Frame> frames;
    int dropBytes = 0; // cut from the end

    int FrameSize() const {
        return magic == CSnapshotImporter::MagicShortWide || magic == CSnapshotImporter::MagicLong
                   ? 155
                   : 120;
    }
    // Writes the magic number, the header of the layout, first and last, the set byte, the two
    // totals of the long layout and then the frames. The cut comes at the very end, so it can
    // shorten the last frame or reach further back.
    std::string Bytes() const {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((magic >> (8 * i)) & 0xFF);
        // Fills a fixed-width field and keeps its last byte zero: a field of 11 holds ten
        // characters. As many bytes are replaced as are put in, so later offsets do not move.
        auto slot = [](std::string& header, int offset, int size, const std::string& text) {
            header.replace(offset, std::min<size_t>(text.size(), size - 1),
                           text.substr(0, size - 1));
        };
        if (magic == CSnapshotImporter::MagicLong) {
            // The fields adjoin: the notes start at 71 and take 256 bytes, which makes 327.
            std::string h(327, '\0');
            slot(h, 0, 16, lastName);
            slot(h, 16, 11, firstName);
            slot(h, 27, 11, make);
            slot(h, 38, 21, model);
            slot(h, 59, 5, year);
            slot(h, 64, 5, descriptorA);
            slot(h, 69, 2, descriptorB);
            slot(h, 71, 256, notes);
            out += h;
        } else if (magic != CSnapshotImporter::MagicPlain) {
            std::string h(141, '\0');
            slot(h, 0, 16, lastName);
            slot(h, 16, 11, firstName);
            slot(h, 27, 11, make);
            slot(h, 38, 11, model);
            // Three bytes leave room for two characters, so "2004" is stored as "20".
            slot(h, 49, 3, year);
            slot(h, 52, 5, descriptorA);
            slot(h, 57, 2, descriptorB);
            // The notes are split after five characters: "Stalls hot" becomes "Stall" here and "s
            // hot" at offset 100. The length test below keeps substr from throwing on shorter
            // notes.
            slot(h, 59, 41, notes.substr(0, 5));
            slot(h, 100, 41, notes.size() > 5 ? notes.substr(5) : "");
            out += h;
        }
        Put16(out, first);
        Put16(out, last);
        out += static_cast<char>(set);
        if (magic == CSnapshotImporter::MagicLong) {
            Put16(out, total);
            Put16(out, count);
        }
        for (const Frame& f : frames) {
            std::string bytes(FrameSize(), '\0');
            // The default length of 20 gives 104.
            bytes[1] = static_cast<char>(84 + f.length);
            for (const auto& b : f.bytes)
                bytes[b.first] = static_cast<char>(b.second);
            out += bytes;
        }
        // dropBytes must not exceed the size, or the unsigned subtraction wraps to a huge length.
        out.resize(out.size() - static_cast<size_t>(dropBytes));
        return out;
    }
};

inline std::vector<Frame> EmptyFrames(int n) {
    return std::vector<Frame>(static_cast<size_t>(n));
}

// A par line: number, kind, label, then what the cases vary.
inline std::string ParLine(const std::string& number, const std::string& kind,
                           const std::string& label, const std::string& offset = "0",
                           const std::string& scale = "1", const std::string& format = "%d",
                           const std::string& plotMin = "0", const std::string& range = "10",
                           const std::string& units = "-") {
    // The label is written twice, and single spaces separate the fields, so a label containing a
    // space would shift those after it. ParLine("5", "N", "RPM") gives "5 N RPM RPM 0 0 On Off 0 1
    // %d 0 10 -".
    return number + " " + kind + " " + label + " " + label + " 0 0 On Off " + offset + " " + scale +
           " " + format + " " + plotMin + " " + range + " " + units + "\r\n";
}

inline std::string ParFile(const std::vector<std::string>& lines) {
    // The count is taken from the list, so it agrees with the lines that follow; an empty list
    // gives "0 PARAMS".
    std::string out = std::to_string(lines.size()) + " PARAMS\r\n";
    for (const std::string& line : lines)
        out += line;
    return out;
}

} // namespace snaptest
