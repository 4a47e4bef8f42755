// Screen toolkit: titles, centring and waiting, built on the console.
#include "tavelmirdon/screen/toolkit.h"

#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"

namespace toolkit {

void WaitForKey() { keyboard::GetKey(); }

std::string Replicate(char ch, int count) {
    if (count <= 0) return {};
    // Counts are capped at kMaxShortText: Replicate('-', 300) gives 255 dashes, and zero or a
    // negative count gives an empty string.
    return std::string(static_cast<std::size_t>(count < static_cast<int>(kMaxShortText) ? count : kMaxShortText), ch);
}

std::string Centre(std::string_view text, int width) {
    // The same padding goes on both sides, plus one space, and the result is cut to width: "abc"
    // at width 10 pads 3 and gives 10 characters; at width 9 those 10 are cut to 9.
    std::string pad = Replicate(' ', (width - static_cast<int>(text.size())) / 2);
    std::string centred = pad;
    centred += text;
    centred += pad;
    centred += ' ';
    if (width >= 0 && centred.size() > static_cast<std::size_t>(width)) centred.resize(static_cast<std::size_t>(width));
    return centred;
}

void ShowTitle(std::string_view title, int pause) {
    if (pause < 0) WaitForKey();
    else console::PauseMs(pause * 100);
    console::ClearScreen();
    console::Brighten();
    int length = static_cast<int>(title.size());
    console::WriteText(title, (length - 2) / 2 + 42);
    console::EndLine();
    console::Dim();
}

void ShowTaggedTitle(std::string_view title, std::string_view tag, int pause) {
    // The title's last two bytes, its line end, are replaced by the tag and a new line end:
    // "Menu\r\n" with tag " 2" gives "Menu 2\r\n".
    std::string tagged(title.substr(0, title.size() >= 2 ? title.size() - 2 : 0));
    tagged += tag;
    tagged += "\r\n";
    if (tagged.size() > kMaxShortText) tagged.resize(kMaxShortText);
    ShowTitle(tagged, pause);
}

}  // namespace toolkit
