#include <cstdio>
int main() {
    std::puts("Quillary: nothing to show yet");
    return 0;
}
