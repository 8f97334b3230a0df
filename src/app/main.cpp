#include <cstdio>

int main() {
  std::puts("kerbside: the game is being assembled");
  return 0;
}
