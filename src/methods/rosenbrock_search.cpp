#include "methods/rosenbrock_search.hpp"

#include <cmath>

namespace talven {

namespace {

constexpr float EXPANSION = 3.0f;          // step factor after a success
constexpr float FAILURE = -0.5f;           // step factor after a failure
constexpr float OUT_OF_BOUNDS = 0.5f;      // step factor of a trial outside the bounds
constexpr int PASS_FAILURES = 2;           // failures after a success that end a direction's stage
constexpr int STUCK_FAILURES = 5;          // failures without a success that make a direction stuck
constexpr float MIN_PROGRESS = 1.0e-4f;    // least progress counted, part of the scaled bound range
constexpr float CONVERGED_CHANGE = 1.0e-8f;  // relative change since the last (re)start
constexpr float SMALL_STEP = 1.0e8f;       // a step this many times below its point is enlarged
constexpr float ENLARGE = 1.0e4f;          // by this factor
constexpr int TABLE = 10000;  // entries of the direction table and of its saved copy

struct SearchState {
    bool allocated = false;
    Array1<float> SX;     // scale: the point at the last (re)start, in the caller's units
    Array1<float> SSX;    // base point of the trial being made (scaled)
    Array1<float> A;      // step lengths (1..N) and unit directions (N x J + I)
    Array1<float> HOLDA;  // saved copy of A during a rotation
    Array1<float> D;      // progress of each direction in the stage
    Array1<int> NE;       // failures of each direction since its last success
    Array1<int> NF;       // 1 when the direction succeeded in the stage
    Array1<float> SIZ;    // alignment of an old direction with the new ones
    Array1<int> ISTORE;   // new directions already given a step length
    Array1<float> W;      // a vector being orthonormalised
    float base = 0.0f;       // objective at the base point
    float reference = 0.0f;  // base value at the last (re)start
    int I = 1;               // direction of the current trial
    int rotations = 0;       // rotations since the last (re)start
};

SearchState S;

void allocate_state() {
    if (S.allocated) return;
    S.SX.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.SSX.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.A.allocate(Bounds{1, TABLE});
    S.HOLDA.allocate(Bounds{1, TABLE});
    S.D.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.NE.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.NF.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.SIZ.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.ISTORE.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.W.allocate(Bounds{1, ROSENBROCK_MAXVAR});
    S.allocated = true;
}

void clear_stage_counts(int N) {
    for (int J = 1; J <= N; ++J) {
        S.NE(J) = 0;
        S.NF(J) = 0;
        S.D(J) = 0.0f;
    }
}

// A fresh stage at the current point: scale it to (1, ..., 1), steps AP along the axes.
void start_stage(int N, Array1<float>& X, Array1<float>& G, Array1<float>& H, const Array1<float>& AP) {
    rosenbrock_unscale(N, X, S.SX, G, H);
    for (int I = 1; I <= N; ++I) {
        S.A(I) = AP(I);
        for (int J = 1; J <= N; ++J) S.A(N * J + I) = (J == I) ? 1.0f : 0.0f;
    }
    clear_stage_counts(N);
    S.rotations = 0;
    S.I = 1;
}

bool strictly_inside(int N, const Array1<float>& X, const Array1<float>& G, const Array1<float>& H) {
    for (int J = 1; J <= N; ++J) {
        if (!(X(J) > G(J) && X(J) < H(J))) return false;
    }
    return true;
}

// Moves X one step along direction I. A trial not strictly inside the bounds is not evaluated:
// the point goes back, the step is halved, and the trial is made again along the same direction,
// however often that takes. False when no trial can be made (X is then the base point again): the
// step is 0, which a base point on a bound reaches, or it is no finite number (grown beyond the
// largest number by expansions, or not a number), which halving never brings to 0.
bool make_trial(int N, Array1<float>& X, const Array1<float>& G, const Array1<float>& H) {
    const int I = S.I;
    for (int J = 1; J <= N; ++J) S.SSX(J) = X(J);
    while (S.A(I) != 0.0f && std::isfinite(S.A(I))) {
        for (int J = 1; J <= N; ++J) X(J) = X(J) + S.A(N * J + I) * S.A(I);
        if (strictly_inside(N, X, G, H)) return true;
        for (int J = 1; J <= N; ++J) X(J) = S.SSX(J);
        S.A(I) = OUT_OF_BOUNDS * S.A(I);
    }
    return false;
}

void record_failure(int N, Array1<float>& X) {
    const int I = S.I;
    for (int J = 1; J <= N; ++J) X(J) = S.SSX(J);
    S.A(I) = FAILURE * S.A(I);
    S.NE(I) = S.NE(I) + 1;
}

void record_success(float F) {
    const int I = S.I;
    S.NE(I) = 0;
    S.NF(I) = 1;
    S.D(I) = S.D(I) + S.A(I);
    S.base = F;
    S.A(I) = EXPANSION * S.A(I);
}

void rotate(int N, const Array1<float>& X, int& stage_end) {
    rosenbrock_rotate_directions(N, X, S.A, S.rotations, S.D);
    stage_end = 1;
    clear_stage_counts(N);
    S.I = 1;
}

// W minus its projections onto the new directions 1..K-1 of A, each taken from W as updated so far.
void remove_projections(int N, Array1<float>& A, int K, Array1<float>& W) {
    for (int J = 1; J < K; ++J) {
        float p = 0.0f;
        for (int L = 1; L <= N; ++L) p = p + W(L) * A(N * L + J);
        for (int L = 1; L <= N; ++L) W(L) = W(L) - p * A(N * L + J);
    }
}

float length_of_w(int N, const Array1<float>& W) {
    float sum = 0.0f;
    for (int L = 1; L <= N; ++L) sum = sum + W(L) * W(L);
    return std::sqrt(sum);
}

// Direction K when its progress vector has no usable length: the old direction K, made orthogonal
// to the new directions 1..K-1; if that too has (almost) nothing left, the old direction with the
// most left (lowest number on ties). The old directions span the whole space, so one of them
// always keeps at least 1 / sqrt(N) of its unit length.
void keep_old_direction(int N, Array1<float>& A, const Array1<float>& HOLDA, int K) {
    auto residual_of_old = [&](int c) {
        for (int L = 1; L <= N; ++L) S.W(L) = HOLDA(N * L + c);
        remove_projections(N, A, K, S.W);
        return length_of_w(N, S.W);
    };
    int chosen = K;
    float len = residual_of_old(K);
    if (!(len >= 0.1f)) {
        chosen = K;
        float best = -1.0f;
        for (int c = 1; c <= N; ++c) {
            const float r = residual_of_old(c);
            if (r > best) {
                best = r;
                chosen = c;
            }
        }
        len = residual_of_old(chosen);
    }
    for (int L = 1; L <= N; ++L) A(N * L + K) = S.W(L) / len;
}

}  // namespace

void rosenbrock_unscale(int N, Array1<float>& X, Array1<float>& SX, Array1<float>& G, Array1<float>& H) {
    for (int I = 1; I <= N; ++I) {
        SX(I) = X(I);
        X(I) = 1.0f;
        const float r = 1.0f / SX(I);
        G(I) = G(I) * r;
        H(I) = H(I) * r;
    }
}

void rosenbrock_rescale(int N, Array1<float>& X, const Array1<float>& SX, Array1<float>& G,
                        Array1<float>& H) {
    for (int I = 1; I <= N; ++I) {
        G(I) = G(I) * SX(I);
        H(I) = H(I) * SX(I);
        X(I) = X(I) * SX(I);
    }
}

void rosenbrock_pick_largest(const Array1<float>& SIZ, int N, Array1<int>& ISTORE, int& best) {
    best = 0;
    float largest = 0.0f;
    for (int j = 1; j <= N; ++j) {
        if (ISTORE(j) != 0) continue;
        const float v = std::fabs(SIZ(j));
        if (best == 0 || v > largest) {
            best = j;
            largest = v;
        }
    }
    if (best != 0) ISTORE(best) = 1;
}

void rosenbrock_rotate_directions(int N, const Array1<float>& X, Array1<float>& A, int& rotation_count,
                                  const Array1<float>& D) {
    allocate_state();
    // Small-step guard: a step far below its point is enlarged. A step of exactly 0 (or one that
    // is not a number) cannot be enlarged and stays as it is; its trials count as failures.
    for (int I = 1; I <= N; ++I) {
        if (A(I) == 0.0f) continue;
        while (std::fabs(X(I)) > SMALL_STEP * std::fabs(A(I))) A(I) = A(I) * ENLARGE;
    }
    const int entries = N * (N + 1);
    for (int e = 1; e <= entries; ++e) S.HOLDA(e) = A(e);

    // Progress vectors: vector I = sum over k = I..N of D(k) times old direction k.
    for (int J = 1; J <= N; ++J) {
        A(N * J + N) = A(N * J + N) * D(N);
        for (int I = N - 1; I >= 1; --I) A(N * J + I) = D(I) * A(N * J + I) + A(N * J + I + 1);
    }

    // Gram-Schmidt in the order 1..N; projections taken from the vector as updated so far. Every
    // vector is divided by its length. One without a length (0, or one too large for a number,
    // which would divide it to nothing) or whose division gives a component that is no finite
    // number has no direction: it keeps an old one.
    for (int K = 1; K <= N; ++K) {
        for (int L = 1; L <= N; ++L) S.W(L) = A(N * L + K);
        remove_projections(N, A, K, S.W);
        const float length = length_of_w(N, S.W);
        bool usable = length != 0.0f && std::isfinite(length);
        for (int L = 1; L <= N && usable; ++L) usable = std::isfinite(S.W(L) / length);
        if (usable) {
            for (int L = 1; L <= N; ++L) A(N * L + K) = S.W(L) / length;
        } else {
            keep_old_direction(N, A, S.HOLDA, K);
        }
    }

    // Every old step length goes to the unassigned new direction best aligned with its old one.
    for (int j = 1; j <= N; ++j) S.ISTORE(j) = 0;
    for (int K = 1; K <= N; ++K) {
        for (int j = 1; j <= N; ++j) {
            if (S.ISTORE(j) != 0) continue;
            float dot = 0.0f;
            for (int L = 1; L <= N; ++L) dot = dot + S.HOLDA(N * L + K) * A(N * L + j);
            S.SIZ(j) = dot;
        }
        int best = 0;
        rosenbrock_pick_largest(S.SIZ, N, S.ISTORE, best);
        A(best) = S.HOLDA(K);
    }
    rotation_count = rotation_count + 1;
}

void rosenbrock_search_step(int N, Array1<float>& X, Array1<float>& G, Array1<float>& H,
                            const Array1<float>& AP, float F, bool& first_call, Array1<float>& SDX,
                            int& stage_end, int& converged) {
    allocate_state();
    bool generate;
    if (first_call) {
        first_call = false;
        S.base = F;
        S.reference = S.base;
        start_stage(N, X, G, H, AP);
        generate = true;
    } else {
        if (F < S.base) {
            record_success(F);
        } else {
            record_failure(N, X);
        }
        generate = false;
    }

    for (;;) {
        if (generate) {
            if (make_trial(N, X, G, H)) {
                for (int J = 1; J <= N; ++J) SDX(J) = X(J) * S.SX(J);
                return;
            }
            record_failure(N, X);
        }
        generate = true;

        // The next direction of the cycle.
        if (S.I < N) {
            S.I = S.I + 1;
            continue;
        }

        // End of the cycle. A single direction is never rotated and never tested for being
        // stuck; once its step is 0 (or not a number) it can never move again: converged.
        if (N == 1) {
            if (!(S.A(1) != 0.0f && std::isfinite(S.A(1)))) {
                converged = 2;
                rosenbrock_rescale(N, X, S.SX, G, H);
                for (int J = 1; J <= N; ++J) SDX(J) = X(J);
                return;
            }
            S.I = 1;
            continue;
        }

        int J = 1;
        while (J <= N && S.NE(J) >= PASS_FAILURES && S.NF(J) == 1) ++J;
        if (J > N) {
            rotate(N, X, stage_end);
            continue;
        }
        if (S.NE(J) < STUCK_FAILURES || S.NF(J) == 1) {
            S.I = 1;
            continue;
        }

        // Direction J is stuck.
        int stuck = 0;
        for (int K = 1; K <= N; ++K) {
            const float w = MIN_PROGRESS * (H(K) - G(K));
            if (w > std::fabs(S.D(K))) S.D(K) = w;
            if (S.NE(K) >= STUCK_FAILURES) ++stuck;
        }
        if (stuck != N) {
            rotate(N, X, stage_end);
            continue;
        }

        // Every direction is stuck: converged, or a restart with fresh steps.
        if (std::fabs(S.base) * CONVERGED_CHANGE > std::fabs(S.base - S.reference) || S.rotations == 0) {
            converged = 2;
            rosenbrock_rescale(N, X, S.SX, G, H);
            for (int K = 1; K <= N; ++K) SDX(K) = X(K);
            return;
        }
        S.reference = S.base;
        rosenbrock_rescale(N, X, S.SX, G, H);
        start_stage(N, X, G, H, AP);
    }
}

}  // namespace talven
