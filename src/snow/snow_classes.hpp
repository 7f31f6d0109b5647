#pragma once
// Spreading the new snow of a step over the snow classes of a zone on a lognormal distribution.
#include <array>

#include "control/model_data.hpp"

namespace talven {

// One value per snow class; slot k (1..IKL) belongs to class k, slot 0 is not used.
using SnowClassValues = std::array<float, MAXKL + 1>;

// Reports an invalid number of snow classes on the console, waits for Enter and stops.
[[noreturn]] void stop_invalid_snow_class_count(int ikl);

// True for the numbers of snow classes the model knows: those with a row of class centres
// (snow_classes.cpp), which the message of stop_invalid_snow_class_count lists.
bool valid_snow_class_count(int ikl);

// Writes X(1..IKL): the new snow of each class for a lognormal distribution with the given mean
// and variance (mean > 0), class 1 the least, class IKL the most, rescaled so that the mean of
// the classes is the given mean. Slots above IKL are left untouched. An invalid IKL ends the
// program after its console message and a wait for Enter.
void distribute_snow_classes(float mean, float variance, SnowClassValues& X, int IKL);

}  // namespace talven
