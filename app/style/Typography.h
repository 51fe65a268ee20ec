#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QSettings;

namespace lumera {

// The built-in typefaces, stored by their raw names.
enum class ReadingFace { sourceSerif, literata, atkinson, ovrelMono, sourceSans, sf, inter };

struct FaceNames {
    QString regular;
    QString bold;
    QString italic;
    friend bool operator==(const FaceNames&, const FaceNames&) = default;
};

namespace ReadingFaces {
QString rawValue(ReadingFace face);
std::optional<ReadingFace> fromRaw(const QString& raw);
// The display family; for the system face the desktop's own font, which is not the shipped
// stand-in that the page's system names resolve to.
std::optional<QString> family(ReadingFace face);
FaceNames names(ReadingFace face);
const std::vector<ReadingFace>& readingFaces();   // allowed for the page
const std::vector<ReadingFace>& interfaceFaces(); // allowed for the interface
} // namespace ReadingFaces

// An installed family resolved into its regular, bold and italic faces. On Linux a face is
// named by its family and style ("Noto Serif Bold"), which is how the font system finds it.
struct FontFamily {
    // One face of a family, its weight on the 0 to 15 scale of the font lists.
    struct Member {
        QString name;
        int weight = 5;
        bool italic = false;
    };

    QString name;
    QString regular;
    QString bold;
    QString italic;
    bool hasBold = false;

    // The family made from its members, none when it has no upright member.
    static std::optional<FontFamily> make(const QString& name, const std::vector<Member>& members);
    // The family as the font system has it installed.
    static std::optional<FontFamily> installedFamily(const QString& name);
    // A font system weight (100 to 900) on the 0 to 15 scale.
    static int listWeight(int systemWeight);

    static const std::vector<FontFamily>& installed();
    static const std::vector<FontFamily>& monospaced();
    static const FontFamily* byName(const QString& name);

    friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

// The reader's font choices, one shared instance, each stored under its own key. Setters
// store and write every time and notify only on a change.
class Typography : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultReadingSize = 15;
    static constexpr double leastReadingSize = 12;
    static constexpr double mostReadingSize = 24;
    static constexpr double defaultInterfaceSize = 13;
    static constexpr double leastInterfaceSize = 11;
    static constexpr double mostInterfaceSize = 17;

    // Loads from `settings`, which must outlive the instance.
    explicit Typography(QSettings& settings);
    static Typography& shared();

    ReadingFace readingFace() const { return reading; }
    double readingSize() const { return readingPoints; }
    ReadingFace interfaceFace() const { return interface; }
    double interfaceSize() const { return interfacePoints; }
    std::optional<QString> readingFamily() const { return readingFamilyName; }
    std::optional<QString> interfaceFamily() const { return interfaceFamilyName; }
    bool wideSpacing() const { return wide; }
    std::optional<QString> codeFamily() const { return codeFamilyName; }

    void setReadingFace(ReadingFace face);
    void setReadingSize(double size);
    void setInterfaceFace(ReadingFace face);
    void setInterfaceSize(double size);
    void setReadingFamily(const std::optional<QString>& family);
    void setInterfaceFamily(const std::optional<QString>& family);
    void setWideSpacing(bool on);
    void setCodeFamily(const std::optional<QString>& family);

    // A stored size: within the range it is rounded half away from zero, else the default.
    static double loadedSize(double stored, double least, double most, double fallback);
    // A size given to a setter: never a value that cannot be drawn or converted.
    static double safeSize(double size, double least, double most, double fallback);

    FaceNames readingFonts() const;
    QFont codeFont(double size) const;
    struct Widths {
        double widest = 0;
        double measure = 0;
    };
    Widths widths() const;
    // The column width the page size alone gives.
    static double measureFor(double readingSize);

signals:
    void changed();

private:
    void write(const char* key, const QVariant& value);
    void writeFamily(const char* key, const std::optional<QString>& family);

    QSettings& settings;
    ReadingFace reading = ReadingFace::sourceSerif;
    double readingPoints = defaultReadingSize;
    ReadingFace interface = ReadingFace::sourceSans;
    double interfacePoints = defaultInterfaceSize;
    std::optional<QString> readingFamilyName;
    std::optional<QString> interfaceFamilyName;
    bool wide = false;
    std::optional<QString> codeFamilyName;
};

} // namespace lumera
