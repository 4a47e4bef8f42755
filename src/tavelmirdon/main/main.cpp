// Start-up: take the terminal, run the program, give the terminal back.
#include "tavelmirdon/main/main_loop.h"
#include "tavelmirdon/screen/session.h"

int main() {
    session::Start();
    {
        session::Guard guard;
        mainloop::RunProgram();
    }
    return 0;
}
