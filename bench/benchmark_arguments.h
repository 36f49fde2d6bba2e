// The options every benchmark program starts Google Benchmark with.
#pragma once

namespace bench {

// Initialises Google Benchmark with defaults that make the figures comparable (nine repetitions
// interleaved at random, medians only, `minTime` seconds at least per repetition, such as
// "0.05"), then the command line's own options, which override them. Returns false when the
// command line holds an option Google Benchmark does not know; it has then said so.
bool InitializeBenchmarks(int argc, char** argv, const char* minTime);

}  // namespace bench
