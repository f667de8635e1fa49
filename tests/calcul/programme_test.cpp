// Runs the real zonaplot-calcul and checks its image against the core's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/calcul.h"
#include "dossier_temporaire.h"
#include "files/bmp.h"
#include "files/document_hol.h"
#include "lecteurs_independants.h"

namespace zonaplot {
namespace {

// Holds the exit code, or -1 when the shell did not end with a normal exit, together with
// everything written to standard output and standard error.
struct Resultat {
    int Code = -1;
    std::string Sortie;
    std::string Erreurs;
};

// The settings as the window would hold them, written out by hand here so
// that the program's own preparation is checked too.
struct Attendu {
    std::vector<THoloObj> Points;
    // Default-constructed, so each test sets only the fields its document or options change. Every
    // other field must match the program's start values for the pixels to agree.
    SaisieReglages Reglages;
    SaisieCouleurs Couleurs;
};

// A progress observer that reacts only to AvantEcriture. It replaces the image it refers to with a
// square image of the side it receives. The caller must give that same image to the computation.
class SuiviImage : public SuiviCalcul {
public:
    explicit SuiviImage(ImageHolo& image) : image_(image) {}
    void AvantEcriture(int32_t taille) override { image_ = ImageHolo(taille, taille); }

private:
    ImageHolo& image_;
};

// Runs the core computation in process on the expected settings, with a fresh EtatHologramme, to
// produce the reference image the program's file must equal pixel for pixel.
ImageHolo ImageDuCoeur(const Attendu& a) {
    ImageHolo image;
    EtatHologramme etat;
    SuiviImage suivi(image);
    // The image is passed directly and also, by reference, inside suivi. A resize made by
    // AvantEcriture therefore acts on the very image returned.
    CalculerHologramme(a.Points, a.Reglages, a.Couleurs, etat, image, suivi);
    return image;
}

class Programme : public test::DossierTemporaire {
protected:
    // Runs the program through the shell with each argument in single quotes and sends its two
    // streams to files in the temporary folder. It then reads and deletes those files, so the
    // folder listings the tests check hold only the files the tests made.
    Resultat Lancer(const std::vector<std::string>& arguments) {
        // Killed rather than left waiting, should it ever wait on a pipe.
        std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "'";
        for (const std::string& a : arguments) commande += " '" + a + "'";
        const auto sortie = Chemin("stdout.txt");
        const auto erreurs = Chemin("stderr.txt");
        commande += " > '" + sortie.string() + "' 2> '" + erreurs.string() + "'";
        // std::system returns a wait status. WIFEXITED is true only for a normal exit, and then
        // WEXITSTATUS gives the code. A death by signal is recorded as -1, a code no case expects.
        const int statut = std::system(commande.c_str());
        Resultat r;
        r.Code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
        const auto texte = [](const std::vector<uint8_t>& o) { return std::string(o.begin(), o.end()); };
        r.Sortie = texte(Lire(sortie));
        r.Erreurs = texte(Lire(erreurs));
        std::filesystem::remove(sortie);
        std::filesystem::remove(erreurs);
        return r;
    }

