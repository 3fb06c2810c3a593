#include "AnalyzerPersonality.h"

#include <algorithm>

namespace testersim {
namespace {

void be16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void le(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void text(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
Bytes head(std::uint16_t id, std::uint16_t status) {
    Bytes b;
    be16(b, id);
    be16(b, status);
    return b;
}

// The analyzer's packing of a row: four 2-bit codes (3 - index / 64) or two
// nibbles per byte, the leftmost pixel in the high bits.
Bytes pack(const std::uint8_t* row, int depth) {
    Bytes out;
    if (depth == 4) {
        for (int x = 0; x < kAnalyzerWidth; x += 2)
            out.push_back(static_cast<std::uint8_t>(((row[x] & 15) << 4) | (row[x + 1] & 15)));
        return out;
    }
    for (int x = 0; x < kAnalyzerWidth; x += 4) {
        unsigned b = 0;
        for (int k = 0; k < 4; ++k)
            b = (b << 2) | (3u - row[x + k] / 64u);
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return out;
}

} // namespace

AnalyzerPersonality::AnalyzerPersonality()
    : m_colours(1024, 0), m_pixels(kAnalyzerWidth * kAnalyzerHeight, 0) {
    for (int i = 0; i < 256; ++i) {
        m_colours[4 * i] = static_cast<std::uint8_t>(i);
        m_colours[4 * i + 1] = static_cast<std::uint8_t>(i);
        m_colours[4 * i + 2] = static_cast<std::uint8_t>(i);
    }
}

StreamScript AnalyzerPersonality::script() {
    StreamScript s;
    s.reply = [this](const Bytes& m) { return answer(m); };
    return s;
}

void AnalyzerPersonality::setDepth(int bitsPerPixel) {
    std::lock_guard<std::mutex> g(m_lock);
    m_depth = bitsPerPixel;
}

void AnalyzerPersonality::setPicture(std::vector<std::uint8_t> pixels) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pixels = std::move(pixels);
}

std::vector<std::uint8_t> AnalyzerPersonality::picture() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pixels;
}

void AnalyzerPersonality::setColours(std::vector<std::uint8_t> colours) {
    std::lock_guard<std::mutex> g(m_lock);
    m_colours = std::move(colours);
}

Bytes AnalyzerPersonality::screenFile(const std::vector<std::uint8_t>& colours,
                                      const std::vector<std::uint8_t>& pixels) {
    Bytes code;
    for (int y = 0; y < kAnalyzerHeight; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * kAnalyzerWidth;
        for (int x = 0; x < kAnalyzerWidth;) {
            int n = 1;
            while (x + n < kAnalyzerWidth && n < 255 && row[x + n] == row[x])
                ++n;
            code.push_back(static_cast<std::uint8_t>(n));
            code.push_back(row[x]);
            x += n;
        }
        code.push_back(0);
        code.push_back(y + 1 < kAnalyzerHeight ? 0 : 1);
    }
    Bytes f{'B', 'M'};
    le(f, static_cast<std::uint32_t>(1078 + code.size()), 4);
    le(f, 0, 4);
    le(f, 1078, 4);
    le(f, 40, 4);
    le(f, kAnalyzerWidth, 4);
    le(f, kAnalyzerHeight, 4);
    le(f, 1, 2);
    le(f, 8, 2);
    le(f, 1, 4); // run-length coded
    le(f, static_cast<std::uint32_t>(code.size()), 4);
    le(f, 0, 4);
    le(f, 0, 4);
    le(f, 256, 4);
    le(f, 256, 4);
    f.insert(f.end(), colours.begin(), colours.end());
    f.insert(f.end(), code.begin(), code.end());
    return f;
}

void AnalyzerPersonality::setTesterInfo(Bytes data) {
    std::lock_guard<std::mutex> g(m_lock);
    m_testerInfo = std::move(data);
}

void AnalyzerPersonality::setFiles(int source, std::vector<AnalyzerFile> files) {
    std::lock_guard<std::mutex> g(m_lock);
    m_files[source == 2 ? 1 : 0] = std::move(files);
}

void AnalyzerPersonality::setCard(bool present) {
    std::lock_guard<std::mutex> g(m_lock);
    m_card = present;
}

void AnalyzerPersonality::setFileData(const std::string& name, Bytes bitmapFile) {
    std::lock_guard<std::mutex> g(m_lock);
    m_fileData[name] = std::move(bitmapFile);
}

void AnalyzerPersonality::setStatus(std::uint16_t id, std::uint16_t status) {
    std::lock_guard<std::mutex> g(m_lock);
    m_status[id] = status;
}

void AnalyzerPersonality::setSilent(std::uint16_t id, bool silent) {
    std::lock_guard<std::mutex> g(m_lock);
    if (silent)
        m_silent.insert(id);
    else
        m_silent.erase(id);
}

void AnalyzerPersonality::replaceNext(std::uint16_t id, Bytes reply) {
    std::lock_guard<std::mutex> g(m_lock);
    m_replace[id].push_back(std::move(reply));
}

std::vector<std::uint16_t> AnalyzerPersonality::requestIds() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::uint16_t> ids;
    for (const Bytes& r : m_requests)
        ids.push_back(functionCode(r));
    return ids;
}

std::vector<Bytes> AnalyzerPersonality::requests() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests;
}

