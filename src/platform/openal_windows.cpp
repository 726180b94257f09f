// The sound library is loaded when the audio device first asks for it, not imported by the
// program: without OpenAL32.dll beside it the game still starts, says so once and plays silent.
// Every OpenAL call the program makes is defined here and forwarded to the library when it is
// there; without it each call does nothing and answers as a library without a device would.
#include <windows.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>

#ifndef AL_API_NOEXCEPT
#define AL_API_NOEXCEPT
#endif
#ifndef ALC_API_NOEXCEPT
#define ALC_API_NOEXCEPT
#endif

// Each entry: result type, name, parameters, arguments, the answer without the library.
#define TOLVANE_OPENAL_CALLS(CALL, NO_RESULT)                                                              \
    CALL(AL, void, alBufferData, (ALuint b, ALenum f, const ALvoid* d, ALsizei s, ALsizei q), (b, f, d, s, q), \
         NO_RESULT)                                                                                        \
    CALL(AL, void, alDeleteBuffers, (ALsizei n, const ALuint* b), (n, b), NO_RESULT)                        \
    CALL(AL, void, alDeleteSources, (ALsizei n, const ALuint* s), (n, s), NO_RESULT)                        \
    CALL(AL, void, alDistanceModel, (ALenum m), (m), NO_RESULT)                                             \
    CALL(AL, void, alGenBuffers, (ALsizei n, ALuint* b), (n, b), NO_RESULT)                                 \
    CALL(AL, void, alGenSources, (ALsizei n, ALuint* s), (n, s), NO_RESULT)                                 \
    CALL(AL, ALenum, alGetError, (void), (), AL_NO_ERROR)                                                   \
    CALL(AL, void, alGetBufferi, (ALuint b, ALenum p, ALint* v), (b, p, v), NO_RESULT)                      \
    CALL(AL, void, alGetSource3f, (ALuint s, ALenum p, ALfloat* x, ALfloat* y, ALfloat* z), (s, p, x, y, z), \
         NO_RESULT)                                                                                        \
    CALL(AL, void, alGetSourcef, (ALuint s, ALenum p, ALfloat* v), (s, p, v), NO_RESULT)                    \
    CALL(AL, void, alGetSourcei, (ALuint s, ALenum p, ALint* v), (s, p, v), NO_RESULT)                      \
    CALL(AL, ALboolean, alIsBuffer, (ALuint b), (b), AL_FALSE)                                              \
    CALL(AL, void, alSource3f, (ALuint s, ALenum p, ALfloat x, ALfloat y, ALfloat z), (s, p, x, y, z),      \
         NO_RESULT)                                                                                        \
    CALL(AL, void, alSourcePause, (ALuint s), (s), NO_RESULT)                                               \
    CALL(AL, void, alSourcePlay, (ALuint s), (s), NO_RESULT)                                                \
    CALL(AL, void, alSourceQueueBuffers, (ALuint s, ALsizei n, const ALuint* b), (s, n, b), NO_RESULT)      \
    CALL(AL, void, alSourceRewind, (ALuint s), (s), NO_RESULT)                                              \
    CALL(AL, void, alSourceStop, (ALuint s), (s), NO_RESULT)                                                \
    CALL(AL, void, alSourceUnqueueBuffers, (ALuint s, ALsizei n, ALuint* b), (s, n, b), NO_RESULT)          \
    CALL(AL, void, alSourcef, (ALuint s, ALenum p, ALfloat v), (s, p, v), NO_RESULT)                        \
    CALL(AL, void, alSourcei, (ALuint s, ALenum p, ALint v), (s, p, v), NO_RESULT)                          \
    CALL(ALC, ALCboolean, alcCloseDevice, (ALCdevice * d), (d), ALC_FALSE)                                  \
    CALL(ALC, ALCcontext*, alcCreateContext, (ALCdevice * d, const ALCint* a), (d, a), nullptr)            \
    CALL(ALC, void, alcDestroyContext, (ALCcontext * c), (c), NO_RESULT)                                    \
    CALL(ALC, ALCboolean, alcMakeContextCurrent, (ALCcontext * c), (c), ALC_FALSE)                          \
    CALL(ALC, ALCdevice*, alcOpenDevice, (const ALCchar* n), (n), nullptr)

namespace {

// One function pointer per OpenAL call, all null by default. An instance with every pointer null
// is the no-library case.
struct OpenAlLibrary {
#define TOLVANE_OPENAL_POINTER(api, result, name, parameters, arguments, fallback) \
    result(api##_APIENTRY* name) parameters = nullptr;
    TOLVANE_OPENAL_CALLS(TOLVANE_OPENAL_POINTER, )
#undef TOLVANE_OPENAL_POINTER
};

// All entry points or none: a library that lacks one of them is not used at all.
OpenAlLibrary load_library() {
    // Entries are resolved in list order. Once one is missing, complete is false and the rest are
    // skipped.
    OpenAlLibrary library;
    HMODULE module = LoadLibraryW(L"OpenAL32.dll");
    bool complete = module != nullptr;
#define TOLVANE_OPENAL_RESOLVE(api, result, name, parameters, arguments, fallback)                \
    if (complete) {                                                                               \
        library.name = reinterpret_cast<decltype(library.name)>(                                  \
            reinterpret_cast<void (*)()>(GetProcAddress(module, #name)));                         \
        complete = library.name != nullptr;                                                       \
    }
    TOLVANE_OPENAL_CALLS(TOLVANE_OPENAL_RESOLVE, )
#undef TOLVANE_OPENAL_RESOLVE
    if (!complete) {
        std::fputs(module ? "tolvane: OpenAL32.dll lacks a function the game needs; playing without sound\n"
                          : "tolvane: OpenAL32.dll could not be loaded; playing without sound\n",
                   stderr);
        std::fflush(stderr);
        // The module is released, and the empty struct makes every forwarder take its fallback.
        if (module) FreeLibrary(module);
        return OpenAlLibrary();
    }
    return library;
}

const OpenAlLibrary& openal() {
    // A function-local static is set up once, in a thread-safe way, on the first OpenAL call. The
    // library is loaded and its message printed only then, and only once.
    static const OpenAlLibrary library = load_library();
    return library;
}

}  // namespace

extern "C" {
// Defines each OpenAL symbol in the program itself, with the library's own calling convention.
// With NO_RESULT empty, a void call becomes a bare return. Without the library, alGetError reports
// AL_NO_ERROR and alcOpenDevice returns null, so the audio code sees a system with no device.
#define TOLVANE_OPENAL_FORWARD(api, result, name, parameters, arguments, fallback) \
    api##_API result api##_APIENTRY name parameters api##_API_NOEXCEPT {           \
        if (!openal().name) return fallback;                                      \
        return openal().name arguments;                                           \
    }
// Expands to one exported forwarder per entry in the list above.
TOLVANE_OPENAL_CALLS(TOLVANE_OPENAL_FORWARD, )
#undef TOLVANE_OPENAL_FORWARD
}
