#include "style/AppStyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {

namespace {

// An icon made when something first asks for its pictures, then drawn as that icon draws.
class LaterIcon : public QIconEngine {
public:
    explicit LaterIcon(std::function<QIcon()> make) : make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return made().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // `size` is in device pixels already.
        Q_UNUSED(scale);
        return made().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return made().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new LaterIcon(*this); }
    QString key() const override { return QStringLiteral("LaterIcon"); }
    // The style's own pictures: there is one to make.
    bool isNull() override { return false; }

private:
    const QIcon& made() {
        if (!icon) icon = make();
        return *icon;
    }

    std::function<QIcon()> make;
    std::optional<QIcon> icon;
};

} // namespace

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                             const QWidget* widget) const {
    // An option given is read now: only a button made without one waits.
    if ((icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) ||
        option)
        return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new LaterIcon([base = QPointer<QStyle>(baseStyle()), icon,
                                widget = QPointer<const QWidget>(widget)] {
        return base ? base->standardIcon(icon, nullptr, widget.data()) : QIcon();
    }));
}

} // namespace lumera