    // Appends -o holo.bmp to the given arguments and requires a zero exit. The last error line
    // must read "Terminé (N s)", with a non-breaking space and at most one decimal. The bitmap
    // read back must then match the core's image in size and pixels.
    void VerifierImage(const std::vector<std::string>& arguments, const Attendu& attendu) {
        const auto image = Chemin("holo.bmp");
        std::vector<std::string> tout = arguments;
        tout.insert(tout.end(), {"-o", image.string()});
        const Resultat r = Lancer(tout);
        ASSERT_EQ(r.Code, 0) << r.Erreurs;
        EXPECT_TRUE(std::regex_search(r.Erreurs, std::regex("Terminé \\([0-9]+(\\.[0-9])?\u00A0s\\)\n$"))) << r.Erreurs;
        const ImageHolo lue = LireBmp(image);
        const ImageHolo coeur = ImageDuCoeur(attendu);
        ASSERT_EQ(lue.Largeur(), coeur.Largeur());
        ASSERT_EQ(lue.Hauteur(), coeur.Hauteur());
        EXPECT_EQ(lue.Pixels(), coeur.Pixels());
        // The image is not uniform: a wrong scene would not pass unnoticed.
        EXPECT_NE(std::count(coeur.Pixels().begin(), coeur.Pixels().end(), coeur.Pixels()[0]),
                  static_cast<std::ptrdiff_t>(coeur.Pixels().size()));
    }
};

// The program reads a document whose decimal fields hold commas. The expected settings use points,
// so both the reading and the conversion are checked.
TEST_F(Programme, DocumentEcritAvecDesVirgules) {
    DocumentHol d;
    d.Options = BitsOptions::Limiter | BitsOptions::RayonPix;
    d.CoteHolo = 40;
    d.TailleObjet = 50;
    d.TailleZ = "0,4";
    d.PositionZ = "0,8";
    d.Etendue = "15";
    d.Points = {{100, 100, 100}, {20, 180, 0}, {150, 60, 200}};
    EcrireDocument(Chemin("scene.hol"), d);

    Attendu a;
    a.Points = d.Points;
    // Limiter and RayonPix come from the option bits, and CoteHolo and TailleObjet from numeric
    // fields turned into texts. NbLambdas is cleared so that only the document's mode is on.
    a.Reglages.Limiter = true;
    a.Reglages.RayonPix = true;
    a.Reglages.NbLambdas = false;
    a.Reglages.CoteHolo = "40";
    a.Reglages.TailleObjet = "50";
    a.Reglages.TailleZ = "0.4";
    a.Reglages.PositionZ = "0.8";
    a.Reglages.Etendue = "15";
    VerifierImage({Chemin("scene.hol").string()}, a);
}

TEST_F(Programme, ListeAvecOptionsEnNoirEtBlanc) {
    // Ten bytes make three whole points of three bytes and one trailing byte. The expected points
    // show that the trailing byte does not become a point.
    const std::vector<uint8_t> liste{100, 100, 100, 60, 140, 20, 140, 70, 180, 5};
    Ecrire(Chemin("scene.loh"), liste);
    Attendu a;
    a.Points = {{100, 100, 100}, {60, 140, 20}, {140, 70, 180}};
    a.Reglages.CoteHolo = "36";
    a.Reglages.NbLambdas = false;
    a.Reglages.TailleMinLambda = true;
    a.Reglages.Etendue = "2";
    // "532,1" on the command line reaches the settings as "532.1". --threads has no field here,
    // because the image must not depend on the number of threads.
    a.Reglages.Lambda = "532.1";
    a.Reglages.FondBlanc = true;
    a.Reglages.InverserCouleurs = true;
    a.Couleurs.NoirBlanc = true;
    VerifierImage({Chemin("scene.loh").string(), "--taille-holo", "36", "--noir-blanc", "--fond-blanc", "--mode",
                   "taille-min-lambda", "--lambda", "532,1", "--inverser", "--threads", "2"},
                  a);
}

TEST_F(Programme, EmissionNonLimiteeEnCouleursAvecProgression) {
    // Two points computed without the limit. The colour pair and --progression must leave the
    // pixels equal to the core's, so progress output is confined to standard error.
    Ecrire(Chemin("scene.loh"), {100, 90, 50, 110, 110, 150});
    Attendu a;
    a.Points = {{100, 90, 50}, {110, 110, 150}};
    a.Reglages.Limiter = false;
    a.Reglages.CoteHolo = "33";
    a.Reglages.ResImp = "300";
    a.Reglages.TailleZ = "1";
    a.Reglages.PositionZ = "2";
    a.Reglages.TailleObjet = "80";
    a.Reglages.Etendue = "3.5";
    // The colour names "Rouge,Turquoise" given on the command line must become these two numbers
    // in SaisieCouleurs.
    a.Couleurs.Couleur1 = 2;
    a.Couleurs.Couleur2 = 7;
    VerifierImage({Chemin("scene.loh").string(), "--sans-limite", "--couleurs", "Rouge,Turquoise", "--taille-holo",
                   "33", "--resolution", "300", "--taille-z", "1", "--position-z", "2", "--taille-objet", "80",
                   "--etendue", "3.5", "--progression"},
                  a);
}

TEST_F(Programme, NiveauxEcretesDisentLaPartEcretee) {
    std::vector<uint8_t> liste;
    // Forty points built from i, with every coordinate between 0 and 200: at most 195, 156 and at
    // least 83 on the middle axis. The spread is meant to give levels with something to clip.
    for (uint8_t i = 0; i < 40; ++i) liste.insert(liste.end(), {uint8_t(i * 5), uint8_t(200 - i * 3), uint8_t(i * 4)});
    Ecrire(Chemin("scene.loh"), liste);
    Attendu a;
    // Rebuilds the points by stepping three bytes at a time through the same bytes the file holds.
    for (size_t i = 0; i < liste.size(); i += 3) a.Points.push_back({liste[i], liste[i + 1], liste[i + 2]});
    a.Reglages.CoteHolo = "48";
    a.Couleurs.Niveaux = ReglesNiveaux::Ecretes;
    a.Couleurs.Sigmas = 2;
    ImageHolo coeur;
    EtatHologramme etat;
    SuiviImage suivi(coeur);
    // The core is run here instead of through ImageDuCoeur because the test also needs etat, whose
    // Niveaux record what the clipping did.
    CalculerHologramme(a.Points, a.Reglages, a.Couleurs, etat, coeur, suivi);
    // Stops the test if the clipping would do nothing. Otherwise the pixel comparison could pass
    // without exercising the option.
    ASSERT_TRUE(etat.Niveaux.Applique);
    ASSERT_GT(etat.Niveaux.Ecretes, 0);

    const auto image = Chemin("holo.bmp");
    const Resultat r = Lancer({Chemin("scene.loh").string(), "--taille-holo", "48", "--niveaux", "ecretes:2", "-o",
                               image.string()});
    ASSERT_EQ(r.Code, 0) << r.Erreurs;
    EXPECT_EQ(LireBmp(image).Pixels(), coeur.Pixels());
    // The last line must carry, right after the duration, the same levels text the core's state
    // yields through TexteNiveaux with a point as decimal separator.
    EXPECT_TRUE(std::regex_search(r.Erreurs, std::regex("Terminé \\([0-9]+(\\.[0-9])?\u00A0s\\)" +
                                                        TexteNiveaux(etat.Niveaux, '.') + "\n$")))
        << r.Erreurs;
    // Without the option, the levels and the last line are as always.
    const Resultat normal = Lancer({Chemin("scene.loh").string(), "--taille-holo", "48", "-o", image.string()});
    ASSERT_EQ(normal.Code, 0) << normal.Erreurs;
    EXPECT_EQ(normal.Erreurs.find("écrêtés"), std::string::npos);
    // Different pixels show that the option, not the scene, produced the clipped image.
    EXPECT_NE(LireBmp(image).Pixels(), coeur.Pixels());
}

TEST_F(Programme, LesErreursNEcriventRienEtDonnentLeMessageDeLaFenetre) {
    // A file that begins like a document but stops short, as the first expected message states.
    const std::vector<uint8_t> abime{'H', '1', 0x0A, 0x2C, 0x01};
    Ecrire(Chemin("abime.hol"), abime);
    // A document whose "Taille Z" holds a Latin-1 byte: the message is UTF-8.
    DocumentHol accent;
    accent.Options = BitsOptions::Limiter | BitsOptions::NbLambdas;
    accent.CoteHolo = 16;
    accent.TailleObjet = 60;
    accent.TailleZ = "0\xE9";
    accent.PositionZ = "1";
    accent.Etendue = "6";
    accent.Points = {{100, 100, 100}};
    EcrireDocument(Chemin("accent.hol"), accent);
    Ecrire(Chemin("liste.loh"), {100, 100, 100});
    const auto image = Chemin("holo.bmp").string();
    // holo.bmp is filled beforehand with known bytes. Each case then checks that they are
    // untouched, so a failed run must never open the image for writing.
    Ecrire(image, {'a', 'n', 'c', 'i', 'e', 'n'});

    struct Cas {
        std::vector<std::string> Arguments;
        int Code;
        std::string Debut;
    };
    const std::string liste = Chemin("liste.loh").string();
    Ecrire(Chemin("deux.loh"), {0, 0, 0, 200, 200, 200});
    const std::string deux = Chemin("deux.loh").string();
    // An empty list, which gives a scene with no point.
    Ecrire(Chemin("vide.loh"), {});
    // A file with a .hol name whose first bytes are not H1.
    Ecrire(Chemin("autre.hol"), {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The common start of file-error messages, which quote the full path between guillemets.
    const auto fichier = [this](const char* nom) { return "Il s'est produit une erreur fichier. Le fichier « " + Chemin(nom).string() + " » "; };
    const std::string creer = "Impossible de créer le fichier ";
    const std::string division = "Division par zéro en virgule flottante. ";
    const std::string incorrecte = "Opération en virgule flottante incorrecte. ";
    // Each case lists arguments, exit code and the expected start of standard error. Code 1 marks
    // a scene, setting or output refused after the command line was read, and 2 a command line
    // that cannot be read. Texts without a final newline are only prefixes. For the bitmap limit,
    // a side of 37838 gives rows of 37838 × 3 = 113514 bytes padded to 113516. Times 37838 rows
    // plus the 54-byte header, that is 4 295 218 462 bytes, just over the 4 294 967 296 of 4 GiB.
    const std::vector<Cas> table{
        {{Chemin("abime.hol").string(), "-o", image}, 1,
         fichier("abime.hol") + "est incomplet : il s'arrête avant la fin du document.\n"},
        {{Chemin("autre.hol").string(), "-o", image}, 1,
         fichier("autre.hol") + "n'est pas un document Zonaplot : il ne commence pas par « H1 ».\n"},
        {{Chemin("absent.hol").string(), "-o", image}, 1, fichier("absent.hol") + "n'existe pas.\n"},
        {{Dossier().string(), "-o", image}, 1,
         "Il s'est produit une erreur fichier. Le fichier « " + Dossier().string() + " » est un dossier, pas un fichier.\n"},
        {{liste, "-o", image, "--resolution", "0"}, 1,
         division + "« Résolution (ppp) » (--resolution) vaut 0 ; il faut un entier d'au moins 1 (points par pouce).\n"},
        {{deux, "-o", image, "--resolution", "-5"}, 1,
         division + "« Résolution (ppp) » (--resolution) vaut -5 ; il faut un entier d'au moins 1 (points par pouce).\n"},
        {{deux, "-o", image, "--lambda", "0"}, 1,
         division + "« Lambda laser (nm) » (--lambda) vaut 0 ; il faut une longueur d'onde positive, en nanomètres.\n"},
        {{deux, "-o", image, "--lambda", "-1"}, 1,
         incorrecte + "« Lambda laser (nm) » (--lambda) vaut -1 ; il faut une longueur d'onde positive, en nanomètres.\n"},
        {{deux, "-o", image, "--taille-objet", "500"}, 1,
         division + "« Taille objet (%) » (--taille-objet) vaut 500 ; il faut une valeur de 0 à 100, sans quoi les "
                    "points sortent de l'image.\n"},
        {{deux, "-o", image, "--position-z", "-1"}, 1,
         incorrecte + "« Position Z (m) » (--position-z) vaut -1 ; il faut une distance positive, pour que chaque "
                      "point soit devant l'hologramme.\n"},
        {{Chemin("vide.loh").string(), "-o", image}, 1,
         division + "La scène ne contient aucun point ; il en faut au moins un.\n"},
        // A command line that cannot be read names the option and exits with 2.
        {{liste, "-o", image, "--resolution", "abc"}, 2, "--resolution attend un nombre entier : « abc ».\n"},
        {{liste, "-o", image, "--taille-holo", "12a"}, 2, "--taille-holo attend un nombre entier : « 12a ».\n"},
        {{liste, "-o", image, "--taille-z", "0;5"}, 2,
         "--taille-z attend un nombre décimal, avec une virgule ou un point : « 0;5 ».\n"},
        {{Chemin("accent.hol").string(), "-o", image}, 1,
         "« 0é » n'est pas une valeur décimale correcte. « Taille Z (m) » (--taille-z) attend un nombre décimal, "
         "avec une virgule ou un point.\n"},
        {{liste, "-o", image, "--taille-holo", "0"}, 1,
         "« Taille holo (pix) » (--taille-holo) vaut 0 ; l'image doit avoir de 1 à 131072 pixels de côté.\n"},
        {{liste, "-o", image, "--taille-holo", "131073"}, 1,
         "« Taille holo (pix) » (--taille-holo) vaut 131073 ; l'image doit avoir de 1 à 131072 pixels de côté.\n"},
        {{liste, "-o", image, "--taille-holo", "16385", "--reconstruction", "0.5"}, 1,
         "« Taille holo (pix) » (--taille-holo) vaut 16385 ; l'image doit avoir de 1 à 16384 pixels de côté pour "
         "une reconstruction.\n"},
        // A document stores the side in 16 bits: refused before any file.
        {{liste, "-o", image, "--taille-holo", "65536", "--scene-sortie", Chemin("scene.hol").string()}, 1,
         "--scene-sortie : un document enregistre un côté de 65535 pixels au plus ; « Taille holo (pix) » "
         "(--taille-holo) vaut 65536 ; calculez l'image sans --scene-sortie.\n"},
        {{liste, "--taille-holo", "131072", "--scene-sortie", Chemin("scene.hol").string()}, 1,
         "--scene-sortie : un document enregistre un côté de 65535 pixels au plus"},
        // Beyond what the format can hold, before any work: the size the
        // file would have and the format to choose.
        {{liste, "-o", image, "--taille-holo", "37838"}, 1,
         "L'image de 37838 × 37838 pixels ferait un fichier bitmap de 4,0 Gio ; ce format ne dépasse pas 4 Gio : "
         "choisissez le format TIFF (.tif).\n"},
        {{liste, "-o", Chemin("h.pdf").string(), "--taille-holo", "26738", "--couleurs", "Rouge,Bleu", "--page",
          "image"},
         1,
         "L'image de 26738 × 26738 pixels (2 Gio de pixels) dépasse ce qu'une image PDF peut contenir (2 Gio) : "
         "choisissez le format TIFF (.tif), fait pour les grandes images.\n"},
        {{liste, "-o", Chemin("h.pdf").string(), "--taille-holo", "131072", "--noir-blanc", "--page", "image"}, 1,
         "L'image de 131072 × 131072 pixels (2 Gio de pixels) dépasse ce qu'une image PDF"},
        {{liste, "-o", image, "--vitesse"}, 2, "Option inconnue : --vitesse.\n"},
        {{liste}, 2, "Il manque l'image à écrire : -o IMAGE.bmp.\n"},
        {{liste, "-o", Chemin("absent/holo.bmp").string()}, 1,
         creer + Chemin("absent/holo.bmp").string() + ". Son dossier n'existe pas.\n"},
        {{liste, "-o", Dossier().string()}, 1, creer + Dossier().string() + ". C'est un dossier.\n"},
        {{liste, "-o", "/dev/full", "--taille-holo", "20"}, 1, creer + "/dev/full. Le disque est plein.\n"},
    };
    // Whatever its code, every case must leave standard output empty and the old holo.bmp byte for
    // byte as it was.
    for (const Cas& c : table) {
        const Resultat r = Lancer(c.Arguments);
        EXPECT_EQ(r.Code, c.Code) << c.Debut;
        EXPECT_EQ(r.Erreurs.substr(0, c.Debut.size()), c.Debut);
        EXPECT_TRUE(r.Sortie.empty());
        EXPECT_EQ(Lire(image), (std::vector<uint8_t>{'a', 'n', 'c', 'i', 'e', 'n'})) << c.Debut;
    }
    // Only the files created above remain. --scene-sortie wrote no scene.hol, nothing appeared
    // under the absent paths, and holo.bmp is still the old one.
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"abime.hol", "accent.hol", "autre.hol", "deux.loh", "holo.bmp",
                                                   "liste.loh", "vide.loh"}));
}

// Opening a named pipe for reading blocks until a writer appears. The program must therefore
// refuse the scene from its file type, and the timeout in Lancer turns a hang into a failure
// instead of a stuck run.
TEST_F(Programme, UnTubeNommePourSceneEstRefuseSansAttendre) {
    for (const char* nom : {"tube.hol", "tube.loh"}) {
        // mkfifo returns 0 on success, and mode 0600 gives read and write access to the owner
        // only.
        ASSERT_EQ(::mkfifo(Chemin(nom).c_str(), 0600), 0);
        const Resultat r = Lancer({Chemin(nom).string(), "-o", Chemin("holo.bmp").string()});
        EXPECT_EQ(r.Code, 1) << nom;
        EXPECT_EQ(r.Erreurs, "Il s'est produit une erreur fichier. Le fichier « " + Chemin(nom).string() +
                                 " » n'est pas un fichier ordinaire (périphérique, tube ou prise).\n")
            << nom;
    }
    // Neither pipe led to an image file.
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"tube.hol", "tube.loh"}));
}

