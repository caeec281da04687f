#include <cstdio>

int main() {
  std::fputs("tilvara-split: not available yet\n", stderr);
  return 1;
}
