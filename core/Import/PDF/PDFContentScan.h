#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumera {

// What one page's drawing shows, found without decoding a glyph: the fonts used, where each
// text-showing operator starts and ends and at what size, and where images are placed.
// Geometry is in the page's default user space (points, y upward).
struct PDFContentScan {
    struct Font {
        QString name;
        QString family;
        bool mono = false;
        bool bold = false;
        bool italic = false;
        // Glyph units by character code; shared by the copies of one font, none when unknown.
        std::shared_ptr<const std::unordered_map<long, double>> widths;
        // A one-byte font's widths by code, the default filled in: looked up once a glyph.
        std::shared_ptr<const std::array<double, 256>> byteWidths;
        double defaultWidth = 500;
        bool twoByte = false; // composite fonts show two-byte codes
        double scale = 0.001; // glyph units to text space units
    };

    struct Show {
        QPointF start; // baseline start on the page
        QPointF end;   // baseline end after the advance
        double size = 0;
        int font = 0;
        std::optional<QString> text; // the codes as ASCII, when every one was printable
        int count = 0;

        friend bool operator==(const Show&, const Show&) = default;
    };

    std::vector<Font> fonts;
    std::vector<Show> shows;
    std::vector<QRectF> images;
};

} // namespace lumera
