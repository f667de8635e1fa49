/*
 * Turns the command line of zonaplot-calcul into an OptionsLigne, refusing a bad one with an
 * ErreurOption before any file is opened. AnalyserOptions sends each argument through one of two
 * tables of lambdas that write into the same OptionsLigne: one for options that take a value
 * ("--opt value" or "--opt=value") and one for switches. The Lire* and Texte* helpers each check a
 * single value, then either convert it or keep the text as typed for the computation to read. Once
 * every argument is read, cross-checks refuse combinations that do not fit, and the output format
 * is fixed from --format or the output's extension. TexteAide and TexteVersion give the texts
 * printed for --help and --version.
 */
#include "options_ligne.h"

#include <charconv>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <string_view>

#include "core/conversions.h"
#include "core/couleurs.h"
#include "core/reconstruction/distance.h"
#include "import/lecture_modele.h"

namespace zonaplot {

namespace {

// Compares two names without regard to ASCII case. Only A to Z are folded, so the bytes of
// accented letters must match exactly. Names of different lengths are refused before any character
// is compared.
bool MemeNom(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto bas = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return bas(x) == bas(y);
           });
}

// Returns the index in CouleurEcran of the colour whose Nom matches in any ASCII case, so "noir"
// and "NOIR" both give Noir's position. An unknown or empty name throws, with the accepted names
// listed.
int PositionCouleur(const std::string& nom) {
    for (size_t i = 0; i < CouleurEcran.size(); ++i) {
        if (MemeNom(nom, CouleurEcran[i].Nom)) return static_cast<int>(i);
    }
    throw ErreurOption("Couleur inconnue : « " + nom +
                       " » (Noir, Blanc, Rouge, Vert, Bleu, Jaune, Violet ou Turquoise)");
}

// The mode names are matched exactly, case included, so "Rayon-Pix" is refused.
ModeEtendue ModeDepuisNom(const std::string& nom) {
    if (nom == "nb-lambdas") return ModeEtendue::NbLambdas;
    if (nom == "rayon-pix") return ModeEtendue::RayonPix;
    if (nom == "taille-min-lambda") return ModeEtendue::TailleMinLambda;
    throw ErreurOption("Mode inconnu : « " + nom + " » (nb-lambdas, rayon-pix ou taille-min-lambda)");
}

// Splits at the first comma only. "Noir,Blanc" gives Noir then Blanc, while "Noir,Blanc,Rouge"
// sends "Blanc,Rouge" to PositionCouleur, which refuses it; an empty side is refused the same way.
void LireCouleurs(const std::string& valeur, OptionsLigne& o) {
    const size_t virgule = valeur.find(',');
    if (virgule == std::string::npos) {
        throw ErreurOption("--couleurs attend deux couleurs séparées par une virgule, par exemple Noir,Blanc");
    }
    o.Couleur1 = PositionCouleur(valeur.substr(0, virgule));
    o.Couleur2 = PositionCouleur(valeur.substr(virgule + 1));
}

// normalises, etires, ecretes or ecretes:K (K whole, 1 to 6); the accented
// spellings are read as well.
void LireNiveaux(const std::string& valeur, OptionsLigne& o) {
    // Built before any parsing, so the same message serves for an unknown name and for a count of
    // deviations out of range.
    const std::string attendu = "--niveaux attend normalises, etires ou ecretes[:K] (K entier de " +
                                std::to_string(SigmasMin) + " à " + std::to_string(SigmasMax) + ") : « " + valeur +
                                " »";
    const size_t deuxPoints = valeur.find(':');
    // Only the text before the colon is the name; with no colon, substr up to npos takes the whole
    // value. MinusculesAscii does not touch multibyte letters, hence the replacements that follow.
    std::string nom = MinusculesAscii(valeur.substr(0, deuxPoints));
    // É and Ê, the capitals these names may hold, in UTF-8.
    for (const auto& [capitale, minuscule] : {std::pair{"\xC3\x89", "\xC3\xA9"}, std::pair{"\xC3\x8A", "\xC3\xAA"}}) {
        // Each two-byte capital is replaced in place by its two-byte lowercase, so the length does
        // not change and the search resumes at the same spot. For example, "ÉTIRÉS" becomes
        // "Étirés" after the ASCII lowering, then "étirés" after one replacement per É.
        for (size_t i = nom.find(capitale); i != std::string::npos; i = nom.find(capitale, i)) nom.replace(i, 2, minuscule);
    }
    // The plain and the accented spellings are both accepted once lowered, so "Normalisés" and
    // "NORMALISES" both select Normalises.
    if (nom == "normalises" || nom == "normalisés") {
        o.Niveaux = ReglesNiveaux::Normalises;
    } else if (nom == "etires" || nom == "étirés") {
        o.Niveaux = ReglesNiveaux::Etires;
    } else if (nom == "ecretes" || nom == "écrêtés") {
        o.Niveaux = ReglesNiveaux::Ecretes;
    } else {
        throw ErreurOption(attendu);
    }
    // Without ":K" the Sigmas already held is left as it is.
    if (deuxPoints == std::string::npos) return;
    int32_t k = 0;
    // A count after normalises or etires is an error rather than ignored: "etires:3" throws.
    if (o.Niveaux != ReglesNiveaux::Ecretes) {
        throw ErreurOption("--niveaux : seul « ecretes » prend un nombre d'écarts-types : « " + valeur + " »");
    }
    // The count must be a whole number within SigmasMin to SigmasMax. "ecretes:4" sets Sigmas to
    // 4, while "ecretes:0" gets the general message.
    if (!EssayerEntier(valeur.substr(deuxPoints + 1), k) || k < SigmasMin || k > SigmasMax) {
        throw ErreurOption(attendu);
    }
    o.Sigmas = k;
}

