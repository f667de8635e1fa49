// The history of the scene's edits on the editor alone: every kind of edit
// taken back gives the exact state before it (points, selection, Dernier,
// commands, both views pixel by pixel), and done again the state after it.
#include "core/editeur.h"
#include "core/historique/historique_scene.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace zonaplot {
namespace {

// Compares with the state's own equality first; only on a mismatch does it build a failure message
// naming each differing part, so a failed undo or redo check says which part of the state went
// wrong. The views are compared with PixelsEgaux rather than !=.
testing::AssertionResult MemeEtat(const EtatEdition& a, const EtatEdition& b) {
    if (a == b) return testing::AssertionSuccess();
    auto r = testing::AssertionFailure();
    if (a.Objets != b.Objets)
        r << "points differ (" << a.Objets.size() << " / " << b.Objets.size() << "); ";
    if (a.Selection != b.Selection)
        r << "selection " << a.Selection << " / " << b.Selection << "; ";
    if (a.Dernier != b.Dernier) r << "Dernier differs; ";
    if (a.Commandes != b.Commandes) r << "commands " << a.Commandes << " / " << b.Commandes << "; ";
    if (!PixelsEgaux(a.XY, b.XY)) r << "ImageXY differs; ";
    if (!PixelsEgaux(a.ZY, b.ZY)) r << "ImageZY differs; ";
    return r;
}

// Qt's undo stack as the window uses it, without Qt: steps in order, an
// index, a new step drops those undone, a key run merges into the step
// before. Each step keeps the states around it to check undo and redo.
class Pile {
public:
    // The history starts from the editor's state at construction, so build the stack only after
    // any setup that must not be undoable, as the tests do after `depart`.
    explicit Pile(Editeur& ed) : ed_(ed) { historique_.Recommencer(ed_.Etat()); }

