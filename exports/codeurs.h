#pragma once
// The encoders behind EcrireImageParLignes, one per format; not for other
// layers.
#include "ecriture_lignes.h"
#include "files/ecriture_sure.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zonaplot {

// An encoder that completes its file once the last row is in.
class CodeurFichier : public CodeurLignes {
  public:
    virtual void Finir() = 0;
};

// Encoded bytes gathered into large pieces before they go to the stream:
// the safe writer's descriptor is unbuffered.
class TamponFlux {
  public:
    explicit TamponFlux(FluxEcriture& flux) : flux_(flux) { tampon_.reserve(Taille); }
    void Ajouter(const void* octets, size_t n);
    void Ajouter(const std::string& texte) { Ajouter(texte.data(), texte.size()); }
    void Vider();
    // Bytes handed over so far, buffered ones included: the file's offset.
    uint64_t Position() const { return position_; }
    static constexpr size_t Taille = size_t{1} << 20;

  private:
    FluxEcriture& flux_;
    std::vector<uint8_t> tampon_;
    uint64_t position_ = 0;
};

std::unique_ptr<CodeurFichier> CreerCodeurPng(FluxEcriture& flux, const DescriptionImage& image);
std::unique_ptr<CodeurFichier> CreerCodeurPdf(FluxEcriture& flux, const DescriptionImage& image,
                                              const OptionsPdf& options);
// Into `fd`, a seekable file open for reading and writing.
std::unique_ptr<CodeurFichier> CreerCodeurTiff(int fd, const DescriptionImage& image);

// Erreur when the PDF cannot hold that image.
void VerifierLimitePdf(const DescriptionImage& image, const OptionsPdf& options);

} // namespace zonaplot
