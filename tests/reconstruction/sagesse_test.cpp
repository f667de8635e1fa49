// Measured plans: the same light as estimated ones, shared by the objects of
// the process once learnt, kept in the user's cache, never needed.
#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace zonaplot::reconstruction;

namespace {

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
    std::vector<uint8_t> plaque(static_cast<size_t>(n * n));
    std::mt19937 alea(3);
    for (auto& v : plaque)
        v = static_cast<uint8_t>(alea());
    Reconstructeur r(2);
    EXPECT_FALSE(r.PlansMesures());
    EXPECT_FALSE(r.ApprendrePlans(1.0)); // nothing loaded
    r.Charger(plaque, o);
    EXPECT_FALSE(r.PlansMesures());
    std::vector<float> estimee, mesuree;
    r.Intensite(0.3, estimee);
    ASSERT_TRUE(r.ApprendrePlans(1.0));
    EXPECT_TRUE(r.PlansMesures());
    r.Intensite(0.3, mesuree);
    ASSERT_EQ(estimee.size(), mesuree.size());
    for (size_t k = 0; k < estimee.size(); ++k)
        ASSERT_NEAR(estimee[k], mesuree[k], 1e-5f) << k;
    // Another object of the same side plans from the wisdom at once.
    Reconstructeur autre(2);
    autre.Charger(plaque, o);
    EXPECT_TRUE(autre.PlansMesures());

    EcrireSagesse();
    ASSERT_EQ(FichierSagesse(), cache_ / "zonaplot" / "fftw3f-sagesse.txt");
    EXPECT_GT(std::filesystem::file_size(FichierSagesse()), 0u);
    // No temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_ / "zonaplot"), {}), 1);
    LireSagesse();
}

TEST_F(Sagesse, CacheAbsentIllisibleOuImpossibleAEcrire) {
    // A damaged file is no wisdom.
    std::filesystem::create_directories(cache_ / "zonaplot");
    std::ofstream(FichierSagesse()) << "(fftw-3.3.10 fftwf_wisdom #x0 n'importe quoi";
    LireSagesse();
    // A named pipe in its place is refused at once instead of waiting for
    // a writer (the worker would never answer).
    std::filesystem::remove(FichierSagesse());
    ASSERT_EQ(mkfifo(FichierSagesse().c_str(), 0600), 0);
    LireSagesse();
    std::filesystem::remove(FichierSagesse());
    // A cache folder that cannot exist: nothing written, nothing thrown.
    setenv("XDG_CACHE_HOME", "/dev/null/cache", 1);
    EXPECT_NO_THROW(EcrireSagesse());
    EXPECT_FALSE(std::filesystem::exists("/dev/null/cache"));
    // A relative or missing cache path: no file at all.
    setenv("XDG_CACHE_HOME", "relatif", 1);
    const char* maison = std::getenv("HOME");
    const std::string ancienne = maison != nullptr ? maison : "";
    unsetenv("HOME");
    EXPECT_TRUE(FichierSagesse().empty());
    EXPECT_NO_THROW(EcrireSagesse());
    EXPECT_NO_THROW(LireSagesse());
    if (!ancienne.empty()) setenv("HOME", ancienne.c_str(), 1);
}

} // namespace
