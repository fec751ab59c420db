// A write past the file-size limit of the process (ulimit -f, prlimit --fsize)
// raises SIGXFSZ, which ends a program on the spot: no message, and the
// temporary file of a save stays behind. Every program calls this first thing
// in main; a write past the limit then fails with EFBIG and goes down the
// writer's ordinary failure path (the message names the file and the cause,
// the temporary file is removed, the old file stays).
#pragma once

namespace plat {

void IgnoreFileSizeSignal();

}  // namespace plat
