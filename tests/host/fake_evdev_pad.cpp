// The calls GLFW makes to find and read pads on Linux, answered for one made-up pad. The
// dynamic linker binds GLFW's calls to the definitions of the program first, so these take
// them; /dev/input/event0 is the pad, whose handle is a pipe that never has an event to read.
#include "fake_evdev_pad.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

constexpr char kInputFolder[] = "/dev/input";
constexpr char kPadPath[] = "/dev/input/event0";
constexpr int kButtons = 256;
constexpr input_id kPadId = {BUS_USB, 0xbeef, 0xcafe, 0x0a0b};

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A folder holding one entry, "event0", listed in place of /dev/input; gone at exit.
class FakeInputFolder {
public:
    FakeInputFolder() {
        char pattern[] = "/tmp/tolvane-fake-input-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
        close(creat(entry().c_str(), 0644));
    }
    ~FakeInputFolder() {
        unlink(entry().c_str());
        rmdir(path.c_str());
    }
    std::string path;

private:
    std::string entry() const { return path + "/event0"; }
};

const std::string& fake_input_folder() {
    static const FakeInputFolder folder;
    return folder.path;
}

// The pad's handle: the read end of a pipe whose write end stays open, so a read finds nothing
// instead of the end of the file. Each open hands out a copy.
int pad_pipe_read_end() {
    static const int end = [] {
        int ends[2] = {-1, -1};
        return pipe2(ends, O_NONBLOCK) == 0 ? ends[0] : -1;
    }();
    return end;
}

bool is_pad(int handle) {
    struct stat pad, asked;
    return pad_pipe_read_end() >= 0 && fstat(pad_pipe_read_end(), &pad) == 0 && fstat(handle, &asked) == 0 &&
           pad.st_dev == asked.st_dev && pad.st_ino == asked.st_ino;
}

void set_bits(unsigned char* bits, int size, int from, int to) {
    for (int bit = from; bit <= to && bit / 8 < size; ++bit) bits[bit / 8] |= static_cast<unsigned char>(1 << (bit % 8));
}

// The device queries GLFW makes: event kinds, key and axis bits, the id, the name, axis ranges.
int answer_for_pad(unsigned long request, void* out) {
    const int size = static_cast<int>(_IOC_SIZE(request));
    const unsigned nr = _IOC_NR(request);
    if (_IOC_TYPE(request) != 'E') return -1;
    if (nr == _IOC_NR(EVIOCGID)) {
        *static_cast<input_id*>(out) = kPadId;
        return 0;
    }
    if (nr == _IOC_NR(EVIOCGNAME(0))) {
        strncpy(static_cast<char*>(out), kFakePadName, size);
        return static_cast<int>(strlen(kFakePadName)) + 1;
    }
    if (nr >= _IOC_NR(EVIOCGABS(0)) && nr < _IOC_NR(EVIOCGABS(ABS_CNT))) {
        *static_cast<input_absinfo*>(out) = {0, -32768, 32767, 0, 0, 0};
        return 0;
    }
    auto* bits = static_cast<unsigned char*>(out);
    memset(bits, 0, size);
    if (nr == _IOC_NR(EVIOCGBIT(0, 0))) {
        set_bits(bits, size, EV_KEY, EV_KEY);
        set_bits(bits, size, EV_ABS, EV_ABS);
    } else if (nr == _IOC_NR(EVIOCGBIT(EV_KEY, 0))) {
        set_bits(bits, size, BTN_MISC, BTN_MISC + kButtons - 1);
    } else if (nr == _IOC_NR(EVIOCGBIT(EV_ABS, 0))) {
        set_bits(bits, size, 0, ABS_CNT - 1);
    } else {
        return -1;
    }
    return size;
}

}  // namespace

extern "C" {

DIR* opendir(const char* name) {
    static auto next = next_definition<DIR* (*)(const char*)>("opendir");
    return next(strcmp(name, kInputFolder) == 0 ? fake_input_folder().c_str() : name);
}

int open(const char* path, int flags, ...) {
    static auto next = next_definition<int (*)(const char*, int, ...)>("open");
    if (strcmp(path, kPadPath) == 0) return dup(pad_pipe_read_end());
    if (!__OPEN_NEEDS_MODE(flags)) return next(path, flags);
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = va_arg(rest, mode_t);
    va_end(rest);
    return next(path, flags, mode);
}

int ioctl(int handle, unsigned long request, ...) __THROW {
    static auto next = next_definition<int (*)(int, unsigned long, ...)>("ioctl");
    va_list rest;
    va_start(rest, request);
    void* out = va_arg(rest, void*);
    va_end(rest);
    return is_pad(handle) ? answer_for_pad(request, out) : next(handle, request, out);
}

}  // extern "C"
