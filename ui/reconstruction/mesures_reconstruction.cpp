// The reconstruction window's numbers: the intensity under the mouse, how
// far the focused points stand above the background with the levels' rule
// of the computation, and the picture saved as a measurement file or copied.
#include "core/conversions.h"
#include "core/reconstruction/description_image.h"
#include "core/reconstruction/distance.h"
#include "core/reconstruction/image_reconstruction.h"
#include "exports/image_intensite.h"
#include "fenetre_reconstruction.h"
#include "ui/application/messagerie.h"
#include "ui/application/protection.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fichier_textes.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zonaplot::ui {

namespace {

QString Texte(const std::string& s) {
    return QString::fromStdString(s);
}

// Four significant digits, whatever the magnitude: the readout's intensity.
std::string Intensite(double valeur, char separateur) {
    // Zero, negative and NaN values all show as "0", so the logarithm below only ever sees a
    // positive number.
    if (!(valeur > 0)) return "0";
    // Picks the number of decimals so that about four significant digits remain. For 0.01234,
    // floor(log10) is -2, which gives 5 decimals and shows 0.01234. For 123.4 it is 2, which gives
    // 1 decimal and shows 123.4. For 12345, 3 - 4 = -1 is clamped to 0, so larger values keep all
    // their integer digits. Very small values stop at 9 decimals.
    const int decimales = std::clamp(3 - static_cast<int>(std::floor(std::log10(valeur))), 0, 9);
    return FormaterDecimal(valeur, decimales, separateur);
}

// Passes the picture's mouse moves and leaves to the window.
class SuiviSouris : public QObject {
  public:
    // Parented to the window, so the window owns and deletes this filter.
    SuiviSouris(QObject* parent, std::function<void(QPoint)> bouger, std::function<void()> quitter)
        : QObject(parent), bouger_(std::move(bouger)), quitter_(std::move(quitter)) {}

  protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::MouseMove)
            bouger_(static_cast<QMouseEvent*>(evenement)->position().toPoint());
        else if (evenement->type() == QEvent::Leave)
            quitter_();
        // Falls through to the base class, so the picture still receives and paints on every move
        // and leave.
        return QObject::eventFilter(objet, evenement);
    }

  private:
    std::function<void(QPoint)> bouger_;
    std::function<void()> quitter_;
};

// The save dialog's types, in their order.
struct TypeImage {
    bool Tiff;
    int Bits;
};
// Indexed by the type the save dialog returns, so its order must match the four entries of
// FiltreImage below.
constexpr TypeImage TypesImage[] = {{false, 8}, {false, 16}, {true, 16}, {true, 32}};
const QString FiltreImage = QStringLiteral(
    "Images PNG 8 bits, comme affichée (*.png)|*.png|Images PNG 16 bits (*.png)|*.png|"
    "Images TIFF 16 bits (*.tif *.tiff)|*.tif;*.tiff|"
    "Intensité en TIFF 32 bits flottants (*.tif *.tiff)|*.tif;*.tiff");

const QString AideMesure = QStringLiteral(
    "Survolez l'image : position, distance et intensité relative à une plaque claire (1).");

} // namespace

