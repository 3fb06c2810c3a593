#include "FennickMaintenance.h"

#include <string>

namespace testersim {

namespace {

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>(v >> 16));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}
void putText(Bytes& b, const std::string& s) {
    b.push_back(0x05);
    put16(b, static_cast<unsigned>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The tester's properties (message 1000): protocol generation, two software
// images, the first one current.
Bytes properties(std::uint8_t protocol) {
    Bytes b{protocol, 5, 0, 0, 0, 0};
    put16(b, 0);        // a Fennick tester
    put32(b, 0x200000); // card
    b.push_back(2);     // images
    put16(b, 0x10);
    b.insert(b.end(), {3, 14});
    put16(b, 2001);
    putText(b, "Tester OS");
    putText(b, "6.1");
    put16(b, 0x0102);
    b.insert(b.end(), {4, 15});
    put16(b, 2002);
    b.insert(b.end(), 6, 0);
    b.push_back(0); // current image index
    return b;
}

Bytes owner() {
    Bytes b;
    putText(b, "USA");
    put32(b, 123456);
    putText(b, "D-77");
    return b;
}

Bytes softwareImage() {
    Bytes b{0};
    put16(b, 1);
    put16(b, 0x12);
    put16(b, 2);
    put16(b, 3);
    b.insert(b.end(), {12, 31});
    put16(b, 2000);
    b.insert(b.end(), {1, 2, 3});
    put16(b, 5);
    put32(b, 0x100000);
    put32(b, 0x20080);
    put16(b, 3);
    put16(b, 0);
    b.push_back(0);
    put32(b, 0);
    put32(b, 0);
    b.insert(b.end(), 3, 0);
    putText(b, "Tester OS");
    putText(b, "6.1");
    return b;
}

} // namespace

void AnswerMaintenance(FennickPersonality& tester, std::uint8_t protocol) {
    tester.payload[1000] = properties(protocol);
    tester.payload[1002] = owner();
    tester.payload[1007] = softwareImage();
}

} // namespace testersim
