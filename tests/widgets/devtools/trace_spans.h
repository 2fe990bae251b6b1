// Trace spans for the tests of the trace's geometry and of the trace view.
#pragma once

#include "widgets/devtools/kiv_devtools.h"

// A span on a track and depth between two times; its colour key comes from its name.
inline kiv_trace_span trace_test_span(int32_t track, int32_t depth, double start, double end, const char* name = "s") {
    kiv_trace_span s{};
    s.name = name;
    s.start = start;
    s.end = end;
    s.track = track;
    s.depth = depth;
    return s;
}
