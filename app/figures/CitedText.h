#pragma once

#include "Library/Highlights/MarginThread.h"
#include "figures/AttributedText.h"
#include "style/Pressable.h"

#include <QTextLayout>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// The citation under the pointer, with the rectangle of its number in the window.
struct CitationHover {
    QRectF at;
    MarginThread::Citation citation;
    friend bool operator==(const CitationHover&, const CitationHover&) = default;
};

// What the cited text asks of the margin: the citation under the pointer, read and set,
// and opening a cited passage.
struct CitedTextMargin {
    std::function<std::optional<CitationHover>()> hovered;
    std::function<void(const std::optional<CitationHover>&)> hover;
    std::function<void(const MarginThread::Citation&)> open;
};

// Claude's sentences of one margin message as one paragraph, each followed by the raised
// numbers of what it cites. A new message inks in sentence by sentence, each fading in from
// a blur. Every number carries a target: hovering it lights the cited words, clicking it
// opens them.
class CitedText : public QWidget {
    Q_OBJECT
public:
    using Sentence = MarginThread::Sentence;
    using Citation = MarginThread::Citation;

    static constexpr double stagger = 0.12;
    static constexpr double each = 0.52;
    static constexpr double blurMost = 6;
    static constexpr double raise = 5;
    // Text properties of the runs: the sentence's position and a citation's number.
    static constexpr int sentenceProperty = QTextFormat::UserProperty + 1;
    static constexpr int citationProperty = QTextFormat::UserProperty + 2;

    CitedText(std::vector<Sentence> sentences, bool ink, std::optional<int> lines,
                 CitedTextMargin margin, QWidget* parent = nullptr);

    // The most characters of a message laid out: several columns' worth, so that a stored
    // answer of any length opens at once.
    static constexpr qsizetype mostCharacters = 6000;

    // The sentences as far as they are shown: whole, until the one that passes
    // `mostCharacters`, which is cut there and ends in an ellipsis; none after it.
    static std::vector<Sentence> shown(const std::vector<Sentence>& sentences);
    // The distinct places cited, numbered from 1 in order of first citation.
    static std::vector<std::pair<Citation, int>> numbered(const std::vector<Sentence>& sentences);
    // The number of a citation's place; none for a place that is not cited here.
    static std::optional<int> number(const std::vector<std::pair<Citation, int>>& numbered,
                                     const Citation& citation);
    // The paragraph of the sentences shown, with its sentence and citation properties.
    static AttributedText built(const std::vector<Sentence>& sentences);
    // Seconds until the last sentence has inked in.
    static double duration(int sentences) { return sentences * stagger + each; }
    // How far a sentence has inked in at `elapsed`: eased out, 0 before it starts.
    static double progress(double elapsed, int sentence);

    double elapsed() const { return shownAt; }
    // The targets of the numbers laid out, in order.
    std::vector<class CitationTarget*> marks() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<QTextLayout> lay(double width) const;
    void placeMarks();
    int shownLines(const QTextLayout& laid) const;

    std::vector<Sentence> sentences;
    std::vector<std::pair<Citation, int>> numbers;
    bool ink;
    std::optional<int> lines;
    CitedTextMargin margin;
    AttributedText text;
    std::unique_ptr<QTextLayout> layout;
    // The heights at the last two widths asked: the words never change, so only the width
    // decides, and layouts ask the same width many times over (-1: none kept).
    mutable std::array<std::pair<int, int>, 2> measured{{{-1, 0}, {-1, 0}}};
    double shownAt = 0;
    bool started = false;
    QVariantAnimation inking;
};

// The target over one citation number.
class CitationTarget : public Pressable {
    Q_OBJECT
public:
    static constexpr double least = 12, tall = 16, wash = 0.15, radius = 4;

    CitationTarget(MarginThread::Citation citation, QRectF rect, int number, CitedTextMargin margin,
                    QWidget* parent);
    const MarginThread::Citation& citation() const { return cited; }
    int number() const { return shown; }
    // The number's frame, before it is raised, in the text's coordinates.
    const QRectF& numberRect() const { return numberBox; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MarginThread::Citation cited;
    QRectF numberBox;
    int shown;
    CitedTextMargin margin;
};

} // namespace lumera
