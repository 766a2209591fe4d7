// Visits a class and its teaching-group members, recursively, each once.
#pragma once

#include "model/clas.h"

template <class F>
void ForClasClosure(TClas* c, F&& f)
{
    if (!c) return;
    if (c->fHoldMedlemmer.empty()) { // a class without members: the common case
        f(c);
        return;
    }
    TClas* seen[64];
    int n = 0;
    auto visit = [&](auto&& self, TClas* x) -> void {
        for (int i = 0; i < n; ++i)
            if (seen[i] == x) return;
        if (n < 64) seen[n++] = x;
        f(x);
        for (TClas* m : x->fHoldMedlemmer) self(self, m);
    };
    visit(visit, c);
}
