/*
 * Builds the whole column once, in the constructor: a title row, then the figure's frame, then the
 * caption. The labels and the frame are made without a parent and come to belong to this widget
 * through the layouts. An empty note or caption gets no label, so it leaves no gap.
 */
#include "figures/NoteFigure.h"

#include "figures/FigureFrame.h"
#include "figures/FigureStyles.h"
#include "style/Labels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

NoteFigure::NoteFigure(MarginThread::Figure figure, bool drawing, std::optional<double> shows,
                                 bool titleOnly, bool staged,
                                 std::function<void(const QStringList&)> cite, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    auto* row = new QHBoxLayout();
    row->setSpacing(titleGap);
    auto* title = new StyledLabel(&FigureStyles::title, Palette::claude);
    title->setText(figure.title);
    title->setMaximumLines(100);
    // The title takes the width left over, while the note keeps its own; both stay at the top when
    // the title wraps.
    row->addWidget(title, 1, Qt::AlignTop);
    if (!figure.note.isEmpty()) {
        auto* note = new StyledLabel(&TextStyle::label, Palette::noteSecondary);
        note->setText(figure.note);
        row->addWidget(note, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    // Ends before the frame is made, so frame() returns null for a title-only figure and its
    // caption is left out too.
    if (titleOnly) return;
    column->addSpacing(rowGap);
    const QString name = figure.title;
    figureFrame = new FigureFrame(figure, drawing, shows, staged, std::move(cite));
    figureFrame->setAccessibleName(name);
    column->addWidget(figureFrame);
    if (!figure.caption.isEmpty()) {
        auto* caption = new StyledLabel(&TextStyle::body, Palette::noteSecondary);
        caption->setText(figure.caption);
        caption->setMaximumLines(1000);
        column->addWidget(caption);
    }
}

} // namespace lumera
