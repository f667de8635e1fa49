#pragma once
// The fixed decorations around the views: a one-pixel black outline, or a
// solid black tick.
#include <QWidget>

namespace zonaplot::ui {

class TForme : public QWidget {
public:
    enum class Genre { Contour, Trait };
    TForme(Genre genre, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    Genre genre_;
};

} // namespace zonaplot::ui
