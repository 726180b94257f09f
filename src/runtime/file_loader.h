// Reading whole files: an open file into one buffer, and a file named by the program's own path
// scheme ("tarvik://data/...") for the layers below the host, which must not know that scheme:
// the host registers itself as the loader while it lives, and a data buffer asks it.
#pragma once

#include <cstdio>

#include "runtime/string.h"

// All remaining bytes of the file in one malloc'd buffer owned by the caller; null only if
// memory runs out. An empty file gives a valid buffer and length 0.
unsigned char* read_whole_file(FILE* file, int* length);

class FileLoader {
public:
    // A new malloc'ed buffer holding the whole file, owned by the caller, with its byte count in
    // length; null when the file cannot be read.
    virtual unsigned char* LoadData(String path, int* length) = 0;

protected:
    ~FileLoader() = default;
};

// The registered loader, or null while no host exists.
FileLoader* file_loader();
void set_file_loader(FileLoader* loader);
