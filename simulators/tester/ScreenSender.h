// A tester sending its screen, for the tests of the tester screen control: on
// the tester simulator's serial end it writes start signatures and run-length
// frames of each tester type made from picture fixtures, whole or cut at
// scripted points, with garbage, overshoots and silences between.
#pragma once

#include "TesterSim.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testersim {

// Tester types of the screen control: 0 the S2 (160 x 160), 1 the G7 and 2
// the N6 (320 x 240).
struct ScreenGeometry {
    int width;
    int height;
    std::size_t bytes() const { return static_cast<std::size_t>(width / 8) * height; }
};
ScreenGeometry screenGeometry(int testerType);
Bytes screenSignature(int testerType);

// Picture fixtures, packed as the device packs its screen (rows top to
// bottom, bytes left to right, a set bit dark).
enum class Picture { Blank, Dark, Checkerboard, Stripes, TopLeftDot, Frame };
Bytes picture(int testerType, Picture which);

// The device's run-length code of an image: repeats for runs of three or
// more equal bytes, literals between (each run at most 127 bytes).
Bytes encodeRuns(const Bytes& image);
// Signature and code of one frame.
Bytes screenFrame(int testerType, const Bytes& image);

class ScreenSender {
public:
    // baud: the rate of the sender's end; the tests' line passes bytes only
    // while both ends run at the same rate.
    explicit ScreenSender(long baud = 9600) : m_line(lineScript(baud)) {}
    ScreenSender(const ScreenSender&) = delete;
    ScreenSender& operator=(const ScreenSender&) = delete;

    // Opens the simulator's end of the line (COM26 on the tests' pty pair).
    bool start(int comPort);

    // One write of the bytes as they stand.
    bool write(const Bytes& bytes);
    // The bytes cut at the offsets, each piece a write of its own with the
    // silence between (the receiving side sees separate reads).
    bool writeCut(const Bytes& bytes, const std::vector<std::size_t>& cuts,
                  std::chrono::milliseconds silence);
    // Frames back to back as fast as the line takes them; the frames written.
    long writeBackToBack(int testerType, const Bytes& image, std::chrono::milliseconds duration);

    // Bytes that hold no signature of any type.
    static Bytes garbage(std::size_t count, std::uint8_t seed = 1);
    // A frame whose code runs one run past its image.
    static Bytes overshootFrame(int testerType, const Bytes& image);

    long framesWritten() const { return m_frames; }
    TesterSim& line() { return m_line; }

private:
    static Script lineScript(long baud) {
        Script script;
        script.serialBaud = baud;
        return script;
    }

    TesterSim m_line;
    long m_frames = 0;
};

} // namespace testersim