// The image goes to /dev/stdout, first redirected to a file and then through a pipe to cat, where
// the output cannot seek.
TEST_F(Programme, ImageSurLaSortieStandardFichierOuTube) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    const std::string programme = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "' '" +
                                  Chemin("scene.loh").string() + "' -o /dev/stdout --taille-holo 20";
    const std::string sortie = Chemin("sortie.bmp").string();
    const std::string code = Chemin("code.txt").string();
    for (const std::string& redirection : {"> '" + sortie + "'", "| cat > '" + sortie + "'"}) {
        // The exit code is saved inside the braces by echo $?. The status of the group, and of a
        // pipeline, is that of its last command, which would hide the program's own code.
        const std::string commande =
            "{ " + programme + " 2>/dev/null; echo $? > '" + code + "'; } " + redirection;
        ASSERT_EQ(std::system(commande.c_str()), 0);
        EXPECT_EQ(Lire(code), (std::vector<uint8_t>{'0', '\n'})) << redirection;
        // A 24-bit bitmap has a 54-byte header. Twenty pixels at 3 bytes make 60-byte rows,
        // already a multiple of four, so 20 rows add 1200 bytes, for 1254 in all.
        EXPECT_EQ(Lire(sortie).size(), 54u + 20u * 60u) << redirection;
        EXPECT_EQ(LireBmp(sortie).Largeur(), 20) << redirection;
    }
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"code.txt", "scene.loh", "sortie.bmp"}));
}

