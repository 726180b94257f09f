// Printing, runtime errors and the debugger stop protocol. The protocol itself talks through the
// platform's unbuffered stream calls and immediate exit only, so a fatal signal can run it
// whatever state the heap, the collector's lists or the C library's streams were left in.
#include "runtime/errors.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/process.h"

const char* dbg_info = nullptr;
int dbg_stepmode = 0;
int dbg_suspend = 0;

namespace {

// Reused between calls so printing a line allocates only when a longer line comes along.
std::vector<char> print_buffer;
std::vector<char> debug_buffer;

// The debugger may only inspect objects the collector knows: a pointer read from the
// stream is looked up on the collector's lists before it is touched.
Object* find_live_object(void* pointer) {
    for (gc_object* list : {&gc_unmarked_list, &gc_queued_list, &gc_marked_list}) {
        for (gc_object* o = list->succ; o != list; o = o->succ) {
            if (o == pointer) return dynamic_cast<Object*>(o);
        }
    }
    return nullptr;
}

// Room for one step per layer that owns a device; a step beyond it would be lost, so adding one
// is a fault of the program.
constexpr int kMaxExitSteps = 4;
void (*exit_steps[kMaxExitSteps])() = {};
int exit_step_count = 0;

size_t text_length(const char* text) {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}

void write_text(int stream, const char* text) { write_standard_stream(stream, text, text_length(text)); }

// One line of standard input read a byte at a time, so no stream buffer is involved: at most
// 255 characters, stored without their newline; false when the input ends first or the line
// is longer.
bool read_line(char (&line)[256]) {
    size_t length = 0;
    while (length < sizeof line - 1) {
        char byte;
        if (read_standard_input_byte(&byte) <= 0) return false;
        if (byte == '\n') {
            line[length] = 0;
            return true;
        }
        line[length++] = byte;
    }
    return false;
}

// After a fatal signal the objects may be the very thing that broke, and the handler may have
// interrupted exit handlers or stdio: such a stop never inspects objects and leaves by _exit.
enum class StopKind { RuntimeError, FatalSignal };

[[noreturn]] void leave(StopKind kind, int code) {
    if (kind == StopKind::FatalSignal) exit_immediately(code);
    std::exit(code);
}

void stop_protocol(StopKind kind) {
    write_text(2, "{{~~");
    write_text(2, dbg_info ? dbg_info : "(null)");
    write_text(2, "~~}}\n");
    write_text(2, "\n");

    for (;;) {
        char line[256];
        if (!read_line(line)) leave(kind, kExitRuntimeError);
        switch (line[0]) {
        case '?':
            continue;
        case '@': {
            if (kind == StopKind::FatalSignal) {
                write_text(2, "\n");
                continue;
            }
            void* pointer = nullptr;
            std::sscanf(line + 1, "%p", &pointer);
            Object* object = pointer ? find_live_object(pointer) : nullptr;
            dbg_print(object ? object->debug() : String());
            continue;
        }
        case 'r':
            dbg_suspend = 0;
            dbg_stepmode = 0;
            return;
        case 's':
        case 'e':
            dbg_suspend = 1;
            dbg_stepmode = line[0];
            return;
        case 'l':
            dbg_suspend = 0;
            dbg_stepmode = 'l';
            return;
        case 'q':
            leave(kind, 0);
        default:
            write_text(1, "????? ");
            write_text(1, line);
            write_text(1, " ?????");
            leave(kind, kExitRuntimeError);
        }
    }
}

// The signal's own report, the same lines dbg_error prints, written without the heap.
[[noreturn]] void signal_error(const char* message) {
    for (;;) {
        write_text(1, "Tarvik Runtime Error : ");
        write_text(1, message);
        write_text(1, "\n");
        if (dbg_info) {
            write_text(1, "\n");
            write_text(1, dbg_info);
        }
        write_text(1, "\n");
        stop_protocol(StopKind::FatalSignal);
    }
}

}  // namespace

void kvAddOrderlyExitStep(void (*step)()) {
    if (exit_step_count == kMaxExitSteps) dbg_error("Too many orderly exit steps");
    exit_steps[exit_step_count++] = step;
}

int kvPrint(const String& text) {
    int length = text.Utf8Length();
    print_buffer.resize(length + 2);
    text.EncodeUtf8(print_buffer.data());
    print_buffer[length] = '\n';
    print_buffer[length + 1] = 0;
    std::fputs(print_buffer.data(), stdout);
    std::fflush(stdout);
    return 0;
}

int kvDebugLog(const String& text) { return kvPrint(text); }

void kvError(const String& message) {
    if (message.Length() == 0) {
        while (exit_step_count > 0) exit_steps[--exit_step_count]();
        std::exit(0);
    }
    dbg_error(message.ToCString());
}

void dbg_error(const char* message) {
    for (;;) {
        kvPrint(String("Tarvik Runtime Error : ") + String(message));
        kvPrint(dbg_stacktrace());
        dbg_stop();
    }
}

String dbg_stacktrace() {
    if (!dbg_info) return String();
    return String("\n") + String(dbg_info);
}

void dbg_print(const String& text) {
    debug_buffer.resize(text.Length() + 1);
    for (int i = 0; i < text.Length(); ++i) debug_buffer[i] = static_cast<char>(text[i]);
    debug_buffer[text.Length()] = '\n';
    std::fwrite(debug_buffer.data(), 1, debug_buffer.size(), stderr);
    std::fflush(stderr);
}

void dbg_stop() {
    // Everything printed so far comes before the protocol's own unbuffered lines.
    std::fflush(stdout);
    std::fflush(stderr);
    stop_protocol(StopKind::RuntimeError);
}

void sighandler(int signal) {
    switch (signal) {
    case SIGFPE:
        signal_error("Floating point exception");
    case SIGSEGV:
        signal_error("Memory access violation");
    case SIGILL:
        signal_error("Illegal instruction");
    default:
        signal_error("Unknown signal");
    }
}
