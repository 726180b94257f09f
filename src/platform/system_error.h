// Windows reports failures as its own error numbers; the program reports every failure through
// errno and strerror, so the platform's Windows files translate the ones a player can meet.
#pragma once

// EACCES, ENOENT, ENOSPC, EROFS or EEXIST for the matching Windows errors, EIO for the rest.
int errno_from_system_error(unsigned long error);