// 0 is accepted and passed on as it is; the help reads it as all cores.
int LireFils(const std::string& valeur) {
    int32_t n = 0;
    if (!EssayerEntier(valeur, n) || n < 0 || n > 1024) {
        throw ErreurOption("--threads attend un nombre de fils entre 0 et 1024 : « " + valeur + " »");
    }
    return n;
}

// X,Y,L,H: four whole numbers, a corner from 0 and a size from 1, each
// within the largest side the command line computes.
RegionImage LireRegion(const std::string& valeur) {
    // The same bound as the largest side main computes. The real side is known only later, so here
    // each number is checked on its own.
    constexpr int32_t CoteMax = 131072;
    // Starts with one empty piece, so splitting by commas gives one piece more than there are
    // commas. "0,0,512,512" gives four, "0,0,512" three, and a trailing comma adds an empty fifth
    // piece.
    std::vector<std::string> morceaux(1);
    for (const char c : valeur) {
        if (c == ',')
            morceaux.emplace_back();
        else
            morceaux.back() += c;
    }
    int32_t v[4] = {};
    bool bon = morceaux.size() == 4;
    // The loop stops at the first bad piece. X and Y (k 0 and 1) go from 0 to CoteMax - 1, width
    // and height (k 2 and 3) from 1 to CoteMax, so "131071,0,1,1" passes and "0,0,0,5" fails.
    for (size_t k = 0; bon && k < 4; ++k) {
        bon = EssayerEntier(morceaux[k], v[k]) && v[k] >= (k < 2 ? 0 : 1) && v[k] <= (k < 2 ? CoteMax - 1 : CoteMax);
    }
    if (!bon) {
        throw ErreurOption("--region attend X,Y,L,H : la colonne et la ligne du coin haut gauche (de 0 à " +
                           std::to_string(CoteMax - 1) + "), puis la largeur et la hauteur (de 1 à " +
                           std::to_string(CoteMax) + "), en pixels, par exemple 0,0,512,512 : « " + valeur + " »");
    }
    // Returned in the order column, row, width, height, as typed.
    return {v[0], v[1], v[2], v[3]};
}

// Errors from LireDistance are rethrown as ErreurOption with the option named in front, so main
// reports them as a bad command line and returns code 2.
double LireReconstruction(const std::string& valeur) {
    double d = 0;
    try {
        d = reconstruction::LireDistance(valeur);
    } catch (const reconstruction::ErreurReconstruction& e) {
        throw ErreurOption(std::string("--reconstruction : ") + e.what());
    }
    // Zero and negative distances are refused here, whatever LireDistance itself accepts.
    if (d <= 0) throw ErreurOption("--reconstruction attend une distance positive et non nulle en mètres : « " + valeur + " »");
    return d;
}

// D, or D1:D2:N for a focus stack (N images from D1 to D2, D2 beyond D1).
void LirePileOuDistance(const std::string& valeur, OptionsLigne& o) {
    const size_t premier = valeur.find(':');
    // Reset to 1 first, so that a later single distance replaces an earlier stack when
    // --reconstruction is repeated.
    o.ImagesDeLaPile = 1;
    if (premier == std::string::npos) {
        o.Reconstruction = LireReconstruction(valeur);
        return;
    }
    const std::string attendu = "--reconstruction attend D ou D1:D2:N (N images de D1 à D2 mètres, D2 au-delà "
                                "de D1, N de 2 à 1000) : « " + valeur + " »";
    // Exactly two colons are needed. "0.1:0.5" lacks the second and "0.1:0.5:5:2" has a third;
    // both get the stack's message.
    const size_t second = valeur.find(':', premier + 1);
    if (second == std::string::npos || valeur.find(':', second + 1) != std::string::npos)
        throw ErreurOption(attendu);
    // Each end goes through the single-distance rules first, so a negative end is refused with
    // that message before N is read. Example: "0.1:0.5:5" gives premier 3 and second 7, so the
    // start reads "0.1", the end reads the three characters "0.5" and nombre is "5".
    const double debut = LireReconstruction(valeur.substr(0, premier));
    const double fin = LireReconstruction(valeur.substr(premier + 1, second - premier - 1));
    const std::string nombre = valeur.substr(second + 1);
    int n = 0;
    // from_chars must consume the whole text, so "5x" and " 5" are refused, and it takes no
    // leading '+'. N must be 2 to 1000 and the end strictly beyond the start, so "0.5:0.1:5" and
    // "0.1:0.1:5" fail.
    const auto r = std::from_chars(nombre.data(), nombre.data() + nombre.size(), n);
    if (nombre.empty() || r.ec != std::errc() || r.ptr != nombre.data() + nombre.size() || n < 2 || n > 1000 ||
        !(fin > debut))
        throw ErreurOption(attendu);
    // The start of a stack is stored where a single distance goes, with the end and the count
    // beside it.
    o.Reconstruction = debut;
    o.ReconstructionFin = fin;
    o.ImagesDeLaPile = n;
}

