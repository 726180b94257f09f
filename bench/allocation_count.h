// Heap allocations of the whole process, the C++ ones included: a benchmark compiles
// allocation_count.cpp in, which stands in for the C library's allocator entry points.
#pragma once

long allocations_so_far();
