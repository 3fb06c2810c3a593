#include "ScreenSender.h"

#include <algorithm>
#include <thread>

namespace testersim {

ScreenGeometry screenGeometry(int testerType) {
    return testerType == 0 ? ScreenGeometry{160, 160} : ScreenGeometry{320, 240};
}

Bytes screenSignature(int testerType) {
    return testerType == 0 ? Bytes{0x12, 0x34, 0x56, 0x78} : Bytes{0x87, 0x65, 0x43, 0x21};
}

Bytes picture(int testerType, Picture which) {
    const ScreenGeometry g = screenGeometry(testerType);
    const int rowBytes = g.width / 8;
    Bytes image(g.bytes(), 0x00);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            std::uint8_t& b = image[static_cast<std::size_t>(y * rowBytes + x)];
            switch (which) {
            case Picture::Blank:
                break;
            case Picture::Dark:
                b = 0xFF;
                break;
            case Picture::Checkerboard:
                // 8 x 8 squares.
                b = ((x + y / 8) % 2) ? 0xFF : 0x00;
                break;
            case Picture::Stripes:
                b = (y % 4 < 2) ? 0xAA : 0x55;
                break;
            case Picture::TopLeftDot:
                b = (x == 0 && y == 0) ? 0x80 : 0x00;
                break;
            case Picture::Frame:
                if (y == 0 || y == g.height - 1)
                    b = 0xFF;
                else if (x == 0)
                    b = 0x80;
                else if (x == rowBytes - 1)
                    b = 0x01;
                break;
            }
        }
    }
    return image;
}

Bytes encodeRuns(const Bytes& image) {
    Bytes out;
    std::size_t i = 0;
    Bytes literal;
    auto flush = [&] {
        for (std::size_t at = 0; at < literal.size(); at += 127) {
            const std::size_t n = std::min<std::size_t>(127, literal.size() - at);
            out.push_back(static_cast<std::uint8_t>(0x80 | n));
            out.insert(out.end(), literal.begin() + static_cast<long>(at),
                       literal.begin() + static_cast<long>(at + n));
        }
        literal.clear();
    };
    while (i < image.size()) {
        std::size_t run = 1;
        while (i + run < image.size() && image[i + run] == image[i] && run < 127)
            ++run;
        if (run >= 3) {
            flush();
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(image[i]);
            i += run;
        } else {
            literal.push_back(image[i]);
            ++i;
        }
    }
    flush();
    return out;
}

Bytes screenFrame(int testerType, const Bytes& image) {
    Bytes frame = screenSignature(testerType);
    const Bytes code = encodeRuns(image);
    frame.insert(frame.end(), code.begin(), code.end());
    return frame;
}

bool ScreenSender::start(int comPort) {
    return m_line.startSerial(comPort);
}

bool ScreenSender::write(const Bytes& bytes) {
    return m_line.send(bytes);
}

bool ScreenSender::writeCut(const Bytes& bytes, const std::vector<std::size_t>& cuts,
                            std::chrono::milliseconds silence) {
    std::size_t from = 0;
    std::vector<std::size_t> points = cuts;
    points.push_back(bytes.size());
    for (std::size_t to : points) {
        to = std::min(to, bytes.size());
        if (to <= from)
            continue;
        if (from > 0)
            std::this_thread::sleep_for(silence);
        if (!write(Bytes(bytes.begin() + static_cast<long>(from),
                         bytes.begin() + static_cast<long>(to))))
            return false;
        from = to;
    }
    return true;
}

long ScreenSender::writeBackToBack(int testerType, const Bytes& image,
                                   std::chrono::milliseconds duration) {
    const Bytes frame = screenFrame(testerType, image);
    const auto end = std::chrono::steady_clock::now() + duration;
    long written = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (!write(frame))
            break;
        ++written;
    }
    m_frames += written;
    return written;
}

Bytes ScreenSender::garbage(std::size_t count, std::uint8_t seed) {
    Bytes bytes(count);
    std::uint32_t state = seed;
    for (std::uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
        // Neither signature starts here.
        if (b == 0x12 || b == 0x87)
            b = 0x11;
    }
    return bytes;
}

Bytes ScreenSender::overshootFrame(int testerType, const Bytes& image) {
    Bytes frame = screenFrame(testerType, image);
    frame.push_back(0x02);
    frame.push_back(0x00);
    return frame;
}

} // namespace testersim