// The format comes from the output's extension; every file is read back by
// an independent reader and holds the core's image, turned with --miroir,
// at the computed resolution.
TEST_F(Programme, FormatsParExtension) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20, 150, 30, 190});
    // Extensions are matched without regard to case, as h.PNG shows, and .tiff is accepted beside
    // .tif. The PDF appears twice to cover both colour modes, with and without mirror.
    struct Cas {
        const char* image;
        bool noirBlanc, miroir;
    } const tous[] = {{"h.png", false, false}, {"h.PNG", true, true},  {"h.tif", true, false},
                      {"h.tiff", false, true}, {"h.pdf", true, true},  {"h.pdf", false, false},
                      {"h.bmp", false, true}};
    for (const Cas& c : tous) {
        SCOPED_TRACE(std::string(c.image) + (c.noirBlanc ? " noir-blanc" : "") + (c.miroir ? " miroir" : ""));
        Attendu a;
        a.Points = {{100, 100, 100}, {60, 140, 20}, {150, 30, 190}};
        a.Reglages.CoteHolo = "45";
        a.Reglages.ResImp = "1200";
        a.Couleurs.NoirBlanc = c.noirBlanc;
        // The reference depends on the colour mode, so it is recomputed for each case.
        const ImageHolo coeur = ImageDuCoeur(a);
        std::vector<std::string> arguments{Chemin("scene.loh").string(), "-o", Chemin(c.image).string(),
                                           "--taille-holo", "45", "--resolution", "1200"};
        if (c.noirBlanc) arguments.push_back("--noir-blanc");
        if (c.miroir) arguments.push_back("--miroir");
        // A PDF is given --page image so that the page takes the size of the image, which the
        // width check below relies on.
        if (std::string(c.image) == "h.pdf") arguments.insert(arguments.end(), {"--page", "image"});
        const Resultat r = Lancer(arguments);
        ASSERT_EQ(r.Code, 0) << r.Erreurs;
        test::ImageLue lue;
        const std::string extension = std::filesystem::path(c.image).extension().string();
        if (extension == ".png" || extension == ".PNG") {
            const test::PngLu png = test::LirePngLibpng(Chemin(c.image));
            // 1200 dots per inch is 1200 / 0.0254 = 47244.09 per metre, stored as 47244.
            EXPECT_EQ(png.ParMetreX, 47244u);  // 1200 dpi
            lue = png.Image;
        } else if (extension == ".tif" || extension == ".tiff") {
            const test::TiffLu tiff = test::LireTiffLibtiff(Chemin(c.image));
            EXPECT_EQ(tiff.ResolutionX, 1200.0f);
            // Black and white is written with one bit per sample, colour with eight.
            EXPECT_EQ(tiff.Bits, c.noirBlanc ? 1 : 8);
            lue = tiff.Image;
        } else if (extension == ".pdf") {
            double largeur = 0, hauteur = 0;
            test::TaillePagePdf(Chemin(c.image), largeur, hauteur);
            // At 1200 ppp, 45 pixels are 45 × 72 / 1200 = 2.7 points wide, and the tolerance is a
            // hundredth of a pixel.
            EXPECT_NEAR(largeur, 45 * 72 / 1200.0, 0.01 * 72 / 1200);
            const std::vector<test::ImagePdf> images = test::ListerImagesPdf(Chemin(c.image));
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(images[0].Interp, "no");
            EXPECT_EQ(images[0].PpiX, 1200);
            EXPECT_EQ(images[0].Bits, c.noirBlanc ? 1 : 8);
            lue = test::ExtraireImagePdf(Chemin(c.image), Dossier());
            // The extraction leaves extrait-000.png in the folder. It is removed so that the final
            // listing holds only the scene.
            std::filesystem::remove(Chemin("extrait-000.png"));
        } else {
            const ImageHolo bmp = LireBmp(Chemin(c.image));
            lue.Largeur = bmp.Largeur(), lue.Hauteur = bmp.Hauteur(), lue.Pixels = bmp.Pixels();
        }
        ASSERT_EQ(lue.Largeur, 45);
        ASSERT_EQ(lue.Hauteur, 45);
        // A 256-level image of the default ramp is grey: any channel shows it.
        int differents = 0;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 45; ++x)
                differents += lue.Pixel(x, y) != coeur.Pixel(c.miroir ? 44 - x : x, y);
        EXPECT_EQ(differents, 0);
        std::filesystem::remove(Chemin(c.image));
    }
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"scene.loh"}));
}