// Builds the measurement row and the gain line, and wires copy, save and mouse readout. Both
// buttons start disabled until RecevoirMesures gets a picture.
void TFReconstruction::CreerMesures() {
    lbGain = new QLabel(this);
    lbGain->setObjectName(QStringLiteral("lbGain"));
    lbGain->setWordWrap(true);
    lbMesure = new QLabel(AideMesure, this);
    lbMesure->setObjectName(QStringLiteral("lbMesure"));
    btnCopier = new QPushButton(QStringLiteral("Copier"), this);
    btnCopier->setObjectName(QStringLiteral("btnCopier"));
    btnCopier->setToolTip(QStringLiteral("Copie l'image affichée dans le presse-papiers (Ctrl+C)"));
    btnEnregistrer = new QPushButton(QStringLiteral("Enregistrer l'image ..."), this);
    btnEnregistrer->setObjectName(QStringLiteral("btnEnregistrer"));
    btnEnregistrer->setToolTip(QStringLiteral(
        "PNG 8 ou 16 bits, TIFF 16 bits, ou l'intensité elle-même en TIFF de flottants, avec la "
        "distance, la longueur d'onde, le côté et le pas dans le fichier"));
    for (QPushButton* b : {btnCopier, btnEnregistrer}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
    }
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(lbMesure, 1);
    ligne->addWidget(btnCopier);
    ligne->addWidget(btnEnregistrer);
    // The widgets are placed only if the window's layout is a vertical box; otherwise they exist
    // but are never added.
    if (auto* tout = qobject_cast<QVBoxLayout*>(layout())) {
        tout->addWidget(lbGain);
        tout->addLayout(ligne);
    }
    // Errors go to the main window's messages; to plain message boxes when
    // the window stands alone.
    const auto proteger = [this](void (TFReconstruction::*commande)()) {
        return [this, commande] {
            Messagerie boites;
            Proteger(messagerie_ != nullptr ? *messagerie_ : boites, this,
                     [&] { (this->*commande)(); });
        };
    };
    connect(btnCopier, &QPushButton::clicked, this, proteger(&TFReconstruction::btnCopierClick));
    connect(btnEnregistrer, &QPushButton::clicked, this,
            proteger(&TFReconstruction::btnEnregistrerClick));
    // The standard Copy sequence (Ctrl+C) runs the same protected copy as the button.
    auto* copier = new QShortcut(QKeySequence::Copy, this);
    copier->setObjectName(QStringLiteral("raccourciCopier"));
    connect(copier, &QShortcut::activated, this, proteger(&TFReconstruction::btnCopierClick));

    imIntensite->setMouseTracking(true);
    // Mouse tracking, set just above, lets the filter see moves without a button held, so the
    // readout follows the pointer.
    imIntensite->installEventFilter(new SuiviSouris(
        this,
        [this](QPoint position) {
            // Turns a widget position into a picture pixel by dividing by the zoom and flooring.
            // At zoom 2, position 5 falls on pixel 2; at zoom 0.5, it falls on pixel 10.
            const double zoom = imIntensite->Zoom();
            const int x = static_cast<int>(std::floor(position.x() / zoom));
            const int y = static_cast<int>(std::floor(position.y() / zoom));
            const QString texte = TexteMesure(x, y);
            // Outside the picture TexteMesure is empty, so the help text returns.
            lbMesure->setText(texte.isEmpty() ? AideMesure : texte);
        },
        [this] { lbMesure->setText(AideMesure); }));
}

void TFReconstruction::FixerDialogues(Dialogues& dialogues, Messagerie& messagerie) {
    dialogues_ = &dialogues;
    messagerie_ = &messagerie;
}

// Keeps this result's intensity, rendering, optics and gain for the readout and saving. Copier
// needs only the picture, but Enregistrer also needs the intensity array.
void TFReconstruction::RecevoirMesures(const ResultatReconstruction& r) {
    intensite_ = r.Intensite;
    renduAffiche_ = r.Rendu;
    optiqueAffichee_ = r.Optique;
    gain_ = r.Gain;
    btnCopier->setEnabled(true);
    btnEnregistrer->setEnabled(intensite_ != nullptr);
    lbMesure->setText(AideMesure);
    AfficherGain();
}

// Drops the intensity and gain, so the readout, copy and save have nothing to act on until the
// next result.
void TFReconstruction::ViderMesures() {
    intensite_.reset();
    gain_ = {};
    btnCopier->setEnabled(false);
    btnEnregistrer->setEnabled(false);
    lbGain->clear();
    lbMesure->setText(AideMesure);
}

std::optional<float> TFReconstruction::IntensiteAuPixel(int x, int y) const {
    // The plate of the picture shown, which a new one being loaded has not
    // replaced yet.
    if (!intensite_) return std::nullopt;
    // The side comes from the optics stored with the intensity, not from the current source. A
    // pixel outside it, or an array whose size is not side × side, gives no value.
    const int cote = optiqueAffichee_.Cote;
    if (x < 0 || y < 0 || x >= cote || y >= cote ||
        intensite_->size() != static_cast<size_t>(cote) * static_cast<size_t>(cote))
        return std::nullopt;
    // Row-major index: with a side of 100, pixel (3, 2) reads element 203.
    return (*intensite_)[static_cast<size_t>(y) * static_cast<size_t>(cote) + static_cast<size_t>(x)];
}

QString TFReconstruction::TexteMesure(int x, int y) const {
    const std::optional<float> i = IntensiteAuPixel(x, y);
    if (!i) return {};
    const char sep = source_.Separateur;
    // The position printed is the pixel's centre: with pitch p, pixel 0 reads p/2.
    const double pas = optiqueAffichee_.Pas;
    // The pixel's centre, from the plate's top-left corner.
    return Texte("x " + std::to_string(x) + ", y " + std::to_string(y) + " (" +
                 reconstruction::TexteLongueur((x + 0.5) * pas, sep) + ", " +
                 reconstruction::TexteLongueur((y + 0.5) * pas, sep) + ") à " +
                 reconstruction::TexteDistance(distanceAffichee_, sep) + " : intensité " +
                 Intensite(*i, sep) + " (plaque claire : 1)");
}

