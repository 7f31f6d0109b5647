#include "model/zone_forcing.hpp"

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "model/month_slices.hpp"

namespace talven {

// Corrects the zone's temperature and precipitation with the monthly values of the zone and splits
// the precipitation into rain and snow, each with its own correction factor. The split follows the
// rain and snow temperature thresholds when the subbasin's switch SNOWDET_B is positive; otherwise
// it follows the observed new snow, which no input provides, so all precipitation falls as rain.
void compute_zone_forcing(int NB, int IZ, int ND) {
    const int NZ = NZ_B(NB, IZ);
    const int NM = NMONTH(ND);

    const float T = DATATZON_B(NB, IZ) + month_value(TCOR_M, TCOR_B, NB, IZ, NM);
    TZON_B(NB, IZ) = T;
    const float P = DATAPZON_B(NB, IZ) * month_value(PCOR_M, PCOR_B, NB, IZ, NM);
    PZON_B(NB, IZ) = P;
    NZON_B(NB, IZ) = DATANZON_B(NB, IZ);

    float R;  // corrected rain
    float S;  // corrected snow (water equivalent)
    if (SNOWDET_B(NB) > 0.0f) {
        const float rain_t = RAINTRT_B(NZ);
        const float snow_t = SNOWTRT_B(NZ);
        if (T >= rain_t) {
            R = P * RAINCOR_B(NZ);
            S = 0.0f;
        } else if (T <= snow_t) {
            R = 0.0f;
            S = P * SNOWCOR_B(NZ);
        } else {
            // Between the thresholds the rain share grows linearly with the temperature.
            const float r0 = ((T - snow_t) * P) / (rain_t - snow_t);
            S = (P - r0) * SNOWCOR_B(NZ);
            R = r0 * RAINCOR_B(NZ);
        }
    } else {
        // Observed new snow decides; it is zero, so everything is rain whatever the temperature.
        R = P * RAINCOR_B(NZ);
        S = 0.0f;
    }
    PRAINZON_B(NB, IZ) = R;
    PSNOWZON_B(NB, IZ) = S;
    PZON_B(NB, IZ) = S + R;
}

}  // namespace talven
