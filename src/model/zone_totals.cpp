#include "model/zone_totals.hpp"

#include "control/model_data.hpp"
#include "control/zone_positions.hpp"

namespace talven {

void compute_zone_totals(int NB, int IZ) {
    const ZoneRow z(NB, IZ);
    // Runoff: surface runoff, excess, interflow, base flow and glacier melt, summed in this order.
    const float qab = z(QAB1ZON_B) + z(QEX2ZON_B) + z(QAB2ZON_B) + z(QAB3ZON_B) + z(MELTGLAC_B);
    z(QABZON_B) = qab;
    // Storage change: what came in minus what left as runoff and evapotranspiration.
    z(DELTASZON_B) = z(PZON_B) - (qab + z(ETATZON_B));
    // Total storage: interception, snow, soil, the three runoff reservoirs and the glacier store.
    z(TOTALSZON_B) = z(BWIZON_B) + z(SWWZON_B) + z(BW0ZON_B) + z(BW1ZON_B) + z(BW2ZON_B) + z(BW3ZON_B) +
                     z(ACCGLAC_B);
}

}  // namespace talven
