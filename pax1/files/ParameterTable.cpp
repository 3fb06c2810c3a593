/*
 * Loads the tester's definition and text files through the caller's reader and uses them to turn
 * frames into values. loadDefinitions fills the definitions and enumeration entries of one
 * identifier; markPresent must then run on a first frame, because a definition starts as not
 * present and decode skips those. The keyed tables lie in a map of their own that drop leaves
 * alone, so they stay when the identifier changes.
 */
#include "pax1/ParameterTable.h"

namespace pax1 {
namespace {

constexpr std::size_t kMaxPath = 259; // the system's limit less the terminator

// An item over 63 bytes or a count over 999 makes a reader fail, which the load methods report as
// a bad file, not a missing one.
const ReadLimits kLimits{63, 999, true};

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool isLocalFolder(const std::string& folder) {
    // The size test goes first so that the three indexes exist. "C:" alone is refused, being
    // relative to the drive's current folder.
    return folder.size() >= 3 && isDriveLetter(folder[0]) && folder[1] == ':' &&
           (folder[2] == '\\' || folder[2] == '/');
}

std::optional<std::string> filePath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += name;
    if (path.size() > kMaxPath)
        return std::nullopt;
    return path;
}

void ParameterTable::drop() {
    m_loaded = false;
    m_definitions.clear();
    m_entries.clear();
}

LoadError ParameterTable::loadDefinitions(const std::string& folder, unsigned fileId) {
    // m_fileId also keeps an identifier whose load failed, so m_loaded must be tested too; after a
    // failure the same identifier is read again.
    if (m_loaded && fileId == m_fileId)
        return LoadError::None;
    drop();
    m_fileId = fileId;
    std::optional<std::string> parPath = filePath(folder, hexFileName(fileId, ".par"));
    if (!isLocalFolder(folder) || !parPath)
        return LoadError::NoParFile;
    ++m_reads;
    FileBytes par = m_reader(*parPath);
    if (par.status == FileBytes::Missing)
        return LoadError::NoParFile;
    // Records and entries stay local until the last check has passed, so an early return leaves
    // the members as empty as drop made them.
    std::vector<ParRecord> records;
    if (par.status != FileBytes::Found || !readParFile(par.bytes, kLimits, records))
        return LoadError::ParFile;
    bool enumerated = false;
    for (ParRecord& r : records) {
        r.name = cleanText(r.name, true, m_convert);
        r.secondName = cleanText(r.secondName, true, m_convert);
        r.trueText = cleanText(r.trueText, false, m_convert);
        r.falseText = cleanText(r.falseText, false, m_convert);
        r.format = cleanText(r.format, false, m_convert);
        r.units = cleanText(r.units, false, m_convert);
        enumerated = enumerated || r.type == 'E';
    }
    std::vector<EnmRecord> entries;
    if (enumerated) {
        std::optional<std::string> enmPath = filePath(folder, hexFileName(fileId, ".enm"));
        // A default FileBytes is Missing, so a path that is too long ends as NoEnumFile without a
        // call of the reader.
        FileBytes enm = enmPath ? m_reader(*enmPath) : FileBytes{};
        if (enm.status == FileBytes::Missing)
            return LoadError::NoEnumFile;
        if (enm.status != FileBytes::Found || !readEnmFile(enm.bytes, kLimits, entries))
            return LoadError::EnumFile;
        for (EnmRecord& e : entries) {
            // The value is a signed 16-bit number, however it is written.
            e.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.value & 0xFFFF));
            // Done before linkEnumerations, so that links and later look-ups see the same cut
            // number: 0x10005 becomes 5.
            e.number &= 0xFFFF;
            e.text = cleanText(e.text, false, m_convert);
        }
        linkEnumerations(records, entries);
    }
    m_definitions.reserve(records.size());
    for (ParRecord& r : records)
        m_definitions.push_back(Definition{std::move(r), false});
    m_entries = std::move(entries);
    m_loaded = true;
    return LoadError::None;
}

LoadError ParameterTable::loadKeyedTable(const std::string& folder, unsigned key) {
    if (m_keyed.count(key))
        return LoadError::None;
    const bool type = key == 0;
    const LoadError missing = type ? LoadError::NoTypeFile : LoadError::NoSymptomFile;
    const LoadError bad = type ? LoadError::TypeFile : LoadError::SymptomFile;
    std::optional<std::string> path =
        filePath(folder, type ? std::string("DTCType.typ") : hexFileName(key, ".smt"));
    if (!isLocalFolder(folder) || !path)
        return missing;
    FileBytes file = m_reader(*path);
    if (file.status == FileBytes::Missing)
        return missing;
    std::vector<KeyedText> entries;
    if (file.status != FileBytes::Found || !readKeyedFile(file.bytes, kLimits, entries))
        return bad;
    std::map<unsigned, std::string> table;
    // Only the low byte counts, as in keyedText: 0x1A5 and 0xA5 share one entry.
    for (const KeyedText& k : entries)
        table.emplace(k.key & 0xFF, cleanText(k.text, false, m_convert)); // the first text stays
    m_keyed.emplace(key, std::move(table));
    return LoadError::None;
}

// The pointer refers into m_keyed, and later loads do not move it because map nodes stay in place.
// nullptr means either a table that is not loaded or a key it lacks.
const std::string* ParameterTable::keyedText(unsigned table, unsigned a) const {
    auto t = m_keyed.find(table);
    if (t == m_keyed.end())
        return nullptr;
    auto e = t->second.find(a & 0xFF);
    return e == t->second.end() ? nullptr : &e->second;
}

std::vector<std::size_t> ParameterTable::markPresent(const FrameBytes& first) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
        Definition& d = m_definitions[i];
        d.present = presentInFirstFrame(d.record, first);
        if (d.present)
            members.push_back(i);
    }
    return members;
}

std::vector<DecodedValue> ParameterTable::decode(const FrameBytes& frame,
                                                 const FrameBytes* previous,
                                                 const DecodeTexts& texts) const {
    std::vector<DecodedValue> values;
    // A present definition gives an element even when this frame holds no value for it, so element
    // i belongs to index i of markPresent's result.
    for (const Definition& d : m_definitions)
        if (d.present)
            values.push_back(decodeValue(d.record, frame, previous, m_entries, texts));
    return values;
}

} // namespace pax1
