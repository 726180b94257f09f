// Hands a URL to the desktop's opener without a shell in between and without waiting for it.
#pragma once

// Starts the desktop's opener with the URL as its single argument (`xdg-open url` on Linux, the
// shell's "open" verb on Windows). False if it could not be started; what the opener then does
// is not reported.
bool open_url_detached(const char* url);
