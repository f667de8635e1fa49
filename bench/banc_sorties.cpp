// The writers alone, fed synthetic rows of fringes as fast as they take
// them: time and peak memory for the largest plates, beyond what the
// engine computes in a benchmark's time. Each case should run in a fresh
// process for its peak (--benchmark_filter): the peak of a process only
// grows.
#include "exports/ecriture_lignes.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace zonaplot;

// 64 rows of a Fresnel zone plate centred on the image, packed 1 bit per
// pixel (1 for white), cycled: fringes as dense as a hologram's at its
// edges, so that Group 4 and Flate meet real transitions.
std::vector<std::vector<uint8_t>> RangsDeFranges(const DescriptionImage& image) {
    std::vector<std::vector<uint8_t>> rangs(64, std::vector<uint8_t>(image.OctetsParLigne(), 0xFF));
    const double centre = static_cast<double>(image.Largeur) / 2;
    for (size_t r = 0; r < rangs.size(); ++r) {
        const double y = centre * static_cast<double>(r) / 64;
        for (int64_t x = 0; x < image.Largeur; ++x) {
            const double dx = static_cast<double>(x) - centre;
            // One fringe every ... pixels at the edge: the phase grows with
            // the squared distance.
            if (static_cast<int64_t>((dx * dx + y * y) / 4096.0) % 2 == 0)
                rangs[r][static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
        }
    }
    return rangs;
}

void Ecrire(benchmark::State& etat, FormatSortie format) {
    const int64_t cote = etat.range(0);
    const DescriptionImage image{cote, cote, 4000, GenreImage::NoirBlanc};
    const auto rangs = RangsDeFranges(image);
    OptionsPdf pdf;
    pdf.Page = PagePdf::Image;
    for (auto _ : etat) {
        EcrireImageParLignes("/dev/null", format, image, pdf, [&](CodeurLignes& codeur) {
            for (int64_t y = 0; y < cote; ++y) codeur.Ligne(rangs[static_cast<size_t>(y) % rangs.size()].data());
        });
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    etat.counters["pic_Mio"] = static_cast<double>(usage.ru_maxrss) / 1024;
    etat.counters["lignes_par_s"] =
        benchmark::Counter(static_cast<double>(cote) * static_cast<double>(etat.iterations()), benchmark::Counter::kIsRate);
}

void TiffG4(benchmark::State& etat) { Ecrire(etat, FormatSortie::Tiff); }
void Png1Bit(benchmark::State& etat) { Ecrire(etat, FormatSortie::Png); }
void PdfNoirBlanc(benchmark::State& etat) { Ecrire(etat, FormatSortie::Pdf); }

BENCHMARK(TiffG4)->Arg(32767)->Arg(65535)->Arg(131072)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Png1Bit)->Arg(65535)->Arg(131072)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PdfNoirBlanc)->Arg(65535)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
