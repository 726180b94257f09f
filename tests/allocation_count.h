// Heap allocations of the whole process, the C++ ones included: a test or benchmark compiles
// allocation_count.cpp in, which stands in for the C library's allocator entry points. The
// sanitizers own those entry points, so it cannot go into a sanitizer build.
#pragma once

long allocations_so_far();
