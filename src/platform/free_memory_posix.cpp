// The C library's heap gives back the free pages of every arena, not only the top of the main
// one, when asked to trim with no padding.
#include "platform/free_memory.h"

#include <malloc.h>

void return_free_memory() { malloc_trim(0); }
