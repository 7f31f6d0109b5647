/*
 * Prints an error line on the console saying that the named optimization method is not available
 * yet.
 */
#include "methods/optimization_methods.hpp"

#include <string>

#include "control/console.hpp"

namespace talven {

void method_not_built(const char* name) {
    free_line(std::string("ERROR: the method ") + name + " is not available yet.");
}

}  // namespace talven
