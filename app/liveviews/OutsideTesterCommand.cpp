#include "OutsideTesterCommand.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLineChars = 32767;

bool StartsWithNoCase(const CString& line, const char* prefix) {
    const int length = static_cast<int>(std::strlen(prefix));
    return line.GetLength() >= length && line.Left(length).CompareNoCase(prefix) == 0;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The full path of an existing file (not a folder) named by the text.
bool ExistingFile(const CString& name, CString& full) {
    if (name.IsEmpty())
        return false;
    char buffer[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(name, MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const DWORD attributes = ::GetFileAttributesA(buffer);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    full = buffer;
    return true;
}

bool ExistingProgram(const CString& name, CString& full) {
    if (ExistingFile(name, full))
        return true;
    const int slash = name.ReverseFind('\\');
    const int dot = name.ReverseFind('.');
    return dot <= slash && ExistingFile(name + ".exe", full);
}

} // namespace

int ReadOutsideTesterCommandFile(const CString& path, CString& command) {
    command.Empty();
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "r"));
    if (!file)
        return 1;
    std::vector<char> buffer(kLineChars + 1);
    bool inSection = false;
    while (std::fgets(buffer.data(), kLineChars + 1, file.get())) {
        CString line(buffer.data());
        line.Trim();
        if (!inSection) {
            inSection = StartsWithNoCase(line, kBravaSection);
            continue;
        }
        if (StartsWithNoCase(line, kBravaCommandKey)) {
            command = line.Mid(static_cast<int>(std::strlen(kBravaCommandKey)));
            command.Trim();
            break;
        }
    }
    return 0;
}

BOOL SplitOutsideTesterCommand(const CString& text, COutsideTesterCommand& command) {
    CString rest = text;
    rest.Trim();
    command = COutsideTesterCommand{};
    if (rest.IsEmpty())
        return FALSE;
    if (rest[0] == '"') {
        const int close = rest.Find('"', 1);
        if (close < 0)
            return FALSE;
        if (!ExistingProgram(rest.Mid(1, close - 1), command.program))
            return FALSE;
        command.arguments = rest.Mid(close + 1);
        command.arguments.Trim();
        return TRUE;
    }
    // The longest run first, so a file named like the path's first words
    // (a planted "C:\Program") never takes the place of the real program.
    for (int end = rest.GetLength(); end > 0;) {
        if (ExistingProgram(rest.Left(end), command.program)) {
            command.arguments = rest.Mid(end);
            command.arguments.Trim();
            return TRUE;
        }
        do
            --end;
        while (end > 0 && rest[end] != ' ' && rest[end] != '\t');
        while (end > 0 && (rest[end - 1] == ' ' || rest[end - 1] == '\t'))
            --end;
    }
    command.program.Empty();
    return FALSE;
}

CString OutsideTesterCommandLine(const COutsideTesterCommand& command) {
    CString line = "\"" + command.program + "\"";
    if (!command.arguments.IsEmpty())
        line += " " + command.arguments;
    return line;
}