// lineaire, gamma[:G] (G from 0.1 to 1, 0.5 by default) or log[:D] (D
// decades from 1 to 8, 3 by default): the window's choices and ranges.
reconstruction::Rendu LireContraste(const std::string& valeur) {
    const std::string attendu =
        "--contraste attend lineaire, gamma[:G] (G de 0,1 à 1, 0,5 par défaut) ou log[:D] (D décades de 1 "
        "à 8, 3 par défaut) : « " + valeur + " »";
    // The same name and parameter split as for --niveaux, but only ASCII is lowered and no
    // accented capital is replaced here.
    const size_t deuxPoints = valeur.find(':');
    const std::string nom = MinusculesAscii(valeur.substr(0, deuxPoints));
    reconstruction::Rendu r;
    double min = 0, max = 0;
    // parametre points at the field that the optional ":value" sets, with min and max as its
    // range. It stays null for lineaire, which takes no value.
    double* parametre = nullptr;
    if (nom == "lineaire" || nom == "linéaire") {
        r.Mode = reconstruction::Contraste::Lineaire;
    } else if (nom == "gamma") {
        r.Mode = reconstruction::Contraste::Gamma;
        parametre = &r.Gamma;
        min = 0.1;
        max = 1;
    } else if (nom == "log" || nom == "logarithmique") {
        r.Mode = reconstruction::Contraste::Logarithmique;
        parametre = &r.Decades;
        min = 1;
        max = 8;
    } else {
        throw ErreurOption(attendu);
    }
    // Without a value, the Rendu keeps its own Gamma or Decades.
    if (deuxPoints == std::string::npos) return r;
    Etendu v = 0;
    const std::string texte = valeur.substr(deuxPoints + 1);
    // The value is tried with a point, then with a comma, as the decimal separator, so "gamma:0,3"
    // and "gamma:0.3" both give 0.3. "gamma:2" is out of range, and "lineaire:1" has no parameter
    // to set, so both are refused.
    if (parametre == nullptr ||
        !(EssayerDecimal(texte, '.', v) || EssayerDecimal(texte, ',', v)) || !(v >= min && v <= max))
        throw ErreurOption(attendu);
    *parametre = static_cast<double>(v);
    return r;
}

int LireProfondeur(const std::string& valeur) {
    // Only these three exact texts pass, so stoi cannot fail here; "08" and "16 " are refused.
    if (valeur == "8" || valeur == "16" || valeur == "32") return std::stoi(valeur);
    throw ErreurOption("--profondeur attend 8, 16 ou 32 (bits par pixel) : « " + valeur + " »");
}

int LirePoints(const std::string& valeur) {
    int32_t n = 0;
    // The upper bound is PointsImportMax, the import's own limit.
    if (!EssayerEntier(valeur, n) || n < 1 || n > PointsImportMax) {
        throw ErreurOption("--points attend un nombre de points entre 1 et 65535 : « " + valeur + " »");
    }
    return n;
}

// Degrees about X, Y and Z, as the import dialog shows them: multiples of
// 90 from -360 to 360, kept as quarter turns.
std::array<int, 3> LireRotation(const std::string& valeur) {
    // The same comma split as for --region. The number of pieces is checked inside the loop, on
    // its first pass.
    std::vector<std::string> morceaux(1);
    for (char c : valeur) {
        if (c == ',')
            morceaux.emplace_back();
        else
            morceaux.back() += c;
    }
    std::array<int, 3> quarts{};
    for (size_t k = 0; k < 3; ++k) {
        int32_t degres = 0;
        // Example: "0,90,-270" gives quarter turns 0, 1 and -3. "0,45,0" fails the multiple test
        // and "0,450,0" the range. 360 and -360 are kept as 4 and -4, not reduced to 0.
        if (morceaux.size() != 3 || !EssayerEntier(morceaux[k], degres) || degres % 90 != 0 ||
            degres < -360 || degres > 360) {
            throw ErreurOption("--rotation attend trois angles en degrés, multiples de 90 (0, 90, 180 ou "
                               "270, négatifs admis), séparés par des virgules, par exemple 0,90,0 : « " +
                               valeur + " »");
        }
        quarts[k] = degres / 90;
    }
    return quarts;
}

// A setting's text, kept as given once it reads as the computation will
// read it: a command line that cannot be read is refused before anything
// is opened.
std::string TexteEntier(const char* option, const std::string& valeur) {
    // EssayerEntier serves only as a test. The text itself, not n, is returned, so the computation
    // later reads the value exactly as typed.
    int32_t n = 0;
    if (!EssayerEntier(valeur, n)) throw ErreurOption(std::string(option) + " attend un nombre entier : « " + valeur + " »");
    return valeur;
}

// Beyond 25400 dpi a pixel is smaller than a micrometre, finer than a
// wavelength can resolve and than any film recorder prints: such a value is
// a typing slip. Zero and below are left to the computation, which reports
// them as the window does.
constexpr int32_t ResolutionMax = 25400;

