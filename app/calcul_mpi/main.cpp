// zonaplot-calcul-mpi: the hologram of zonaplot-calcul computed by several
// processes, on one machine or many (mpirun -np N zonaplot-calcul-mpi …).
// The options are zonaplot-calcul's; the file written is the one that
// zonaplot-calcul writes, byte for byte, whatever the number of ranks.
//
// Rank 0 reads the scene and hands it to the others; every rank prepares
// the same plate; rank 0 writes the file (safely: a failure or a signal
// leaves neither the file nor its temporary).
#include <mpi.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/calcul.h"
#include "core/conversions.h"
#include "core/erreurs.h"
#include "core/plaque.h"
#include "distribue/repartition.h"
#include "files/choix_fichier.h"
#include "files/document_hol.h"
#include "files/document_saisie.h"
#include "files/erreurs_fichier.h"
#include "files/lecture_fichier.h"
#include "files/liste_objets.h"
#include "files/temporaire_en_cours.h"
#include "import/lecture_modele.h"
#include "options_ligne.h"
#include "preparation.h"
#include "region_ligne.h"
#include "sortie_fichier.h"
#include "suivi_console.h"

using namespace zonaplot;

namespace {

constexpr int CodeErreur = 1;
constexpr int CodeErreurOption = 2;
// Returned by Executer when other ranks may be left waiting: main ends them
// all (MPI_Abort).
constexpr int CodeAbandon = -1;

// The side zonaplot-calcul accepts.
constexpr int32_t TailleHoloMax = 131072;

extern "C" void Interrompre(int signal) {
    if (DiffererInterruption(signal)) return;
    SupprimerTemporaireEnCours();
    static const char message[] = "zonaplot-calcul-mpi : calcul interrompu par un signal ; aucune image écrite\n";
    const ssize_t ecrit = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ecrit;
    struct sigaction parDefaut {};
    parDefaut.sa_handler = SIG_DFL;
    sigemptyset(&parDefaut.sa_mask);
    ::sigaction(signal, &parDefaut, nullptr);
    ::raise(signal);
}

// Ctrl+C on mpirun reaches every rank as SIGTERM: the rank writing the file
// removes its temporary, every rank says why it stops.
void NettoyerSurSignal() {
    struct sigaction action {};
    action.sa_handler = &Interrompre;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction avant {};
        if (::sigaction(signal, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

std::string AideMpi() {
    return R"(Usage : mpirun -np N zonaplot-calcul-mpi SCENE.hol|SCENE.loh [options] -o IMAGE

Calcule l'hologramme comme zonaplot-calcul, réparti sur N processus (rangs),
sur une ou plusieurs machines. L'image écrite est exactement celle de
zonaplot-calcul, quel que soit N. Le rang 0 lit la scène, distribue les
bandes de lignes à la demande, calcule lui aussi et écrit le fichier.

Différences avec zonaplot-calcul :
  --lignes-par-bande N      hauteur des bandes distribuées (1 à 131072 ;
                            par défaut une seizaine de bandes par rang,
                            4 Mio de pixels au plus par bande, 256 Mio au
                            plus en attente au rang 0)
  --threads N               fils de calcul de chaque rang (0 : tous les
                            coeurs de sa machine) ; avec plusieurs rangs par
                            machine, --threads 1
  La scène est un document .hol ou une liste .loh (un modèle 3D s'importe
  d'abord avec zonaplot-calcul --scene-sortie) ; --reconstruction n'est
  pas réparti ; en 256 niveaux, seuls les niveaux normalises.
  Un rang qui échoue, ou un signal (Ctrl+C sur mpirun), arrête tous les
  rangs sans laisser d'image ni de fichier temporaire ; le code de retour
  est alors non nul.

Options de zonaplot-calcul :

)" + TexteAide();
}

// Removes --lignes-par-bande N (or =N) from the arguments.
int32_t ExtraireLignesParBande(std::vector<std::string>& arguments) {
    int32_t n = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string valeur;
        size_t pris = 1;
        if (a == "--") break;
        if (a == "--lignes-par-bande") {
            if (i + 1 >= arguments.size()) throw ErreurOption("L'option --lignes-par-bande attend une valeur");
            valeur = arguments[i + 1];
            pris = 2;
        } else if (a.rfind("--lignes-par-bande=", 0) == 0) {
            valeur = a.substr(19);
        } else {
            continue;
        }
        if (!EssayerEntier(valeur, n) || n < 1 || n > 131072)
            throw ErreurOption("--lignes-par-bande attend un nombre de lignes de 1 à 131072 : « " + valeur + " »");
        arguments.erase(arguments.begin() + static_cast<ptrdiff_t>(i),
                        arguments.begin() + static_cast<ptrdiff_t>(i + pris));
        --i;
    }
    return n;
}

// The scene's bytes, after one byte that tells a point list (1) from a
// document (0); checked here, so that a damaged file is reported once.
std::vector<uint8_t> LireSceneEnOctets(const OptionsLigne& options) {
    std::vector<uint8_t> octets;
    bool liste = false;
    if (options.Scene == "-") {
        constexpr size_t Limite = 64u << 20;
        char bloc[65536];
        while (std::cin.read(bloc, sizeof bloc) || std::cin.gcount() > 0) {
            octets.insert(octets.end(), bloc, bloc + std::cin.gcount());
            if (octets.size() > Limite) throw Erreur("La scène lue sur l'entrée standard dépasse 64 Mio");
        }
        const bool document = octets.size() >= 2 && octets[0] == 'H' && octets[1] == '1';
        liste = options.SceneListe.value_or(!document);
    } else if (EstModele3D(options.Scene)) {
        throw Erreur("zonaplot-calcul-mpi lit un document .hol ou une liste d'objets .loh : importez d'abord le "
                     "modèle 3D avec zonaplot-calcul " + options.Scene + " --scene-sortie SCENE.hol");
    } else {
        liste = EstListeObjets(options.Scene);
        octets = liste ? LireOctets(options.Scene, TailleMaxLoh, AuDelaLimite::Refuser)
                       : LireOctets(options.Scene, TailleMaxHol, AuDelaLimite::Ignorer);
    }
    try {
        if (liste) {
            DecoderListe(octets);
        } else {
            DecoderDocument(octets);
        }
    } catch (const Efichier& e) {
        throw Efichier(options.Scene, e.Cause());
    }
    octets.insert(octets.begin(), liste ? 1 : 0);
    return octets;
}

FichierScene DecoderScene(const std::vector<uint8_t>& octets) {
    const std::span<const uint8_t> contenu(octets.data() + 1, octets.size() - 1);
    if (octets.at(0) == 1) return ListeObjets{DecoderListe(contenu)};
    return DecoderDocument(contenu);
}

// What went wrong on this rank: nothing, the failure of another rank, or
// its own.
struct Echec {
    enum { Aucun, Ailleurs, Ici } Nature = Aucun;
    std::string Message;
};

Echec Capturer(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return {Echec::Ici, "Mémoire insuffisante."};
    } catch (const std::exception& x) {
        return {Echec::Ici, AvecPointFinal(x.what())};
    }
}

// Every rank calls it at the same point. True when some rank failed: its
// message is written once (rank 0's own failure first; otherwise each rank
// that failed by itself, named).
bool Accord(const Echec& echec, int rang) {
    if (!distribue::EchecQuelquePart(echec.Nature != Echec::Aucun)) return false;
    int zeroSeul = rang == 0 && echec.Nature == Echec::Ici ? 1 : 0;
    MPI_Bcast(&zeroSeul, 1, MPI_INT, 0, MPI_COMM_WORLD);
    if (echec.Nature == Echec::Ici && (rang == 0 || !zeroSeul)) {
        std::cerr << (rang == 0 ? std::string() : "Rang " + std::to_string(rang) + " : ") << echec.Message << '\n';
    }
    return true;
}

int Executer(int argc, char** argv) {
    const int rang = distribue::Rang(), rangs = distribue::Rangs();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    distribue::Repartition repartition;
    OptionsLigne options;
    try {
        repartition.LignesParBande = ExtraireLignesParBande(arguments);
        options = AnalyserOptions(arguments);
        if (!options.Aide && !options.Version) {
            if (options.Reconstruction)
                throw ErreurOption("--reconstruction n'est pas réparti : lancez zonaplot-calcul");
            if (options.Sortie.empty()) throw ErreurOption("Il manque l'image à écrire : -o IMAGE");
        }
    } catch (const ErreurOption& e) {
        // The same arguments everywhere: every rank stops, one speaks.
        if (rang == 0) std::cerr << AvecPointFinal(e.what()) << "\nzonaplot-calcul-mpi --help affiche l'aide.\n";
        return CodeErreurOption;
    }
    if (options.Aide || options.Version) {
        if (rang == 0) std::cout << (options.Aide ? AideMpi() : TexteVersion());
        return 0;
    }

    const uint32_t debut = SuiviCalcul().TopMs();
    Echec echec;
    std::vector<uint8_t> scene;
    if (rang == 0) {
        try {
            scene = LireSceneEnOctets(options);
        } catch (...) {
            echec = Capturer(std::current_exception());
        }
    }
    if (Accord(echec, rang)) return CodeErreur;
    scene = distribue::Diffuser(scene);

    // Every rank prepares the same plate (the same messages everywhere).
    CalculPrepare prepare;
    ReglagesHolo reglages;
    RectanglePlaque r;
    std::unique_ptr<Plaque> plaque;
    try {
        prepare = Preparer(DecoderScene(scene), options);
        int32_t cote = 0;
        reglages = LireReglages(prepare.Reglages, cote);
        if (cote < 1 || cote > TailleHoloMax) {
            throw Erreur(std::string(prepare.Reglages.Noms(Reglage::CoteHolo)) + " vaut " + std::to_string(cote) +
                         " ; l'image doit avoir de 1 à " + std::to_string(TailleHoloMax) + " pixels de côté");
        }
        r = options.Region ? RectangleDeLaRegion(*options.Region, options.Miroir, cote)
                           : RectanglePlaque{0, 0, cote, cote};
        // What the output's format cannot hold is refused before the work.
        if (rang == 0 && !options.Sortie.empty())
            VerifierSortie(options, prepare, reglages, r.Largeur, r.Hauteur);
        if (!options.SceneSortie.empty() && cote > 65535)
            throw Erreur("--scene-sortie : un document enregistre un côté de 65535 pixels au plus ; " +
                         std::string(prepare.Reglages.Noms(Reglage::CoteHolo)) + " vaut " +
                         std::to_string(cote) + " ; calculez l'image sans --scene-sortie");
        plaque = std::make_unique<Plaque>(prepare.Points, prepare.Reglages, prepare.Couleurs, options.Fils);
        if (rang == 0 && !options.SceneSortie.empty())
            EcrireDocument(options.SceneSortie, DocumentDepuisSaisie(prepare.Reglages, prepare.Points));
    } catch (...) {
        echec = Capturer(std::current_exception());
    }
    if (Accord(echec, rang)) return CodeErreur;

    // Progress on rank 0: its share of the norm, then every row written,
    // whichever rank computed it.
    const std::unique_ptr<AffichageProgression> affichage =
        rang == 0 ? AffichageDemande(options.Progression) : nullptr;
    SuiviConsole suivi(affichage.get(), r.Hauteur);
    try {
        suivi.Etape("Préparation");
        suivi.DebutProgression(plaque->NormeACalculer() ? plaque->Taille() / rangs : 0);
        plaque->FixerNorme(distribue::NormeRepartie(*plaque, [&] { suivi.LigneTerminee(); }));
    } catch (const Erreur& e) {
        const bool ailleurs = std::string(e.what()).rfind("Un autre rang", 0) == 0;
        echec = ailleurs ? Echec{Echec::Ailleurs, {}} : Capturer(std::current_exception());
    } catch (...) {
        echec = Capturer(std::current_exception());
    }
    if (Accord(echec, rang)) return CodeErreur;

    if (rang != 0) {
        try {
            return distribue::Travailler(*plaque, r, repartition) ? 0 : CodeErreur;
        } catch (...) {
            std::cerr << "Rang " << rang << " : " << Capturer(std::current_exception()).Message << '\n';
            return CodeAbandon;
        }
    }
    bool commence = false, fini = false;
    try {
        EcrireSortieParLignes(options, prepare, reglages, r.Largeur, r.Hauteur,
                              [&](SortieImage& sortie, bool deBasEnHaut) {
                                  commence = true;
                                  // From here the rows are counted as the
                                  // file takes them, whichever rank
                                  // computed them.
                                  suivi.AvantEcriture(r.Hauteur);
                                  distribue::Diriger(*plaque, r, deBasEnHaut, sortie, [] {}, repartition);
                                  fini = true;
                              },
                              &suivi);
    } catch (...) {
        if (affichage) affichage->Fermer();
        std::cerr << Capturer(std::current_exception()).Message << '\n';
        if (!commence) {
            distribue::Renoncer();
            return CodeErreur;
        }
        return fini ? CodeErreur : CodeAbandon;
    }
    // The whole work, the file's last bytes and its rename included.
    if (affichage) affichage->Fermer();
    suivi.Etape(TexteTermine(suivi.TopMs() - debut, prepare.Reglages.Separateur));
    std::cerr << suivi.DerniereEtape() << " sur " << rangs << (rangs == 1 ? " rang" : " rangs") << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int fourni = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &fourni);
    NettoyerSurSignal();
    const int code = Executer(argc, argv);
    if (code == CodeAbandon) MPI_Abort(MPI_COMM_WORLD, CodeErreur);
    MPI_Finalize();
    return code;
}
