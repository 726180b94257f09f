// Data buffer memory and loading, and the clamped byte and text operations on it.
#include "net/data_buffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/async.h"
#include "platform/files.h"
#include "runtime/file_loader.h"
#include "runtime/errors.h"

namespace {

// How many of `count` items starting at `start` lie inside [0, limit): a start outside the
// range gives none, and address + count is worked out wide so it cannot overflow.
int clamp_count(int start, int count, int limit) {
    // Worked example: start 10, count 8, limit 14 leaves room 4 and gives 4; start 14 or -1, or a
    // count of 0, gives 0.
    if (start < 0 || start >= limit || count < 1) return 0;
    long long room = static_cast<long long>(limit) - start;
    return count < room ? count : static_cast<int>(room);
}

bool is_encoding(const String& encoding, const char* name) { return encoding == String(name); }

[[noreturn]] void invalid_encoding(const String& encoding) {
    kvError(String("Invalid string encoding:") + encoding);
}

}  // namespace

KvDataBuffer::~KvDataBuffer() { std::free(data); }

// A buffer that already holds data, or a negative size, is refused. Size 0 still allocates one
// byte, so data is non-null and the buffer counts as taken. Only memory allocated here is reported
// to gc_ext_malloced. The destructor frees data with std::free, so bytes handed in must be
// freeable that way.
bool KvDataBuffer::_New(int size, void* bytes) {
    if (data || size < 0) return false;
    if (!bytes) {
        bytes = std::malloc(size > 0 ? size : 1);
        if (!bytes) return false;
        gc_ext_malloced(size);
    }
    data = static_cast<unsigned char*>(bytes);
    length = size;
    return true;
}

// Fails when the buffer already holds data, no loader exists or the load returns nothing. On
// success the buffer owns the loader's bytes.
bool KvDataBuffer::_Load(String path) {
    if (data) return false;
    int size = 0;
    FileLoader* loader = file_loader();
    if (!loader) return false;
    unsigned char* bytes = loader->LoadData(path, &size);
    if (!bytes) return false;
    data = bytes;
    length = size;
    gc_ext_malloced(size);
    return true;
}

// Any failure returns without calling SetResult. Only a complete read hands this buffer to the
// thread as its result.
void KvDataBuffer::_LoadAsync(const char* filePath, KvThread* thread) {
    if (data) return;
    FILE* file = open_file(filePath, "rb");
    if (!file) return;
    int size = 0;
    unsigned char* bytes = read_whole_file(file, &size);
    std::fclose(file);
    if (!bytes) return;
    data = bytes;
    length = size;
    gc_ext_malloced(size);
    thread->SetResult(this);
}

// Resetting data to null lets _New, _Load or _LoadAsync fill the buffer again, since each refuses
// one that still holds data.
void KvDataBuffer::Discard() {
    std::free(data);
    data = nullptr;
    length = 0;
}

c_DataBuffer* c_DataBuffer::m_new(int size) {
    // Only a negative size or a failed allocation gets here.
    if (!_New(size, nullptr)) kvError(String("Allocate DataBuffer failed"));
    return this;
}

c_DataBuffer* c_DataBuffer::m_Load(String path) {
    // A failed load gives nullptr rather than an empty buffer.
    auto* buffer = new c_DataBuffer;
    return buffer->_Load(path) ? buffer : nullptr;
}

void c_DataBuffer::p_PokeBytes(int address, Array<int> bytes, int offset, int count) {
    // The count is clamped first to the buffer from address, then to the array from offset. With
    // length 10, address 8, count 5 it becomes 2; with an array of 3 and offset 2 it becomes 1.
    count = clamp_count(offset, clamp_count(address, count, length), bytes.Length());
    for (int i = 0; i < count; ++i) data[address + i] = static_cast<unsigned char>(bytes[offset + i]);
}

void c_DataBuffer::p_PeekBytes(int address, Array<int> bytes, int offset, int count) {
    count = clamp_count(offset, clamp_count(address, count, length), bytes.Length());
    // Bytes come back signed, so 200 reads as -56.
    for (int i = 0; i < count; ++i) bytes[offset + i] = static_cast<signed char>(data[address + i]);
}

Array<int> c_DataBuffer::p_PeekBytes2(int address, int count) {
    // The array is sized by the bytes that fit, so an address outside the buffer gives an empty
    // array.
    Array<int> bytes(clamp_count(address, count, length));
    p_PeekBytes(address, bytes, 0, bytes.Length());
    return bytes;
}

void c_DataBuffer::p_CopyBytes(int address, c_DataBuffer* target, int dstAddress, int count) {
    // Clamped to the source from address, then to the target from dstAddress.
    count = clamp_count(dstAddress, clamp_count(address, count, length), target->length);
    if (count < 1) return;
    // Overlapping ranges in one buffer: copying from the far end first never reads a byte
    // that has already been overwritten.
    if (address < dstAddress) {
        for (int i = count - 1; i >= 0; --i) target->data[dstAddress + i] = data[address + i];
    } else {
        for (int i = 0; i < count; ++i) target->data[dstAddress + i] = data[address + i];
    }
}

int c_DataBuffer::p_PokeString(int address, String text, String encoding) {
    bool utf8 = is_encoding(encoding, "utf8");
    if (!utf8 && !is_encoding(encoding, "ascii")) invalid_encoding(encoding);
    // The bytes past the buffer's end are cut off, but the count is that of the whole text.
    std::string bytes = utf8 ? to_utf8(text) : text.ToCString().text;
    int fits = clamp_count(address, static_cast<int>(bytes.size()), length);
    if (fits > 0) std::memcpy(data + address, bytes.data(), fits);
    return static_cast<int>(bytes.size());
}

String c_DataBuffer::p_PeekString(int address, int count, String encoding) {
    bool utf8 = is_encoding(encoding, "utf8");
    if (!utf8 && !is_encoding(encoding, "ascii")) invalid_encoding(encoding);
    count = clamp_count(address, count, length);
    // With nothing to read the address may lie outside the buffer, so the pointer stays at data.
    const unsigned char* bytes = data + (count > 0 ? address : 0);
    std::u16string units;
    units.reserve(count);
    // When UTF-8 decoding fails, each byte becomes one character: sign-extended for utf8,
    // unchanged for ascii.
    if (utf8 && decode_utf8(bytes, count, units)) return String(units.data(), static_cast<int>(units.size()));
    units.clear();
    for (int i = 0; i < count; ++i) {
        units.push_back(utf8 ? static_cast<Char>(static_cast<signed char>(bytes[i])) : bytes[i]);
    }
    return String(units.data(), count);
}

String c_DataBuffer::p_PeekString2(int address, String encoding) {
    // An address at or past the end gives a count of 0 or less, so the result is empty.
    return p_PeekString(address, length - address, encoding);
}
