#include "model/zone_totals.hpp"

#include "control/model_data.hpp"

namespace talven {

// Sums of the step for zone (NB, IZ), each in the order written.
void compute_zone_totals(int NB, int IZ) {
    QABZON_B(NB, IZ) = QAB1ZON_B(NB, IZ) + QEX2ZON_B(NB, IZ) + QAB2ZON_B(NB, IZ) + QAB3ZON_B(NB, IZ) +
                       MELTGLAC_B(NB, IZ);
    DELTASZON_B(NB, IZ) = PZON_B(NB, IZ) - (QABZON_B(NB, IZ) + ETATZON_B(NB, IZ));
    TOTALSZON_B(NB, IZ) = BWIZON_B(NB, IZ) + SWWZON_B(NB, IZ) + BW0ZON_B(NB, IZ) + BW1ZON_B(NB, IZ) +
                          BW2ZON_B(NB, IZ) + BW3ZON_B(NB, IZ) + ACCGLAC_B(NB, IZ);
}

}  // namespace talven
