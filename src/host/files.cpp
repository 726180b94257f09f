// The saved state's file, shared by the platform-neutral host and the desktop host.
#include "host/files.h"

#include "platform/atomic_write_file.h"

String from_utf8(const std::string& bytes) {
    return String::DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

int write_state_file(const std::string& path, const String& state) {
    std::string bytes = to_utf8(state);
    return atomic_write_file(path.c_str(), bytes.data(), bytes.size());
}
