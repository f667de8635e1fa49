#pragma once
// The "Reconstruction" window: the light that the printed hologram would
// give, lit by its laser, at a distance chosen with a slider (over the
// depths the scene's cube spans, its points' depths marked) or typed in a
// field. The light is computed off this window's thread; the picture
// follows as fast as the transforms allow, the latest distance winning.
#include "calcul_arriere_plan.h"
#include "reglages_vue.h"

#include <QImage>
#include <QSlider>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <set>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace zonaplot::ui {

class Dialogues;
class Messagerie;

// A slider with small marks at chosen values (the points' depths).
class TRegletteMarquee : public QSlider {
    Q_OBJECT
  public:
    explicit TRegletteMarquee(QWidget* parent = nullptr);
    void FixerMarques(std::vector<int> valeurs);
    const std::vector<int>& Marques() const { return marques_; }

  protected:
    void paintEvent(QPaintEvent* evenement) override;

  private:
    std::vector<int> marques_;
};

// The picture, drawn pixel for pixel at an integer or fractional zoom,
// without smoothing.
class TVueIntensite : public QWidget {
    Q_OBJECT
  public:
    explicit TVueIntensite(QWidget* parent = nullptr);
    void FixerImage(QImage image);
    void FixerZoom(double zoom);
    double Zoom() const { return zoom_; }
    const QImage& Image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* evenement) override;

  private:
    void Redimensionner();
    QImage image_;
    double zoom_ = 1;
};

// What the window needs of the last computation.
struct SourceReconstruction {
    std::shared_ptr<const Plaque> plaque;
    double ProfondeurMin = 0;        // "Position Z"
    double ProfondeurMax = 0;        // "Position Z" + "Taille Z"
    std::vector<double> Profondeurs; // of the points, metres
    // The selected point (or the first): its depth and its zone's radius,
    // metres; no radius when there is no point.
    double ProfondeurChoisie = 0;
    double RayonChoisi = 0;
    // Its zone's centre on the plate, pixels; -1 when there is no point.
    int32_t CentreX = -1, CentreY = -1;
    double DistanceInitiale = 0;
    // DistanceInitiale is a distance already shown (a new computation
    // followed), not a depth: a beam other than the computation's does not
    // move it to that depth's focus.
    bool DistanceSuivie = false;
    char Separateur = '.';
    // For the saved files and the gain's sentence: the computation's
    // resolution (dots per inch), the document's file ("" for none), and
    // the levels' rule as the window names it ("noir et blanc", "niveaux
    // « Étirés »").
    int32_t Resolution = 0;
    std::string Document;
    std::string Niveaux;
};

class TFReconstruction : public QWidget {
    Q_OBJECT
  public:
    explicit TFReconstruction(QWidget* parent = nullptr);
    ~TFReconstruction() override;

    // A new hologram (or the same one again): the slider's range and marks,
    // the initial distance, then a first picture.
    void Charger(SourceReconstruction source);
    // No hologram to show any more (another document, or one the window
    // cannot use): the picture and the plate go, the distance controls are
    // disabled and `raison` says why, until the next Charger.
    void Vider(const QString& raison);
    // A plate is loaded.
    bool APlaque() const { return source_.plaque != nullptr; }

    double Distance() const { return distance_; }
    // The latest picture shown, and the distance it is for.
    const QImage& ImageAffichee() const;
    double DistanceAffichee() const { return distanceAffichee_; }
    // The worker has answered the latest request.
    bool AJour() const { return affiche_ == demande_; }
    // The process measuring the plans of the picture's grid is running.
    bool MesureEnCours() const;
    // Once the picture has stayed the same this long, the plans of a grid
    // not yet measured are measured by a process of its own.
    static constexpr int DelaiAvantMesureMs = 1000;

    // Handlers.
    void slDistanceChange(int valeur);
    void edDistanceExit();
    void cbContrasteChange();
    void cbZoomChange();
    // "Mise au point automatique": the distance where the selected point
    // is sharpest, searched on the light around the focus its zone
    // announces under the chosen beam; the slider and the field follow.
    void btnMiseAuPointClick();
    // Ctrl + wheel over the picture: the next zoom in the list (up) or the
    // previous one, about the point under the mouse.
    void ZoomMolette(int crans, QPoint souris);

    TRegletteMarquee* slDistance = nullptr;
    QLineEdit* edDistance = nullptr;
    QLabel* lbPlage = nullptr;
    QComboBox* cbContraste = nullptr;
    QDoubleSpinBox* spGamma = nullptr;
    QDoubleSpinBox* spDecades = nullptr;
    QComboBox* cbZoom = nullptr;
    QScrollArea* saImage = nullptr;
    TVueIntensite* imIntensite = nullptr;
    QLabel* lbInfos = nullptr;
    QLabel* lbMessage = nullptr;
    // The viewing laser, beam and print.
    TReglagesVue* reglagesVue = nullptr;
    QPushButton* btnMiseAuPoint = nullptr;

