#pragma once

// What the text recognition module (lumera-ocr.so) does for the program: tesseract's readings
// of a grey bitmap, the only code that links tesseract. A start that meets no picture of text
// maps none of its libraries. Only this header is shared with the module: plain types, no
// state.

#include <cstdint>
#include <string>
#include <vector>

namespace lumera {

class TextRecognition {
public:
    static constexpr const char* fileName = "lumera-ocr.so";
    static constexpr const char* entry = "lumera_text_recognition";

    // An 8-bit grey bitmap, rows `width` bytes long, white 255.
    struct Bitmap {
        const std::uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pixelsPerInch = 0; // 0: unknown
    };
    // A line as read, in the bitmap's pixels from the top left.
    struct Line {
        std::string text; // UTF-8, as the recognizer gives it
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    enum class Outcome { read, notInstalled, failed };

    virtual ~TextRecognition() = default;

    // The lines of `bitmap` read in `language` (English when that one is not installed), with
    // the mean confidence in its words (0 to 100). `fast` reads without the dictionaries.
    // Each thread keeps the recognizers it loaded; one is never shared between threads.
    virtual Outcome recognize(const Bitmap& bitmap, bool fast, const std::string& language,
                              std::vector<Line>& lines, int& confidence) = 0;
    // The script the recognizer's own detection finds in the rectangle, and how many times
    // likelier it is than the next; false when its data is not installed or it cannot tell.
    virtual bool script(const Bitmap& bitmap, int left, int top, int width, int height, std::string& name,
                        float& confidence) = 0;
};

} // namespace lumera
