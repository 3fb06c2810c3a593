// A stand-in for the system's simple MAPI library (MAPI32.DLL) for the mail
// tests: MAPISendMail writes what it was given to the file named by
// KV_MAPI_LOG (one "key=value" line each) and answers with the number in
// KV_MAPI_RESULT (0 when unset).
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
    char value[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableA(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(value) : std::string();
}

std::string Text(LPCSTR s) {
    return s ? std::string(s) : std::string("<null>");
}

} // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message,
                                     FLAGS flags, ULONG reserved) {
    std::string log = Env("KV_MAPI_LOG");
    if (FILE* f = log.empty() ? nullptr : std::fopen(log.c_str(), "ab")) {
        std::fprintf(f, "call=%lu|%lu|%lu|%lu\n", static_cast<unsigned long>(session),
                     static_cast<unsigned long>(uiParam), static_cast<unsigned long>(flags),
                     static_cast<unsigned long>(reserved));
        if (message) {
            std::fprintf(f, "subject=%s\n", Text(message->lpszSubject).c_str());
            std::string text = Text(message->lpszNoteText);
            for (char& c : text)
                if (c == '\n')
                    c = '~'; // one line per field
            std::fprintf(f, "text=%s\n", text.c_str());
            for (ULONG i = 0; i < message->nRecipCount; ++i) {
                const MapiRecipDesc& r = message->lpRecips[i];
                std::fprintf(f, "recip=%lu|%s|%s\n", static_cast<unsigned long>(r.ulRecipClass),
                             Text(r.lpszName).c_str(), Text(r.lpszAddress).c_str());
            }
            for (ULONG i = 0; i < message->nFileCount; ++i) {
                const MapiFileDesc& d = message->lpFiles[i];
                bool exists = d.lpszPathName &&
                              ::GetFileAttributesA(d.lpszPathName) != INVALID_FILE_ATTRIBUTES;
                std::fprintf(f, "file=%ld|%s|%s|%s\n", static_cast<long>(d.nPosition),
                             Text(d.lpszPathName).c_str(), Text(d.lpszFileName).c_str(),
                             exists ? "exists" : "missing");
            }
        }
        std::fclose(f);
    }
    std::string result = Env("KV_MAPI_RESULT");
    return result.empty() ? SUCCESS_SUCCESS
                          : static_cast<ULONG>(std::strtoul(result.c_str(), nullptr, 10));
}

// Lets the tests tell this library from the system's own.
extern "C" int WINAPI KvMapiStandIn() {
    return 1;
}
