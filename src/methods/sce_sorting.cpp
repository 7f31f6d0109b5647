// The sorts of the shuffled complex evolution search. The population and each complex are kept in
// ascending order of their objective values, runs without value (NaN) last, by a heap sort of an
// index vector; its strict comparisons decide the order of equal values, so a search repeats
// exactly from its seed.
#include "methods/sce_routines.hpp"

namespace talven {

void sce_index_sort(int n, const Array1<float>& ARRIN, Array1<int>& INDX) {
    for (int j = 1; j <= n; ++j) INDX(j) = j;
    if (n < 2) return;  // nothing to order (the heap below needs two entries)
    int l = n / 2 + 1;
    int r = n;
    for (;;) {
        int t;
        float v;
        if (l > 1) {
            --l;
            t = INDX(l);
            v = ARRIN(t);
        } else {
            t = INDX(r);
            v = ARRIN(t);
            INDX(r) = INDX(1);
            --r;
            if (r == 1) {
                INDX(1) = t;
                return;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= r) {
            if (j < r && sce_sorts_before(ARRIN(INDX(j)), ARRIN(INDX(j + 1)))) ++j;
            if (sce_sorts_before(v, ARRIN(INDX(j)))) {
                INDX(i) = INDX(j);
                i = j;
                j = j + j;
            } else {
                break;
            }
        }
        INDX(i) = t;
    }
}

void sce_sort_values(int n, Array1<int>& RA) {
    if (n < 2) return;
    int l = n / 2 + 1;
    int r = n;
    for (;;) {
        int v;
        if (l > 1) {
            --l;
            v = RA(l);
        } else {
            v = RA(r);
            RA(r) = RA(1);
            --r;
            if (r == 1) {
                RA(1) = v;
                return;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= r) {
            if (j < r && RA(j) < RA(j + 1)) ++j;
            if (v < RA(j)) {
                RA(i) = RA(j);
                i = j;
                j = j + j;
            } else {
                break;
            }
        }
        RA(i) = v;
    }
}

void sce_sort_points(int n, int m, Array2<float>& RB, Array1<float>& RA) {
    Array1<int> IWK(Bounds{1, n});
    Array1<float> WK(Bounds{1, n});
    sce_index_sort(n, RA, IWK);
    for (int i = 1; i <= n; ++i) WK(i) = RA(i);
    for (int i = 1; i <= n; ++i) RA(i) = WK(IWK(i));
    for (int j = 1; j <= m; ++j) {
        for (int i = 1; i <= n; ++i) WK(i) = RB(i, j);
        for (int i = 1; i <= n; ++i) RB(i, j) = WK(IWK(i));
    }
}

}  // namespace talven
