// The start of a C++ program that does nothing but print a line: the floor of
// the start-up benchmark.
#include <cstdio>

int main() {
  std::puts("hello, world");
  return 0;
}
