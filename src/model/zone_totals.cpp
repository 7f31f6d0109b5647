#include "model/zone_totals.hpp"

#include "control/model_data.hpp"

namespace talven {

void compute_zone_totals(int NB, int IZ) {
    // Runoff: surface runoff, excess, interflow, base flow and glacier melt, summed in this order.
    const float qab = QAB1ZON_B(NB, IZ) + QEX2ZON_B(NB, IZ) + QAB2ZON_B(NB, IZ) + QAB3ZON_B(NB, IZ) +
                      MELTGLAC_B(NB, IZ);
    QABZON_B(NB, IZ) = qab;
    // Storage change: what came in minus what left as runoff and evapotranspiration.
    DELTASZON_B(NB, IZ) = PZON_B(NB, IZ) - (qab + ETATZON_B(NB, IZ));
    // Total storage: interception, snow, soil, the three runoff reservoirs and the glacier store.
    TOTALSZON_B(NB, IZ) = BWIZON_B(NB, IZ) + SWWZON_B(NB, IZ) + BW0ZON_B(NB, IZ) + BW1ZON_B(NB, IZ) +
                          BW2ZON_B(NB, IZ) + BW3ZON_B(NB, IZ) + ACCGLAC_B(NB, IZ);
}

}  // namespace talven
