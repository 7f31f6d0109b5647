#pragma once
// What the inputs of a fuzz target's process reached, written to standard error when the process
// ends (as libFuzzer ends a run, and as the replay of a corpus ends): the longest input it may make
// (-max_len), the inputs run, those whose read ended in a stop of the program or a refusal, the
// largest input, and for each bound that the target sets, the inputs refused at it. Inputs reach
// a bound only where these counts say so.
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "control/free_reader.hpp"

namespace talven::fuzz {

// A bound as the counts name it, and words of the refusal at it that no other refusal holds.
struct Bound {
    const char* name;
    const char* words;
};

// The bounds of the free-form reader, in the words of its refusal (FreeReader::line_fault_words).
inline constexpr Bound LINE_LIMIT{"line limit", "characters, far longer than any line of this input"};
inline constexpr Bound LINES_WITHOUT_VALUE{"lines without a value", " of the input up to here hold"};
inline constexpr Bound THEIR_CHARACTERS{"their characters", "characters, more than the program takes from one input"};
inline constexpr Bound LINE_BOUND{"line bound", " goes on beyond line "};
// The first three: the bounds of every reader of a file.
inline std::vector<Bound> reader_bounds() { return {LINE_LIMIT, LINES_WITHOUT_VALUE, THEIR_CHARACTERS}; }
// Those and the line bound, of an input whose layout fixes its lines.
inline std::vector<Bound> reader_bounds_and_line_bound() {
    return {LINE_LIMIT, LINES_WITHOUT_VALUE, THEIR_CHARACTERS, LINE_BOUND};
}

class BoundsReached {
public:
    void set_bounds(std::vector<Bound> bounds) {
        bounds_ = std::move(bounds);
        refused_.assign(bounds_.size(), 0);
    }
    void set_max_len(std::size_t bytes) { max_len_ = bytes; }
    void input(std::size_t size) {
        ++inputs_;
        if (size > largest_) largest_ = size;
    }
    // The free-form reader's fault, counted at the bound that it breaks.
    void refused(LineFault fault) {
        const Bound* b = fault == LineFault::TooLong                           ? &LINE_LIMIT
                         : fault == LineFault::NoValueBeyondCapacity           ? &LINES_WITHOUT_VALUE
                         : fault == LineFault::NoValueCharactersBeyondCapacity ? &THEIR_CHARACTERS
                         : fault == LineFault::BeyondBound                     ? &LINE_BOUND
                                                                               : nullptr;
        for (std::size_t k = 0; b != nullptr && k < bounds_.size(); ++k)
            if (std::string_view(bounds_[k].name) == b->name) ++refused_[k];
    }
    // A read ended in a stop or a refusal; the bound it was refused at, when it is one, found in
    // the words of the refusal.
    void stopped(std::string_view refusal) {
        ++stopped_;
        for (std::size_t k = 0; k < bounds_.size(); ++k) {
            if (refusal.find(bounds_[k].words) != std::string_view::npos) {
                ++refused_[k];
                return;
            }
        }
    }
    ~BoundsReached() {
        std::fprintf(stderr, "bounds reached: %zu inputs, %zu refused, the largest %zu bytes (-max_len=%zu)", inputs_,
                     stopped_, largest_, max_len_);
        for (std::size_t k = 0; k < bounds_.size(); ++k) std::fprintf(stderr, "; %s %ld", bounds_[k].name, refused_[k]);
        std::fprintf(stderr, "\n");
    }

private:
    std::size_t max_len_ = 0, inputs_ = 0, stopped_ = 0, largest_ = 0;
    std::vector<Bound> bounds_;
    std::vector<long> refused_;
};

inline BoundsReached& bounds_reached() {
    static BoundsReached tally;
    return tally;
}

}  // namespace talven::fuzz
