// The Android log, as far as we use it.
#pragma once

inline constexpr int kAndroidLogError = 6;

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the platform's.
extern "C" [[gnu::format(printf, 3, 4)]] int __android_log_print(int priority, const char* tag,
                                                                 const char* format, ...);
