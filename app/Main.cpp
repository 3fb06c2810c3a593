// The program's one application object and its entry point.
#include "KelvarinApp.h"

CKelvarinApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int cmdShow) {
    return AfxWinMain(instance, prev, cmdLine, cmdShow);
}
