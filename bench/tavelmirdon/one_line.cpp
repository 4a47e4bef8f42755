// The yardstick for start-up cost: a C++ program that prints one line (the
// program's first prompt) and then waits for input, as the program does
// when it is measured.
#include <iostream>

int main() {
    std::cout << "b (>0):" << std::endl;
    std::cin.get();
    return 0;
}
