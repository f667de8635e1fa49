#pragma once
// Image files written from their rows as they come, top row first: the
// image is never held whole, so the memory taken is bounded by a few rows
// and the encoders' state whatever the image's size. PNG and PDF go to the
// target as they are encoded; TIFF, whose directory is written last and
// linked from the header, is encoded into a scratch file and then copied.
#include "formats.h"
#include "image_sortie.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace zonaplot {

// What the file will hold: largeur x hauteur pixels of that kind, at that
// resolution (dots per inch).
struct DescriptionImage {
    int64_t Largeur = 0;
    int64_t Hauteur = 0;
    int32_t Resolution = 0;
    GenreImage Genre = GenreImage::Couleur;

    // Bytes of one packed row (1 bit, 1 byte or 3 bytes per pixel).
    size_t OctetsParLigne() const { return zonaplot::OctetsParLigne(Genre, Largeur); }
    // The packed rows in all: the image uncompressed.
    uint64_t OctetsBruts() const { return uint64_t{OctetsParLigne()} * static_cast<uint64_t>(std::max<int64_t>(Hauteur, 0)); }
};

// Takes the packed rows of the image, from the top, OctetsParLigne() bytes
// each, as ImageSortie packs them (1 for white in black and white).
class CodeurLignes {
  public:
    virtual ~CodeurLignes() = default;
    virtual void Ligne(const uint8_t* octets) = 0;
};

// Refuses (Erreur, in French, naming the format to choose instead) an image
// the format cannot hold: a bitmap beyond 4 GiB, a PDF whose image stream
// could exceed what a PDF integer counts, an empty image; for a PDF on a
// standard page, one that does not fit on it. Checked before any work.
void VerifierLimitesFormat(FormatSortie format, const DescriptionImage& image, const OptionsPdf& pdf);

// Whether the TIFF is written as BigTIFF (64-bit offsets): decided before
// the first row, from the uncompressed size and the compression's worst
// growth, when the classic format's 4 GiB could be exceeded.
bool TiffEnBigTiff(const DescriptionImage& image);

// Writes `fichier` safely (files/ecriture_sure.h) in that format (PNG, TIFF
// or PDF; a bitmap is written by files/bmp.h), from the rows that
// `produire` hands to the encoder it receives. The encoder's memory is
// taken before `produire` runs. Fewer or more rows than Hauteur are a
// logic_error and no file is written; an exception from `produire` is
// passed on, no file written either. A target that must be rewritten in its
// own place is touched only once the whole file is encoded.
void EcrireImageParLignes(const std::filesystem::path& fichier, FormatSortie format,
                          const DescriptionImage& image, const OptionsPdf& pdf,
                          const std::function<void(CodeurLignes&)>& produire);

// The file's bytes in memory (small images and tests).
std::vector<uint8_t> CoderImageParLignes(FormatSortie format, const DescriptionImage& image,
                                         const OptionsPdf& pdf,
                                         const std::function<void(CodeurLignes&)>& produire);

// Packs the rows a computation pushes (0x00BBGGRR colours, in order from
// the top), turned left to right when `miroir` is set, and hands them to
// the encoder. A row out of order is a logic_error.
class SortieVersCodeur final : public SortieImage {
  public:
    SortieVersCodeur(CodeurLignes& codeur, const DescriptionImage& image, bool miroir);
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override;

  private:
    CodeurLignes& codeur_;
    DescriptionImage image_;
    bool miroir_;
    int64_t attendue_ = 0;
    std::vector<uint8_t> ligne_;
};

// One row of colours packed as the files store it (white beyond n).
void EmballerLigne(const Couleur* pixels, int64_t n, GenreImage genre, int64_t largeur, bool miroir,
                   uint8_t* sortie);

} // namespace zonaplot
