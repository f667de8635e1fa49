#pragma once
// The frame of the pixel passes: the image is computed in bands of rows,
// spread over the threads, and written to the image in order by the calling
// thread, which reports each row as it goes.
#include <cstdint>
#include <functional>

#include "core/calcul.h"
#include "moteur_fils.h"
#include "moteur_reserve.h"

namespace zonaplot::moteur {

// bande(y0, y1, sommes, fil) leaves in sommes (rows y0..y1-1, each taille
// wide) the sums of those rows, on thread fil; the sums are then coloured
// on that thread.
// The tallest band (at least one row) whose terms stay within a few
// milliseconds of work, for rows of about termesParLigne terms each: the
// calling thread computes bands too, and the window only gets its turn
// between them.
int32_t HauteurPourLaFenetre(double termesParLigne);

void PeindreParBandes(const PlanCalcul& plan, int32_t taille, int32_t hauteur, SortieImage& image,
                      const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve,
                      const std::function<void(int32_t, int32_t, double*, int)>& bande);

// The same frame for passes that colour their bands themselves:
// colorer(y0, y1, couleurs, fil) leaves in couleurs the colours of rows
// y0..y1-1 (each taille wide). Only the plan's rows are painted (see
// PlanCalcul::PremiereLigne): the bands then start at its first row.
void PeindreParBandesColorees(const PlanCalcul& plan, int32_t taille, int32_t hauteur, SortieImage& image,
                              const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve,
                              const std::function<void(int32_t, int32_t, Couleur*, int)>& colorer);

} // namespace zonaplot::moteur
