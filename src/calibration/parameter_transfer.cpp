#include "calibration/parameter_transfer.hpp"

#include <string_view>
#include <vector>

#include "calibration/parameter_targets.hpp"
#include "control/console.hpp"
#include "control/free_reader.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

// An inconsistent parameter selection: the message, a wait for the Enter key, the error stop.
[[noreturn]] void transfer_failure(std::string_view message) {
    free_line(message);
    wait_for_enter();
    stop_program(1);
}

// New values of one modification method, in 32-bit arithmetic in the order written; then the
// upper bound, then the lower bound (so the lower bound decides should it exceed the upper).
struct Absolute {
    float V, M;
    float operator()(float S) const { return (V + S) - M; }
};
struct Relative {
    float V, M;
    float operator()(float S) const { return (V * S) / M; }
};
struct Mixed {  // the mean of the absolute and the relative value
    float V, M;
    float operator()(float S) const { return ((S + V) - M) * 0.5f + ((V * 0.5f) * S) / M; }
};
struct Lumped {  // one common value
    float V;
    float operator()(float) const { return V; }
};

// Where the value of element (NB, IZ, NM) is stored.
struct ZoneEntry {  // a zone-parameter vector at the global zone number
    Array1<float>& a;
    float& operator()(const SelectedElement& e) const { return a(NZ_B(e.NB, e.IZ)); }
};
struct SubbasinEntry {  // a per-subbasin parameter at entry NB
    Array1<float>& a;
    float& operator()(const SelectedElement& e) const { return a(e.NB); }
};
struct MonthlyEntry {  // a monthly array at (NB, IZ, NM)
    Array3<float>& a;
    float& operator()(const SelectedElement& e) const { return a(e.NB, e.IZ, e.NM); }
};

template <class Method, class Entry>
void write_elements(int I, const std::vector<SelectedElement>& elements, Method method, Entry entry,
                    float L, float U) {
    for (const SelectedElement& e : elements) {
        float x = method(P_START(I, e.NB, e.IZ, e.NM));
        if (x > U) x = U;
        if (x < L) x = L;
        entry(e) = x;
    }
}

template <class Method>
void write_to_target(int I, const std::vector<SelectedElement>& elements, Method method,
                     const ParameterTarget& target, float L, float U) {
    if (target.monthly)
        write_elements(I, elements, method, MonthlyEntry{*target.monthly}, L, U);
    else if (target.per_subbasin)
        write_elements(I, elements, method, SubbasinEntry{*target.zone_vector}, L, U);
    else
        write_elements(I, elements, method, ZoneEntry{*target.zone_vector}, L, U);
}

// The first element whose value the model cannot run, where the model reads it: no finite 32-bit
// number in any column (as the parameter file's reader refuses one in every row), or outside the
// range of a column that has one, in the rows of its scope. `column` is nullptr for a model array
// that no column stores into.
template <class Entry>
bool find_unusable(const std::vector<SelectedElement>& elements, Entry entry, const ParameterColumn* column,
                   UnusableValue& found) {
    const ValueRange range = column != nullptr ? column->range : ValueRange::Any;
    for (const SelectedElement& e : elements) {
        const float v = entry(e);
        const bool read_there = column == nullptr || column->scope != RangeScope::GlacierZones ||
                                NC_B(e.NB, e.IZ) == GLACIER_CLASS;
        if (holds_as_float(v) && (!read_there || in_value_range(range, v))) continue;
        found.element = e;
        found.value = v;
        found.range = range;
        return true;
    }
    return false;
}

}  // namespace

bool find_unusable_value(int I, UnusableValue& found) {
    const std::vector<SelectedElement>& elements = P_ELEMENTS[static_cast<std::size_t>(I)];
    if (elements.empty()) return false;
    const ParameterTarget target = find_parameter_target(P_NAME(I), P_DIMS(I));
    const ParameterColumn* column = column_of_model_array(target.zone_vector, target.monthly);
    found.per_subbasin = target.per_subbasin;
    if (target.monthly) return find_unusable(elements, MonthlyEntry{*target.monthly}, column, found);
    if (target.per_subbasin) return find_unusable(elements, SubbasinEntry{*target.zone_vector}, column, found);
    return find_unusable(elements, ZoneEntry{*target.zone_vector}, column, found);
}

void apply_parameter_value(int I, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                           const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART) {
    const int dims = P_DIMS(I);
    if (dims != 2 && dims != 3) transfer_failure("ERROR: Invalid dimension of parameter!");

    // Only the selected elements are visited; the method and the name are checked at the first of
    // them, so a parameter without elements returns quietly whatever its method and name.
    const std::vector<SelectedElement>& elements = P_ELEMENTS[static_cast<std::size_t>(I)];
    if (elements.empty()) return;
    if (P_MODMETHOD < MOD_ABSOLUTE || P_MODMETHOD > MOD_LUMPED) transfer_failure("ERROR: Invalid parameter modification method!");
    const ParameterTarget target = find_parameter_target(P_NAME(I), dims);
    if (!target.found())
        transfer_failure(dims == 2 ? "ERROR: Invalid name to reassign parameter NB,IZ!"
                                   : "ERROR: Invalid name to reassign parameter NB,IZ,NM!");

    const float V = P_VAL(I), M = P_MSTART(I), L = P_LCSTR(I), U = P_UCSTR(I);
    switch (P_MODMETHOD) {
        case MOD_ABSOLUTE: write_to_target(I, elements, Absolute{V, M}, target, L, U); break;
        case MOD_RELATIVE: write_to_target(I, elements, Relative{V, M}, target, L, U); break;
        case MOD_MIXED: write_to_target(I, elements, Mixed{V, M}, target, L, U); break;
        default: write_to_target(I, elements, Lumped{V}, target, L, U); break;
    }
}

}  // namespace talven
