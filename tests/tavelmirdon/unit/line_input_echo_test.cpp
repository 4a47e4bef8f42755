// Line input echo: every character put into the line moves the cursor one
// cell, so the cursor always stands at the edit position.
#include <gtest/gtest.h>

#include <string>

#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/line_input.h"

namespace {

std::string keys;
std::size_t nextKey = 0;
int columnBeforeEnter = 0;

// Hands out one key byte a call; notes the cursor when Enter is next.
int TypeKeys(unsigned char* buffer, int, int) {
    if (nextKey == keys.size()) return 0;
    if (keys[nextKey] == '\r') columnBeforeEnter = console::CursorColumn();
    buffer[0] = static_cast<unsigned char>(keys[nextKey++]);
    return 1;
}

// Control keys the editor acts on rather than types: Ctrl-C ends the program.
bool IsEditingKey(char key) {
    return key == 3 || key == '\b' || key == '\n' || key == '\r' || key == 19 || key == 25 || key == 26 ||
           key == 27;
}

TEST(LineInputEcho, TypedControlCharacterMovesTheCursor) {
    codepage::UseCodeset("UTF-8");
    for (char control = 1; control < 32; ++control) {
        if (IsEditingKey(control)) continue;
        console::Start({80, 25}, console::Output::Terminal, nullptr);
        keyboard::Start(TypeKeys);
        keys = std::string("a") + control + "b\r";
        nextKey = 0;
        EXPECT_EQ(lineinput::ReadLine(), keys.substr(0, 3)) << "control " << int{control};
        EXPECT_EQ(columnBeforeEnter, 4) << "control " << int{control};
    }
}

}  // namespace
