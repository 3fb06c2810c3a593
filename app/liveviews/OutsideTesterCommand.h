// The Brava B5 tester's command from its INI file, and the command line that
// starts it: the program is told apart from its arguments and must exist, so
// nothing in the text can make another file run in its place.
#pragma once

#include "kvui/kvui.h"

// The INI file's name in the Windows folder, its section and key.
inline constexpr char kBravaIniName[] = "VeVivuzi.ini";
inline constexpr char kBravaSection[] = "[SGDIAGNOSE]";
inline constexpr char kBravaCommandKey[] = "EXECMD=";

// The command of the first "EXECMD=" line in or after the section (later
// section headers do not end the search); empty when there is none. 0 when
// the file was read, 1 when it cannot be opened.
int ReadOutsideTesterCommandFile(const CString& path, CString& command);

struct COutsideTesterCommand {
    CString program;   // full path of an existing file
    CString arguments; // the rest of the text, trimmed
};

// Splits the command text: a quoted program ends at its closing quote; an
// unquoted one is the longest leading run of words that names an existing
// file (".exe" added when it has no extension). FALSE when none does.
BOOL SplitOutsideTesterCommand(const CString& text, COutsideTesterCommand& command);

// The program's path in quotes, then a blank and the arguments when any.
CString OutsideTesterCommandLine(const COutsideTesterCommand& command);
