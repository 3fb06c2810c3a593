#include "GifBlocks.h"

#include <cstring>

namespace obdcontrol {

CGifBlocks::CGifBlocks(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    if (!data_ || size_ < 13)
        return;
    isGif_ = std::memcmp(data_, "GIF", 3) == 0 &&
             (std::memcmp(data_ + 3, "87a", 3) == 0 || std::memcmp(data_ + 3, "89a", 3) == 0);
    if (!isGif_)
        return;
    if (data_[10] & 0x80)
        colourTable_ = 3u << ((data_[10] & 7) + 1);
    width_ = Word(6);
    height_ = Word(8);
    pos_ = 13 + colourTable_;
}

std::uint16_t CGifBlocks::Word(std::size_t pos) const {
    if (pos + 1 >= size_)
        return 0;
    return static_cast<std::uint16_t>(data_[pos] | (data_[pos + 1] << 8));
}

CGifBlocks::Kind CGifBlocks::KindAt(std::size_t pos) const {
    if (pos >= size_)
        return Kind::Other;
    switch (data_[pos]) {
    case 0x2C:
        return Kind::Image;
    case 0x3B:
        return Kind::Trailer;
    case 0x21:
        if (pos + 1 >= size_)
            return Kind::Other;
        switch (data_[pos + 1]) {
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
        if (pos + length >= size_)
            return 0;
        const std::size_t n = data_[pos + length];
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
        return pos + 8 <= size_ ? 8 : 0;
    case Kind::PlainText:
        head = 15;
        break;
    case Kind::Image: {
        if (pos + 10 > size_)
            return 0;
        const std::uint8_t packed = data_[pos + 9];
        head = 11 + ((packed & 0x80) ? (3u << ((packed & 7) + 1)) : 0);
        break;
    }
    case Kind::Trailer:
        return 1;
    case Kind::Other:
        return 0;
    }
    const std::size_t chain = ChainLength(pos + head);
    if (chain == 0 || pos + head + chain > size_)
        return 0;
    return head + chain;
}

bool CGifBlocks::Skip() {
    const std::size_t length = BlockLength(pos_);
    if (length == 0 || pos_ + length > size_)
        return false;
    pos_ += length;
    return true;
}

bool CGifBlocks::FindFrameStart() {
    while (true) {
        const Kind kind = KindAt(pos_);
        if (kind == Kind::Other || kind == Kind::Trailer)
            return false;
        if (kind == Kind::Control || kind == Kind::Image || kind == Kind::PlainText)
            return BlockLength(pos_) > 0;
        if (!Skip())
            return false;
    }
}

bool CGifBlocks::SkipToNextImage() {
    if (!FindFrameStart())
        return false;
    if (KindAt(pos_) == Kind::Control) {
        if (!Skip())
            return false;
        while (KindAt(pos_) != Kind::Image && KindAt(pos_) != Kind::PlainText) {
            const Kind kind = KindAt(pos_);
            if (kind == Kind::Other || kind == Kind::Trailer || !Skip())
                return false;
        }
    }
    return Skip();
}

int CGifBlocks::CountImages() {
    if (!isGif_)
        return 0;
    pos_ = 13 + colourTable_;
    int count = 0;
    while (SkipToNextImage())
        ++count;
    pos_ = 13 + colourTable_;
    return count;
}

bool CGifBlocks::NextFrame(GifFrameBytes& frame) {
    if (!FindFrameStart())
        return false;
    const std::size_t start = pos_;
    frame.delay = -1;
    frame.disposal = 0;
    if (KindAt(pos_) == Kind::Control) {
        frame.delay = Word(pos_ + 4);
        frame.disposal = (data_[pos_ + 3] >> 2) & 7;
        if (!Skip())
            return false;
        while (KindAt(pos_) != Kind::Image && KindAt(pos_) != Kind::PlainText) {
            const Kind kind = KindAt(pos_);
            if (kind == Kind::Other || kind == Kind::Trailer || !Skip())
                return false;
        }
    }
    if (KindAt(pos_) == Kind::Image) {
        frame.left = Word(pos_ + 1);
        frame.top = Word(pos_ + 3);
        frame.width = Word(pos_ + 5);
        frame.height = Word(pos_ + 7);
    }
    if (!Skip())
        return false;
    const std::size_t head = 13 + colourTable_;
    frame.gif.assign(data_, data_ + head);
    frame.gif.insert(frame.gif.end(), data_ + start, data_ + pos_);
    frame.gif.push_back(0x3B);
    return true;
}

std::vector<GifFrameBytes> CGifBlocks::Frames() {
    std::vector<GifFrameBytes> frames;
    if (!isGif_)
        return frames;
    pos_ = 13 + colourTable_;
    GifFrameBytes frame;
    while (NextFrame(frame))
        frames.push_back(frame); // a plain-text frame keeps the place of the one before
    pos_ = 13 + colourTable_;
    return frames;
}

std::uint32_t CGifBlocks::FrameWaitMs(std::int32_t delay) {
    const auto d = static_cast<std::uint32_t>(delay);
    return d >= 5 ? 10u * d : 100u;
}

} // namespace obdcontrol
