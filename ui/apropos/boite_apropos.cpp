#include "boite_apropos.h"

namespace zonaplot::ui {

TAboutBox::TAboutBox()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(309, 194);
}

} // namespace zonaplot::ui
