// What the Pax1 tester server knows from the tester's files in the location
// folder: the parameter definitions and enumeration entries of the current
// file identifier, the DTC type table and the symptom tables; and how a frame
// becomes the values of the parameters present in the first frame. Plain C++:
// the files come through a reader the caller gives.
#pragma once

#include "pax1/DefinitionFiles.h"
#include "pax1/ValueDecoder.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pax1 {

struct FileBytes {
    enum Status { Found, Missing, Unreadable } status = Missing;
    std::string bytes;
};
using FileReader = std::function<FileBytes(const std::string& path)>;

enum class LoadError {
    None,
    NoParFile,
    ParFile,
    NoEnumFile,
    EnumFile,
    NoTypeFile,
    TypeFile,
    NoSymptomFile,
    SymptomFile,
};

// An absolute folder on a local drive ("C:\..." or "C:/..."), no UNC path.
bool isLocalFolder(const std::string& folder);
// The folder, a backslash unless it already ends with one, and the name;
// nothing when the whole would pass the system's path limit.
std::optional<std::string> filePath(const std::string& folder, const std::string& name);

struct Definition {
    ParRecord record;
    bool present = false;
};

class ParameterTable {
public:
    ParameterTable(FileReader reader, OemToAnsi convert)
        : m_reader(std::move(reader)), m_convert(convert) {}

    // Reads "%x.par" (and "%x.enm" when a definition has type 'E') of the
    // identifier, unless those of the same identifier are loaded already.
    // After a failure nothing is loaded.
    LoadError loadDefinitions(const std::string& folder, unsigned fileId);
    // Key 0: "DTCType.typ"; any other key b: "%x.smt". A loaded table is not
    // read again; a failed load leaves none behind.
    LoadError loadKeyedTable(const std::string& folder, unsigned key);
    // The text of key a in the table of `table` (0 the type table).
    const std::string* keyedText(unsigned table, unsigned a) const;

    bool loaded() const { return m_loaded; }
    unsigned fileId() const { return m_fileId; }
    const std::vector<Definition>& definitions() const { return m_definitions; }
    const std::vector<EnmRecord>& entries() const { return m_entries; }
    // How often the files of an identifier were read (for the tests' sake).
    unsigned definitionReads() const { return m_reads; }

    // Marks the definitions present in this first frame; returns their
    // indexes in file order, which become the parameter list's members.
    std::vector<std::size_t> markPresent(const FrameBytes& first);
    // The values of the present definitions in this frame, in member order.
    std::vector<DecodedValue> decode(const FrameBytes& frame, const FrameBytes* previous,
                                     const DecodeTexts& texts) const;
    void drop();

private:
    FileReader m_reader;
    OemToAnsi m_convert;
    bool m_loaded = false;
    unsigned m_fileId = 0;
    unsigned m_reads = 0;
    std::vector<Definition> m_definitions;
    std::vector<EnmRecord> m_entries;
    std::map<unsigned, std::map<unsigned, std::string>> m_keyed;
};

} // namespace pax1
