// The annotation kit's layer file through its reader: whatever the file
// holds, a file that reads is one the writer gives back byte for byte, and a
// refused one hands nothing out.
#include "LayerFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the file leaves the allocation.
    const std::vector<std::uint8_t> file(data, data + size);
    kvnotate::LayerContent layer;
    layer.width = 12345;
    if (kvnotate::parseLayerFile(file, layer) != kvnotate::LayerFileResult::Ok) {
        if (layer.width != 12345 || !layer.marks.empty())
            std::abort(); // nothing half-read is kept
        return 0;
    }
    if (layer.marks.size() > kvnotate::kMaxMarks)
        std::abort();
    if (kvnotate::writeLayerFile(layer) != file)
        std::abort();
    return 0;
}
