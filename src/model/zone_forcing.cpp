#include "model/zone_forcing.hpp"

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/zone_positions.hpp"
#include "model/month_slices.hpp"

namespace talven {

// Corrects the zone's temperature and precipitation with the monthly values of the zone and splits
// the precipitation into rain and snow, each with its own correction factor. The split follows the
// rain and snow temperature thresholds when the subbasin's switch SNOWDET_B is positive; otherwise
// it follows the observed new snow, which no input provides, so all precipitation falls as rain.
void compute_zone_forcing(int NB, int IZ, int ND) {
    const ZoneRow z(NB, IZ);
    const ZoneParameterRow zp(z(NZ_B));
    const int NM = NMONTH(ND);

    const float T = z(DATATZON_B) + month_value(TCOR_M, TCOR_B, z, NM);
    z(TZON_B) = T;
    const float P = z(DATAPZON_B) * month_value(PCOR_M, PCOR_B, z, NM);
    z(PZON_B) = P;
    z(NZON_B) = z(DATANZON_B);

    float R;  // corrected rain
    float S;  // corrected snow (water equivalent)
    if (SNOWDET_B(NB) > 0.0f) {
        const float rain_t = zp(RAINTRT_B);
        const float snow_t = zp(SNOWTRT_B);
        if (T >= rain_t) {
            R = P * zp(RAINCOR_B);
            S = 0.0f;
        } else if (T <= snow_t) {
            R = 0.0f;
            S = P * zp(SNOWCOR_B);
        } else {
            // Between the thresholds the rain share grows linearly with the temperature.
            const float r0 = ((T - snow_t) * P) / (rain_t - snow_t);
            S = (P - r0) * zp(SNOWCOR_B);
            R = r0 * zp(RAINCOR_B);
        }
    } else {
        // Observed new snow decides; it is zero, so everything is rain whatever the temperature.
        R = P * zp(RAINCOR_B);
        S = 0.0f;
    }
    z(PRAINZON_B) = R;
    z(PSNOWZON_B) = S;
    z(PZON_B) = S + R;
}

}  // namespace talven
