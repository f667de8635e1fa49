// Tooltips of the settings panel: what each value means physically, its
// unit and the values it takes. A field's label says the same as the field,
// so that pointing at either explains it. Tooltips are the only texts these
// controls show on hovering; the revert texts of the fields are kept apart.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {

// Sets the same tooltip on a control and, for a field named with "ed", on the label named after it
// among the parent's direct children; a label elsewhere, or none, is left as it is.
void Bulle(QWidget* controle, const QString& texte) {
    controle->setToolTip(texte);
    // The label named after the field ("edLambda" -> "lbLambda").
    const QString nom = controle->objectName();
    // A control whose object name does not start with "ed" keeps the tooltip on itself alone.
    if (!nom.startsWith(QLatin1String("ed"))) return;
    // edEchXY is the one field whose label breaks the rule: its label is lbTaille, not lbEchXY.
    const QString nomEtiquette =
        nom == QLatin1String("edEchXY") ? QStringLiteral("lbTaille") : QStringLiteral("lb") + nom.mid(2);
    // Only direct children are searched, so the label must share the field's parent to get the
    // text.
    if (auto* etiquette = controle->parentWidget()->findChild<QLabel*>(nomEtiquette,
                                                                        Qt::FindDirectChildrenOnly))
        etiquette->setToolTip(texte);
}

} // namespace

// Bulle finds labels by each control's object name, not by the member names used here, so renaming
// an object changes which label, if any, shares its tooltip.
void TF::PoserBulles() {
    Bulle(rbNoirBlanc, QStringLiteral("Image en noir et blanc : un pixel est blanc où la somme des franges "
                                      "est positive, noir ailleurs. C'est l'image que l'on imprime."));
    Bulle(rb256niv, QStringLiteral("Image en 256 niveaux, de la couleur du bas à celle du haut, pour l'écran "
                                   "seulement : l'impression est toujours en noir et blanc."));
    Bulle(cbCouleur1, QStringLiteral("Couleur du niveau le plus bas de l'image à l'écran (en 256 niveaux)."));
    Bulle(cbCouleur2, QStringLiteral("Couleur du niveau le plus haut de l'image à l'écran (en 256 niveaux)."));
    Bulle(edLambda, QStringLiteral("Longueur d'onde du laser qui éclairera l'hologramme, en nanomètres "
                                   "(nombre décimal ; 632,8 pour un laser hélium-néon rouge). "
                                   "Non enregistrée dans le document."));
    Bulle(edResImp, QStringLiteral("Résolution de l'imprimante en points par pouce (entier, par exemple "
                                   "300, 600 ou 1200) : un pixel de l'hologramme mesure 25,4 mm divisés "
                                   "par cette résolution. Non enregistrée dans le document."));
    Bulle(edEchTZ, QStringLiteral("Profondeur de la scène en mètres (nombre décimal) : l'écart entre les "
                                  "positions Z extrêmes du cube, 0 et 200."));
    Bulle(edEchPZ, QStringLiteral("Distance en mètres (nombre décimal) entre l'hologramme et le plan Z = 0 "
                                  "de la scène, le plus proche de lui."));
    // The label that shares this text is lbTaille, by the exception in Bulle.
    Bulle(edEchXY, QStringLiteral("Part du côté de l'hologramme, en pourcentage (entier, de 1 à 100), sur "
                                  "laquelle s'étendent les positions X et Y de la scène, au centre."));
    // The hologram side's tooltip is set apart, since its text follows Modele().TailleMax.
    AfficherBorneCoteHolo();
    Bulle(cbEpsilon, QStringLiteral("Limiter émission : chaque point n'éclaire qu'un disque de l'hologramme, "
                                    "avec un poids qui décroît jusqu'à 0 au bord. Décoché, chaque point "
                                    "couvre tout l'hologramme."));
    // The three modes share edEpsilon, and each mode's tooltip names the unit that Etendue then
    // takes.
    Bulle(rbPix, QStringLiteral("Rayon (pix) : le disque de chaque point a pour rayon « Etendue » pixels de "
                                "l'hologramme (entier)."));
    Bulle(rbVar, QStringLiteral("Nb lambdas : le disque s'arrête où la différence de marche depuis son centre "
                                "atteint « Etendue » longueurs d'onde (nombre décimal)."));
    Bulle(rbTminL, QStringLiteral("Taille min lambda : rayon limité là où la frange devient plus fine que "
                                  "« Etendue » pixels de l'imprimante (nombre décimal)."));
    // One field serves the three modes of the radio buttons above, so its tooltip names every unit
    // instead of one.
    Bulle(edEpsilon, QStringLiteral("Etendue de l'émission ; son unité suit le mode choisi : longueurs d'onde "
                                    "(Nb lambdas), pixels de l'hologramme (Rayon (pix), entier) ou pixels de "
                                    "l'imprimante (Taille min lambda). Chaque mode garde sa propre valeur."));
    Bulle(cbFondBl, QStringLiteral("Fond blanc : en noir et blanc avec émission limitée, les pixels qu'aucun "
                                   "disque n'atteint sont blancs au lieu de noirs."));
    Bulle(cbPhiPi, QStringLiteral("Ajoute une phase de π à chaque point : les franges claires et sombres "
                                  "s'échangent."));
    Bulle(edDecalX, QStringLiteral("Décalage horizontal de l'hologramme sur la page, en points de l'imprimante "
                                   "(entier ; négatif vers la gauche)."));
    Bulle(edDecalY, QStringLiteral("Décalage vertical de l'hologramme sur la page, en points de l'imprimante "
                                   "(entier ; négatif vers le haut)."));
    Bulle(cbMiroir, QStringLiteral("Imprime et enregistre l'hologramme retourné de gauche à droite, pour "
                                   "l'impression au dos d'un film. Non enregistré dans le document."));
    Bulle(btnMontrer, QStringLiteral("Montre la fenêtre du dernier hologramme calculé."));
    // Only the tooltip names the shortcut; nothing here binds it.
    Bulle(btnImprimer, QStringLiteral("Imprime l'hologramme en noir et blanc, un pixel par point de "
                                      "l'imprimante, au décalage choisi (Ctrl+P)."));
    Bulle(btnCalculer, QStringLiteral("Calcule l'hologramme de la scène avec ces réglages (F5 ou Ctrl+R)."));
}

// setToolTip replaces the text already set, so calling this again after TailleMax changes brings
// the field and, through Bulle, its label up to date.
void TF::AfficherBorneCoteHolo() {
    // The bound is known once the hologram window has found it.
    const QString borne = Modele().TailleMax > 0
                              ? QStringLiteral("de 1 à %1, la plus grande image que l'écran permet")
                                    .arg(Modele().TailleMax)
                              : QStringLiteral("borné par la plus grande image que l'écran permet");
    // With TailleMax 2048 the text ends "(entier, de 1 à 2048, la plus grande image que l'écran
    // permet)."; at 0 or less no number is given.
    Bulle(edCoteHolo, QStringLiteral("Côté de l'image carrée de l'hologramme, en pixels (entier, %1).").arg(borne));
}

} // namespace zonaplot::ui