void AnalyzerPersonality::clearRequests() {
    std::lock_guard<std::mutex> g(m_lock);
    m_requests.clear();
}

Bytes AnalyzerPersonality::fullScreenLocked() {
    Bytes b = head(63, 0);
    le(b, 0, 4);
    b.insert(b.end(), {0, 0, 0, static_cast<std::uint8_t>(m_depth)});
    const Bytes f = screenFile(m_colours, m_pixels);
    b.insert(b.end(), f.begin(), f.end());
    m_sent = m_pixels;
    return b;
}

Bytes AnalyzerPersonality::screenReply() {
    std::lock_guard<std::mutex> g(m_lock);
    return fullScreenLocked();
}

Bytes AnalyzerPersonality::lineUpdateLocked() {
    Bytes b = head(64, 0);
    if (m_sent.size() != m_pixels.size())
        m_sent.assign(m_pixels.size(), 0);
    Bytes lines;
    unsigned n = 0;
    for (int y = 0; y < kAnalyzerHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kAnalyzerWidth;
        if (std::equal(m_pixels.begin() + at, m_pixels.begin() + at + kAnalyzerWidth,
                       m_sent.begin() + at))
            continue;
        const Bytes before = pack(m_sent.data() + at, m_depth);
        const Bytes after = pack(m_pixels.data() + at, m_depth);
        be16(lines, static_cast<unsigned>(y));
        for (std::size_t x = 0; x < before.size();) {
            const std::uint8_t v = before[x] ^ after[x];
            std::size_t k = 1;
            while (x + k < before.size() && k < 255 && (before[x + k] ^ after[x + k]) == v)
                ++k;
            lines.push_back(static_cast<std::uint8_t>(k));
            lines.push_back(v);
            x += k;
        }
        lines.push_back(0);
        ++n;
    }
    be16(b, n);
    b.insert(b.end(), lines.begin(), lines.end());
    m_sent = m_pixels;
    return b;
}

Bytes AnalyzerPersonality::listLocked() {
    Bytes b = head(69, 0);
    const auto& files = m_files[m_source == 2 ? 1 : 0];
    be16(b, static_cast<unsigned>(files.size()));
    for (const AnalyzerFile& f : files) {
        b.push_back(f.kind);
        text(b, f.name);
        b.insert(b.end(), f.date, f.date + 7);
        text(b, f.vehicle);
        text(b, f.third);
        text(b, f.notes);
    }
    return b;
}

std::vector<Bytes> AnalyzerPersonality::answer(const Bytes& request) {
    std::lock_guard<std::mutex> g(m_lock);
    m_requests.push_back(request);
    const std::uint16_t id = functionCode(request);
    if (m_silent.count(id) || id == 65 || id == 66)
        return {};
    if (auto it = m_replace.find(id); it != m_replace.end() && !it->second.empty()) {
        Bytes r = std::move(it->second.front());
        it->second.pop_front();
        return {r};
    }
    if (auto it = m_status.find(id); it != m_status.end() && it->second != 0)
        return {head(id, it->second)};
    switch (id) {
    case 63:
        return {fullScreenLocked()};
    case 64:
        return {lineUpdateLocked()};
    case 67: {
        Bytes b = head(67, 0);
        b.insert(b.end(), m_testerInfo.begin(), m_testerInfo.end());
        return {b};
    }
    case 68: {
        const auto nul = std::find(request.begin() + 2, request.end(), 0);
        const auto it = m_fileData.find(std::string(request.begin() + 2, nul));
        if (it == m_fileData.end())
            return {head(68, 3)};
        Bytes b = head(68, 0);
        b.insert(b.end(), it->second.begin(), it->second.end());
        return {b};
    }
    case 69:
        return {listLocked()};
    case 70: {
        const int source = request.size() > 2 ? request[2] : 0;
        if (source == 2 && !m_card)
            return {head(70, 2)};
        m_source = source;
        return {head(70, 0)};
    }
    default:
        return {};
    }
}

} // namespace testersim