TEST_F(Programme, OptionsDuPdfSeulementPourUnPdf) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100});
    // PDF-only options, in both the = form and the bare form, are refused as command-line errors
    // with code 2 when the output is a PNG.
    for (const char* option : {"--page=A4", "--sans-legende"}) {
        const Resultat r = Lancer({Chemin("scene.loh").string(), "-o", Chemin("h.png").string(), option});
        EXPECT_EQ(r.Code, 2) << option;
    }
    const Resultat r = Lancer({Chemin("scene.loh").string(), "-o", Chemin("h.pdf").string(), "--page", "A5"});
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Erreurs.find("--page attend A4, A3, Letter ou image : « A5 »."), std::string::npos) << r.Erreurs;
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"scene.loh"}));
}

// What the output will need is checked before the computation: memory for
// the encoder, and a page the image fits on. Nothing is written then.
TEST_F(Programme, SortieRefuseeAvantLeCalcul) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    const std::string scene = Chemin("scene.loh").string();
    struct Cas {
        std::string Limite; // ulimit -v, in KiB; empty: none
        std::vector<std::string> Arguments;
        std::string Erreurs;
    };
    // The files are written as their rows come: an 8192-pixel colour
    // image needs a few rows, not its 192 MiB, and fits in 120 000 KiB of
    // address space (see below). In 40 000 KiB the computation's own arrays
    // do not: refused before the work, no file.
    const std::vector<std::string> grande{"--taille-holo", "8192", "--couleurs", "Rouge,Bleu", "--threads", "2"};
    // Builds the scene, "-o" and the image path in the temporary folder, followed by the case's
    // extra options.
    const auto avec = [&](const char* image, std::vector<std::string> plus) {
        std::vector<std::string> a{scene, "-o", Chemin(image).string()};
        a.insert(a.end(), plus.begin(), plus.end());
        return a;
    };
    std::vector<std::string> grandePage = grande;
    grandePage.insert(grandePage.end(), {"--page", "image"});
    // Without --page, the PDF page is A4. 4961 pixels at 600 ppp are 4961 / 600 × 25.4 ≈ 210.02
    // mm, just over the 210 mm width of A4. 2000 pixels at 150 ppp are 338.7 mm, over both sides
    // of a Letter page (215.9 × 279.4 mm).
    const std::vector<Cas> table{
        {"40000", avec("h.pdf", grandePage), "Mémoire insuffisante.\n"},
        {"40000", avec("h.png", grande), "Mémoire insuffisante.\n"},
        {"40000", avec("h.tif", grande), "Mémoire insuffisante.\n"},
        {"", avec("h.pdf", {"--taille-holo", "4961", "--resolution", "600"}),
         "L'image mesure 4961 pixels à 600 ppp, soit 210 mm de côté : elle ne tient pas sur une page A4 ; "
         "choisissez une page plus grande, ou la page à la taille de l'image.\n"},
        {"", avec("h.pdf", {"--taille-holo", "2000", "--resolution", "150", "--page", "Letter"}),
         "L'image mesure 2000 pixels à 150 ppp, soit 338,7 mm de côté : elle ne tient pas sur une page "
         "Letter ; choisissez une page plus grande, ou la page à la taille de l'image.\n"},
    };
    for (const Cas& c : table) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reserves its shadow memory at start, far beyond
        // any address-space limit: the program could not even begin.
        if (!c.Limite.empty()) continue;
