// Measured plans: the same light as estimated ones, shared by the objects of
// the process once learnt (even those already loaded), kept in the user's
// cache through the reader and writer the caller gives, never needed.
#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"
#include "files/ecriture_sure.h"
#include "files/lecture_fichier.h"

#include <thread>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace zonaplot::reconstruction;

namespace {

// The cache read and written as the window and the command line do.
std::optional<std::string> Lire(const std::filesystem::path& fichier) {
    const auto octets = zonaplot::LireOctets(fichier, size_t{1} << 20, zonaplot::AuDelaLimite::Refuser);
    return std::string(octets.begin(), octets.end());
}
void Ecrire(const std::filesystem::path& fichier, const std::string& texte) {
    std::filesystem::create_directories(fichier.parent_path());
    zonaplot::EcrireFichierSur(
        fichier, std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
}

std::vector<uint8_t> PlaqueAuHasard(int n) {
    std::vector<uint8_t> plaque(static_cast<size_t>(n * n));
    std::mt19937 alea(static_cast<unsigned>(n));
    for (auto& v : plaque)
        v = static_cast<uint8_t>(alea());
    return plaque;
}

class Sagesse : public testing::Test {
  protected:
    void SetUp() override {
        cache_ = std::filesystem::temp_directory_path() /
                 ("zonaplot-sagesse-" + std::to_string(getpid()));
        setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(cache_, ec);
        unsetenv("XDG_CACHE_HOME");
    }
    std::filesystem::path cache_;
};

TEST_F(Sagesse, PlansMesuresMemeLumiereEtPartages) {
    // A side no other test uses: nothing is known of it yet.
    const int n = 90;
    const Optique o{n, 0.0254 / 600, 632.8e-9};
    const std::vector<uint8_t> plaque = PlaqueAuHasard(n);
    Reconstructeur r(2);
    EXPECT_FALSE(r.PlansMesures());
    EXPECT_FALSE(r.ApprendrePlans()); // nothing loaded
    r.Charger(plaque, o);
    EXPECT_FALSE(r.PlansMesures());
    std::vector<float> estimee, mesuree;
    r.Intensite(0.3, estimee);
    ASSERT_TRUE(r.ApprendrePlans());
    EXPECT_TRUE(r.PlansMesures());
    r.Intensite(0.3, mesuree);
    ASSERT_EQ(estimee.size(), mesuree.size());
    for (size_t k = 0; k < estimee.size(); ++k)
        ASSERT_NEAR(estimee[k], mesuree[k], 1e-5f) << k;
    // Another object of the same side plans from the wisdom at once.
    Reconstructeur autre(2);
    autre.Charger(plaque, o);
    EXPECT_TRUE(autre.PlansMesures());

    EcrireSagesse(Ecrire);
    ASSERT_EQ(FichierSagesse(), cache_ / "zonaplot" / "fftw3f-sagesse.txt");
    EXPECT_GT(std::filesystem::file_size(FichierSagesse()), 0u);
    // No temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_ / "zonaplot"), {}), 1);
    LireSagesse(Lire);
}

// Wisdom measured elsewhere (another thread here, another process in the
// window) reaches a plate already loaded: its next picture uses it, with the
// same light, the forward transform's plan as well as the inverse's.
TEST_F(Sagesse, UneSagesseVenueDAilleursSertALaPlaqueChargee) {
    const int n = 70; // a grid of 140, used by no other test
    const Optique o{n, 0.0254 / 600, 632.8e-9};
    const std::vector<uint8_t> plaque = PlaqueAuHasard(n);
    Reconstructeur r(2);
    r.Charger(plaque, o);
    ASSERT_FALSE(r.PlansMesures());
    std::vector<float> estimee, mesuree;
    r.Intensite(0.2, estimee);
    bool mesure = false;
    std::thread([&] { mesure = MesurerPlans(Grille(o), 2); }).join();
    ASSERT_TRUE(mesure);
    // Exported and imported back, as the window does with the measuring
    // process's output.
    ASSERT_TRUE(ImporterSagesse(ExporterSagesse()));
    EXPECT_FALSE(ImporterSagesse("(pas de la sagesse"));
    r.Intensite(0.2, mesuree);
    EXPECT_TRUE(r.PlansMesures());
    for (size_t k = 0; k < estimee.size(); ++k)
        ASSERT_NEAR(estimee[k], mesuree[k], 1e-5f) << k;
}

TEST_F(Sagesse, CacheAbsentIllisibleOuImpossibleAEcrire) {
    // A damaged file is no wisdom.
    std::filesystem::create_directories(cache_ / "zonaplot");
    std::ofstream(FichierSagesse()) << "(fftw-3.3.10 fftwf_wisdom #x0 n'importe quoi";
    LireSagesse(Lire);
    // A named pipe in its place is refused at once instead of waiting for
    // a writer (the worker would never answer).
    std::filesystem::remove(FichierSagesse());
    ASSERT_EQ(mkfifo(FichierSagesse().c_str(), 0600), 0);
    LireSagesse(Lire);
    std::filesystem::remove(FichierSagesse());
    // A cache folder that cannot exist: nothing written, nothing thrown.
    setenv("XDG_CACHE_HOME", "/dev/null/cache", 1);
    EXPECT_NO_THROW(EcrireSagesse(Ecrire));
    EXPECT_FALSE(std::filesystem::exists("/dev/null/cache"));
    // A relative or missing cache path: no file at all.
    setenv("XDG_CACHE_HOME", "relatif", 1);
    const char* maison = std::getenv("HOME");
    const std::string ancienne = maison != nullptr ? maison : "";
    unsetenv("HOME");
    EXPECT_TRUE(FichierSagesse().empty());
    EXPECT_NO_THROW(EcrireSagesse(Ecrire));
    EXPECT_NO_THROW(LireSagesse(Lire));
    if (!ancienne.empty()) setenv("HOME", ancienne.c_str(), 1);
}

} // namespace
