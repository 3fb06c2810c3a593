// Stores the Corvel database account in the user's credential store, as the
// installation does: kvcorvelcred <user> <password>. The run command's demo
// uses it for the demo server's account.
#include <windows.h>

#include <wincred.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvcorvelcred <user> <password>\n");
        return 2;
    }
    CREDENTIALA cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = const_cast<char*>("Kelvarin/Corvel");
    cred.UserName = argv[1];
    cred.CredentialBlobSize = static_cast<DWORD>(std::strlen(argv[2]));
    cred.CredentialBlob = reinterpret_cast<BYTE*>(argv[2]);
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteA(&cred, 0)) {
        std::fprintf(stderr, "the credential could not be stored (error %lu)\n", ::GetLastError());
        return 1;
    }
    return 0;
}
