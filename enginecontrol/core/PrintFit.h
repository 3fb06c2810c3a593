// How the screen picture fits a printed page: its size in the page's units
// (1/1440 inch), shrunk to the rectangle's width, and to its height on a full
// page or on a page that starts at its top (a picture taller than a whole
// page would otherwise ask for new pages without end).
#pragma once

namespace kvanalyzer {

struct PrintFitInput {
    int left, top, right, bottom; // the rectangle given
    int bitmapWidth, bitmapHeight;
    int dpiX, dpiY; // the screen's pixels per inch
    bool fullPage;
    bool atPageTop; // the rectangle starts at the page's top
};

enum class PrintFitResult { Failed, MorePages, Draw };

struct PrintFit {
    PrintFitResult result = PrintFitResult::Failed;
    int width = 0;
    int height = 0;  // drawn height, negative when the y axis grows upward
    int reached = 0; // the bottom reached
};

PrintFit FitPrintPicture(const PrintFitInput& in);

} // namespace kvanalyzer
