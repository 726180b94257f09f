// The program's host: the process start-up (GLFW, the one host object, the signal handlers, the
// locale, the collector and the module globals, then the app, whose construction hands the host
// its delegate, and the loop), and the media loaders the desktop host leaves to it.
#include <GLFW/glfw3.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/media_loading.h"
#include "app/tarvik_game.h"
#include "platform/process.h"

int argc = 0;
char** argv = nullptr;

KvTarvikGame::~KvTarvikGame() {}

unsigned char* KvTarvikGame::LoadImageData(String path, int* width, int* height, int* depth) {
    return load_image_data(*this, path, width, height, depth);
}

unsigned char* KvTarvikGame::LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) {
    return load_audio_data(*this, path, length, channels, format, hertz);
}

void KvTarvikGame::Main(int arguments, char** values) {
    if (!glfwInit()) {
        std::fputs("glfwInit failed\n", stdout);
        std::fflush(stdout);
        std::exit(kExitRuntimeError);
    }
    KvTarvikGame* game = new KvTarvikGame;
    argc = arguments;
    argv = values;
    catch_fatal_signals(sighandler);
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    gc_init_lists();
    try {
        kvInit();
        gc_mark();
        kvMain();
    } catch (ThrowableObject* exception) {
        glfwTerminate();
        game->Die(exception);
    }
    if (game->Delegate()) game->Run();
    glfwTerminate();
}