std::string TexteResolution(const std::string& valeur) {
    // This call only refuses a text that is not a whole number; its return value is dropped.
    TexteEntier("--resolution", valeur);
    int32_t n = 0;
    // Read again, after the check above has passed, for the upper bound alone: 30000 is refused
    // and 600 goes through.
    EssayerEntier(valeur, n);
    if (n > ResolutionMax) {
        throw ErreurOption("--resolution attend un entier de 1 à " + std::to_string(ResolutionMax) +
                           " (points par pouce) : « " + valeur + " »");
    }
    return valeur;
}

// The text is checked by EssayerDecimal with '.' as the separator, then returned unchanged, as
// TexteEntier does.
std::string TexteDecimal(const char* option, const std::string& valeur) {
    Etendu v = 0;
    if (!EssayerDecimal(valeur, '.', v)) {
        throw ErreurOption(std::string(option) + " attend un nombre décimal, avec une virgule ou un point : « " +
                           valeur + " »");
    }
    return valeur;
}

// Shown in the message for an unknown output extension in AnalyserOptions.
const char* const ListeFormats = ".bmp, .png, .tif (ou .tiff), .pdf";

FormatSortie LireFormat(const std::string& valeur) {
    // FormatDepuisExtension reads a file name, so the bare word gets a dummy name: "png" is looked
    // up as "x.png" and "tiff" as "x.tiff".
    const std::optional<FormatSortie> f = FormatDepuisExtension("x." + valeur);
    if (!f) throw ErreurOption("--format attend bmp, png, tif ou pdf : « " + valeur + " »");
    return *f;
}

bool LireFormatScene(const std::string& valeur) {
    // The result goes to SceneListe: true means the standard input holds a point list, false a
    // document. Case is ignored, so "LOH" works.
    if (MemeNom(valeur, "hol")) return false;
    if (MemeNom(valeur, "loh")) return true;
    throw ErreurOption("--format-scene attend hol ou loh : « " + valeur + " »");
}

PagePdf LirePage(const std::string& valeur) {
    const std::optional<PagePdf> page = PageDepuisNom(valeur);
    // PageDepuisNom decides which names pass; an empty optional is turned into the option's error.
    if (!page) throw ErreurOption("--page attend A4, A3, Letter ou image : « " + valeur + " »");
    return *page;
}

} // namespace

