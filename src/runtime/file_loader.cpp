// The one registered file loader, set by the host's construction and cleared by its
// destruction; and reading a file in fixed blocks, so that the size of a file is not asked for
// in advance and pipes and files that change while being read still come out whole.
#include "runtime/file_loader.h"

#include <cstdlib>

static FileLoader* registered = nullptr;

FileLoader* file_loader() { return registered; }
void set_file_loader(FileLoader* loader) { registered = loader; }

unsigned char* read_whole_file(FILE* file, int* length) {
    constexpr size_t kBlock = 4096;
    size_t size = 0;
    size_t capacity = kBlock;
    auto* data = static_cast<unsigned char*>(std::malloc(capacity));
    if (!data) return nullptr;
    for (;;) {
        if (capacity - size < kBlock) {
            auto* grown = static_cast<unsigned char*>(std::realloc(data, capacity * 2));
            if (!grown) {
                std::free(data);
                return nullptr;
            }
            data = grown;
            capacity *= 2;
        }
        size_t got = std::fread(data + size, 1, kBlock, file);
        size += got;
        if (got < kBlock) break;
    }
    *length = static_cast<int>(size);
    return data;
}
