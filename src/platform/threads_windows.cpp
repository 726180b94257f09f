// Worker threads through CreateThread; the handle is closed at once, which detaches the thread.
#include <windows.h>

#include "platform/threads.h"

namespace {

struct ThreadStart {
    void (*entry)(void*);
    void* argument;
};

DWORD WINAPI run_thread(LPVOID start) {
    ThreadStart job = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    job.entry(job.argument);
    return 0;
}

}  // namespace

bool start_detached_thread(void (*entry)(void*), void* argument) {
    auto* start = new ThreadStart{entry, argument};
    HANDLE thread = CreateThread(nullptr, 0, run_thread, start, 0, nullptr);
    if (!thread) {
        delete start;
        return false;
    }
    CloseHandle(thread);
    return true;
}
