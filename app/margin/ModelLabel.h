#pragma once

#include "reader/ModelChoice.h"
#include "style/Pressable.h"

class QMenu;
class QSettings;

namespace lumera {

// The margin head's model menu: the chosen model's short name and a chevron; a click opens
// one section "Model" with a check item per offered model (its name and trait), and choosing
// one stores its id under "model". The pointer resting on it shows the model's trait.
class ModelLabel : public Pressable {
    Q_OBJECT
public:
    static constexpr double labelHeight = 26;
    static constexpr double padding = 8;
    static constexpr double spacing = 4;

    explicit ModelLabel(QSettings& settings, QWidget* parent = nullptr);

    const ModelChoice& choice() const { return current; }
    // Reads the stored model again.
    void refresh();
    // The menu as it would open now; the caller owns it.
    QMenu* build();
    void choose(const QString& id);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pop();

    QSettings& settings;
    ModelChoice current;
};

} // namespace lumera
