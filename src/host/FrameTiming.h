#pragma once

// Timestamps for benchmarks that drive the real program from outside. With the environment
// variable TARNC_FRAME_TIMES set, the program starts without its splash and writes lines
//   tarnc-time <event> <CLOCK_MONOTONIC nanoseconds> [<a> <b>]
// to stderr: "open" and "opened" <lines> around loading a file named on the command line or
// opened later, "shown" when the main window is first shown, and "frame" <first line>
// <line total> each time a frame that repainted a text view has been handed to the window
// system, and "key" when a text view receives a key. Off, each call costs one test of a flag.
namespace frametiming {

bool Enabled();
void Note(const char* event, long long a = -1, long long b = -1);
// A text view painted; reported with the frame that carries it.
void ViewPainted(int nFirstLine, int nLineTotal);
// A top-level window finished painting and flushing.
void FrameFlushed();

} // namespace frametiming
