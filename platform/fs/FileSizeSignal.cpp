/*
 * Sets SIGXFSZ to ignored for the whole process, all threads included.
 */
#include "fs/FileSizeSignal.h"

#include <csignal>

namespace plat {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace plat
