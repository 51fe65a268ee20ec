#include "Import/PDF/TextRecognition.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <map>
#include <memory>

namespace lumera {

namespace {

const std::string englishLanguage = "eng";

struct TessEnd {
    void operator()(tesseract::TessBaseAPI* api) const {
        api->End();
        delete api;
    }
};
using Recognizer = std::unique_ptr<tesseract::TessBaseAPI, TessEnd>;

// Loaded recognizers a thread keeps at most: each language of each level is a model of its own,
// English and one other at both levels.
constexpr std::size_t mostLoaded = 4;

// Loading the model takes longer than reading a page, so each thread keeps the recognizers it
// has loaded, one per level and language. None when the language is not installed.
tesseract::TessBaseAPI* loadedRecognizer(bool fast, const std::string& language) {
    thread_local std::map<std::pair<bool, std::string>, Recognizer> loaded;
    const auto key = std::pair{fast, language};
    if (const auto found = loaded.find(key); found != loaded.end()) return found->second.get();
    Recognizer made(new tesseract::TessBaseAPI);
    // The dictionaries are the recognizer's language correction; they load only at start.
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values(2, fast ? "0" : "1");
    if (made->Init(nullptr, language.c_str(), tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    made->SetPageSegMode(tesseract::PSM_AUTO);
    if (loaded.size() >= mostLoaded) loaded.clear();
    return loaded.emplace(key, std::move(made)).first->second.get();
}

// The recognizer's script detection; none when its data is not installed.
tesseract::TessBaseAPI* scriptDetector() {
    thread_local Recognizer loaded;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        Recognizer made(new tesseract::TessBaseAPI);
        if (made->Init(nullptr, "osd", tesseract::OEM_DEFAULT) == 0) {
            made->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            loaded = std::move(made);
        }
    }
    return loaded.get();
}

// What one page leaves behind is not carried over to the next.
struct Cleared {
    tesseract::TessBaseAPI* api;
    ~Cleared() { api->Clear(); }
};

class Tesseract : public TextRecognition {
public:
    Outcome recognize(const Bitmap& bitmap, bool fast, const std::string& language, std::vector<Line>& lines,
                      int& confidence) override {
        tesseract::TessBaseAPI* api = loadedRecognizer(fast, language);
        if (!api) api = loadedRecognizer(fast, englishLanguage);
        if (!api) return Outcome::notInstalled;
        // Pages are read in parallel by the workers already; tesseract's own threads would
        // only spin against them and against every other busy core. No other part of the
        // program runs OpenMP regions.
        omp_set_max_active_levels(0);
        Cleared cleared{api};
        api->SetImage(bitmap.pixels, bitmap.width, bitmap.height, 1, bitmap.width);
        if (bitmap.pixelsPerInch > 0) api->SetSourceResolution(bitmap.pixelsPerInch);
        if (api->Recognize(nullptr) != 0) return Outcome::failed;
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        confidence = 0;
        if (!it) return Outcome::read;
        {
            do {
                std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                Line line;
                if (!utf8 || !it->BoundingBox(tesseract::RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom))
                    continue;
                line.text = utf8.get();
                lines.push_back(std::move(line));
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
        confidence = api->MeanTextConf();
        return Outcome::read;
    }

    bool script(const Bitmap& bitmap, int left, int top, int width, int height, std::string& name,
                float& confidence) override {
        tesseract::TessBaseAPI* api = scriptDetector();
        if (!api) return false;
        Cleared cleared{api};
        api->SetImage(bitmap.pixels, bitmap.width, bitmap.height, 1, bitmap.width);
        if (bitmap.pixelsPerInch > 0) api->SetSourceResolution(bitmap.pixelsPerInch);
        api->SetRectangle(left, top, width, height);
        int degrees = 0;
        float orientationConfidence = 0;
        const char* found = nullptr;
        if (!api->DetectOrientationScript(&degrees, &orientationConfidence, &found, &confidence) || !found)
            return false;
        name = found;
        return true;
    }
};

} // namespace

} // namespace lumera

extern "C" __attribute__((visibility("default"))) lumera::TextRecognition* lumera_text_recognition() {
    static lumera::Tesseract module;
    return &module;
}
