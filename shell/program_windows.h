// The windows of the program, made once at start-up beside the main window
// (they live until exit and are shown and hidden, never made again). Each
// window registers with the main window here (its TGreloWindows hook) and, for
// the documentation's pictures, with the screenshot tour.
#pragma once

#include <memory>
#include <vector>

class QObject;
class TKorvelaApp;
class TOpenDocument;

// Owns the windows; they go before the main window does.
class TProgramWindows {
public:
    TProgramWindows(TKorvelaApp& main, TOpenDocument& document);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

private:
    // Windows without a parent, freed in reverse order of making.
    std::vector<std::unique_ptr<QObject>> fWindows;
};
