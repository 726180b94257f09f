// Handing freed heap memory back to the system. The C heap keeps what it frees for later
// allocations; after a moment that freed a great deal (a reload of every image and sound) the
// program asks for it to be returned, so the process does not go on holding its peak.
#pragma once

// Returns what the heap can of its free memory to the system; nothing is freed that is in use.
void return_free_memory();