// Each action writes into o as soon as its option is met. A repeated option therefore ends with
// its last value, and a pair such as --limiter and --sans-limite ends with whichever comes last.
OptionsLigne AnalyserOptions(const std::vector<std::string>& arguments) {
    OptionsLigne o;
    // Kept apart from o.Format because the choice between --format and the output's extension can
    // only be made once every argument, the output name included, has been read.
    std::optional<FormatSortie> formatDonne;
    using Action = std::function<void(const std::string&)>;
    // Options that take a value.
    const std::map<std::string, Action, std::less<>> avecValeur{
        {"-o", [&](const std::string& v) { o.Sortie = v; }},
        {"--sortie", [&](const std::string& v) { o.Sortie = v; }},
        {"--resolution", [&](const std::string& v) { o.Resolution = TexteResolution(v); }},
        {"--lambda", [&](const std::string& v) { o.Lambda = TexteDecimal("--lambda", v); }},
        {"--taille-z", [&](const std::string& v) { o.TailleZ = TexteDecimal("--taille-z", v); }},
        {"--position-z", [&](const std::string& v) { o.PositionZ = TexteDecimal("--position-z", v); }},
        {"--taille-holo", [&](const std::string& v) { o.TailleHolo = TexteEntier("--taille-holo", v); }},
        {"--taille-objet", [&](const std::string& v) { o.TailleObjet = TexteEntier("--taille-objet", v); }},
        {"--etendue", [&](const std::string& v) { o.Etendue = TexteDecimal("--etendue", v); }},
        {"--mode", [&](const std::string& v) { o.Mode = ModeDepuisNom(v); }},
        {"--couleurs", [&](const std::string& v) { LireCouleurs(v, o); }},
        {"--niveaux", [&](const std::string& v) { LireNiveaux(v, o); }},
        {"--threads", [&](const std::string& v) { o.Fils = LireFils(v); }},
        {"--reconstruction", [&](const std::string& v) { LirePileOuDistance(v, o); }},
        {"--contraste", [&](const std::string& v) { o.Contraste = LireContraste(v); }},
        {"--profondeur", [&](const std::string& v) { o.Profondeur = LireProfondeur(v); }},
        {"--region", [&](const std::string& v) { o.Region = LireRegion(v); }},
        {"--points", [&](const std::string& v) { o.Import.Points = LirePoints(v); o.OptionsImportDonnees = true; }},
        {"--rotation", [&](const std::string& v) { o.Import.QuartsDeTour = LireRotation(v); o.OptionsImportDonnees = true; }},
        {"--scene-sortie", [&](const std::string& v) { o.SceneSortie = v; }},
        {"--page", [&](const std::string& v) { o.Page = LirePage(v); }},
        {"--format", [&](const std::string& v) { formatDonne = LireFormat(v); }},
        {"--format-scene", [&](const std::string& v) { o.SceneListe = LireFormatScene(v); }},
        {"--lambda-vue", [&](const std::string& v) { o.Vue.Lambda = LireLambdaVue(v); }},
        {"--source-divergente", [&](const std::string& v) { o.Vue.Source = LireSourceDivergente(v); }},
        {"--plaque", [&](const std::string& v) { o.Vue.Plaque = LirePlaque(v); }},
        {"--engraissement", [&](const std::string& v) { o.Vue.Engraissement = LireEngraissement(v); }},
    };
    // Switches.
    const std::map<std::string, std::function<void()>, std::less<>> sansValeur{
        {"--limiter", [&] { o.Limiter = true; }},
        {"--sans-limite", [&] { o.Limiter = false; }},
        {"--inverser", [&] { o.Inverser = true; }},
        {"--sans-inversion", [&] { o.Inverser = false; }},
        {"--fond-blanc", [&] { o.FondBlanc = true; }},
        {"--sans-fond-blanc", [&] { o.FondBlanc = false; }},
        {"--noir-blanc", [&] { o.NoirBlanc = true; }},
        {"--progression", [&] { o.Progression = true; }},
        {"--sagesse", [&] { o.Sagesse = true; }},
        {"--miroir-z", [&] { o.Import.MiroirZ = true; o.OptionsImportDonnees = true; }},
        {"--faces-visibles", [&] { o.Import.FacesVisibles = true; o.OptionsImportDonnees = true; }},
        {"--garder-points-isoles", [&] { o.Import.IgnorerPointsIsoles = false; o.OptionsImportDonnees = true; }},
        {"--miroir", [&] { o.Miroir = true; }},
        {"--sans-legende", [&] { o.Legende = false; }},
    };

    // Any argument equal to --help or -h returns at once with only Aide set and nothing else
    // checked. This holds wherever it stands, even as an option's value or after "--". Help is
    // looked for before version, so it wins when both are given.
    if (std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        }) != arguments.end()) {
        o.Aide = true;
        return o;
    }
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        o.Version = true;
        return o;
    }

    // After "--", every argument is taken as the scene, even one that starts with '-'.
    bool finDesOptions = false;
    bool sceneVue = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A lone "-" is shorter than 2, so it is a scene (the standard input), not an option. A
        // second scene is refused rather than replacing the first.
        if (finDesOptions || a.size() < 2 || a[0] != '-') {
            if (sceneVue) throw ErreurOption("Un seul fichier de scène est attendu : « " + a + " » en trop");
            o.Scene = a;
            sceneVue = true;
            continue;
        }
        if (a == "--") {
            finDesOptions = true;
            continue;
        }
        // "--option=valeur" as well as "--option valeur".
        const size_t egal = a.find('=');
        // With no '=', substr up to npos takes the whole argument as the name. "--lambda=532"
        // splits at the first '=', so the value may itself contain '='.
        const std::string nom = a.substr(0, egal);
        if (const auto action = avecValeur.find(nom); action != avecValeur.end()) {
            if (egal != std::string::npos) {
                action->second(a.substr(egal + 1));
            } else if (i + 1 < arguments.size()) {
                action->second(arguments[++i]);
            } else {
                throw ErreurOption("L'option " + nom + " attend une valeur");
            }
        } else if (const auto bascule = sansValeur.find(a); bascule != sansValeur.end()) {
            // sansValeur is searched with the whole argument, so a switch written with "=", such
            // as "--miroir=1", is an unknown option.
            bascule->second();
        } else {
            throw ErreurOption("Option inconnue : " + a);
        }
    }
    // These checks run after the loop and see the final state of every option, so the order of the
    // options on the command line does not change them.
    if (!sceneVue) throw ErreurOption("Il manque le fichier de scène (.hol ou .loh)");
    if (o.Sortie.empty() && o.SceneSortie.empty()) throw ErreurOption("Il manque l'image à écrire : -o IMAGE.bmp");
    // OptionsImportDonnees is set by each import option. They are refused unless EstModele3D,
    // given the scene's name, takes it for a 3D model.
    if (o.OptionsImportDonnees && !EstModele3D(o.Scene)) {
        throw ErreurOption("--points, --rotation, --miroir-z, --faces-visibles et --garder-points-isoles ne "
                           "s'appliquent qu'à un modèle 3D "
                           "(.ply, .obj, .stl, .off, .gltf, .glb, .xyz, .txt, .csv)");
    }
    // Reconstruction is an optional distance; having a value means --reconstruction was given.
    if (o.Reconstruction && o.Sortie.empty()) {
        throw ErreurOption("--reconstruction écrit une image : il manque -o IMAGE (avec --scene-sortie "
                           "seule, la reconstruction ne serait écrite nulle part)");
    }
    if (o.Sagesse && !o.Reconstruction) throw ErreurOption("--sagesse ne s'applique qu'à --reconstruction");
    if (o.Vue.Donnee() && !o.Reconstruction) {
        throw ErreurOption("--lambda-vue, --source-divergente, --plaque et --engraissement ne "
                           "s'appliquent qu'à --reconstruction (l'hologramme calculé n'en dépend pas)");
    }
    if (o.Miroir && o.Reconstruction) {
        throw ErreurOption("--miroir ne s'applique pas à --reconstruction (la lumière reconstruite n'est pas "
                           "imprimée)");
    }
    // A name whose extension names no format is refused rather than
    // written as a bitmap under a misleading name (".tifff", ".xyz").
    if (formatDonne) {
        o.Format = *formatDonne;
    } else if (o.Sortie != "-" && !std::filesystem::path(o.Sortie).extension().empty()) {
        // --format, when given, wins above. Otherwise the extension must name a format:
        // "image.tif" gives Tiff and "image.tifff" is refused. "-" and a name with no extension
        // skip this and keep o.Format's default.
        const std::optional<FormatSortie> f = FormatDepuisExtension(o.Sortie);
        if (!f) {
            throw ErreurOption("Extension inconnue : « " + std::filesystem::path(o.Sortie).extension().string() +
                               " » ; les formats sont " + ListeFormats +
                               " (--format FORMAT impose un format quel que soit le nom)");
        }
        o.Format = *f;
    }
    // Must come before the next line, which replaces "-" with /dev/stdout and so would hide it
    // from this test.
    if (o.ImagesDeLaPile > 1 && o.Sortie == "-")
        throw ErreurOption("Une pile de reconstructions s'écrit en plusieurs fichiers : -o NOM.ext donne "
                           "NOM-01.ext, NOM-02.ext, etc");
    // From here on Sortie is never "-".
    if (o.Sortie == "-") o.Sortie = "/dev/stdout";
    // SceneListe is set only by --format-scene, and main consults it only for a scene read on the
    // standard input.
    if (o.SceneListe && o.Scene != "-") throw ErreurOption("--format-scene ne s'applique qu'à une scène lue sur l'entrée standard (-)");
    // A depth other than 8, or a contrast curve, counts as a reconstruction option; 8 is the depth
    // these checks treat as not given.
    if ((o.Contraste || o.Profondeur != 8) && !o.Reconstruction) {
        throw ErreurOption(std::string(o.Contraste ? "--contraste" : "--profondeur") +
                           " ne s'applique qu'à --reconstruction");
    }
    // These tests rely on o.Format as fixed above: depth 16 needs PNG or TIFF, depth 32 TIFF only.
    if (o.Profondeur == 16 && o.Format != FormatSortie::Png && o.Format != FormatSortie::Tiff)
        throw ErreurOption("--profondeur 16 s'écrit en PNG ou en TIFF (.png, .tif)");
    if (o.Profondeur == 32 && o.Format != FormatSortie::Tiff)
        throw ErreurOption("--profondeur 32 (l'intensité en flottants) s'écrit en TIFF (.tif)");
    // Depth 32 writes the intensity itself, so there is no level curve for a contrast to shape.
    if (o.Profondeur == 32 && o.Contraste)
        throw ErreurOption("--contraste ne s'applique pas à --profondeur 32 : le TIFF garde l'intensité "
                           "elle-même");
    // The message names --page when a page was given, and --sans-legende otherwise.
    if ((o.Page || !o.Legende) && o.Format != FormatSortie::Pdf) {
        throw ErreurOption(std::string(o.Page ? "--page" : "--sans-legende") +
                           " ne s'applique qu'à une image .pdf");
    }
    return o;
}