    // ---- Measurements (mesures_reconstruction.cpp): the intensity under
    // the mouse, the gain of the levels, saving and copying the picture.
    // Where the file dialog and the error messages go (the main window's).
    void FixerDialogues(Dialogues& dialogues, Messagerie& messagerie);
    // The intensity of the picture shown at pixel (x, y), relative to a
    // clear plate; nothing outside it or without a picture.
    std::optional<float> IntensiteAuPixel(int x, int y) const;
    // The readout's text for that pixel (empty outside the picture).
    QString TexteMesure(int x, int y) const;
    // "Enregistrer l'image ...": PNG (8 or 16 bits), TIFF (16 bits) or the
    // intensity as a TIFF of floats, with the distance, wavelength, side
    // and pitch in the file. "Copier" (Ctrl+C): the picture shown.
    void btnEnregistrerClick();
    void btnCopierClick();
    QLabel* lbMesure = nullptr;
    QLabel* lbGain = nullptr;
    QPushButton* btnCopier = nullptr;
    QPushButton* btnEnregistrer = nullptr;

  signals:
    // A result reached the window (tests wait on it).
    void ImageRecue();

  protected:
    // Closed, the window gives back the worker's arrays and the plate (some
    // hundreds of megabytes at 4800 pixels); Charger takes them again.
    void closeEvent(QCloseEvent* evenement) override;
    // Shown the first time: as large as the picture at 100 % asks, within
    // the screen's free area.
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

  private:
    static constexpr int Pas = 1000; // slider steps over the depth range
    void LancerCalcul();
    void Demander(std::optional<RechercheFoyer> recherche = std::nullopt);
    void Recevoir(ResultatReconstruction r);
    // The red line under the picture: what was refused or failed last. A
    // change that is accepted afterwards takes it away.
    void Signaler(const QString& message);
    void EffacerSignal();
    void AfficherDistance();
    void FixerDistance(double d, bool depuisReglette);
    int ValeurReglette(double d) const;
    double DistanceReglette(int valeur) const;
    reconstruction::Rendu RenduChoisi() const;
    // The plate's optics lit by the chosen beam: the distances allowed and
    // the foci follow it.
    reconstruction::Optique OptiqueVue() const;
    // The beam or the print changed: the slider's range and marks become
    // the cube's depths as this beam focuses them, the distance is checked
    // again, and the light computed anew from the same plate.
    void VueChange();
    void AppliquerVue();
    // The zoom of the list's choice; "Ajuster" fits the picture in the view.
    double ZoomChoisi() const;
    // Applies `changer` (which may resize the picture) keeping the picture's
    // point under `ancre` (a point of the view) where it is.
    void GarderSousLePoint(const std::function<void()>& changer, QPoint ancre);
    QPoint CentreVue() const;
    // The measure of the plans: started once the window is left alone,
    // stopped (killed, not waited for) when it closes.
    void LancerMesure();
    void ArreterMesure();
    void MesureFinie(int code);
    // Measurements: made under the layout's last row, given each picture,
    // emptied with the plate.
    void CreerMesures();
    void RecevoirMesures(const ResultatReconstruction& r);
    void ViderMesures();
    void AfficherGain();

    SourceReconstruction source_;
    // The distances the slider spans.
    double regletteMin_ = 0;
    double regletteMax_ = 0;
    double distance_ = 0;
    double distanceAffichee_ = 0;
    uint64_t demande_ = 0;
    uint64_t affiche_ = 0;
    // Requests up to this number were for a plate that has gone.
    uint64_t oublies_ = 0;
    // The red line tells of a picture the worker could not make.
    bool erreurCalcul_ = false;
    bool miseAJourReglette_ = false;
    bool tailleFixee_ = false;
    // Placed once, at its first showing; then where the user leaves it.
    bool placee_ = false;
    int crans_ = 0; // wheel turn not yet a whole notch
    std::unique_ptr<CalculArrierePlan> calcul_;
    QTimer* attenteMesure_ = nullptr;
    QProcess* mesure_ = nullptr;
    // The grid of the last picture and whether its plans are measured; the
    // grids measured or tried in this session (a measure stopped by a close
    // does not count).
    int32_t grille_ = 0;
    bool plansMesures_ = true;
    std::set<int32_t> grillesTentees_;
    int32_t grilleMesuree_ = 0; // of the measure in progress
    // The picture's intensity and rendering, its gain.
    std::shared_ptr<const std::vector<float>> intensite_;
    reconstruction::Rendu renduAffiche_;
    reconstruction::Optique optiqueAffichee_;
    reconstruction::GainPoints gain_;
    Dialogues* dialogues_ = nullptr;
    Messagerie* messagerie_ = nullptr;
};

} // namespace zonaplot::ui
