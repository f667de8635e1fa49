// The reconstruction window's viewing beam and print (see reglages_vue.h):
// what changes in the window when they change.
#include "core/reconstruction/distance.h"
#include "fenetre_reconstruction.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace zonaplot::ui {

reconstruction::Optique TFReconstruction::OptiqueVue() const {
    if (!source_.plaque) return {};
    return reglagesVue->Vue(source_.plaque->Optique);
}

void TFReconstruction::AppliquerVue() {
    if (!source_.plaque) return;
    const char sep = source_.Separateur;
    const reconstruction::Optique vue = OptiqueVue();
    const double lambda = source_.plaque->Optique.Lambda;
    // The slider spans the distances where this beam focuses the cube's
    // depths (the depths themselves under the computation's own plane
    // wave); if one end has no real focus, the depths.
    const auto image = [&](double z) { return reconstruction::DistanceImage(z, lambda, vue); };
    const double a = image(source_.ProfondeurMin), b = image(source_.ProfondeurMax);
    const bool foyers = a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b);
    const bool deplaces = foyers && (a != source_.ProfondeurMin || b != source_.ProfondeurMax);
    regletteMin_ = foyers ? a : source_.ProfondeurMin;
    regletteMax_ = foyers ? b : source_.ProfondeurMax;
    std::string plage = "Profondeurs du cube : " + reconstruction::TexteDistance(source_.ProfondeurMin, sep) +
                        " à " + reconstruction::TexteDistance(source_.ProfondeurMax, sep);
    if (deplaces) {
        plage += " (foyers de " + reconstruction::TexteDistance(a, sep) + " à " +
                 reconstruction::TexteDistance(b, sep) + " avec ce faisceau)";
    }
    plage += " ; distances permises : " + reconstruction::TextePlage(vue, sep);
    lbPlage->setText(QString::fromStdString(plage));
    miseAJourReglette_ = true;
    const bool etendue = regletteMax_ > regletteMin_;
    slDistance->setRange(0, etendue ? Pas : 0);
    slDistance->setEnabled(etendue);
    std::vector<int> marques;
    for (const double p : source_.Profondeurs)
        marques.push_back(ValeurReglette(foyers ? image(p) : p));
    slDistance->FixerMarques(std::move(marques));
    slDistance->setValue(ValeurReglette(distance_));
    miseAJourReglette_ = false;
}

void TFReconstruction::VueChange() {
    if (!source_.plaque) return;
    AppliquerVue();
    // The distance stays where it is, if this beam allows it.
    const reconstruction::Optique vue = OptiqueVue();
    try {
        reconstruction::VerifierDistance(distance_, vue, source_.Separateur);
        EffacerSignal();
    } catch (const reconstruction::ErreurReconstruction& e) {
        Signaler(QString::fromStdString(e.what()));
        distance_ = std::clamp(distance_, reconstruction::DistanceMin(vue), reconstruction::DistanceMax(vue));
    }
    FixerDistance(distance_, false);
}

} // namespace zonaplot::ui
