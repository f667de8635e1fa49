/*
 * Reads and writes the import options in one group of the program's settings. Each call opens its
 * own settings object through Reglages, so the two functions share only the stored values. Reading
 * starts from a default OptionsImport and replaces a value only when it reads back.
 */
#include "options_retenues.h"
#include "ui/application/reglages_programme.h"

#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <memory>

namespace zonaplot::ui {

namespace {

const QString Groupe = QStringLiteral("ImportModele3D");
const char* const Rotations[3] = {"RotationX", "RotationY", "RotationZ"};

std::unique_ptr<QSettings> Reglages() {
    auto r = ReglagesProgramme();
    r->beginGroup(Groupe);
    return r;
}

} // namespace

OptionsImport OptionsImportRetenues() {
    const auto r = Reglages();
    OptionsImport o;
    bool lu = false;
    const int points = r->value(QStringLiteral("Points")).toInt(&lu);
    // A stored 0 becomes 1 and anything above PointsImportMax becomes PointsImportMax; a value
    // that is not a number keeps the default.
    if (lu) o.Points = std::clamp(points, 1, PointsImportMax);
    for (size_t axe = 0; axe < 3; ++axe) {
        const int quarts = r->value(QString::fromLatin1(Rotations[axe])).toInt(&lu);
        // Folds any count, negatives too, into 0..3: -5 % 4 is -1 in C++, and (-1 + 4) % 4 gives
        // 3.
        if (lu) o.QuartsDeTour[axe] = ((quarts % 4) + 4) % 4;
    }
    o.MiroirZ = r->value(QStringLiteral("MiroirZ"), o.MiroirZ).toBool();
    o.FacesVisibles = r->value(QStringLiteral("FacesCachees"), o.FacesVisibles).toBool();
    o.IgnorerPointsIsoles = r->value(QStringLiteral("PointsIsoles"), o.IgnorerPointsIsoles).toBool();
    return o;
}

void RetenirOptionsImport(const OptionsImport& options, bool maillage) {
    const auto r = Reglages();
    r->setValue(QStringLiteral("Points"), options.Points);
    for (size_t axe = 0; axe < 3; ++axe)
        r->setValue(QString::fromLatin1(Rotations[axe]), ((options.QuartsDeTour[axe] % 4) + 4) % 4);
    r->setValue(QStringLiteral("MiroirZ"), options.MiroirZ);
    // Each kind of model keeps the choice that only it offers.
    if (maillage)
        r->setValue(QStringLiteral("FacesCachees"), options.FacesVisibles);
    else
        r->setValue(QStringLiteral("PointsIsoles"), options.IgnorerPointsIsoles);
}

} // namespace zonaplot::ui
