#pragma once
// The column table of the parameter file: the 169 known column names, the rule by which a column
// name of the file is matched to a known name, and for every known name the array, index and
// conversion with which a row's value is stored. The reader and the writer share it, so whatever
// the reader takes from a column is written back into the same column.
#include <array>
#include <string_view>

#include "control/fixed_text.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// How a row value (read as a 64-bit real) is stored.
enum class ColumnRule {
    Float,     // nearest 32-bit real
    Round,     // 32-bit integer: add 0.5, then cut toward zero (2.5 -> 3, -1.0 -> 0)
    Truncate,  // 32-bit integer: cut toward zero (12.9 -> 12)
    Double,    // kept as the 64-bit value read
    Key        // NB_, IZ_, NZ_: the identity of the row, not stored
};

enum class KeyColumn { None, NB, IZ, NZ };

// The values for which the model's formulas are defined: time constants and densities that
// divide are above 0, stores and sizes not negative, shares within 0..1.
enum class ValueRange { Any, Positive, NotNegative, Share };
// Which rows the model reads the column in: every zone, the rows whose NZ_ names a subbasin (the
// per-subbasin parameters) or glacier zones (NC_ 8).
enum class RangeScope { EveryZone, SubbasinRows, GlacierZones };
inline constexpr int GLACIER_CLASS = 8;  // the land class NC_ of a glacier zone

// One known column. Exactly one target is set (none for the key columns). A monthly column
// stores into its staging vector `zone_float` at NZ; the model reads `monthly`(NB, IZ, month).
struct ParameterColumn {
    std::string_view name;
    ColumnRule rule = ColumnRule::Float;
    Array1<float>* zone_float = nullptr;    // by NZ
    Array1<int>* zone_int = nullptr;        // by NZ
    Array1<double>* zone_double = nullptr;  // by NZ
    Array2<float>* cell_float = nullptr;    // by (NB, IZ)
    Array2<int>* cell_int = nullptr;        // by (NB, IZ)
    Array3<float>* monthly = nullptr;       // by (NB, IZ, month)
    int month = 0;
    KeyColumn key = KeyColumn::None;
    ValueRange range = ValueRange::Any;
    RangeScope scope = RangeScope::EveryZone;
};

// True when v lies in the range; the text of the range ("above 0", ...) for messages.
bool in_value_range(ValueRange range, double v);
const char* value_range_text(ValueRange range);

inline constexpr int KNOWN_COLUMNS = 169;

// The column whose values the model holds in `monthly` (the first of a monthly family, whose twelve
// columns share one range and scope), or else in the zone-parameter vector `zone_vector`; nullptr
// when no column stores there. A calibration candidate is held to its range before the model runs.
const ParameterColumn* column_of_model_array(const Array1<float>* zone_vector, const Array3<float>* monthly);

// The known columns in the order in which a column name is tested against them.
const std::array<ParameterColumn, KNOWN_COLUMNS>& parameter_column_table();

// Column test: the position (0-based) in the table of the known name that equals the first
// characters of the 16-character column name, byte for byte, or -1 when no known name does.
int match_parameter_column(const FixedText<16>& column_name);

// True when a whole-number rule can store v (a number whose converted value fits 32 bits).
bool fits_whole_number(ColumnRule rule, double v);
// The stored 32-bit integer of the Round and Truncate rules (v must fit).
int whole_number(ColumnRule rule, double v);

// Stores value v of a row with subbasin NB, zone IZ and global zone NZ by the column's rule.
void store_parameter_value(const ParameterColumn& column, int NB, int IZ, int NZ, double v);
// The value that the model holds for the column in zone (NB, IZ) with global number NZ (monthly
// columns from their monthly array); the key columns give NB, IZ and NZ.
double parameter_value(const ParameterColumn& column, int NB, int IZ, int NZ);

// Copies entry NZ_B(NB, IZ) of the twelve staging vectors into PARANM(NB, IZ, 1..12).
void spread_monthly_parameter(int NB, int IZ, Array3<float>& PARANM, const std::array<const Array1<float>*, 12>& PARA_B);
// Spreads all eight monthly parameters of zone (NB, IZ).
void spread_monthly_parameters(int NB, int IZ);

}  // namespace talven
