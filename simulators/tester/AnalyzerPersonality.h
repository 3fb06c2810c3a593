// The engine analyzer on the stream peer: answers requests 63-70 from the
// picture it holds (whole screens RLE8-coded, changed lines as XOR runs of
// the packed lines at 2 or 4 bits per pixel), its tester information, the
// snapshot lists of its internal memory and card, and its files. A test can
// set a status per request, keep a request unanswered, or have the next
// answer to a request replaced by bytes of any shape.
#pragma once

#include "StreamPeer.h"

#include <deque>
#include <set>
#include <string>

namespace testersim {

constexpr int kAnalyzerWidth = 640;
constexpr int kAnalyzerHeight = 480;

struct AnalyzerFile {
    std::uint8_t kind = 1; // 1 a file, 2 another item
    std::string name;
    std::uint8_t date[7] = {3, 5, 0x07, 0xE8, 10, 2, 3};
    std::string vehicle;
    std::string third;
    std::string notes;
};

class AnalyzerPersonality {
public:
    AnalyzerPersonality();

    // The script that makes a stream peer this analyzer.
    StreamScript script();

    // The screen: 480 rows of 640 palette indexes, the bottom row first.
    // Whole screens carry every index; line updates give back the analyzer's
    // levels (0, 64, 128, 192 at depth 2; 0-15 at depth 4).
    void setDepth(int bitsPerPixel);
    void setPicture(std::vector<std::uint8_t> pixels);
    std::vector<std::uint8_t> picture() const;
    void setColours(std::vector<std::uint8_t> colours); // 1024 bytes
    // The bitmap file of a picture, as whole screens and files carry it.
    static Bytes screenFile(const std::vector<std::uint8_t>& colours,
                            const std::vector<std::uint8_t>& pixels);

    void setTesterInfo(Bytes data); // reply 67 from byte 4
    void setFiles(int source, std::vector<AnalyzerFile> files);
    void setCard(bool present);
    void setFileData(const std::string& name, Bytes bitmapFile);

    // Status answered (without data) to a request id; 0 answers normally.
    void setStatus(std::uint16_t id, std::uint16_t status);
    void setSilent(std::uint16_t id, bool silent);
    // The next answer to id is these bytes instead.
    void replaceNext(std::uint16_t id, Bytes reply);

    // Requests by id in the order received (taps and keys included).
    std::vector<std::uint16_t> requestIds() const;
    std::vector<Bytes> requests() const;
    void clearRequests();

    std::vector<Bytes> answer(const Bytes& request);
    // A whole-screen reply of the current picture, for a test to push itself.
    Bytes screenReply();

private:
    Bytes fullScreenLocked();
    Bytes lineUpdateLocked();
    Bytes listLocked();

    mutable std::mutex m_lock;
    int m_depth = 2;
    std::vector<std::uint8_t> m_colours;
    std::vector<std::uint8_t> m_pixels;
    std::vector<std::uint8_t> m_sent; // what the link holds after the last screen reply
    Bytes m_testerInfo;
    std::vector<AnalyzerFile> m_files[2];
    bool m_card = true;
    int m_source = 1;
    std::map<std::string, Bytes> m_fileData;
    std::map<std::uint16_t, std::uint16_t> m_status;
    std::set<std::uint16_t> m_silent;
    std::map<std::uint16_t, std::deque<Bytes>> m_replace;
    std::vector<Bytes> m_requests;
};

} // namespace testersim
