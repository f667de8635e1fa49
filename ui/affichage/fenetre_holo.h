#pragma once
// The hologram window FHolo: holds the hologram image, shows it pixel for
// pixel from its top left, finds at start the largest side it can take,
// moves with a right-button drag of the image and hides on a click. A client
// area larger than the screen's free area is shown through scroll bars, in
// a window that keeps its frame on the screen.
//
// The image can be zoomed (25 % to 800 %, Ctrl + wheel, Ctrl++ / Ctrl+- /
// Ctrl+0, F to fit the screen) and panned (scroll bars, a left or middle
// drag); a status line under it then tells the pixel and level under the
// mouse and offers the zooms and "Fermer". At 100 % and without that line
// the window is the designed one, pixel for pixel.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/couleurs.h"
#include "core/image_holo.h"
#include "zoom_holo.h"

class QComboBox;
class QLabel;
class QPushButton;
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

    // ---- Zoom and pan. `ancre` is a point of the scroll area's viewport
    // that keeps showing the same image point (the mouse under the wheel);
    // the viewport's centre when none.
    ZoomHolo Zoom() const { return zoom_; }
    void FixerZoom(ZoomHolo zoom, std::optional<QPoint> ancre = std::nullopt);
    void Agrandir(std::optional<QPoint> ancre = std::nullopt);
    void Reduire(std::optional<QPoint> ancre = std::nullopt);
    // The whole client area on the screen's free area, at the largest zoom
    // that fits; kept through later sizes until another zoom is chosen.
    void Ajuster();
    bool Ajuste() const { return ajuste_; }
    // Moves the view over the image by `delta` screen pixels.
    void Defiler(QPoint delta);

    // ---- What lies under the mouse. The image pixel under a point of
    // Image1, within the client area and the image; none elsewhere.
    std::optional<QPoint> PixelSous(QPoint point) const;
    // "x : 12   y : 34   niveau : 200" for that pixel; empty elsewhere.
    QString TexteSous(QPoint point) const;
    // The ramps the image was computed with; none before any computation.
    void FixerCouleurs(std::optional<EtatCouleurs> couleurs);

    // ---- The status line: shown once a zoom is chosen, or on request;
    // hidden on request.
    bool BarreVisible() const;
    void FixerBarreDemandee(bool demandee);
    bool BarreDemandee() const { return barreDemandee_; }
    QWidget* sbHolo = nullptr;
    QLabel* lbPixel = nullptr;
    QComboBox* cbZoomHolo = nullptr;
    QPushButton* btnFermer = nullptr;

    // ---- Placement. The main window and its settings panel, which the
    // window keeps clear of when it is shown and the user has not placed
    // it (it is then where it was last put by itself).
    void FixerVoisine(QWidget* principale, QWidget* panneau);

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

signals:
    void BarreDemandeeModifiee(bool demandee);

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ConstruireBarre();
    void ConstruireTouches();
    // The scroll area and the status line within the window.
    void Disposer();
    void AppliquerZoom(ZoomHolo zoom, std::optional<QPoint> ancre);
    int HauteurBarre() const;
    // The room for the image's view on the screen, the status line aside.
    QSize PlaceImage() const;
    void AfficherZoom();
    void PlacerParDefaut();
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

    // The client area as set last, before the zoom.
    QSize tailleClient_;
    ZoomHolo zoom_;
    bool ajuste_ = false;
    bool barreDemandee_ = false;
    // Eighths of a wheel's notch not yet turned into a zoom step.
    int roue_ = 0;
    std::optional<EtatCouleurs> couleurs_;
    QPointer<QWidget> principale_;
    QPointer<QWidget> panneau_;
    // Where the window last placed itself; while it is there, the user has
    // not placed it.
    QPoint placeAuto_;
};

} // namespace zonaplot::ui
