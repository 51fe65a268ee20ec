#pragma once

#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <optional>

class QMimeData;

namespace lumera {

// Text selected in another application, with its HTML when the source offered it, the
// application's name and, from a web page, the page's address (http or https only).
struct Captured {
    // What a browser puts beside a copy made with nothing selected.
    static constexpr const char* emptySelectionMarker = "\"isFromEmptySelection\":true";
    static constexpr const char* sourceURLType = "chromium/x-source-url";
    static constexpr const char* customDataType = "chromium/x-web-custom-data";

    std::optional<QString> html;
    std::optional<QString> text;
    std::optional<QString> app;
    std::optional<QUrl> url;

    // No HTML, and text that is empty once white space and line breaks are trimmed.
    bool isEmpty() const;
    // Text present but blank, or no text and nothing else either.
    bool isBlank() const;

    // What a clipboard, selection or handed-over data holds now, with `app` as its source.
    static Captured read(const QMimeData& data, const std::optional<QString>& app);
    // Whether the data says it was copied from an empty selection.
    static bool copiedFromEmptySelection(const QMimeData& data);
    // The clipboard's content, none when it is empty. An overridden support folder reads
    // the test file "com.orvanek.lumera.test" there instead of the reader's clipboard.
    static std::optional<Captured> current();

    // Reads the selection of the application in front: its accessible text selection
    // first, then the PRIMARY selection when that application owns it, and only then a
    // synthetic Ctrl+C (never into a terminal, where it would interrupt the program)
    // with the reader's clipboard put back afterwards.
    static QCoro::Task<std::optional<Captured>> grab();

    // Reading selections works where X11 is, or where the accessibility bus is on.
    static bool isTrusted();
    // Switches the accessibility bus on; nothing when the support folder is overridden.
    static void askForAccessibility();

    friend bool operator==(const Captured&, const Captured&) = default;
};

} // namespace lumera
