// What the event file's XML streams ("StorageHeader", "ROBrowser",
// "DocumentPersistence", "ServiceInfo") pass before the system's parser
// sees them, and the declaration strip of what the parser wrote: nothing
// with a NUL, a DTD or an entity declaration gets through, and the strip
// never leaves the bytes it is given.
#include "EvnFileBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool HasNoCase(const std::string& text, const char* what) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::string needle(what);
    for (char& c : needle)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find(needle) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<char> bytes(data, data + size);
    const char* at = bytes.empty() ? nullptr : bytes.data();
    const evnbytes::StreamCheck check = evnbytes::CheckXmlStream(at, bytes.size());
    const std::string text(bytes.begin(), bytes.end());
    if (size == 0) {
        if (check != evnbytes::StreamCheck::kEmpty)
            std::abort();
    } else if (check == evnbytes::StreamCheck::kUsable) {
        if (std::memchr(bytes.data(), '\0', size) || HasNoCase(text, "<!doctype") ||
            HasNoCase(text, "<!entity"))
            std::abort();
    } else if (check != evnbytes::StreamCheck::kRefused) {
        std::abort();
    }
    const std::size_t start = evnbytes::XmlBodyStart(at, bytes.size());
    if (start > size)
        std::abort();
    // What stays is never a declaration the strip should have taken.
    if (start == 0 && size >= 5 && text.compare(0, 5, "<?xml") == 0 &&
        text.find('>') != std::string::npos)
        std::abort();
    return 0;
}
