#include <cstdio>

int main() {
    std::puts("usage: elevdump info|cell|render|resave ...");
    return 2;
}
