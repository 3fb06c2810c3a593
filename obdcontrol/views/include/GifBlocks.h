// The block structure of a GIF file: whether data is a GIF, its logical
// screen, and each image cut out as a GIF of its own (header, logical screen
// descriptor and global colour table, the frame's blocks, the trailer), with
// the frame's place, delay and disposal. Plain bytes in, bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace obdcontrol {

struct GifFrameBytes {
    std::vector<std::uint8_t> gif; // a complete one-frame GIF
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::int32_t delay = -1; // hundredths of a second; -1 without a control extension
    std::int32_t disposal = 0;
};

class CGifBlocks {
public:
    CGifBlocks(const std::uint8_t* data, std::size_t size);

    // "GIF" followed by "87a" or "89a".
    bool IsGif() const { return m_isGif; }
    std::int32_t ScreenWidth() const { return m_width; }
    std::int32_t ScreenHeight() const { return m_height; }
    // The number of images (graphic control extensions and their images,
    // or plain-text extensions) up to the first broken block.
    int CountImages();
    // The frames in order, up to the first broken block.
    std::vector<GifFrameBytes> Frames();

    // How long a frame is shown: 10 ms per hundredth when the delay (taken
    // as unsigned 32 bits) is at least 5, else 100 ms.
    static std::uint32_t FrameWaitMs(std::int32_t delay);

private:
    enum class Kind { Application, Comment, Control, PlainText, Image, Trailer, Other };
    Kind KindAt(std::size_t pos) const;
    // Length of the block at pos; 0 when it is invalid or reaches past the data.
    std::size_t BlockLength(std::size_t pos) const;
    std::size_t ChainLength(std::size_t pos) const;
    std::uint16_t Word(std::size_t pos) const;
    bool Skip();
    // Skips blocks up to a control extension, image or plain text; false at
    // the trailer or a broken block.
    bool FindFrameStart();
    bool SkipToNextImage();
    bool NextFrame(GifFrameBytes& frame);

    const std::uint8_t* m_data;
    std::size_t m_size;
    bool m_isGif = false;
    std::int32_t m_width = 0, m_height = 0;
    std::size_t m_colourTable = 0;
    std::size_t m_pos = 0;
};

} // namespace obdcontrol
