// The platform-neutral host: the event wrappers that guard each call into the game and run one
// collector step after it, the files and saved-state services that need nothing but the C
// library, and the answers of a host without a desktop layer.
#include "host/game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/files.h"
#include "platform/atomic_write_file.h"
#include "platform/files.h"
#include "platform/free_memory.h"
#include "runtime/file_loader.h"

// The one host of the process: each constructor takes the place, and a destructor clears it only
// while it still holds itself, so destroying an older host leaves a newer one in place.
KvGame* KvGame::_game = nullptr;

namespace {

// A headless host keeps the state where it runs.
std::string working_folder_state_file() { return std::string("./") + kStateFileName; }

}  // namespace

KvGame::KvGame() {
    _game = this;
    set_file_loader(this);
}

// Each registration is undone only by its own host, for the same reason as _game above.
KvGame::~KvGame() {
    if (_game == this) _game = nullptr;
    if (file_loader() == this) set_file_loader(nullptr);
}

void KvGame::SetDelegate(KvGameDelegate* value) { delegate = value; }
KvGameDelegate* KvGame::Delegate() { return delegate; }
void KvGame::SetKeyboardEnabled(bool enabled) { keyboardEnabled = enabled; }
bool KvGame::KeyboardEnabled() { return keyboardEnabled; }
void KvGame::SetUpdateRate(int hertz) { updateRate = hertz; }
int KvGame::UpdateRate() { return updateRate; }
bool KvGame::Started() { return started; }
bool KvGame::Suspended() { return suspended; }
// A host without a clock reads 0 always, and GetDate leaves the caller's array as it was.
int KvGame::Millisecs() { return 0; }
void KvGame::GetDate(Array<int>) {}

// errno is handed on straight after the write, before anything else can change it; the folder "."
// is never empty, so a failure here is never reported as a missing HOME.
int KvGame::SaveState(String state) {
    int result = write_state_file(working_folder_state_file(), state);
    ReportSaveFailure(result, ".", errno);
    return result;
}

// Only the first failure of a run is kept and printed; later ones, and every success, return at
// once. For example, a first write refused with EACCES stores "Permission denied" and prints it
// after the folder's name.
void KvGame::ReportSaveFailure(int result, const std::string& folder, int why) {
    if (result == 0 || saveFailureReported) return;
    saveFailureReported = true;
    saveFailure = folder.empty() ? "no HOME is set" : std::strerror(why);
    if (folder.empty()) {
        std::fprintf(stderr, "tolvane: Progress can't be saved: there is no user data folder, as no HOME is set\n");
    } else {
        std::fprintf(stderr, "tolvane: Progress can't be saved: %s: %s\n", folder.c_str(), saveFailure.c_str());
    }
}

std::string KvGame::UserFolder(bool) { return "."; }

// why starts as errno so that when UserFolder(true) could not make the folder, the line names its
// reason; after a write it is taken again at once.
int KvGame::SaveUserFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string folder = UserFolder(true);
    int result = -1;
    int why = errno;
    if (!folder.empty()) {
        result = atomic_write_file((folder + "/" + name).c_str(), bytes.data(), bytes.size());
        why = errno;
    }
    if (result != 0 && !userFileFailureReported) {
        userFileFailureReported = true;
        std::fprintf(stderr, "tolvane: a replay could not be saved in %s: %s\n",
                     folder.empty() ? "the user data folder" : folder.c_str(), std::strerror(why));
    }
    return result;
}