#endif
        // ulimit -v is set in the shell before timeout starts, so it bounds the program's address
        // space in KiB. An empty limit is written as unlimited.
        std::string commande = "ulimit -v " + (c.Limite.empty() ? std::string("unlimited") : c.Limite) +
                               "; timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "'";
        for (const std::string& a : c.Arguments) commande += " '" + a + "'";
        commande += " 2> '" + Chemin("erreurs.txt").string() + "'";
        const int statut = std::system(commande.c_str());
        EXPECT_TRUE(WIFEXITED(statut)) << commande;
        // Each refusal must exit with 1 and the exact message, and leave only the scene in the
        // folder.
        EXPECT_EQ(WEXITSTATUS(statut), 1) << commande;
        const std::vector<uint8_t> erreurs = Lire(Chemin("erreurs.txt"));
        EXPECT_EQ(std::string(erreurs.begin(), erreurs.end()), c.Erreurs) << commande;
        std::filesystem::remove(Chemin("erreurs.txt"));
        EXPECT_EQ(Contenu(), (std::vector<std::string>{"scene.loh"})) << commande;
    }
}

// Every format is written as its rows come: an image far larger than the
// address space allowed (8192² in colour: 192 MiB of pixels, in 120 000 KiB)
// is computed and written whole, the pixels those of the computation.
TEST_F(Programme, GrandeImageEnMemoireBornee) {
#if defined(__SANITIZE_ADDRESS__)
    // Without an address-space limit the test would prove nothing, and with ASan's shadow memory
    // the program cannot start under one.
    GTEST_SKIP() << "AddressSanitizer's shadow memory is beyond any address-space limit";
#endif
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    // 8192 × 8192 × 3 = 201 326 592 bytes, which is 192 MiB of pixels. 120 000 KiB is about 117
    // MiB, so the whole image cannot be held at once.
    for (const char* image : {"h.png", "h.tif", "h.pdf"}) {
        std::string commande = "ulimit -v 120000; timeout -s KILL 100 '" + std::string(ZONAPLOT_CALCUL) + "' '" +
                               Chemin("scene.loh").string() + "' -o '" + Chemin(image).string() +
                               "' --taille-holo 8192 --couleurs Rouge,Bleu --threads 2 --page image 2> '" +
                               Chemin("erreurs.txt").string() + "'";
        // Removes the 13 characters of " --page image" for PNG and TIFF, where that option is
        // refused.
        if (std::string(image) != "h.pdf") commande.replace(commande.find(" --page image"), 13, "");
        const int statut = std::system(commande.c_str());
        const std::vector<uint8_t> erreurs = Lire(Chemin("erreurs.txt"));
        ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0)
            << commande << "\n" << std::string(erreurs.begin(), erreurs.end());
    }
    const test::PngLu png = test::LirePngLibpng(Chemin("h.png"));
    const test::TiffLu tiff = test::LireTiffLibtiff(Chemin("h.tif"));
    ASSERT_EQ(png.Image.Largeur, 8192);
    ASSERT_EQ(png.Image.Hauteur, 8192);
    // PNG and TIFF must hold identical pixels. The PDF is checked for a single image of the full
    // size.
    EXPECT_EQ(tiff.Image.Pixels, png.Image.Pixels);
    const std::vector<test::ImagePdf> pdf = test::ListerImagesPdf(Chemin("h.pdf"));
    ASSERT_EQ(pdf.size(), 1u);
    EXPECT_EQ(pdf[0].Largeur, 8192);
    EXPECT_EQ(pdf[0].Hauteur, 8192);
}

