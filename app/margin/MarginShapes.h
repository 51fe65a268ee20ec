#pragma once

#include "Model/SectionPlan.h"
#include "Reading/WordRange.h"
#include "margin/MarginTask.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <utility>

namespace lumera {

class MarginModel;

// The shape of a section (a table, steps or a chain) that the margin offers to draw.
struct MarginShape {
    SectionPlan::Shape::Kind kind = SectionPlan::Shape::Kind::table;
    int section = 0;
    int sentence = 0; // the plan sentence the shape rests on
    // "3/41/steps".
    QString key() const;
    friend bool operator==(const MarginShape&, const MarginShape&) = default;
};

// Whether the margin offers to draw the shape of the section the reader is in: only while
// Claude reads along, the memory gate let requests through at its last check for this page
// spot, and no figure was asked on those words yet. One per margin model, on the main thread.
class MarginShapes : public QObject {
    Q_OBJECT
public:
    using Offer = std::pair<MarginShape, WordRange>;

    explicit MarginShapes(MarginModel& model);

    bool couldGo() const { return couldGo_; }
    // The shape that could be offered now, with its sentence's words.
    std::optional<Offer> candidate() const;
    // The offer to show now.
    std::optional<Offer> offer() const;
    // Checks the gate again when the reader reached a new page spot and a candidate exists.
    void update();
    // Forgets the spot last checked, so the next update checks at once.
    void clearAsked() { askedFor_.reset(); }
    void cancel();

signals:
    void changed();

private:
    QPointer<MarginModel> model_;
    bool couldGo_ = false;
    std::optional<QString> askedFor_;
    std::optional<MarginTask> asking_;
};

} // namespace lumera
