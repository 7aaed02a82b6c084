#pragma once

namespace rp {

// How the pad grades a stroke against the nearest expected one.
struct PadTolerances {
    double OnTimeMs = 50.0;       // within this: on time
    double GradeWindowMs = 150.0; // within this: early or late; an expected stroke left alone this long is missed
};

} // namespace rp