// Reads 4096 bytes at a time until fread gives 0, then ferror tells the end of the file from a
// failed read; on a failed read it returns false with the bytes read so far.
bool KvGame::LoadUserFile(const std::string& name, std::vector<unsigned char>* bytes) {
    const std::string folder = UserFolder(false);
    bytes->clear();
    if (folder.empty()) return false;
    std::FILE* file = open_file((folder + "/" + name).c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes->insert(bytes->end(), chunk, chunk + n);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

// With no folder there is nothing to delete, so that counts as done; otherwise the result is
// remove_file's.
bool KvGame::DeleteUserFile(const std::string& name) {
    const std::string folder = UserFolder(false);
    return folder.empty() || remove_file((folder + "/" + name).c_str());
}

// A missing state file gives an empty string, through LoadString.
String KvGame::LoadState() { return LoadString(from_utf8(working_folder_state_file())); }

String KvGame::LoadString(String path) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return String();
    String text = String::Load(file);
    std::fclose(file);
    return text;
}

bool KvGame::PollJoystick(int, Array<float>, Array<float>, Array<float>, Array<bool>) { return false; }
void KvGame::OpenUrl(String) {}
void KvGame::SetMouseVisible(bool) {}
int KvGame::GetDeviceWidth() { return 0; }
int KvGame::GetDeviceHeight() { return 0; }
void KvGame::SetDeviceWindow(int, int, int) {}

bool KvGame::DeviceFullscreen() { return false; }
Array<KvDisplayMode*> KvGame::GetDisplayModes() { return Array<KvDisplayMode*>(); }
KvDisplayMode* KvGame::GetDesktopMode() { return nullptr; }
void KvGame::SetSwapInterval(int) {}
String KvGame::PathToFilePath(String path) { return path; }

// A name PathToFilePath maps to nothing gives null without touching the file system; both name and
// mode go to open_file as UTF-8.
FILE* KvGame::OpenFile(String path, String mode) {
    String file = PathToFilePath(path);
    if (file.Length() == 0) return nullptr;
    return open_file(to_utf8(file).c_str(), to_utf8(mode).c_str());
}

// The buffer and length come from read_whole_file; null when the file cannot be opened.
unsigned char* KvGame::LoadData(String path, int* length) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    unsigned char* data = read_whole_file(file, length);
    std::fclose(file);
    return data;
}

unsigned char* KvGame::LoadImageData(String, int*, int*, int*) { return nullptr; }
unsigned char* KvGame::LoadAudioData(String, int*, int*, int*, int*) { return nullptr; }

void KvGame::Die(ThrowableObject*) {
    kvPrint(String("Tarvik Runtime Error : Uncaught Tarvik Exception"));
    std::exit(kExitRuntimeError);
}

// One collector step from the delegate on each delivered event; a ReleaseMemory request is cleared
// before it is acted on, so it frees everything once and later steps are plain again.
void KvGame::gc_collect() {
    ::gc_collect(delegate);
    if (!releaseMemory) return;
    releaseMemory = false;
    gc_release_garbage(delegate);
    return_free_memory();
}

// Every wrapper has the same shape: a state test, the call into the game inside the guard,
// then the collector step that must follow every delivered event.
template <class Call>
void KvGame::deliver(Call call) {
    // Die ends the process, so the collector step after the try only follows a call that returned.
    try {
        call();
    } catch (ThrowableObject* exception) {
        Die(exception);
    }
    gc_collect();
}

// started is set before the call, so events the game causes from its own StartGame pass the guard
// and a repeated StartGame does nothing.
void KvGame::StartGame() {
    if (started) return;
    started = true;
    deliver([this] { delegate->StartGame(); });
}

// Suspend and resume each act only from the opposite state, so the game sees them strictly
// alternate, starting with a suspend.
void KvGame::SuspendGame() {
    if (!started || suspended) return;
    suspended = true;
    deliver([this] { delegate->SuspendGame(); });
}

void KvGame::ResumeGame() {
    if (!started || !suspended) return;
    suspended = false;
    deliver([this] { delegate->ResumeGame(); });
}

void KvGame::UpdateGame() {
    if (!started) return;
    deliver([this] { delegate->UpdateGame(); });
}

void KvGame::RenderGame() {
    if (!started) return;
    deliver([this] { delegate->RenderGame(); });
}

void KvGame::KeyEvent(int event, int data) {
    if (!started) return;
    // The event's values are copied into the call, which runs within deliver before this wrapper
    // returns.
    deliver([=, this] { delegate->KeyEvent(event, data); });
}

void KvGame::MouseEvent(int event, int data, float x, float y) {
    if (!started) return;
    deliver([=, this] { delegate->MouseEvent(event, data, x, y); });
}

void KvGame::TouchEvent(int event, int data, float x, float y) {
    if (!started) return;
    deliver([=, this] { delegate->TouchEvent(event, data, x, y); });
}

void KvGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!started) return;
    deliver([=, this] { delegate->MotionEvent(event, data, x, y, z); });
}

// Dropped before start, like every other event; a suspended game still receives it.
void KvGame::DiscardGraphics() {
    if (!started) return;
    deliver([this] { delegate->DiscardGraphics(); });
}
