// Rows computed on several threads, the calling thread among them, and
// handed to the calling thread in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "core/moteur/moteur_fils.h"

using namespace zonaplot::moteur;

namespace {

// Uneven rows, some of them slow enough for the others to overtake them.
void Travailler(int32_t y) {
    if (y % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(LignesEnOrdre, ChaqueLigneCalculeeUneFoisEtRendueDansLOrdre) {
    for (const int fils : {1, 2, 3, 8}) {
        for (const int cases : {1, 2, 5, 64}) {
            EquipeFils equipe(fils);
            const int32_t n = 97;
            std::vector<std::atomic<int>> calculs(n);
            std::vector<int32_t> contenu(static_cast<size_t>(cases), -1);
            std::vector<int32_t> rendues;
            std::atomic<bool> filHorsLimites{false};
            int avant = 0;
            LignesEnOrdre(
                n, equipe, cases,
                [&](int32_t y, int c, int f) {
                    if (f < 0 || f >= equipe.Fils()) filHorsLimites = true;
                    Travailler(y);
                    contenu[static_cast<size_t>(c)] = y;
                    ++calculs[static_cast<size_t>(y)];
                },
                [&] { ++avant; },
                [&](int32_t y, int c) {
                    // The case still holds this row: no row overwrote it early.
                    EXPECT_EQ(contenu[static_cast<size_t>(c)], y);
                    rendues.push_back(y);
                });
            ASSERT_EQ(static_cast<int32_t>(rendues.size()), n) << fils << " fils, " << cases << " cases";
            for (int32_t y = 0; y < n; ++y) {
                EXPECT_EQ(rendues[static_cast<size_t>(y)], y);
                EXPECT_EQ(calculs[static_cast<size_t>(y)].load(), 1) << "ligne " << y;
            }
            EXPECT_EQ(avant, n);
            EXPECT_FALSE(filHorsLimites.load());
        }
    }
}

TEST(LignesEnOrdre, UneErreurArreteToutEtRevientALAppelant) {
    // From a row computed by any thread, and from the calling thread's own
    // handling of a row: the error comes back, no row after it is handed
    // over, and the team can run again.
    for (const int fils : {2, 3}) {
        EquipeFils equipe(fils);
        for (const bool enConsommant : {false, true}) {
            std::vector<int32_t> rendues;
            EXPECT_THROW(LignesEnOrdre(
                             200, equipe, 8,
                             [&](int32_t y, int, int) {
                                 Travailler(y);
                                 if (!enConsommant && y == 57) throw std::runtime_error("ligne 57");
                             },
                             [] {},
                             [&](int32_t y, int) {
                                 if (enConsommant && y == 57) throw std::runtime_error("ligne 57");
                                 rendues.push_back(y);
                             }),
                         std::runtime_error);
            ASSERT_FALSE(rendues.empty());
            EXPECT_LT(rendues.back(), 57);
            int32_t compte = 0;
            LignesEnOrdre(10, equipe, 4, [](int32_t, int, int) {}, [] {}, [&](int32_t, int) { ++compte; });
            EXPECT_EQ(compte, 10);
        }
    }
}

// Starts threads normally until the `echec`-th start, which fails as the
// system does when it has no memory left for a stack.
LanceurFil EchouerAuLancement(int echec, std::atomic<int>& lances) {
    return [echec, &lances](std::function<void()> corps) {
        if (++lances == echec) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(corps));
    };
}

TEST(EquipeFils, ContinueAvecLesFilsLancesQuandUnLancementEchoue) {
    // The start of worker `echec` fails: the team keeps the echec - 1
    // workers started before it, and passes run on them to the end.
    for (const int echec : {1, 2, 5}) {
        std::atomic<int> lances{0};
        EquipeFils equipe(8, EchouerAuLancement(echec, lances));
        EXPECT_EQ(equipe.Fils(), echec) << "échec au lancement " << echec;
        EXPECT_EQ(equipe.Demandes(), 8);
        for (int passe = 0; passe < 3; ++passe) {
            std::vector<std::atomic<int>> calculs(50);
            std::vector<int32_t> rendues;
            LignesEnOrdre(
                50, equipe, 4,
                [&](int32_t y, int, int f) {
                    EXPECT_LT(f, equipe.Fils());
                    Travailler(y);
                    ++calculs[static_cast<size_t>(y)];
                },
                [] {}, [&](int32_t y, int) { rendues.push_back(y); });
            ASSERT_EQ(rendues.size(), 50u);
            for (int32_t y = 0; y < 50; ++y) {
                EXPECT_EQ(rendues[static_cast<size_t>(y)], y);
                EXPECT_EQ(calculs[static_cast<size_t>(y)].load(), 1);
            }
        }
    }
}

} // namespace