std::string TexteVersion() {
    // ZONAPLOT_VERSION must expand to a string literal, since it is joined to the literals around
    // it at compile time.
    return "zonaplot-calcul " ZONAPLOT_VERSION "\n";
}

// The text is a raw string, so quotes and backslashes stand as written. The ranges it states
// repeat limits checked in code, such as 1 to 25400 dpi, 0 to 1024 threads, 2 to 1000 stack images
// and the region's bounds, so changing one of those limits means changing this text by hand.
std::string TexteAide() {
    return R"(Usage : zonaplot-calcul SCENE -o IMAGE.bmp [options]
        zonaplot-calcul MODELE --scene-sortie SCENE.hol [options d'import]

Calcule l'hologramme de la scène SCENE (document .hol, liste d'objets .loh ou
modèle 3D, selon l'extension : exactement ".loh" pour une liste, l'extension
d'un modèle 3D ci-dessous pour un modèle, sinon un document) comme
le fait « Calculer », et l'enregistre dans le format que donne l'extension de
l'image (ou que donne --format) :
  .bmp                      bitmap 24 bits (aussi pour un nom sans
                            extension et pour la sortie standard)
  .png                      PNG avec sa résolution (gris 1 bit pour le noir
                            et blanc, gris 8 bits pour une rampe grise,
                            sinon RVB)
  .tif, .tiff               TIFF avec sa résolution : 1 bit par pixel en
                            CCITT groupe 4 pour le noir et blanc, sinon gris
                            8 bits ou RVB en LZW avec prédicteur horizontal
  .pdf                      une page, l'image à sa taille exacte (N pixels à
                            R ppp mesurent N / R pouces), centrée sur la
                            grille de 1/R pouce de la page, avec une légende
                            d'une ligne ; le noir (image 1 bit du noir et
                            blanc, légende) en gris 0, noir pur sur une
                            imprimante CMJN ; une image plus grande que la
                            page est refusée ; la date du fichier est celle
                            de SOURCE_DATE_EPOCH si cette variable est
                            définie
