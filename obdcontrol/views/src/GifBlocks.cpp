#include "GifBlocks.h"

#include <cstring>

namespace obdcontrol {

CGifBlocks::CGifBlocks(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
    if (!m_data || m_size < 13)
        return;
    m_isGif = std::memcmp(m_data, "GIF", 3) == 0 &&
              (std::memcmp(m_data + 3, "87a", 3) == 0 || std::memcmp(m_data + 3, "89a", 3) == 0);
    if (!m_isGif)
        return;
    if (m_data[10] & 0x80)
        m_colourTable = 3u << ((m_data[10] & 7) + 1);
    m_width = Word(6);
    m_height = Word(8);
    m_pos = 13 + m_colourTable;
}

std::uint16_t CGifBlocks::Word(std::size_t pos) const {
    if (pos + 1 >= m_size)
        return 0;
    return static_cast<std::uint16_t>(m_data[pos] | (m_data[pos + 1] << 8));
}

CGifBlocks::Kind CGifBlocks::KindAt(std::size_t pos) const {
    if (pos >= m_size)
        return Kind::Other;
    switch (m_data[pos]) {
    case 0x2C:
        return Kind::Image;
    case 0x3B:
        return Kind::Trailer;
    case 0x21:
        if (pos + 1 >= m_size)
            return Kind::Other;
        switch (m_data[pos + 1]) {
        case 0xFF:
            return Kind::Application;
        case 0xFE:
            return Kind::Comment;
        case 0xF9:
            return Kind::Control;
        case 0x01:
            return Kind::PlainText;
        default:
            return Kind::Other;
        }
    default:
        return Kind::Other;
    }
}

std::size_t CGifBlocks::ChainLength(std::size_t pos) const {
    std::size_t length = 0;
    while (true) {
        if (pos + length >= m_size)
            return 0;
        const std::size_t n = m_data[pos + length];
        length += n + 1;
        if (n == 0)
            return length;
    }
}

std::size_t CGifBlocks::BlockLength(std::size_t pos) const {
    std::size_t head = 0;
    switch (KindAt(pos)) {
    case Kind::Application:
        head = 14;
        break;
    case Kind::Comment:
        head = 2;
        break;
    case Kind::Control:
        return pos + 8 <= m_size ? 8 : 0;
    case Kind::PlainText:
        head = 15;
        break;
    case Kind::Image: {
        if (pos + 10 > m_size)
            return 0;
        const std::uint8_t packed = m_data[pos + 9];
        head = 11 + ((packed & 0x80) ? (3u << ((packed & 7) + 1)) : 0);
        break;
    }
    case Kind::Trailer:
        return 1;
    case Kind::Other:
        return 0;
    }
    const std::size_t chain = ChainLength(pos + head);
    if (chain == 0 || pos + head + chain > m_size)
        return 0;
    return head + chain;
}

bool CGifBlocks::Skip() {
    const std::size_t length = BlockLength(m_pos);
    if (length == 0 || m_pos + length > m_size)
        return false;
    m_pos += length;
    return true;
}

bool CGifBlocks::FindFrameStart() {
    while (true) {
        const Kind kind = KindAt(m_pos);
        if (kind == Kind::Other || kind == Kind::Trailer)
            return false;
        if (kind == Kind::Control || kind == Kind::Image || kind == Kind::PlainText)
            return BlockLength(m_pos) > 0;
        if (!Skip())
            return false;
    }
}

bool CGifBlocks::SkipToNextImage() {
    if (!FindFrameStart())
        return false;
    if (KindAt(m_pos) == Kind::Control) {
        if (!Skip())
            return false;
        while (KindAt(m_pos) != Kind::Image && KindAt(m_pos) != Kind::PlainText) {
            const Kind kind = KindAt(m_pos);
            if (kind == Kind::Other || kind == Kind::Trailer || !Skip())
                return false;
        }
    }
    return Skip();
}

int CGifBlocks::CountImages() {
    if (!m_isGif)
        return 0;
    m_pos = 13 + m_colourTable;
    int count = 0;
    while (SkipToNextImage())
        ++count;
    m_pos = 13 + m_colourTable;
    return count;
}

bool CGifBlocks::NextFrame(GifFrameBytes& frame) {
    if (!FindFrameStart())
        return false;
    const std::size_t start = m_pos;
    frame.delay = -1;
    frame.disposal = 0;
    if (KindAt(m_pos) == Kind::Control) {
        frame.delay = Word(m_pos + 4);
        frame.disposal = (m_data[m_pos + 3] >> 2) & 7;
        if (!Skip())
            return false;
        while (KindAt(m_pos) != Kind::Image && KindAt(m_pos) != Kind::PlainText) {
            const Kind kind = KindAt(m_pos);
            if (kind == Kind::Other || kind == Kind::Trailer || !Skip())
                return false;
        }
    }
    if (KindAt(m_pos) == Kind::Image) {
        frame.left = Word(m_pos + 1);
        frame.top = Word(m_pos + 3);
        frame.width = Word(m_pos + 5);
        frame.height = Word(m_pos + 7);
    }
    if (!Skip())
        return false;
    const std::size_t head = 13 + m_colourTable;
    frame.gif.assign(m_data, m_data + head);
    frame.gif.insert(frame.gif.end(), m_data + start, m_data + m_pos);
    frame.gif.push_back(0x3B);
    return true;
}

std::vector<GifFrameBytes> CGifBlocks::Frames() {
    std::vector<GifFrameBytes> frames;
    if (!m_isGif)
        return frames;
    m_pos = 13 + m_colourTable;
    GifFrameBytes frame;
    while (NextFrame(frame))
        frames.push_back(frame); // a plain-text frame keeps the place of the one before
    m_pos = 13 + m_colourTable;
    return frames;
}

std::uint32_t CGifBlocks::FrameWaitMs(std::int32_t delay) {
    const auto d = static_cast<std::uint32_t>(delay);
    return d >= 5 ? 10u * d : 100u;
}

} // namespace obdcontrol
