// The process heap decommits its large free blocks when compacted; blocks of the C run-time
// come from that heap, so this is the counterpart of trimming it.
#include "platform/free_memory.h"

#include <windows.h>

void return_free_memory() { HeapCompact(GetProcessHeap(), 0); }
