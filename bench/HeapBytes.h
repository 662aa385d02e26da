#pragma once
// The bytes that this binary's C++ code holds on the heap, followed by its global operator new
// (AllocBench.cpp), and their peak since startHeapPeak: what a step needs at most is the peak
// less the bytes held when it started.

#include <cstddef>

size_t heapBytes();
// Starts a new peak at the bytes held now, which it returns.
size_t startHeapPeak();
size_t heapPeak();