void TFReconstruction::AfficherGain() {
    const char sep = source_.Separateur;
    // Without a rule name from the source, the sentence says "niveaux du calcul".
    const std::string regle = source_.Niveaux.empty() ? std::string("niveaux du calcul") : source_.Niveaux;
    // With no points there is no gain to state, so the line stays empty.
    if (source_.Profondeurs.empty()) {
        lbGain->clear();
        return;
    }
    std::string texte = "Gain (" + regle + ") : ";
    // The negated comparison also sends a NaN ratio to the "no sharp point" sentence.
    if (gain_.PointsNets == 0 || !(gain_.Rapport > 0)) {
        texte += "aucun point n'est net à cette distance ; à la profondeur d'un point, ce rapport dit "
                 "combien son pic dépasse le fond moyen.";
    } else {
        texte += (gain_.PointsNets == 1 ? std::string("le point net ici a un pic de ")
                                        : "les " + std::to_string(gain_.PointsNets) +
                                              " points nets ici ont un pic moyen de ") +
                 FormaterDecimal(gain_.Rapport, gain_.Rapport < 10 ? 2 : 1, sep) +
                 " fois le fond moyen (intensité " + Intensite(gain_.Pic, sep) + " contre " +
                 Intensite(gain_.Fond, sep) +
                 ") : plus ce rapport est grand, mieux les points se détachent de la lumière non "
                 "diffractée et de l'image jumelle. Comparez les règles du menu « Niveaux » en "
                 "recalculant.";
    }
    lbGain->setText(Texte(texte));
}

void TFReconstruction::btnCopierClick() {
    const QImage& image = ImageAffichee();
    // Nothing is copied while no picture has been shown.
    if (image.isNull()) return;
    QGuiApplication::clipboard()->setImage(image);
}

void TFReconstruction::btnEnregistrerClick() {
    // Without an intensity array or the main window's dialogs, the save does nothing.
    if (!intensite_ || dialogues_ == nullptr) return;
    // Kept for the time of the dialog: a new picture may come meanwhile.
    const std::shared_ptr<const std::vector<float>> intensite = intensite_;
    const double distance = distanceAffichee_;
    const reconstruction::Rendu rendu = renduAffiche_;
    const auto optique = optiqueAffichee_;
    const int32_t resolution = source_.Resolution;

    // The document's name; in the folder this dialog last saved into, else
    // beside the document (several distances usually go to one folder).
    DemandeFichier demande{FiltreImage, QStringLiteral("png"), QString(),
                           QStringLiteral("Enregistrer l'image reconstruite")};
    if (!source_.Document.empty()) {
        const QFileInfo document(QString::fromStdString(source_.Document));
        // The default name is the document's base name followed by "-reconstruction.png".
        demande.NomInitial = document.completeBaseName() + QStringLiteral("-reconstruction.png");
        // If the remembered folder leaves the name unchanged, there is no such folder, and the
        // file is proposed beside the document.
        if (AvecDossierRetenu(demande).NomInitial == demande.NomInitial)
            demande.NomInitial = document.dir().filePath(demande.NomInitial);
    }
    const std::optional<ChoixEnregistrement> choix = dialogues_->NomEtTypeEnregistrer(this, demande);
    if (!choix) return;
    // Clamps the type index, so an unexpected index still maps to one of the four types.
    const TypeImage type = TypesImage[std::clamp(choix->Type, 0, 3)];
    QString nom = choix->Nom;
    // An extension is added only when the chosen name has none, so a typed ".png" stays even for a
    // TIFF type.
    if (QFileInfo(nom).suffix().isEmpty())
        nom += type.Tiff ? QStringLiteral(".tif") : QStringLiteral(".png");

    reconstruction::DescriptionReconstruction d;
    d.Distance = distance;
    d.Lambda = optique.Lambda;
    d.Cote = optique.Cote;
    d.Pas = optique.Pas;
    d.rendu = rendu;
    d.Bits = type.Bits;
    // Builds from the copies taken before the dialog, so the saved file matches the picture the
    // user saw when clicking.
    const ImageIntensite image = reconstruction::ImageDeReconstruction(*intensite, d, resolution);
    if (type.Tiff)
        EcrireTiffIntensite(CheminFichier(nom), image);
    else
        EcrirePngIntensite(CheminFichier(nom), image);
}

} // namespace zonaplot::ui
