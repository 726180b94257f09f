// Counts every heap allocation of the process that links counting_malloc.cpp, the C++ ones
// included since operator new goes through malloc. It replaces malloc itself, so it cannot be
// linked into a sanitizer build, whose runtime owns malloc.
#pragma once

long heap_allocations();
