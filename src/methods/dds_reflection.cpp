/*
 * Keeps a DDS candidate value inside its parameter bounds.
 */
#include "methods/dds_reflection.hpp"

namespace talven {

float dds_reflect(float XNEW, float XLC, float XUC) {
    if (XNEW < XLC) {
        // Bounds 0..10: -3 becomes 3; -12 becomes 12, so 0.
        XNEW = (XLC + XLC) - XNEW;
        if (XNEW > XUC) XNEW = XLC;
    } else if (XNEW > XUC) {
        XNEW = (XUC - XNEW) + XUC;
        if (XNEW < XLC) XNEW = XUC;
    }
    return XNEW;
}

}  // namespace talven
