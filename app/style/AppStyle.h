#pragma once

#include <QProxyStyle>

namespace lumera {

// The application's style: Fusion, but for the icons of the buttons a toolbar or a menu bar
// keeps for what overflows it, which are read when first drawn. Every menu bar makes that
// button, hidden while its menus fit; reading its icon had Qt load every image format's
// plugin before the first window showed.
class AppStyle : public QProxyStyle {
public:
    explicit AppStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace lumera
