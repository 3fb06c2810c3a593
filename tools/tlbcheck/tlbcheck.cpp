// Reads a built type library back and checks that its LIBID is the one its
// IDL declares (widl has written a corrupted LIBID byte before).
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Maps "/out/a.tlb" to "Z:\out\a.tlb"; other paths only get their slashes turned. Each byte is
// widened on its own, so only ASCII paths come through intact.
std::wstring WindowsPath(const char* path) {
    std::string p = path;
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return std::wstring(p.begin(), p.end());
}

std::string LibraryUuid(const char* idlPath) {
    std::ifstream in(idlPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Between the uuid and "library" no other "]" may stand, so the uuid of an interface or
    // coclass block is passed over.
    static const std::regex libraryDecl(
        R"(uuid\s*\(\s*([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})\s*\)[^\]]*\]\s*library\s)");
    std::smatch m;
    std::string s = text.str();
    if (!std::regex_search(s, m, libraryDecl))
        return {};
    return m[1].str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tlbcheck <file.tlb> <file.idl>\n");
        // Exit code 2 means bad arguments or no uuid in the IDL; 1 means the library failed to
        // load or differs.
        return 2;
    }
    std::string expected = LibraryUuid(argv[2]);
    if (expected.empty()) {
        std::fprintf(stderr, "%s: no library uuid found\n", argv[2]);
        return 2;
    }
    ITypeLib* lib = nullptr;
    // REGKIND_NONE loads the library without registering it.
    HRESULT hr = LoadTypeLibEx(WindowsPath(argv[1]).c_str(), REGKIND_NONE, &lib);
    if (FAILED(hr)) {
        std::fprintf(stderr, "LoadTypeLibEx(%s) failed: 0x%08lx\n", argv[1], hr);
        return 1;
    }
    TLIBATTR* attr = nullptr;
    hr = lib->GetLibAttr(&attr);
    if (FAILED(hr)) {
        lib->Release();
        std::fprintf(stderr, "GetLibAttr failed: 0x%08lx\n", hr);
        return 1;
    }
    wchar_t actualW[64] = {};
    StringFromGUID2(attr->guid, actualW, 64);
    // The attributes belong to the library, so they go back before its release; the GUID is
    // already text by now.
    lib->ReleaseTLibAttr(attr);
    lib->Release();
    std::string actual;
    // StringFromGUID2 writes "{...}": starting at the second character and stopping at "}" leaves
    // the bare form the IDL uses.
    for (const wchar_t* p = actualW + 1; *p && *p != L'}'; ++p)
        actual += static_cast<char>(*p);
    // Hex digits may differ in case between the two texts.
    if (_stricmp(actual.c_str(), expected.c_str()) != 0) {
        std::fprintf(stderr, "LIBID mismatch in %s: type library has %s, IDL says %s\n", argv[1],
                     actual.c_str(), expected.c_str());
        return 1;
    }
    std::printf("%s: LIBID %s\n", argv[1], actual.c_str());
    return 0;
}
