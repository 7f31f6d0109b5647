#pragma once
// What the user says about the threads of the program through the OpenMP variables, read the way
// the OpenMP runtime reads them: OMP_NUM_THREADS that the runtime does not accept counts as unset,
// a number beyond the runtime's integers is capped before any parallel region asks for it, and
// OMP_THREAD_LIMIT caps every team.

namespace talven {

// The first number of OMP_NUM_THREADS (`text`) as the runtime accepts the variable: a list of
// whole numbers of at least 1, separated by commas, each with blanks around it and a plus sign
// before it allowed, none beyond the largest signed 64-bit integer; at most the largest int. 0 when
// `text` is null or the runtime does not accept it ("abc", "0", "-1", "", "8,"), so that it takes
// the variable as unset.
int accepted_thread_request(const char* text);

// The user's limits of a team, read once at the first call. `max_threads` is the runtime's team
// (OMP_NUM_THREADS, or its default: the processor count), at most OMP_THREAD_LIMIT; `dynamic`
// whether the team may shrink on a busy machine: OMP_DYNAMIC as set, or without it whether
// OMP_NUM_THREADS is unset or not accepted. At the first call an OMP_NUM_THREADS beyond
// `processors` (the processors the program may run on) is set back to `processors` in the runtime,
// which would otherwise reach a number beyond its integers wrapped round.
struct UserThreads {
    int max_threads = 1;
    bool dynamic = true;
};
UserThreads user_threads(int processors);

}  // namespace talven
