// Layout solver.
#include "internal.h"

void kiv_layout_solve(kiv_ctx*) {}
