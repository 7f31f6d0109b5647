#pragma once
// The random numbers of the stochastic methods: a uniform deviate from the minimal standard
// congruential generator (multiplier 16807, modulus 2^31 - 1, Schrage's factorisation) through a
// shuffle table of 32 entries, and a standard normal deviate by the polar Box-Muller method. The
// caller holds the seed variable; the shuffle table, the last deviate drawn and a normal deviate
// left waiting are the generator's own, one set for the whole program (a method starts its
// sequence afresh by a seed of zero or below). Not for use by two threads at once.
#include <cstdint>

namespace talven {

// A uniform deviate in [2^-31, 0.99999988]; updates the seed and the shuffle table.
float random_uniform(std::int32_t& RNG_SEED);
// A standard normal deviate; a negative seed drops a deviate left waiting.
float random_gaussian(std::int32_t& RNG_SEED);
// The seed a method starts from: trunc(-|OPT_SEED|); a setting of 2^31 or more in magnitude (or
// one that is not a number) gives -2147483646.
std::int32_t initial_random_seed(float OPT_SEED);
// Test support: the generator state as at program start.
void reset_random_numbers();

}  // namespace talven