    // Runs an edit and records it as the window does.
    void Editer(GenreEdition genre, const std::function<void()>& edition, int touche = 0) {
        const EtatEdition avant = ed_.Etat();
        edition();
        std::optional<EtapeEdition> etape =
            historique_.Enregistrer(genre, avant, ed_.Etat(), touche);
        // An empty result means nothing worth recording, so the stack, its index and the redo
        // steps are left as they were.
        if (!etape) return;
        // Drops the undone steps before recording, even when the new edit then merges. For
        // example, with 3 steps and index 2, the third step is dropped and the new one takes its
        // place: size 3, index 3.
        etapes_.resize(index_);
        // A merged edit keeps the earlier step's `avant` and only moves its `apres` forward.
        // Undoing the merged step must land before the first edit of the run.
        if (index_ > 0 && historique_.Fusionner(etapes_[index_ - 1].etape, *etape)) {
            etapes_[index_ - 1].apres = ed_.Etat();
            return;
        }
        etapes_.push_back({std::move(*etape), avant, ed_.Etat()});
        ++index_;
    }
    // Precondition: Index() > 0. Moves the index back one and applies the state Defaire gives. The
    // returned Changements tell the window's controls what to refresh.
    Changements Annuler() {
        Etape& e = etapes_.at(--index_);
        return ed_.Restaurer(historique_.Defaire(e.etape));
    }
    // Precondition: Index() < Taille(). Redoes the step at the index, then moves the index past
    // it.
    Changements Retablir() {
        Etape& e = etapes_.at(index_++);
        return ed_.Restaurer(historique_.Refaire(e.etape));
    }
    size_t Taille() const { return etapes_.size(); }
    size_t Index() const { return index_; }
    // The editor states recorded around step i. The tests compare these after each undo or redo.
    const EtatEdition& Avant(size_t i) const { return etapes_.at(i).avant; }
    const EtatEdition& Apres(size_t i) const { return etapes_.at(i).apres; }
    GenreEdition Genre(size_t i) const { return etapes_.at(i).etape.Genre; }

private:
    // One recorded step, with the editor states seen around it. For a merged run, `avant` is
    // before the first key and `apres` after the last.
    struct Etape {
        EtapeEdition etape;
        EtatEdition avant, apres;
    };
    Editeur& ed_;
    HistoriqueScene historique_;
    std::vector<Etape> etapes_;
    // The number of steps currently done. Steps from this index on can be redone until the next
    // recorded edit drops them.
    size_t index_ = 0;
};

// Moves the mouse first, so the press happens at (x, y) in that view.
void Appuyer(Editeur& ed, Vue vue, int x, int y, BoutonSouris bouton) {
    ed.BougerSouris(vue, x, y);
    ed.AppuyerSouris(vue, bouton);
}

void Touches(Editeur& ed, ToucheEditeur touche, int fois) {
    for (int i = 0; i < fois; ++i)
        ed.AppuyerTouche(touche);
}

// Three points, the middle one selected; two share their front pixel.
void Trois(Editeur& ed) {
    // The first and third points share X = 40 and Y = 50, so they fall on the same XY pixel and
    // differ only in Z (60 and 180).
    ed.Remplacer({{40, 50, 60}, {120, 130, 140}, {40, 50, 180}});
    Touches(ed, ToucheEditeur::PlusPave, 2);
}

// `depart` runs before the stack is built, so it is not undoable. `genre` is passed to every edit
// and expected of the first step. `touche` is the key code that lets key runs merge.
struct CasEdition {
    const char* nom;
    std::function<void(Editeur&)> depart;
    GenreEdition genre;
    // Recorded as the window records it: each call is one recorded edit.
    std::vector<std::function<void(Editeur&)>> editions;
    int touche = 0;
};

std::vector<CasEdition> Cas() {
    using T = ToucheEditeur;
    // For cases that start from an empty editor.
    const auto rien = [](Editeur&) {};
    return {
        {"AjoutParAppuiDroitEtGlissement", Trois, GenreEdition::Ajout, {[](Editeur& ed) {
             // Right press on empty space, then a drag across the first point's XY pixel (40, 50)
             // before release.
             Appuyer(ed, Vue::XY, 30, 30, BoutonSouris::Droit);
             ed.BougerSouris(Vue::XY, 40, 50); // over another point's pixel
             ed.BougerSouris(Vue::XY, 45, 52);
             ed.RelacherSouris();
         }}},
        {"PremierAjoutActiveLesCommandes", rien, GenreEdition::Ajout, {[](Editeur& ed) {
             // From an empty editor, the first point added. The controls test below shows the
             // commands being enabled then.
             Appuyer(ed, Vue::ZY, 190, 5, BoutonSouris::Droit);
             ed.RelacherSouris();
         }}},
        {"GlissementSurUnAutrePoint", Trois, GenreEdition::Glissement, {[](Editeur& ed) {
             // In the ZY view the horizontal coordinate is Z, so (60, 50) is the pixel of the
             // point (40, 50, 60). The drag then passes over the second point's (140, 130) and
             // ends near the third point's (180, 50).
             Appuyer(ed, Vue::ZY, 60, 50, BoutonSouris::Gauche); // picks the first point
             ed.BougerSouris(Vue::ZY, 140, 130);
             ed.BougerSouris(Vue::ZY, 175, 52);
             ed.RelacherSouris();
         }}},
        {"SuiteDeFlechesGaucheUneEtape",
         Trois,
         GenreEdition::Touche,
         {[](Editeur& ed) { ed.AppuyerTouche(T::Gauche); },
          [](Editeur& ed) { ed.AppuyerTouche(T::Gauche); },
          [](Editeur& ed) { ed.AppuyerTouche(T::Gauche); }},
         static_cast<int>(T::Gauche)},
        {"PageHautAuBordPuisDedans",
         [](Editeur& ed) {
             // A point with Z at 199, selected. The two PageHaut presses must still make one step.
             ed.Remplacer({{10, 10, 199}});
             ed.AppuyerTouche(T::PlusPave);
         },
         GenreEdition::Touche,
         {[](Editeur& ed) { ed.AppuyerTouche(T::PageHaut); },
          [](Editeur& ed) { ed.AppuyerTouche(T::PageHaut); }},
         static_cast<int>(T::PageHaut)},
        {"SaisieBorneeDeY", Trois, GenreEdition::Saisie, {[](Editeur& ed) {
             // Y is entered as "250". Whatever limit the editor applies, undo must give back the
             // exact state before it.
             ed.QuitterChamp(ChampSelection::Y, "250");
         }}},
        {"SuppressionDuPointDuMilieu", Trois, GenreEdition::Suppression, {[](Editeur& ed) {
             ed.Supprimer();
         }}},
        {"SuppressionDuDernierPoint",
         [](Editeur& ed) {
             // Starts with one point added by a right click. Suppr then leaves the scene empty.
             Appuyer(ed, Vue::XY, 100, 100, BoutonSouris::Droit);
             ed.RelacherSouris();
         },
         GenreEdition::Suppression,
         {[](Editeur& ed) { ed.AppuyerTouche(T::Suppr); }}},
        {"RemplacementDesPoints", Trois, GenreEdition::RemplacementPoints, {[](Editeur& ed) {
             ed.Remplacer({{1, 2, 3}, {200, 200, 200}});
         }}},
        {"RemplacementParUneListeVide",
         rien,
         GenreEdition::RemplacementPoints,
         {[](Editeur& ed) {
              // Two separate replacements: the first fills an empty scene, the second empties it
              // again.
              ed.Remplacer({{5, 5, 5}});
          },
          [](Editeur& ed) { ed.Remplacer({}); }}},
    };
}

TEST(Historique, ChaqueEditionDefaiteEtRefaiteExactement) {
    for (const CasEdition& c : Cas()) {
        SCOPED_TRACE(c.nom);
        Editeur ed;
        // Setup runs before the stack exists, so undoing everything must stop at the state after
        // setup.
        c.depart(ed);
        Pile pile(ed);
        const EtatEdition avant = ed.Etat();
        for (const auto& edition : c.editions)
            pile.Editer(
                c.genre, [&] { edition(ed); }, c.touche);
        const EtatEdition apres = ed.Etat();
        // Among the cases, only the empty-list replacement ends with no points. Its two
        // replacements do not merge, so it alone expects two steps.
        if (c.genre == GenreEdition::RemplacementPoints && apres.Objets.empty()) {
            // {} after {(5,5,5)}: two replacements, the second undone alone.
            ASSERT_EQ(pile.Taille(), 2u);
        } else {
            ASSERT_EQ(pile.Taille(), 1u) << "one step";
        }
        EXPECT_EQ(pile.Genre(0), c.genre);

        while (pile.Index() > 0)
            pile.Annuler();
        EXPECT_TRUE(MemeEtat(ed.Etat(), avant)) << "undone";
        // Undo must not leave a drag in progress.
        EXPECT_FALSE(ed.scene().Glissement);
        while (pile.Index() < pile.Taille())
            pile.Retablir();
        EXPECT_TRUE(MemeEtat(ed.Etat(), apres)) << "redone";
    }
}

TEST(Historique, LaRestaurationDitAuxControlesCeQuiAChange) {
    Editeur ed;
    Pile pile(ed);
    pile.Editer(GenreEdition::Ajout, [&] {
        Appuyer(ed, Vue::XY, 150, 40, BoutonSouris::Droit);
        ed.RelacherSouris();
    });
    // Undoing the only point added leaves an empty scene: commands off, no selection, empty
    // fields, legend "0 pts".
    Changements ch = pile.Annuler();
    EXPECT_EQ(ch.Commandes, false);
    EXPECT_EQ(ch.Selection, false);
    EXPECT_EQ(ch.Champs.X, std::string());
    EXPECT_EQ(ch.Champs.Zf, std::string());
    EXPECT_EQ(ch.Legende, "   Supprimer (0 pts)");
    EXPECT_TRUE(ch.Vues);
    EXPECT_TRUE(ch.Points);

    // Redoing the add of the point pressed at XY (150, 40) brings back the field texts expected
    // here and the singular legend.
    ch = pile.Retablir();
    EXPECT_EQ(ch.Commandes, true);
    EXPECT_EQ(ch.Selection, true);
    EXPECT_EQ(ch.Champs.X, "50");
    EXPECT_EQ(ch.Champs.Y, "-60");
    EXPECT_EQ(ch.Champs.Z, "0");
    EXPECT_EQ(ch.Champs.Zf, "1.25");
    EXPECT_EQ(ch.Legende, "   Supprimer (1 pt)");
}

// What the user does between steps without changing the points (picking
// another point, Esc) is not a step, yet every undo and redo still lands
// on the exact state around its own edit.
TEST(Historique, ChoixEntreLesEtapesEtEntreAnnulerEtRetablir) {
    Editeur ed;
    Pile pile(ed);
    const auto ajouter = [&](int x, int y) {
        pile.Editer(GenreEdition::Ajout, [&] {
            Appuyer(ed, Vue::XY, x, y, BoutonSouris::Droit);
            ed.RelacherSouris();
        });
    };
    ajouter(20, 20);
    // The second point is added near the first, so their marks overlap.
    ajouter(24, 22);                           // the marks overlap
    ed.AppuyerTouche(ToucheEditeur::PlusPave); // back to the first point
    // Bas acts on the first point picked just before it. That pick is not itself a step.
    pile.Editer(
        GenreEdition::Touche, [&] { ed.AppuyerTouche(ToucheEditeur::Bas); },
        static_cast<int>(ToucheEditeur::Bas));
    // Esc after the last step is not recorded, so there are still 3 steps.
    ed.AppuyerTouche(ToucheEditeur::Echap);
    ASSERT_EQ(pile.Taille(), 3u);

    // `i-- > 0` tests before decrementing, so the body sees i = 2, 1 and 0.
    for (size_t i = 3; i-- > 0;) {
        pile.Annuler();
        EXPECT_TRUE(MemeEtat(ed.Etat(), pile.Avant(i))) << "undo " << i;
        // A pick or Esc between undo and redo disturbs neither.
        ed.AppuyerTouche(ToucheEditeur::Echap);
    }
    for (size_t i = 0; i < 3; ++i) {
        pile.Retablir();
        EXPECT_TRUE(MemeEtat(ed.Etat(), pile.Apres(i))) << "redo " << i;
        // Changes the selection before the next redo, but only when there is a point to pick.
        if (ed.scene().NbObjets() > 0) ed.AppuyerTouche(ToucheEditeur::MoinsPave);
    }
}

TEST(Historique, SeulesLesSuitesDeLaMemeToucheSurLeMemePointFusionnent) {
    using T = ToucheEditeur;
    struct Cas {
        const char* nom;
        std::vector<T> touches; // Echap+PlusPave between keys: "Choix"
        size_t etapes;
    } const cas[] = {
        {"CinqFoisGauche", {T::Gauche, T::Gauche, T::Gauche, T::Gauche, T::Gauche}, 1},
        {"GaucheGaucheDroite", {T::Gauche, T::Gauche, T::Droite}, 2},
        {"HautBasHaut", {T::Haut, T::Bas, T::Haut}, 3},
        {"PageBasPuisAutrePoint", {T::PageBas, T::PlusPave, T::PageBas}, 2},
        {"ChoixDuMemePointEntreDeux",
         {T::Gauche, T::Echap, T::PlusPave, T::PlusPave, T::Gauche},
         2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Editeur ed;
        ed.Remplacer({{100, 100, 100}, {150, 150, 150}});
        // One PlusPave selects the first of the two points.
        ed.AppuyerTouche(T::PlusPave);
        Pile pile(ed);
        const EtatEdition depart = ed.Etat();
        for (T t : c.touches)
            pile.Editer(
                GenreEdition::Touche, [&] { ed.AppuyerTouche(t); }, static_cast<int>(t));
        EXPECT_EQ(pile.Taille(), c.etapes);
        const EtatEdition fin = ed.Etat();
        while (pile.Index() > 0)
            pile.Annuler();
        EXPECT_TRUE(MemeEtat(ed.Etat(), depart));
        while (pile.Index() < pile.Taille())
            pile.Retablir();
        EXPECT_TRUE(MemeEtat(ed.Etat(), fin));
    }
}

TEST(Historique, NouvelleEditionApresAnnulerOublieLaSuite) {
    Editeur ed;
    ed.Remplacer({{100, 100, 100}});
    ed.AppuyerTouche(ToucheEditeur::PlusPave);
    Pile pile(ed);
    pile.Editer(
        GenreEdition::Touche, [&] { ed.AppuyerTouche(ToucheEditeur::Droite); }, 39);
    pile.Annuler();
    // Recording after an undo drops the undone Droite step, leaving the Saisie alone.
    pile.Editer(GenreEdition::Saisie, [&] { ed.QuitterChamp(ChampSelection::Z, "-100"); });
    EXPECT_EQ(pile.Taille(), 1u);
    // Setting the Z field to "-100" put the point's Z at 0. Undo must then restore 100, not the
    // dropped Droite state.
    EXPECT_EQ(ed.scene().Objets().at(0), (THoloObj{100, 100, 0}));
    pile.Annuler();
    EXPECT_EQ(ed.scene().Objets().at(0), (THoloObj{100, 100, 100}));
}

// Twenty edits of every kind drawn with a fixed seed, with picks between
// them: undone one by one each gives the state before it, down to the start;
// redone, the state after it, up to the end.
TEST(Historique, VingtEditionsAuHasardDefaitesPuisRefaites) {
    // The fixed seed makes every run draw the same edits.
    std::mt19937 hasard(18);
    const auto tirer = [&](int a, int b) {
        return std::uniform_int_distribution<int>(a, b)(hasard);
    };
    Editeur ed;
    ed.Remplacer({{60, 60, 60}, {140, 70, 100}, {100, 150, 30}});
    Pile pile(ed);
    const EtatEdition depart = ed.Etat();
    using T = ToucheEditeur;
    const T touches[] = {T::Gauche, T::Droite, T::Haut, T::Bas, T::PageHaut, T::PageBas};
    int editions = 0;
    while (editions < 20) {
        const Vue vue = tirer(0, 1) == 0 ? Vue::XY : Vue::ZY;
        const int x = tirer(0, 200), y = tirer(0, 200);
        // Counts an edit only when the stack grew. Merged key presses, edits that record nothing
        // and case 6 do not count, so the loop may run more than 20 times.
        const size_t avant = pile.Taille();
        switch (tirer(0, 6)) {
        case 0:
            pile.Editer(GenreEdition::Ajout, [&] {
                Appuyer(ed, vue, x, y, BoutonSouris::Droit);
                // The release point is drawn from -20 to 220, a little past the 0 to 200 range the
                // other coordinates use.
                ed.BougerSouris(vue, tirer(-20, 220), tirer(-20, 220));
                ed.RelacherSouris();
            });
            break;
        case 1:
            // `continue` skips the count below, so a draw with no point to drag is simply drawn
            // again.
            if (ed.scene().NbObjets() == 0) continue;
            pile.Editer(GenreEdition::Glissement, [&] {
                const THoloObj& p = ed.scene().Objets().at(
                    static_cast<size_t>(tirer(0, ed.scene().NbObjets() - 1)));
                // Presses on the point's own pixel: X is horizontal in the XY view, Z in the ZY
                // view.
                Appuyer(ed, vue, vue == Vue::XY ? p.X : p.Z, p.Y, BoutonSouris::Gauche);
                ed.BougerSouris(vue, x, y);
                ed.RelacherSouris();
            });
            break;
        case 2: {
            const T t = touches[tirer(0, 5)];
            // A run of 1 to 4 presses of one key. These may merge into fewer steps.
            const int fois = tirer(1, 4);
            for (int i = 0; i < fois; ++i)
                pile.Editer(
                    GenreEdition::Touche, [&] { ed.AppuyerTouche(t); }, static_cast<int>(t));
            break;
        }
        case 3:
            pile.Editer(GenreEdition::Saisie, [&] {
                // The field is drawn among the first three ChampSelection values. The value may be
                // outside the scene's range.
                ed.QuitterChamp(static_cast<ChampSelection>(tirer(0, 2)),
                                std::to_string(tirer(-120, 120)));
            });
            break;
        case 4:
            pile.Editer(GenreEdition::Suppression, [&] { ed.Supprimer(); });
            break;
        case 5: {
            // From 0 to 4 points, so a replacement by an empty list can be drawn.
            std::vector<THoloObj> points(static_cast<size_t>(tirer(0, 4)));
            for (THoloObj& p : points)
                p = {static_cast<uint8_t>(tirer(0, 200)), static_cast<uint8_t>(tirer(0, 200)),
                     static_cast<uint8_t>(tirer(0, 200))};
            pile.Editer(GenreEdition::RemplacementPoints, [&] { ed.Remplacer(points); });
            break;
        }
        case 6:
            // Not edits: a pick or Esc between the steps.
            ed.AppuyerTouche(tirer(0, 1) == 0 ? T::PlusPave : T::Echap);
            break;
        }
        if (pile.Taille() > avant) ++editions;
    }
    const EtatEdition fin = ed.Etat();
    const size_t n = pile.Taille();
    // Each counted edit grew the stack by at least one, so there are at least 20 steps.
    ASSERT_GE(n, 20u);
    for (size_t i = n; i-- > 0;) {
        pile.Annuler();
        // Each undo must give the state recorded before that step, so an error shows up at the
        // step that caused it.
        ASSERT_TRUE(MemeEtat(ed.Etat(), pile.Avant(i))) << "undo " << i;
    }
    EXPECT_EQ(ed.scene().Objets(), depart.Objets);
    for (size_t i = 0; i < n; ++i) {
        pile.Retablir();
        ASSERT_TRUE(MemeEtat(ed.Etat(), pile.Apres(i))) << "redo " << i;
    }
    EXPECT_EQ(ed.scene().Objets(), fin.Objets);
    // After the last redo, the state matches the one recorded after the final step.
    EXPECT_TRUE(MemeEtat(ed.Etat(), pile.Apres(n - 1)));
}

TEST(Historique, UnDeplacementDansUnGrandNuageResteUnePetiteEtape) {
    Editeur ed;
    std::vector<THoloObj> points;
    // A 201 by 201 grid at Z 7. For example, i = 402 gives (0, 2, 7). From i = 40401 on, the
    // positions repeat.
    for (int i = 0; i < 65535; ++i)
        points.push_back({static_cast<uint8_t>(i % 201), static_cast<uint8_t>(i / 201 % 201), 7});
    ed.Remplacer(points);
    ed.AppuyerTouche(ToucheEditeur::PlusPave);
    HistoriqueScene h;
    h.Recommencer(ed.Etat());
    const EtatEdition avant = ed.Etat();
    // PageBas on the selected first point is the only change between the two states.
    ed.AppuyerTouche(ToucheEditeur::PageBas);
    // The history is used directly, without the stack, to look inside the recorded step.
    const std::optional<EtapeEdition> e = h.Enregistrer(GenreEdition::Touche, avant, ed.Etat(), 34);
    ASSERT_TRUE(e);
    // One point, and the pixels of one point and its mark in the side view.
    EXPECT_EQ(e->Edition.Points.Avant.size(), 1u);
    EXPECT_EQ(e->Edition.Points.Apres.size(), 1u);
    // Nothing changed in the XY view, so no XY pixels are stored. The ZY pixels are bounded by two
    // marks, not by the size of the cloud.
    EXPECT_TRUE(e->Edition.XY.empty());
    EXPECT_LE(e->Edition.ZY.size(), 2u * OffsetsMarque.size());
    EXPECT_TRUE(e->Entre.Vide());
}

} // namespace
} // namespace zonaplot
