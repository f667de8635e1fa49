#pragma once
// The hologram window FHolo: holds the hologram image, shows it pixel for
// pixel from its top left, finds at start the largest side it can take,
// moves with a right-button drag of the image and hides on a click. A client
// area larger than the screen's free area is shown through scroll bars, in
// a window that keeps its frame on the screen.
#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/image_holo.h"

class QScrollArea;

namespace zonaplot::ui {

class Messagerie;

// Makes the image of a given size; throws std::bad_alloc when it cannot be had.
using FabriqueImage = std::function<ImageHolo(int largeur, int hauteur)>;

class TFHolo : public QWidget {
    Q_OBJECT
public:
    // Frame of the window around its client area, as the probe sizes count it.
    static constexpr int CadreLargeur = 6;
    static constexpr int CadreHauteur = 25;
    // Outer sizes tried at start, largest first: square client areas of 4800,
    // 2400, 1200, 600, 300 and 150 pixels with their frame.
    struct TailleFenetre {
        int largeur;
        int hauteur;
    };
    static constexpr TailleFenetre TaillesSondees[] = {{4806, 4825}, {2406, 2425}, {1206, 1225},
                                                       {606, 625},   {306, 325},   {156, 175}};

    explicit TFHolo(Messagerie& messagerie, FabriqueImage fabrique = {});

    ImageHolo& Image() { return image_; }
    const ImageHolo& Image() const { return image_; }
    // Largest hologram side found at start.
    int32_t TailleMax() const { return tailleMax_; }
    // The size probing found no room and asked the application to end.
    bool FinDemandee() const { return finDemandee_; }
    QWidget* Image1() const { return image1_; }
    QScrollArea* Defilement() const { return saHolo_; }

    // Sets the client width, then the client height; the image control
    // follows. The window takes that size, or the screen's free area with
    // scroll bars where the client area is larger.
    void FixerTailleClient(int largeur, int hauteur);
    // The client area as set last: the image control's size, of which the
    // window may show a part.
    QSize TailleClient() const;
    // The image's pixels changed: repaint.
    void ImageModifiee();

    // Handlers.
    void FormCreate();
    void Image1MouseDown(Qt::MouseButton bouton, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp();
    void Image1Click();

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    // The window's size for the client area: within the screen's free area.
    void AjusterALEcran();
    void SonderTailles();
    // Touching the image makes it exist: a square as wide as the image control.
    void ToucherImage();

    Messagerie& messagerie_;
    FabriqueImage fabrique_;
    ImageHolo image_;
    QWidget* image1_ = nullptr;
    QScrollArea* saHolo_ = nullptr;
    int32_t tailleMax_ = 0;
    bool finDemandee_ = false;
    bool imageCreee_ = false;
    bool DeplaceFenetre = false;
    int OrigineX = 0;
    int OrigineY = 0;
};

} // namespace zonaplot::ui