// --progression into a file (not a terminal): whole lines, no carriage
// returns; the rows are those written to the file, and the end message
// comes after them.
TEST_F(Programme, ProgressionDansUnJournal) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    for (const char* image : {"h.tif", "h.bmp"}) {
        // 500 rows give several progress updates. Standard error is a file here, so these updates
        // are written as whole lines.
        const Resultat r = Lancer({Chemin("scene.loh").string(), "-o", Chemin(image).string(), "--taille-holo", "500",
                                   "--progression"});
        ASSERT_EQ(r.Code, 0) << r.Erreurs;
        EXPECT_EQ(r.Erreurs.find('\r'), std::string::npos) << r.Erreurs;
        const size_t fin = r.Erreurs.find("Calcul et écriture : 500 / 500 lignes (100 %)");
        ASSERT_NE(fin, std::string::npos) << r.Erreurs;
        // The line reporting 500 of 500 rows must come before the end message.
        EXPECT_LT(fin, r.Erreurs.find("Terminé ("));
        EXPECT_TRUE(std::regex_search(r.Erreurs, std::regex("\nTerminé \\([0-9]+(\\.[0-9])?\u00A0s\\)\n$")))
            << r.Erreurs;
    }
}

// Names: an extension that names no format is refused (a typo would
// otherwise give a bitmap under a misleading name); --format forces one;
// "-" is standard input for the scene and standard output for the image.
TEST_F(Programme, NomsFormatsEtFluxStandard) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    const std::string scene = Chemin("scene.loh").string();
    struct Refus {
        std::vector<std::string> Arguments;
        std::string Erreurs;
    };
    // The common end of the unknown-extension message, which lists the formats and the --format
    // escape.
    const std::string formats = " ; les formats sont .bmp, .png, .tif (ou .tiff), .pdf (--format FORMAT impose un "
                                "format quel que soit le nom).\n";
    // Every refusal exits with 2 and writes nothing. The resolution limit is exact: 25401 is
    // refused here, while 25400 is accepted further down.
    const std::vector<Refus> refus{
        {{scene, "-o", Chemin("h.xyz").string()}, "Extension inconnue : « .xyz »" + formats},
        {{scene, "-o", Chemin("h.tifff").string()}, "Extension inconnue : « .tifff »" + formats},
        {{scene, "-o", Chemin("h.png").string(), "--format", "jpg"}, "--format attend bmp, png, tif ou pdf : « jpg ».\n"},
        {{scene, "-o", Chemin("h.bmp").string(), "--format-scene", "loh"},
         "--format-scene ne s'applique qu'à une scène lue sur l'entrée standard (-).\n"},
        {{"-", "-o", Chemin("h.bmp").string(), "--format-scene", "xyz"}, "--format-scene attend hol ou loh : « xyz ».\n"},
        {{scene, "-o", Chemin("h.bmp").string(), "--resolution", "100000"},
         "--resolution attend un entier de 1 à 25400 (points par pouce) : « 100000 ».\n"},
        {{scene, "-o", Chemin("h.bmp").string(), "--resolution", "25401"},
         "--resolution attend un entier de 1 à 25400 (points par pouce) : « 25401 ».\n"},
    };
    for (const Refus& c : refus) {
        const Resultat r = Lancer(c.Arguments);
        EXPECT_EQ(r.Code, 2) << c.Erreurs;
        EXPECT_EQ(r.Erreurs.substr(0, c.Erreurs.size()), c.Erreurs);
        EXPECT_EQ(Contenu(), (std::vector<std::string>{"scene.loh"})) << c.Erreurs;
    }

    // Forced formats, read back by their own readers.
    Resultat r = Lancer({scene, "-o", Chemin("h.xyz").string(), "--format", "png", "--taille-holo", "20",
                         "--resolution", "25400"});
    ASSERT_EQ(r.Code, 0) << r.Erreurs;
    EXPECT_EQ(test::LirePngLibpng(Chemin("h.xyz")).Image.Largeur, 20);
    std::filesystem::remove(Chemin("h.xyz"));

    // Standard input and output: a list, a document, and a list whose first
    // bytes read "H1" (a document by its look) taken as a list when asked.
    DocumentHol document;
    document.Options = BitsOptions::Limiter | BitsOptions::NbLambdas;
    document.CoteHolo = 24;
    document.TailleObjet = 60;
    document.TailleZ = "0.5";
    document.PositionZ = "1";
    document.Etendue = "6";
    document.Points = {{100, 100, 100}};
    EcrireDocument(Chemin("doc.hol"), document);
    // A list whose first two bytes match a document's header. Only --format-scene loh makes it
    // read as a list.
    Ecrire(Chemin("h1.loh"), {'H', '1', 100, 60, 140, 20});
    struct Flux {
        std::string Entree, Options;
        int Cote;
    };
    // The expected side comes from --taille-holo for lists and from the document's CoteHolo of 24
    // when no option overrides it.
    const Flux flux[] = {
        {"scene.loh", "--taille-holo 20 --format tif", 20},
        {"doc.hol", "--format tif", 24},
        {"h1.loh", "--format-scene loh --taille-holo 16 --format tif", 16},
    };
    for (const Flux& f : flux) {
        // "-" as the scene reads standard input and "-o -" writes to standard output, here
        // redirected to a file. Standard error is discarded.
        const std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "' - -o - " + f.Options +
                                     " < '" + Chemin(f.Entree).string() + "' > '" + Chemin("sortie.tif").string() +
                                     "' 2> /dev/null";
        const int statut = std::system(commande.c_str());
        ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << commande;
        const test::TiffLu tiff = test::LireTiffLibtiff(Chemin("sortie.tif"));
        EXPECT_EQ(tiff.Image.Largeur, f.Cote) << commande;
        std::filesystem::remove(Chemin("sortie.tif"));
    }
    // Without --format, standard output gets a bitmap.
    const std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "' - -o - --taille-holo 20 < '" +
                                 scene + "' > '" + Chemin("sortie.bmp").string() + "' 2> /dev/null";
    // The shell's status is the program's own here, since nothing follows it in the command.
    ASSERT_EQ(std::system(commande.c_str()), 0);
    EXPECT_EQ(LireBmp(Chemin("sortie.bmp")).Largeur(), 20);

    r = Lancer({"--version"});
    EXPECT_EQ(r.Code, 0);
    // --version prints the program name and a two- or three-part number on standard output, with
    // nothing else.
    EXPECT_TRUE(std::regex_match(r.Sortie, std::regex("zonaplot-calcul [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << r.Sortie;
}

TEST_F(Programme, AideEnFrancais) {
    const Resultat r = Lancer({"--help"});
    EXPECT_EQ(r.Code, 0);
    // rfind starting at position 0 checks that the help begins with the usage line.
    EXPECT_EQ(r.Sortie.rfind("Usage : zonaplot-calcul SCENE -o IMAGE.bmp [options]", 0), 0u);
    EXPECT_TRUE(r.Erreurs.empty());
    // It names the licence and the file that holds it, which the sources
    // carry: the GNU GPL, version 3.
    EXPECT_NE(r.Sortie.find("GNU GPL"), std::string::npos);
    EXPECT_NE(r.Sortie.find("version 3 ou (à votre choix) toute version\nultérieure"), std::string::npos);
    const size_t copying = r.Sortie.find("COPYING");
    ASSERT_NE(copying, std::string::npos);
    // The COPYING file named by the help must exist in the source folder given by ZONAPLOT_SOURCES
    // and hold the GPL version 3 text from its first byte.
    const std::vector<uint8_t> octets = Lire(std::filesystem::path(ZONAPLOT_SOURCES) / "COPYING");
    const std::string licence(octets.begin(), octets.end());
    EXPECT_EQ(licence.find("                    GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007\n"), 0u);
    EXPECT_NE(licence.find("either version 3 of the License, or"), std::string::npos);
}

} // namespace
} // namespace zonaplot
