// The screen image frame as it arrives on the line: a 4-byte start signature
// chosen by the tester type, then run-length data that is complete the moment
// it decodes to the image size (3200 bytes for type 0, 9600 for the others).
// There is no length, end marker or checksum; bytes between frames are
// skipped by the signature hunt. Plain C++: the reception thread drives it
// with each read, each decode step and the image time-out.
#pragma once

#include "WBitsRunDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dnvwbits {

class WBitsFrameReceiver {
public:
    enum State { kHunting = 0, kSignatureFound = 1, kDecoding = 2, kComplete = 3 };
    static constexpr std::size_t kMaxRead = 2048;

    explicit WBitsFrameReceiver(long kind = 0) { SetKind(kind); }

    // The tester type: 0 takes 12 34 56 78 and 3200 bytes, any other
    // 87 65 43 21 and 9600 bytes.
    void SetKind(long kind);
    static std::size_t ExpectedSize(long kind) { return kind == 0 ? 3200 : 9600; }
    static std::array<std::uint8_t, 4> Signature(long kind);

    struct ReadOutcome {
        bool signatureFound = false; // a frame begins (status 3)
        bool noImage = false;        // still hunting: the shown image goes
        bool queued = false;         // image bytes kept: decode up to `after`
        std::size_t before = 0, after = 0;
    };
    // One read of the line.
    ReadOutcome OnRead(std::span<const std::uint8_t> bytes);

    enum class Step { Nothing, Waiting, Complete };
    // Decodes what is kept up to the received position end (positions count
    // every byte kept since the signature). Complete: TakeImage() holds the
    // image and the hunt starts again. An image whose last run is followed
    // by the start of the next signature is complete (a device in continuous
    // mode sends frames back to back); any other run after it makes the
    // frame too long, and it never completes.
    Step DecodeUpTo(std::size_t end);
    std::vector<std::uint8_t> TakeImage();
    // The bytes after a completed image, to be hunted as the next read.
    std::vector<std::uint8_t> TakeLeftover();

    // The image time-out: true when a frame was under way (it is dropped).
    bool OnTimeout();
    // Back to hunting (the display is frozen, or the line restarts).
    void Hunt();

    int State() const { return m_state; }
    int MatchCount() const { return m_match; }
    std::size_t Received() const { return m_base + m_received.size(); }
    std::size_t Decoded() const { return m_produced; }
    // What the frame holds in memory now, received and decoded.
    std::size_t KeptBytes() const { return m_received.size() + m_decoded.size(); }

private:
    bool HuntIn(std::span<const std::uint8_t> bytes, std::size_t& index);
    bool StartsWithSignature(std::span<const std::uint8_t> bytes) const;

    std::array<std::uint8_t, 4> m_signature{};
    std::size_t m_expected = 3200;
    int m_state = kHunting;
    int m_match = 0;
    // Received bytes of the frame from absolute position m_base on: bytes
    // already decoded are dropped, so only a cut run's head is kept.
    std::vector<std::uint8_t> m_received;
    std::size_t m_base = 0;
    std::size_t m_position = 0; // absolute position of the next byte to decode
    std::vector<std::uint8_t> m_decoded;
    std::size_t m_produced = 0;
    std::vector<std::uint8_t> m_image;
    std::vector<std::uint8_t> m_leftover;
};

} // namespace dnvwbits
