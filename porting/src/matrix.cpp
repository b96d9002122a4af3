// FcMatrix arithmetic. A matrix is [xx xy; yx yy]; FcMatrixMultiply(r, a,
// b) makes r = a b, and the rotate, scale and shear calls multiply the
// matrix by their transformation on the left, m = t m.
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace {

void transformBy(FcMatrix* m, double xx, double xy, double yx, double yy) {
    if (!m) return;
    const FcMatrix t{xx, xy, yx, yy};
    FcMatrixMultiply(m, &t, m);
}

}  // namespace

extern "C" FcMatrix* FcMatrixCopy(const FcMatrix* mat) noexcept {
    if (!mat) return nullptr;
    auto* copy = static_cast<FcMatrix*>(std::malloc(sizeof(FcMatrix)));
    if (copy) *copy = *mat;
    return copy;
}

// Two null matrices are equal; a null one equals no other.
extern "C" FcBool FcMatrixEqual(const FcMatrix* mat1, const FcMatrix* mat2) noexcept {
    if (mat1 == mat2) return FcTrue;
    if (!mat1 || !mat2) return FcFalse;
    return mat1->xx == mat2->xx && mat1->xy == mat2->xy && mat1->yx == mat2->yx && mat1->yy == mat2->yy ? FcTrue
                                                                                                         : FcFalse;
}

// `result` may be `a` or `b`.
extern "C" void FcMatrixMultiply(FcMatrix* result, const FcMatrix* a, const FcMatrix* b) noexcept {
    if (!result || !a || !b) return;
    const FcMatrix r{a->xx * b->xx + a->xy * b->yx, a->xx * b->xy + a->xy * b->yy, a->yx * b->xx + a->yy * b->yx,
                     a->yx * b->xy + a->yy * b->yy};
    *result = r;
}

extern "C" void FcMatrixRotate(FcMatrix* m, double c, double s) noexcept { transformBy(m, c, -s, s, c); }

extern "C" void FcMatrixScale(FcMatrix* m, double sx, double sy) noexcept { transformBy(m, sx, 0, 0, sy); }

extern "C" void FcMatrixShear(FcMatrix* m, double sh, double sv) noexcept { transformBy(m, 1, sh, sv, 1); }
