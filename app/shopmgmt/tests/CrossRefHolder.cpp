// A second process that holds a cross-reference file as another
// workstation's reader does (read access, others may not write) until told
// to let go: arguments are the path, the name of the event it sets once it
// holds the file and the name of the event that releases it.
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = ::OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (!ready || !release)
        return 4;
    ::SetEvent(ready);
    ::WaitForSingleObject(release, 60000);
    ::CloseHandle(file);
    ::CloseHandle(ready);
    ::CloseHandle(release);
    return 0;
}
