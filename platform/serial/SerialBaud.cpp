// Rates without a termios constant, through the kernel's termios2 interface
// (its header clashes with <termios.h>, hence a file of its own).
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "serial/SerialPort.h"

namespace plat {

bool SetCustomBaudRate(int fd, int baud) {
  struct termios2 t {};
  if (baud <= 0 || ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~CBAUD;
  t.c_cflag |= BOTHER;
  t.c_ispeed = static_cast<speed_t>(baud);
  t.c_ospeed = static_cast<speed_t>(baud);
  return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace plat