Une autre extension est refusée. SCENE « - » lit la scène sur l'entrée
standard, IMAGE « - » écrit l'image sur la sortie standard.
Pour un flasheur ou un imprimeur : le TIFF 1 bit (avec --noir-blanc) ou le
PDF, qui gardent la taille physique de l'hologramme.

Un modèle 3D (.ply, .obj, .stl, .off, .gltf, .glb, ou liste de points texte
.xyz, .txt, .csv) est importé comme le fait « Importer un modèle 3D ... » :
ajusté au cube, échantillonné sur sa surface puis éclairci au nombre de
points demandé.

Les réglages partent des valeurs de la fenêtre principale au démarrage ; un
document .hol applique ensuite ce qu'il contient ; les options ci-dessous
s'appliquent en dernier. Les valeurs décimales s'écrivent avec un point ou
une virgule.

Options :
  -o, --sortie IMAGE.bmp    image à écrire (obligatoire, sauf avec
                            --scene-sortie) ; « - » : la sortie standard
  --format FORMAT           bmp, png, tif ou pdf : impose le format quel que
                            soit le nom de l'image (bmp par défaut pour la
                            sortie standard)
  --format-scene FORMAT     hol ou loh : format de la scène lue sur l'entrée
                            standard (sans cette option : un document s'il
                            commence par « H1 », sinon une liste d'objets)
  --resolution N            Résolution (ppp), de 1 à 25400, 600 par défaut
  --lambda NM               Lambda laser (nm), positive, 632.8 par défaut
  --taille-z M              Taille Z (m), 0.5 par défaut
  --position-z M            Position Z (m), positive, 1 par défaut
  --taille-holo N           Taille holo (pix), de 1 à 131072 (65535 avec
                            --scene-sortie, 16384 avec --reconstruction),
                            300 par défaut
  --taille-objet PCT        Taille objet (%), de 0 à 100, 60 par défaut
  --mode MODE               nb-lambdas, rayon-pix ou taille-min-lambda
                            (Nb lambdas par défaut), choisi comme par un
                            clic sur son bouton dans la fenêtre
  --etendue V               Etendue ; sans cette option, --mode laisse la
                            valeur du document si ce mode y est déjà choisi,
                            et sinon donne la valeur retenue pour le mode :
                            6 pour nb-lambdas, 80 pour rayon-pix, 2 pour
                            taille-min-lambda ; après un document qui ne
                            choisit aucun mode, nb-lambdas donne 2 (la
                            valeur retenue de taille-min-lambda, comme le
                            ferait le clic dans la fenêtre)
  --limiter                 Limiter émission (par défaut)
  --sans-limite             ne pas limiter l'émission
  --inverser                Inverser couleurs
  --sans-inversion          ne pas inverser les couleurs
  --fond-blanc              Fond blanc (en noir et blanc, émission limitée)
  --sans-fond-blanc         ne pas mettre le fond blanc
  --noir-blanc              image en noir et blanc (256 niveaux par défaut)
  --couleurs C1,C2          couleurs écran : Noir, Blanc, Rouge, Vert, Bleu,
                            Jaune, Violet, Turquoise (Noir,Blanc par défaut)
  --niveaux REGLE            niveaux de l'image en 256 niveaux : normalises
                            (par défaut : la somme divisée par sa plus
                            grande valeur possible), etires (le minimum et
                            le maximum de l'image donnent 0 et 255) ou
                            ecretes[:K] (la moyenne ± K écarts-types donne
                            0 à 255, le reste est écrêté ; K de 1 à 6, 3
                            par défaut) ; la part des pixels écrêtés
                            s'affiche à la fin. Sans effet en noir et
                            blanc ; jamais enregistré dans un document
  --reconstruction D        écrit, au lieu de l'hologramme, l'intensité de la
                            lumière à D mètres derrière la plaque imprimée
                            éclairée par le laser (par défaut image en 256
                            gris, linéaire, le point le plus clair à 255,
                            au format de l'extension) ; la plaque
                            est finie (bordée de noir) ; D va d'une
                            longueur d'onde à (2 × côté × pas)² / (16 lambda)
  --reconstruction D1:D2:N  pile de N images (2 à 1000) de D1 à D2 mètres,
                            à pas égaux, d'une seule transformée de la
                            plaque : -o NOM.ext écrit NOM-01.ext … NOM-N.ext
  --contraste C             avec --reconstruction : courbe des niveaux, comme
                            « Contraste » dans la fenêtre : lineaire (par
                            défaut), gamma[:G] (G de 0,1 à 1, 0,5 par
                            défaut) ou log[:D] (D décades de 1 à 8, 3 par
                            défaut) ; le point le plus clair au niveau max
  --profondeur B            avec --reconstruction : 8 (par défaut, tout
                            format), 16 (niveaux de 16 bits, PNG ou TIFF) ou
                            32 (TIFF de flottants 32 bits : l'intensité
                            elle-même, relative à une plaque claire, 1 pour
                            une plaque claire ; sans --contraste). PNG et
                            TIFF portent la distance, la longueur d'onde, le
                            côté, le pas et l'intensité max (textes PNG,
                            ImageDescription TIFF) ; le PDF les écrit dans
                            sa légende
  --sagesse                 avec --reconstruction : transformées planifiées
                            avec les plans que la fenêtre a mesurés et gardés
                            (~/.cache/zonaplot/fftw3f-sagesse.txt), plus
                            rapides ; sans elle, plans estimés, résultat
                            identique d'une exécution à l'autre
  --lambda-vue NM           avec --reconstruction : longueur d'onde du laser
                            qui éclaire la plaque, de 200 à 2000 nm (par
                            exemple 405, 532 ou 650 ; par défaut « Lambda
                            laser », celle du calcul) ; la plaque ne change
                            pas, le foyer d'un point calculé à z se forme
                            vers z × lambda / NM
  --source-divergente M     avec --reconstruction : faisceau qui diverge
                            d'un point à M mètres devant la plaque, sur son
                            axe, de 0,01 à 100000 m (onde plane par
                            défaut) ; un foyer de focale f se forme alors à
                            z, 1/z = 1/f - 1/M, agrandi de 1 + z/M ; D est
                            permise quand D × M / (M + D) l'est sous une
                            onde plane
  --plaque MODELE           avec --reconstruction : comment l'impression
                            module la lumière : amplitude (par défaut :
                            transmittance en amplitude = niveau / 255),
                            intensite (film, transparent : transmittance en
                            intensité = niveau / 255) ou phase (impression
                            blanchie : déphasage pi × niveau / 255) ; le
                            rapport pic / moyenne de l'image s'affiche à la
                            fin pour comparer
  --engraissement F         avec --reconstruction : l'encre de chaque point
                            noir déborde de F pixel de chaque côté
                            (imprimante laser), de 0 (par défaut) à 0,5
  --threads N               nombre de fils de calcul, de 0 à 1024 (0 : tous
                            les coeurs)
  --page PAGE               page du PDF : A4 (par défaut), A3, Letter, ou
                            image (la page est l'image, sans légende)
  --sans-legende            PDF sans la légende sous l'image
  --miroir                  image retournée de gauche à droite (pour
                            imprimer sur le dos du film) ; le calcul ne
                            change pas
  --progression             lignes faites, rythme et temps restant sur la
                            sortie d'erreur, écriture du fichier comprise :
                            une ligne redessinée sur un terminal, une ligne
                            toutes les 5 s dans un fichier ou un tube
  --region X,Y,L,H          n'écrit que la partie de L × H pixels de l'image
                            dont le coin haut gauche est à la colonne X et à
                            la ligne Y (comptées depuis le coin haut gauche
                            de l'image écrite, retournée avec --miroir) :
                            X et Y de 0 à 131071, L et H de 1 à 131072, et
                            X + L, Y + H au plus le côté de l'image ; ses
                            pixels sont exactement ceux de l'image entière
                            (niveaux normalises seulement en 256 niveaux).
                            Avec --reconstruction : la lumière que donne
                            cette partie seule de la plaque, le reste étant
                            opaque

Import d'un modèle 3D :
  --points N                nombre de points au plus (1 à 65535, 2000 par
                            défaut)
  --rotation X,Y,Z          rotation en degrés autour de X, puis Y, puis Z,
                            multiples de 90 comme dans la fenêtre (par
                            exemple 0,90,0 ; 0,0,0 par défaut) ; chaque
                            angle positif tourne dans le sens inverse des
                            aiguilles d'une montre vu du bout de son axe :
                            90 autour de X amène le haut du modèle vers le
                            spectateur, 90 autour de Y amène son avant vers
                            la droite, 90 autour de Z amène sa droite vers
                            le haut
  --miroir-z                inverse la profondeur (après la rotation)
  --faces-visibles          faces cachées retirées (maillages) : seule la
                            surface qu'aucune partie plus proche ne masque
                            reste ; pour un maillage ouvert, seule celle
                            tournée vers le spectateur
  --garder-points-isoles    garde les points d'un nuage éloignés de tous
                            les autres (ignorés par défaut, leur nombre
                            est indiqué)
  --scene-sortie SCENE.hol  écrit aussi la scène en document (avec les
                            réglages), avant l'image : il reste si le calcul
                            échoue ; sans -o, seul le document est écrit
  -h, --help                affiche cette aide
  --version                 affiche la version

En cas de succès, « Terminé (… s) » s'affiche sur la sortie d'erreur et le
code de retour est 0. En cas d'erreur, le message s'affiche, aucun fichier
n'est écrit, et le code de retour vaut 1 (2 pour une ligne de commande
incorrecte). Ctrl+C arrête le calcul sans laisser de fichier ; le code de
retour vaut alors 130. Un fichier réécrit à sa place (liens physiques,
dossier en lecture seule) garde son contenu ou reçoit l'image entière.
Chaque format s'écrit au fil des lignes, en mémoire bornée quelle que soit la
taille ; un BMP ne dépasse pas 4 Gio, ni l'image d'un PDF 2 Gio : au-delà,
choisissez le TIFF (BigTIFF au-delà de 4 Gio).

Zonaplot est un logiciel libre : vous pouvez le redistribuer et le modifier
selon les termes de la Licence publique générale GNU (GNU GPL) publiée par la
Free Software Foundation, version 3 ou (à votre choix) toute version
ultérieure. Il est distribué SANS AUCUNE GARANTIE. Le texte de la licence est
dans le fichier COPYING des sources, et dans « A propos ... » de zonaplot.
)";
}

} // namespace zonaplot
