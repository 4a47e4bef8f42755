// The program's texts through gettext: English in the source, other
// languages from the catalogues of the text domain "lcg-period".
//
// The catalogues are looked for beside the program first, so that both an
// installed program (bin/../share/locale, under any prefix) and one in the
// build tree (locale/ beside it) find their own, and then in the locale
// directory the build was configured for.
#pragma once

#include <libintl.h>

#include <string>

#define _(text) gettext(text)
#define N_(text) text

namespace lcgperiod {

// Takes the language of the texts and their character set from the
// environment (LC_MESSAGES, LC_CTYPE) and binds the text domain. JSON is
// UTF-8 whatever the locale, so `utf8` asks for the texts in UTF-8.
void StartMessages(bool utf8);

// While an object lives the texts come in UTF-8 whatever the locale's
// character set: for the pictures, which are UTF-8 files.
class Utf8Texts {
public:
    Utf8Texts();
    ~Utf8Texts();
    Utf8Texts(const Utf8Texts&) = delete;
    Utf8Texts& operator=(const Utf8Texts&) = delete;

private:
    std::string previous_;  // empty: the locale's own
};

// The number of terminal columns `text` takes in the current locale (its
// bytes when it is not valid text there).
std::size_t DisplayWidth(const std::string& text);

}  // namespace lcgperiod
