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
    // A group whose members have no members of their own (the usual teaching
    // group): the group, then each member once, in the same order as below.
    const auto& members = c->fHoldMedlemmer;
    bool flat = members.size() < 63;
    for (size_t i = 0; flat && i < members.size(); ++i) flat = members[i]->fHoldMedlemmer.empty();
    if (flat) {
        f(c);
        for (size_t i = 0; i < members.size(); ++i) {
            TClas* m = members[i];
            bool seen = m == c;
            for (size_t j = 0; j < i && !seen; ++j) seen = members[j] == m;
            if (!seen) f(m);
        }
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
