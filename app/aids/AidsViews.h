#pragma once

#include "panes/ReaderAidsViews.h"

namespace lumera {

// Makes the aids' views for the reading panes.
class AidsViews : public ReaderAidsViews {
public:
    static const AidsViews& shared();

    QWidget* rail(ReaderSession& session, bool row, QWidget* parent) const override;
    QWidget* aidsButton(ReaderSession& session, QWidget* parent) const override;
    QWidget* paceControls(ReaderSession& session, QWidget* parent) const override;
    QWidget* speedStage(ReaderSession& session, QWidget* parent) const override;
};

} // namespace lumera
