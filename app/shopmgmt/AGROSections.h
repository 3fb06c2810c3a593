// The two sections of an Ashgrove RO that come from its lines: RO Notes
// ("Note 1", "Note 2", ... from the note lines' cleaned texts) and Symptoms
// ("Symptom 1", ... from every line's symptom). Each is rebuilt for the RO
// (none for a handle of 0); changed tells whether a text or the number of
// items moved.
#pragma once

#include "documents/ROWInfo.h"

void FillAGNotesSection(CROWInfo& section, long roHandle, BOOL* changed);
void FillAGSymptomsSection(CROWInfo& section, long roHandle, BOOL* changed);
