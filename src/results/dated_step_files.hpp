#pragma once
// Files named by the date of their step (the grid files, the zone tables of single steps). The time
// axis takes dates that repeat or go back, so two steps may give one name, and the file of the later
// step would replace that of the earlier without a word.
#include <functional>
#include <string>
#include <string_view>

namespace talven {

// The first step ND (1..IDAY, in increasing order) with `writes`(ND) whose `name`(ND) is that of an
// earlier step with `writes`; both 0 when every such step has a name of its own.
struct RepeatedName {
    int earlier = 0;
    int later = 0;
};
RepeatedName first_repeated_name(const std::function<bool(int)>& writes, const std::function<std::string(int)>& name);

// Stops the run before the first file named by a step's date is written, when two steps of the run
// would write `files` under one name (`name` shown in the message as `shown`): "ERROR: the grid
// files of step 4 (2000-01-01 00:00) would replace those of step 1 (2000-01-01 00:00): both carry
// the date stamp 200001010000", then "program terminated"; waits for the Enter key, exit status 1.
void refuse_repeated_names(std::string_view files, std::string_view whose, std::string_view shown,
                           const std::function<bool(int)>& writes, const std::function<std::string(int)>& name);

}  // namespace talven
