// The look every note control of the process shares: the note's colours, its
// background brush, the edit's font and the print font. Made by the first
// instance, deleted with the last; used on the host's thread only.
#pragma once

#include <windows.h>

namespace notepane {

COLORREF GetNotepaneBackColor();
COLORREF GetNotepaneTextColor();
// The note font's LOGFONT (weight 700) and the edit's (weight 400).
void FillNotepaneFont(LOGFONTA& font);
void FillNotepaneTextFont(LOGFONTA& font);

class NotepaneLook {
public:
    static void AddInstance();
    static void ReleaseInstance();
    static HBRUSH BackBrush();
    static HFONT TextFont();
    static HFONT PrintFont();
};

} // namespace notepane
