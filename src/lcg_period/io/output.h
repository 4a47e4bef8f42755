// How lcg-period ends a run: its exit statuses, its complaints on standard
// error, and the check that everything written reached the output.
#pragma once

#include <cstdio>
#include <string>

namespace lcgperiod {

// 0 when every case was answered, 1 when a batch line was bad, 2 for a
// usage error, a bad number on the command line, a file that cannot be
// read or written, or a module that cannot be loaded.
inline constexpr int kAllAnswered = 0;
inline constexpr int kBadLines = 1;
inline constexpr int kUsageError = 2;

// "lcg-period: " before the message, a newline after it.
void Complain(std::FILE* err, const std::string& message);

// The text to the output, as it is.
void Write(std::FILE* out, const std::string& text);

// `status` when everything written reached the output; else a message and
// kUsageError.
int FinishOutput(std::FILE* out, std::FILE* err, int status);

}  // namespace lcgperiod
