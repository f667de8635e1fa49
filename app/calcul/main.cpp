// zonaplot-calcul: computes the hologram of a .hol or .loh file, or of a 3D
// model imported into a scene, without the window and writes it as a 24-bit
// bitmap, or as PNG, TIFF or PDF by the output's extension (and, on request,
// the scene as a document, or the light the hologram gives at a distance).
// Every format takes the rows as they are computed (a bitmap's from the
// bottom up, as it stores them), so no image is held in memory whatever the
// side; the file is written safely, so an error leaves no file behind.
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/calcul.h"
#include "core/conversions.h"
#include "core/pluriel.h"
#include "files/choix_fichier.h"
#include "files/document_hol.h"
#include "files/document_saisie.h"
#include "files/liste_objets.h"
#include "import/bilan_modele.h"
#include "import/importation.h"
#include "interruption.h"
#include "options_ligne.h"
#include "preparation.h"
#include "reconstruction_ligne.h"
#include "region_ligne.h"

#include <string_view>
#include "sortie_fichier.h"
#include "suivi_console.h"

using namespace zonaplot;

namespace {

constexpr int CodeErreur = 1;
constexpr int CodeErreurOption = 2;

// Without a display there is no window to bound the side: film plotters
// print plates of up to this many pixels a side, which every output writes
// as its rows come, in bounded memory.
constexpr int32_t TailleHoloMax = 131072;
// A document stores the side in 16 bits.
constexpr int32_t TailleDocumentMax = 65535;
// The reconstruction holds the plate and its transforms whole.
constexpr int32_t TailleReconstructionMax = 16384;

// The scene named on the command line: a document, a point list, or a 3D
// model imported as the window imports it.
// A document or a point list sent on standard input, read whole (both are
// small: 16 bits of points at most).
FichierScene LireSceneEntree(const OptionsLigne& options) {
    constexpr size_t Limite = 64u << 20;
    std::vector<uint8_t> octets;
    char bloc[65536];
    while (std::cin.read(bloc, sizeof bloc) || std::cin.gcount() > 0) {
        octets.insert(octets.end(), bloc, bloc + std::cin.gcount());
        if (octets.size() > Limite) throw Erreur("La scène lue sur l'entrée standard dépasse 64 Mio");
    }
    const bool document = octets.size() >= 2 && octets[0] == 'H' && octets[1] == '1';
    if (options.SceneListe.value_or(!document)) return ListeObjets{DecoderListe(octets)};
    return DecoderDocument(octets);
}

FichierScene LireScene(const OptionsLigne& options) {
    if (options.Scene == "-") return LireSceneEntree(options);
    if (!EstModele3D(options.Scene)) return LireFichierScene(options.Scene);
    const Modele3D modele = LireModele3D(options.Scene);
    const BilanModele bilan = EtablirBilan(modele);
    ResultatImport import = VerifierImport(ConvertirModele(modele, options.Import), options.Scene);
    if (options.Import.FacesVisibles && !modele.EstMaillage())
        std::cerr << "--faces-visibles est sans effet : le modèle est un nuage de points, qui n'a "
                     "pas de faces\n";
    std::cerr << "Modèle importé : " << Compter(import.Points.size(), "point", "points") << " (sur "
              << Compter(import.PositionsDisponibles, "position", "positions") << ")";
    if (import.PointsIsolesIgnores > 0)
        std::cerr << ", " << import.PointsIsolesIgnores
                  << (import.PointsIsolesIgnores == 1 ? " point isolé ignoré" : " points isolés ignorés");
    std::cerr << "\n";
    if (modele.EstMaillage() && options.Import.FacesVisibles && bilan.OrientationIncoherente && !bilan.Ferme)
        std::cerr << "Attention : les faces du modèle ne sont pas toutes orientées de la même façon, "
                     "--faces-visibles peut retirer des parties visibles\n";
    const bool isoles = !modele.EstMaillage() && options.Import.IgnorerPointsIsoles;
    if (isoles ? bilan.RamasseSansIsoles : bilan.Ramasse)
        std::cerr << "Attention : l'essentiel du modèle occupe moins d'un dixième du cube ; des points "
                     "éloignés agrandissent sans doute le cadrage\n";
    return ListeObjets{std::move(import.Points)};
}

int Calculer(const OptionsLigne& options) {
    const CalculPrepare prepare = Preparer(LireScene(options), options);
    if (!options.SceneSortie.empty()) {
        // A side that a document cannot store is refused before anything
        // is written (it would come back as another side); a text that is
        // not a number is the computation's to report, as before.
        int64_t cote = 0;
        try {
            cote = EntierDepuisTexte(prepare.Reglages.CoteHolo);
        } catch (const ErreurConversion&) {
        }
        if (cote > TailleDocumentMax)
            throw Erreur("--scene-sortie : un document enregistre un côté de 65535 pixels au plus ; " +
                         std::string(prepare.Reglages.Noms(Reglage::CoteHolo)) + " vaut " +
                         std::to_string(cote) + " ; calculez l'image sans --scene-sortie");
        EcrireDocument(options.SceneSortie, DocumentDepuisSaisie(prepare.Reglages, prepare.Points));
        if (options.Sortie.empty()) return 0;
    }

    // The settings are read once here only to check the side before any
    // memory is taken; a text that does not convert is refused with the
    // message the computation itself would give.
    int32_t cote = 0;
    const ReglagesHolo reglages = LireReglages(prepare.Reglages, cote);
    const int32_t maximum = options.Reconstruction ? TailleReconstructionMax : TailleHoloMax;
    if (cote < 1 || cote > maximum) {
        throw Erreur(std::string(prepare.Reglages.Noms(Reglage::CoteHolo)) + " vaut " + std::to_string(cote) +
                     " ; l'image doit avoir de 1 à " + std::to_string(maximum) + " pixels de côté" +
                     (options.Reconstruction ? " pour une reconstruction" : ""));
    }

    if (options.Reconstruction) {
        EcrireReconstruction(options, prepare, reglages, cote);
        return 0;
    }

    // What the output's format cannot hold is refused before the work.
    if (options.Region) {
        const RectanglePlaque partie = RectangleDeLaRegion(*options.Region, options.Miroir, cote);
        VerifierSortie(options, prepare, reglages, partie.Largeur, partie.Hauteur);
    } else {
        VerifierSortie(options, prepare, reglages, cote, cote);
    }
    const std::unique_ptr<AffichageProgression> affichage = AffichageDemande(options.Progression);
    if (options.Region) {
        std::cerr << CalculerRegionDansLeFichier(options, prepare, reglages, cote, affichage.get()) << '\n';
        return 0;
    }
    OptionsCalcul calcul;
    calcul.Fils = options.Fils;
    std::cerr << CalculerDansLeFichier(options, prepare, reglages, cote, affichage.get(), calcul) << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    NettoyerSurInterruption();
    // Not for users (the help does not list it): the window's measure of
    // the reconstruction's plans.
    if (argc == 4 && std::string_view(argv[1]) == "--mesurer-plans")
        return MesurerPlansSurDemande(argv[2], argv[3]);
    OptionsLigne options;
    try {
        options = AnalyserOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ErreurOption& e) {
        std::cerr << AvecPointFinal(e.what()) << "\nzonaplot-calcul --help affiche l'aide.\n";
        return CodeErreurOption;
    }
    if (options.Aide) {
        std::cout << TexteAide();
        return 0;
    }
    if (options.Version) {
        std::cout << TexteVersion();
        return 0;
    }
    try {
        return Calculer(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "Mémoire insuffisante.\n";
    } catch (const std::exception& e) {
        std::cerr << AvecPointFinal(e.what()) << '\n';
    }
    return CodeErreur;
}
